#pragma once
// The host behind the bridge on Android: each request of the game calls one static method of
// a Java host class by name and JNI signature and ignores whatever it returns.
//
//   showInterstitialAd()          activity base  "showInterstitialAd"  "()V"
//   hideMore()                    main activity  "hideMore"            "()L<main activity>;"
//   multitouch(true / false)      surface view   "multitouchon" / "multitouchoff"  "()V"
//   callMultilang(code)           main activity  "call_multilang"      "(Ljava/lang/String;)V"
//   saveImageAndShare(file)       utility        "SaveImageAndroidJNI" "(Ljava/lang/String;)V"
//   getInstance()                 main activity  "getInstance"         "()L<main activity>;"
//
// Contract: the Java VM must have been handed to setJavaVm (JNI_OnLoad does it) before the
// first request; the calling thread is attached when it is not already. A class or method that
// cannot be found, and an exception thrown by a call, are cleared and logged once per method
// (never on every call), and the game goes on. Class and method lookups are kept for the host's
// life; the classes are held as global references and released with it.
//
// The Java side calls back through the native methods of the utility class (JniNatives.h);
// they reach the most recently constructed JniHost, which hands them to the game's entry.
#include <jni.h>

#include <array>
#include <mutex>
#include <string>

#include "host/HostActivity.h"

// The Java classes the host calls, in JNI form ("io/github/tirimo/MainActivity"; dots are
// accepted too). The defaults are our package's names.
struct JniHostClasses {
    std::string activityBase = "io/github/tirimo/TirimoActivity";
    std::string mainActivity = "io/github/tirimo/MainActivity";
    std::string surfaceView = "io/github/tirimo/TirimoSurfaceView";
    std::string utility = "io/github/tirimo/TirimoUtils";
};

class JniHost : public HostActivity {
public:
    explicit JniHost(JniHostClasses classes = {});
    ~JniHost() override;
    JniHost(const JniHost&) = delete;
    JniHost& operator=(const JniHost&) = delete;

    void showInterstitialAd() override;
    void hideMore() override;
    void multitouch(bool on) override;
    void callMultilang(const std::string& languageCode) override;
    void saveImageAndShare(const std::string& fileName) override;
    void getInstance() override;

    const JniHostClasses& classes() const { return classes_; }

    // A callback from Java, from any thread: handed to the game's entry, which queues it for the
    // start of the game's next step. Returns false (logged) when no JniHost is alive.
    static bool deliverToGame(const std::string& name, const std::string& arg = "");

    // Resolves the classes up front while the calling thread's class loader can see them (on a
    // phone only the activity's own threads can; JNI_OnLoad runs on one). Every JniHost looks
    // here before asking the VM. Classes that cannot be found are left to the host to report.
    static void preloadClasses(JNIEnv* env, const JniHostClasses& classes);

private:
    enum class Role { ActivityBase, MainActivity, SurfaceView, Utility };
    struct Method {
        Role role;
        const char* name;
        bool takesText;
        bool returnsActivity;
    };
    enum MethodId { kShowInterstitialAd, kHideMore, kMultitouchOn, kMultitouchOff, kCallMultilang, kSaveImage, kGetInstance, kMethodCount };
    static const std::array<Method, kMethodCount> kMethods;

    struct ClassSlot {
        bool looked = false;
        jclass ref = nullptr;  // global reference; null when it could not be found
    };
    struct MethodSlot {
        bool looked = false;
        jmethodID id = nullptr;
        bool throwLogged = false;
    };

    void call(MethodId which, const std::string* text = nullptr);
    jclass classFor(JNIEnv* env, Role role);
    jmethodID methodFor(JNIEnv* env, MethodId which, jclass cls);
    std::string signatureOf(const Method& m) const;
    const std::string& classNameOf(Role role) const;
    void reportThrow(JNIEnv* env, MethodId which);

    JniHostClasses classes_;
    std::mutex lookupMutex_;
    std::array<ClassSlot, 4> classSlots_{};
    std::array<MethodSlot, kMethodCount> methodSlots_{};
};
