// The JNI host's game-to-host calls against the stand-in Java classes: each operation reaches
// its static method with its arguments; a missing class or method and a throwing method are
// logged once and change nothing else; any thread may call.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "Classes/shell/demoClass.h"
#include "GameHarness.h"
#include "JavaSide.h"
#include "host/jni/JavaVmLink.h"
#include "host/jni/JniHost.h"

namespace {

using Calls = std::vector<std::string>;

// Each test builds its own JniHost in its body, because the launch here is given none. The game is
// needed for its runtime, whose trace is where jniLog() finds the lines the host writes.
class JniHostTest : public javaside::VmCheckedTest {
protected:
    GameHarness game{::testing::UnitTest::GetInstance()->current_test_info()->name()};
    void SetUp() override {
        // This override hides the base one, so it has to be called by name; without it the check
        // on VM messages would lack its starting point.
        VmCheckedTest::SetUp();
        game.launch();  // a runtime whose trace catches the host's log lines
        // The Java side's record outlasts a single test, so it is emptied here; the exact
        // comparisons below would otherwise see older calls.
        javaside::takeCalls();
    }
    // The host's own log lines, in order.
    Calls jniLog() {
        Calls out;
        for (auto& e : game.runtime().trace().eventsOfKind("log")) {
            std::string text = e["text"];
            // rfind with position 0 can match only at the start, so this is a prefix test: a line
            // that merely mentions "jni: " further on is left out.
            if (text.rfind("jni: ", 0) == 0) out.push_back(text);
        }
        return out;
    }
};

// One host serves all the rows, and taking the calls empties the record after each row, so a stray
// call would upset that row's comparison or the next one's.
TEST_F(JniHostTest, EveryOperationReachesItsStaticMethodWithItsArguments) {
    JniHost host;
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* java;
    };
    const Case cases[] = {
        {"advertisement", [&] { host.showInterstitialAd(); }, "showInterstitialAd"},
        {"promotion", [&] { host.hideMore(); }, "hideMore"},
        {"multi-touch on", [&] { host.multitouch(true); }, "multitouchon"},
        {"multi-touch off", [&] { host.multitouch(false); }, "multitouchoff"},
        {"language", [&] { host.callMultilang("10"); }, "call_multilang 10"},
        {"share", [&] { host.saveImageAndShare("Image_Save.png"); }, "SaveImageAndroidJNI Image_Save.png"},
        {"exit request", [&] { host.getInstance(); }, "getInstance"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.call();
        c.call();  // the looked-up method serves again
        // A record is the Java method's name, then a space and the argument if there is one: two
        // callMultilang("10") calls give "call_multilang 10" twice.
        EXPECT_EQ(javaside::takeCalls(), (Calls{c.java, c.java}));
        EXPECT_FALSE(javaside::env()->ExceptionCheck());
    }
    EXPECT_EQ(jniLog(), Calls{});
}

TEST_F(JniHostTest, CallsLeaveNoLocalReferenceBehind) {
    // The VM's checks warn once a frame holds more local references than it asked room for;
    // every call makes a string, an answer or a lookup reference that must go again.
    JniHost host;
    JNIEnv* env = javaside::env();
    // Asks for room for four references only, so a single one leaked per round would pass the
    // limit within a few of the 50 rounds. The assertion ends the test if no frame was pushed,
    // which keeps the pop below paired with a push.
    ASSERT_EQ(env->PushLocalFrame(4), JNI_OK);
    for (int i = 0; i < 50; ++i) {
        host.hideMore();
        host.getInstance();
        host.callMultilang(std::to_string(i));
        host.saveImageAndShare("Image_Save.png");
        // Even rounds take the "on" method and odd rounds the "off" method, so both are covered 25
        // times.
        host.multitouch(i % 2 == 0);
    }
    env->PopLocalFrame(nullptr);
    // 50 rounds of five calls make 250, so no call was dropped on the way.
    EXPECT_EQ(javaside::takeCalls().size(), 250u);
}

TEST_F(JniHostTest, TheBridgeSendsTheLanguageAsDecimalTextAndTheShareWithThePicturesName) {
    JniHost host;
    // The bridge's functions are static and get their host through setHost. This host is a local
    // variable, so it must be taken away again before the test returns.
    demoClass::setHost(&host);
    demoClass::My_LanguageCodeIs(3);
    demoClass::My_LanguageCodeIs(-12);
    demoClass::Open_Share_Sheet();
    demoClass::Initialize_AdmobBanner();  // these two reach no host
    demoClass::LoadZEPPromotion();
    demoClass::setHost(nullptr);
    EXPECT_EQ(javaside::takeCalls(), (Calls{"call_multilang 3", "call_multilang -12", "SaveImageAndroidJNI Image_Save.png"}));
}

// Each row changes one class name and leaves the others at their defaults, then makes its calls
// twice on the same host. A fault is logged in the first round only, while a method that can be
// reached is called in both, even one that threw the first time.
TEST_F(JniHostTest, MissingClassesAndMethodsAndThrowsAreLoggedOnceAndLaterCallsStillWork) {
    struct Case {
        const char* name;
        std::function<void(JniHostClasses&)> classes;
        std::function<void(JniHost&)> calls;
        Calls java;     // what the Java side records over both rounds
        Calls logged;   // each exactly once
    };
    // The missing class gives one line for two different methods, as the class is what failed.
    // With only multitouchon missing, multitouch(true) logs once over the two rounds and
    // multitouch(false) still arrives twice.
    const Case cases[] = {
        {"a class that is not there",
         [](JniHostClasses& c) { c.surfaceView = "io/github/tirimo/NoSuchView"; },
         [](JniHost& h) {
             h.multitouch(true);
             h.multitouch(false);
         },
         {},
         {"jni: host class io/github/tirimo/NoSuchView cannot be found"}},
        {"a class named with dots",
         [](JniHostClasses& c) { c.surfaceView = "io.github.tirimo.TirimoSurfaceView"; },
         [](JniHost& h) { h.multitouch(true); },
         {"multitouchon", "multitouchon"},
         {}},
        {"a stand-in lacking one of its methods",
         [](JniHostClasses& c) { c.surfaceView = "io/github/tirimo/faulty/SurfaceViewWithoutMultiTouchOn"; },
         [](JniHost& h) {
             h.multitouch(true);
             h.multitouch(false);
         },
         {"multitouchoff", "multitouchoff"},
         {"jni: host class io/github/tirimo/faulty/SurfaceViewWithoutMultiTouchOn has no static method multitouchon()V"}},
        {"a method that throws",
         [](JniHostClasses& c) { c.utility = "io/github/tirimo/faulty/ThrowingUtils"; },
         [](JniHost& h) { h.saveImageAndShare("Image_Save.png"); },
         {"SaveImageAndroidJNI Image_Save.png", "SaveImageAndroidJNI Image_Save.png"},
         {"jni: io/github/tirimo/faulty/ThrowingUtils.SaveImageAndroidJNI threw java.lang.IllegalStateException: "
          "no share sheet for Image_Save.png; the game goes on"}},
        {"the right names with other signatures",
         [](JniHostClasses& c) { c.mainActivity = "io/github/tirimo/faulty/MainActivityWithOtherSignatures"; },
         [](JniHost& h) {
             h.callMultilang("10");
             h.hideMore();
             h.getInstance();
         },
         {},
         {"has no static method call_multilang(Ljava/lang/String;)V",
          "has no static method hideMore()Lio/github/tirimo/faulty/MainActivityWithOtherSignatures;",
          "has no static method getInstance()Lio/github/tirimo/faulty/MainActivityWithOtherSignatures;"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The trace keeps the lines of earlier rows, so only those past this mark belong to the
        // current one.
        size_t before = jniLog().size();
        JniHostClasses classes;
        c.classes(classes);
        JniHost host(classes);
        c.calls(host);
        c.calls(host);
        // Asked before takeCalls(), which goes to Java itself: most JNI calls are not allowed
        // while an exception is pending.
        EXPECT_FALSE(javaside::env()->ExceptionCheck()) << "an exception was left pending";
        EXPECT_EQ(javaside::takeCalls(), c.java);

        Calls log = jniLog();
        Calls added(log.begin() + long(before), log.end());
        // Stops on a different count, because the loop below uses one index for both lists.
        ASSERT_EQ(added.size(), c.logged.size()) << ::testing::PrintToString(added);
        for (size_t i = 0; i < c.logged.size(); ++i) EXPECT_NE(added[i].find(c.logged[i]), std::string::npos) << added[i];

        // The host's other classes are untouched by the fault.
        host.showInterstitialAd();
        EXPECT_EQ(javaside::takeCalls(), Calls{"showInterstitialAd"});
    }
}

TEST_F(JniHostTest, AThreadTheVmDoesNotKnowIsAttachedForItsCallsAndDetachedWhenItEnds) {
    JniHost host;
    int threadsBefore = javaside::liveJavaThreads();
    std::thread outsider([&] {
        host.showInterstitialAd();
        host.callMultilang("4");
    });
    // join() returns only once the thread has ended, its exit clean-up included, so the count
    // below can already see the detach.
    outsider.join();
    EXPECT_EQ(javaside::takeCalls(), (Calls{"showInterstitialAd", "call_multilang 4"}));
    EXPECT_EQ(javaside::liveJavaThreads(), threadsBefore);
}

TEST_F(JniHostTest, WithoutAVmTheCallsGoNowhereAndSaySoOnce) {
    JniHost host;
    // The VM pointer is shared by the whole process and a second VM cannot be made, so it is kept
    // here and put back before anything else needs Java.
    JavaVM* vm = tirimo::jni::javaVm();
    tirimo::jni::setJavaVm(nullptr);
    host.showInterstitialAd();
    host.hideMore();
    tirimo::jni::setJavaVm(vm);
    EXPECT_EQ(jniLog(), Calls{"jni: no Java VM; host calls go nowhere"});
    // The same host works again once the VM is back, so a call that failed for want of a VM must
    // not mark its method as missing.
    host.hideMore();
    EXPECT_EQ(javaside::takeCalls(), Calls{"hideMore"});
}

}  // namespace
