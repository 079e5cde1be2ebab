#include "host/jni/JniHost.h"

#include <algorithm>
#include <unordered_map>

#include "engine/platform/Log.h"
#include "host/jni/JavaVmLink.h"
#include "host/jni/JniStrings.h"

using tirimo::jni::currentEnv;
using tirimo::jni::takeException;

namespace {

std::string jniClassName(std::string name) {
    std::replace(name.begin(), name.end(), '.', '/');
    return name;
}

// Classes resolved by JNI_OnLoad, by JNI name; global references kept for the process's life.
std::mutex g_preloadedMutex;
std::unordered_map<std::string, jclass> g_preloaded;

// The reference returned still belongs to g_preloaded, so callers must not delete it. Null means
// the class was not preloaded.
jclass preloaded(const std::string& name) {
    std::lock_guard<std::mutex> hold(g_preloadedMutex);
    auto it = g_preloaded.find(name);
    return it == g_preloaded.end() ? nullptr : it->second;
}

// The host the Java side's callbacks reach.
std::mutex g_receiverMutex;
JniHost* g_receiver = nullptr;

}  // namespace

// Indexed by MethodId, so the rows must stay in the order of that enum. The two flags say whether
// the method takes a string and whether it returns the main activity; signatureOf and call() both
// rely on them.
const std::array<JniHost::Method, JniHost::kMethodCount> JniHost::kMethods = {{
    {Role::ActivityBase, "showInterstitialAd", false, false},
    {Role::MainActivity, "hideMore", false, true},
    {Role::SurfaceView, "multitouchon", false, false},
    {Role::SurfaceView, "multitouchoff", false, false},
    {Role::MainActivity, "call_multilang", true, false},
    {Role::Utility, "SaveImageAndroidJNI", true, false},
    {Role::MainActivity, "getInstance", false, true},
}};

JniHost::JniHost(JniHostClasses classes) : classes_(std::move(classes)) {
    // Rewrites the names in place, "a.b.C" becoming "a/b/C", so that they match the keys of
    // g_preloaded and can go straight into FindClass and the signatures.
    for (std::string* name : {&classes_.activityBase, &classes_.mainActivity, &classes_.surfaceView, &classes_.utility})
        *name = jniClassName(*name);
    std::lock_guard<std::mutex> hold(g_receiverMutex);
    g_receiver = this;
}

JniHost::~JniHost() {
    {
        // Taking the lock waits for a delivery in progress to finish before the host goes away. A
        // newer host that has since become the receiver is left in place.
        std::lock_guard<std::mutex> hold(g_receiverMutex);
        if (g_receiver == this) g_receiver = nullptr;
    }
    // currentEnv may attach the thread or log a refusal, so it is asked only when there is a
    // reference to release.
    bool holdsAny = std::any_of(classSlots_.begin(), classSlots_.end(), [](const ClassSlot& s) { return s.ref; });
    JNIEnv* env = holdsAny ? currentEnv() : nullptr;
    if (!env) return;
    for (ClassSlot& slot : classSlots_)
        if (slot.ref) env->DeleteGlobalRef(slot.ref);
}

void JniHost::showInterstitialAd() { call(kShowInterstitialAd); }
void JniHost::hideMore() { call(kHideMore); }
void JniHost::multitouch(bool on) { call(on ? kMultitouchOn : kMultitouchOff); }
void JniHost::callMultilang(const std::string& languageCode) { call(kCallMultilang, &languageCode); }
void JniHost::saveImageAndShare(const std::string& fileName) { call(kSaveImage, &fileName); }
void JniHost::getInstance() { call(kGetInstance); }

// The lock is held while the game's entry runs, so that entry must not create or destroy a JniHost
// or deliver again on the same thread: the mutex is not recursive.
bool JniHost::deliverToGame(const std::string& name, const std::string& arg) {
    std::lock_guard<std::mutex> hold(g_receiverMutex);  // keeps the host alive while it hands over
    if (!g_receiver) return false;
    g_receiver->callGame(name, arg);
    return true;
}

void JniHost::preloadClasses(JNIEnv* env, const JniHostClasses& classes) {
    for (const std::string* name : {&classes.activityBase, &classes.mainActivity, &classes.surfaceView, &classes.utility}) {
        std::string jniName = jniClassName(*name);
        if (preloaded(jniName)) continue;
        jclass local = env->FindClass(jniName.c_str());
        if (!local) {
            // FindClass leaves an exception pending on failure, and it must be cleared before the
            // next lookup in this loop.
            env->ExceptionClear();  // reported by the host that needs it
            continue;
        }
        std::lock_guard<std::mutex> hold(g_preloadedMutex);
        // A local reference is only good on this thread and until the native call returns; the
        // global one lasts beyond both.
        g_preloaded.emplace(jniName, static_cast<jclass>(env->NewGlobalRef(local)));
        env->DeleteLocalRef(local);
    }
}

const std::string& JniHost::classNameOf(Role role) const {
    switch (role) {
        case Role::ActivityBase: return classes_.activityBase;
        case Role::MainActivity: return classes_.mainActivity;
        case Role::SurfaceView: return classes_.surfaceView;
        case Role::Utility: break;
    }
    return classes_.utility;
}

// Builds the exact JNI signature the lookup needs, return type included: with the default names
// hideMore gives "()Lio/github/tirimo/MainActivity;" and call_multilang gives
// "(Ljava/lang/String;)V".
std::string JniHost::signatureOf(const Method& m) const {
    std::string args = m.takesText ? "Ljava/lang/String;" : "";
    std::string result = m.returnsActivity ? "L" + classes_.mainActivity + ";" : "V";
    return "(" + args + ")" + result;
}

jclass JniHost::classFor(JNIEnv* env, Role role) {
    ClassSlot& slot = classSlots_[size_t(role)];
    if (slot.looked) return slot.ref;
    slot.looked = true;
    const std::string& name = classNameOf(role);
    jclass found = preloaded(name);
    jclass local = found ? nullptr : env->FindClass(name.c_str());
    if (!found && !local) {
        std::string why = takeException(env).value_or("not found");
        engine::warn("jni: host class %s cannot be found (%s); its calls are skipped", name.c_str(), why.c_str());
        return nullptr;
    }
    slot.ref = static_cast<jclass>(env->NewGlobalRef(found ? found : local));
    if (local) env->DeleteLocalRef(local);
    return slot.ref;
}

jmethodID JniHost::methodFor(JNIEnv* env, MethodId which, jclass cls) {
    MethodSlot& slot = methodSlots_[which];
    if (slot.looked) return slot.id;
    slot.looked = true;
    const Method& m = kMethods[which];
    std::string signature = signatureOf(m);
    slot.id = env->GetStaticMethodID(cls, m.name, signature.c_str());
    if (!slot.id) {
        std::string why = takeException(env).value_or("not found");
        engine::warn("jni: host class %s has no static method %s%s (%s); the call is skipped",
                    classNameOf(m.role).c_str(), m.name, signature.c_str(), why.c_str());
    }
    return slot.id;
}

void JniHost::call(MethodId which, const std::string* text) {
    JNIEnv* env = currentEnv();
    if (!env) return;
    const Method& m = kMethods[which];
    jclass cls = nullptr;
    jmethodID id = nullptr;
    {
        std::lock_guard<std::mutex> hold(lookupMutex_);
        cls = classFor(env, m.role);
        id = cls ? methodFor(env, which, cls) : nullptr;
    }
    if (!id) return;

    jstring arg = nullptr;
    if (text) {
        arg = env->NewStringUTF(text->c_str());
        if (!arg) {
            takeException(env);
            engine::warn("jni: \"%s\" could not be made a Java string; %s is skipped", text->c_str(), m.name);
            return;
        }
    }
    // Whatever the host answers is of no use to the game.
    jobject answer = nullptr;
    if (m.returnsActivity)
        answer = arg ? env->CallStaticObjectMethod(cls, id, arg) : env->CallStaticObjectMethod(cls, id);
    else if (arg)
        env->CallStaticVoidMethod(cls, id, arg);
    else
        env->CallStaticVoidMethod(cls, id);
    if (env->ExceptionCheck()) reportThrow(env, which);
    if (answer) env->DeleteLocalRef(answer);
    if (arg) env->DeleteLocalRef(arg);
}

void JniHost::reportThrow(JNIEnv* env, MethodId which) {
    std::string what = takeException(env).value_or("an exception");
    bool first = false;
    {
        std::lock_guard<std::mutex> hold(lookupMutex_);
        first = !methodSlots_[which].throwLogged;
        methodSlots_[which].throwLogged = true;
    }
    const Method& m = kMethods[which];
    if (first)
        engine::warn("jni: %s.%s threw %s; the game goes on (later throws of it are cleared quietly)",
                    classNameOf(m.role).c_str(), m.name, what.c_str());
}
