#include "host/jni/JniNatives.h"

#include "engine/core/Director.h"
#include "engine/platform/Log.h"
#include "host/jni/JavaVmLink.h"
#include "host/jni/JniHost.h"
#include "host/jni/JniStrings.h"

namespace {

// A Java thread must not write the game's log and trace while the game's thread does: the line
// is queued for the game's next step like the callbacks are. Without a running game it is
// written at once (nothing else is writing then).
void logFromJava(const std::string& text) {
    if (auto* director = engine::Director::getInstance())
        director->post([text] { engine::warnLine(text); });
    else
        engine::warnLine(text);
}

// Callbacks without a value pass an empty arg. A drop is logged only when no host is alive; a host
// whose entry is not set yet counts as delivered.
void deliver(const char* name, const std::string& arg = "") {
    if (!JniHost::deliverToGame(name, arg)) logFromJava(std::string("jni: ") + name + " arrived with no game to take it; dropped");
}

void scaleMyView(JNIEnv* env, jclass, jstring n) {
    std::string why;
    auto text = tirimo::jni::readJavaString(env, n, &why);
    if (!text) {
        logFromJava("jni: ScaleMyView refused: " + why);
        return;
    }
    // The text goes on unparsed: "50" from Java reaches the game as the string "50".
    deliver("ScaleMyView", *text);
}

void isAdColonyAdAvailable(JNIEnv*, jclass) { deliver("isAdColonyAdAvailable"); }
void adColonyVideoShown(JNIEnv*, jclass) { deliver("AdColonyVideoShown"); }
void saveShareCallback(JNIEnv*, jclass) { deliver("saveShareCallback"); }

}  // namespace

namespace tirimo::jni {

bool registerNativeEntries(JNIEnv* env, const std::string& utilityClass) {
    jclass cls = env->FindClass(utilityClass.c_str());
    if (!cls) {
        std::string why = takeException(env).value_or("not found");
        engine::warn("jni: the utility class %s cannot be found (%s); the host cannot call back", utilityClass.c_str(), why.c_str());
        return false;
    }
    const JNINativeMethod methods[] = {
        {const_cast<char*>("ScaleMyView"), const_cast<char*>("(Ljava/lang/String;)V"), reinterpret_cast<void*>(&scaleMyView)},
        {const_cast<char*>("isAdColonyAdAvailable"), const_cast<char*>("()V"), reinterpret_cast<void*>(&isAdColonyAdAvailable)},
        {const_cast<char*>("AdColonyVideoShown"), const_cast<char*>("()V"), reinterpret_cast<void*>(&adColonyVideoShown)},
        {const_cast<char*>("saveShareCallback"), const_cast<char*>("()V"), reinterpret_cast<void*>(&saveShareCallback)},
    };
    jint status = env->RegisterNatives(cls, methods, jint(std::size(methods)));
    env->DeleteLocalRef(cls);
    if (status != JNI_OK) {
        std::string why = takeException(env).value_or("status " + std::to_string(status));
        engine::warn("jni: the native methods of %s could not be registered (%s)", utilityClass.c_str(), why.c_str());
        return false;
    }
    return true;
}

}  // namespace tirimo::jni

extern "C" {

// The VM must be set first, because currentEnv reads it. The version is returned even when a step
// fails, so the library still loads and the game runs without callbacks.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    tirimo::jni::setJavaVm(vm);
    JNIEnv* env = tirimo::jni::currentEnv();
    if (!env) return JNI_VERSION_1_6;
    const JniHostClasses defaults;
    JniHost::preloadClasses(env, defaults);
    tirimo::jni::registerNativeEntries(env, defaults.utility);
    return JNI_VERSION_1_6;
}

// These exported names let the VM bind the natives by symbol when they were not registered. They
// spell out package, class and method, so renaming any of those in Java breaks that binding.
JNIEXPORT void JNICALL Java_io_github_tirimo_TirimoUtils_ScaleMyView(JNIEnv* env, jclass cls, jstring n) { scaleMyView(env, cls, n); }
JNIEXPORT void JNICALL Java_io_github_tirimo_TirimoUtils_isAdColonyAdAvailable(JNIEnv* env, jclass cls) { isAdColonyAdAvailable(env, cls); }
JNIEXPORT void JNICALL Java_io_github_tirimo_TirimoUtils_AdColonyVideoShown(JNIEnv* env, jclass cls) { adColonyVideoShown(env, cls); }
JNIEXPORT void JNICALL Java_io_github_tirimo_TirimoUtils_saveShareCallback(JNIEnv* env, jclass cls) { saveShareCallback(env, cls); }

}
