#include "JavaSide.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "host/jni/JniStrings.h"

namespace javaside {
namespace {

JavaVM* g_vm = nullptr;
// A JNIEnv is valid only on its own thread, here the one that created the VM, so the helpers below
// must be called from that thread.
JNIEnv* g_env = nullptr;
std::mutex g_messagesMutex;
std::vector<std::string> g_messages;

// The VM's own printing, kept so a test run can say what the VM reported.
jint JNICALL keepVmMessage(FILE* stream, const char* format, va_list args) {
    // Longer messages are cut to 2047 characters in the kept copy. The stream still gets the whole
    // text.
    char line[2048];
    // A va_list can be walked only once, and the arguments are needed twice: for the kept line and
    // for the stream.
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(line, sizeof line, format, copy);
    va_end(copy);
    std::vfprintf(stream, format, args);
    // The VM may print from threads of its own while a test reads the list.
    std::lock_guard<std::mutex> hold(g_messagesMutex);
    if (n > 0) g_messages.emplace_back(line);
    return n;
}

// The caller gets a local reference to delete, or null after a recorded failure. The exception is
// cleared because most JNI calls are not allowed while one is pending.
jclass mustFind(const char* name) {
    jclass cls = g_env->FindClass(name);
    if (!cls) {
        g_env->ExceptionDescribe();
        g_env->ExceptionClear();
        ADD_FAILURE() << "no class " << name << " on the test class path";
    }
    return cls;
}

// Initialises a class as its first use in Java would (Class.forName); false, with the Java
// failure in `failure`, when its initialiser threw.
bool initialiseClass(const char* dottedName, std::string* failure) {
    jclass classClass = mustFind("java/lang/Class");
    jclass loaderClass = mustFind("java/lang/ClassLoader");
    if (!classClass || !loaderClass) return false;
    jmethodID forName = g_env->GetStaticMethodID(classClass, "forName", "(Ljava/lang/String;ZLjava/lang/ClassLoader;)Ljava/lang/Class;");
    jmethodID systemLoader = g_env->GetStaticMethodID(loaderClass, "getSystemClassLoader", "()Ljava/lang/ClassLoader;");
    jobject loader = g_env->CallStaticObjectMethod(loaderClass, systemLoader);
    jstring name = g_env->NewStringUTF(dottedName);
    jobject cls = g_env->CallStaticObjectMethod(classClass, forName, name, JNI_TRUE, loader);
    auto thrown = tirimo::jni::takeException(g_env);
    if (thrown) *failure = *thrown;
    for (jobject ref : {cls, static_cast<jobject>(name), loader, static_cast<jobject>(loaderClass), static_cast<jobject>(classClass)})
        if (ref) g_env->DeleteLocalRef(ref);
    return !thrown;
}

std::filesystem::path resolveLogPath() {
    return std::filesystem::temp_directory_path() / ("tirimo-jni-resolve-" + std::to_string(::getpid()) + ".log");
}

class JavaVmEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        std::string classPath = std::string("-Djava.class.path=") + TIRIMO_JNI_STANDINS;
        std::string libraryPath = "-Djava.library.path=" + std::filesystem::path(TIRIMO_JNI_LIBRARY).parent_path().string();
        // Should the VM crash, its report goes to the temporary folder, not the working folder.
        std::string errorFile = "-XX:ErrorFile=" + (std::filesystem::temp_directory_path() / "tirimo-jni-vm-crash-%p.log").string();
        // How the VM bound each native method: registered by JNI_OnLoad, or looked up by name.
        std::filesystem::remove(resolveLogPath());
        std::string resolveLog = "-Xlog:jni+resolve=debug:file=" + resolveLogPath().string();
        JavaVMOption options[] = {
            {const_cast<char*>(classPath.c_str()), nullptr},
            {const_cast<char*>(libraryPath.c_str()), nullptr},
            {const_cast<char*>(errorFile.c_str()), nullptr},
            {const_cast<char*>(resolveLog.c_str()), nullptr},
            {const_cast<char*>("-Xcheck:jni"), nullptr},
            {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&keepVmMessage)},
        };
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_6;
        args.nOptions = jint(std::size(options));
        args.options = options;
        args.ignoreUnrecognized = JNI_FALSE;
        void* env = nullptr;
        ASSERT_EQ(JNI_CreateJavaVM(&g_vm, &env, &args), JNI_OK) << "the Java VM could not be started";
        g_env = static_cast<JNIEnv*>(env);
        // As on a phone: the activity's class initialiser calls System.loadLibrary("tirimo"), and
        // the VM runs the library's JNI_OnLoad.
        std::string failure;
        ASSERT_TRUE(initialiseClass("io.github.tirimo.TirimoActivity", &failure)) << "the game's library did not load: " << failure;
    }
    // The VM stays up until the process ends (it cannot be started again in this process); only
    // its record of the bindings goes.
    void TearDown() override { std::filesystem::remove(resolveLogPath()); }
};

// Initialised before main, which registers the environment in time for the run. gtest takes
// ownership and deletes it.
[[maybe_unused]] const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new JavaVmEnvironment);

}  // namespace

JNIEnv* env() { return g_env; }
JavaVM* vm() { return g_vm; }

std::vector<std::string> nativeBindings() {
    std::vector<std::string> out;
    std::ifstream log(resolveLogPath());
    for (std::string line; std::getline(log, line);) out.push_back(line);
    return out;
}

std::vector<std::string> takeCalls() {
    std::vector<std::string> out;
    jclass cls = mustFind("io/github/tirimo/HostCalls");
    if (!cls) return out;
    jmethodID take = g_env->GetStaticMethodID(cls, "take", "()[Ljava/lang/String;");
    auto calls = static_cast<jobjectArray>(g_env->CallStaticObjectMethod(cls, take));
    if (auto thrown = tirimo::jni::takeException(g_env)) ADD_FAILURE() << "HostCalls.take threw " << *thrown;
    // After an exception calls is null, and the loop is skipped.
    for (jsize i = 0; calls && i < g_env->GetArrayLength(calls); ++i) {
        jobject call = g_env->GetObjectArrayElement(calls, i);
        // A value that cannot be read becomes "?", so the other calls keep their places in the
        // list.
        out.push_back(tirimo::jni::readJavaString(g_env, call).value_or("?"));
        // Frees each reference at once, so a long list does not fill the local reference table.
        g_env->DeleteLocalRef(call);
    }
    if (calls) g_env->DeleteLocalRef(calls);
    g_env->DeleteLocalRef(cls);
    return out;
}

// True means Java returned without an exception. failure is written only when one was thrown, so a
// missing class returns false and leaves it untouched. A null arg reaches Java as null.
bool callBackFromJavaThread(const std::string& name, const char* arg, std::string* failure) {
    jclass cls = mustFind("io/github/tirimo/HostThreads");
    if (!cls) return false;
    jmethodID callBack = g_env->GetStaticMethodID(cls, "callBack", "(Ljava/lang/String;Ljava/lang/String;)V");
    jstring jname = g_env->NewStringUTF(name.c_str());
    jstring jarg = arg ? g_env->NewStringUTF(arg) : nullptr;
    g_env->CallStaticVoidMethod(cls, callBack, jname, jarg);
    auto thrown = tirimo::jni::takeException(g_env);
    if (thrown && failure) *failure = *thrown;
    if (jarg) g_env->DeleteLocalRef(jarg);
    g_env->DeleteLocalRef(jname);
    g_env->DeleteLocalRef(cls);
    return !thrown;
}

int liveJavaThreads() {
    jclass thread = mustFind("java/lang/Thread");
    jclass map = mustFind("java/util/Map");
    jmethodID all = g_env->GetStaticMethodID(thread, "getAllStackTraces", "()Ljava/util/Map;");
    jmethodID size = g_env->GetMethodID(map, "size", "()I");
    jobject traces = g_env->CallStaticObjectMethod(thread, all);
    int n = -1;
    // With an exception pending no further Java method may be called, so the count stays −1 and
    // the failure is recorded below.
    if (!g_env->ExceptionCheck()) n = g_env->CallIntMethod(traces, size);
    if (auto thrown = tirimo::jni::takeException(g_env)) ADD_FAILURE() << "counting threads threw " << *thrown;
    g_env->DeleteLocalRef(traces);
    g_env->DeleteLocalRef(map);
    g_env->DeleteLocalRef(thread);
    return n;
}

// Returns a copy made under the lock, so the caller can walk it while the VM goes on printing.
std::vector<std::string> vmMessages() {
    std::lock_guard<std::mutex> hold(g_messagesMutex);
    return g_messages;
}

// A fixture with its own SetUp must call this one, or messages from before the test are counted
// against it.
void VmCheckedTest::SetUp() { messagesBefore_ = vmMessages().size(); }

void VmCheckedTest::TearDown() {
    auto messages = vmMessages();
    // The list only grows, so everything from the remembered length onwards arrived during this
    // test.
    for (size_t i = messagesBefore_; i < messages.size(); ++i)
        EXPECT_EQ(messages[i].find("WARNING"), std::string::npos) << "the VM warned: " << messages[i];
}

}  // namespace javaside
