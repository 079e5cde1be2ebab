// The Java side's callbacks through the utility class's native methods: made from a Java thread
// of its own, each takes effect at the start of the game's next step, exactly as the desktop
// host's callback does; a null or unusable text changes nothing and says why.
#include <gtest/gtest.h>

#include <optional>

#include "Classes/shell/GameState.h"
#include "GameHarness.h"
#include "JavaSide.h"
#include "engine/platform/SettingsStore.h"
#include "engine/runtime/Services.h"
#include "host/jni/JniHost.h"
#include "host/jni/JniNatives.h"

namespace {

using Events = std::vector<nlohmann::json>;

class JniCallbackTest : public javaside::VmCheckedTest {
protected:
    std::optional<JniHost> jni;  // outlives the game that talks to it
    GameHarness game{::testing::UnitTest::GetInstance()->current_test_info()->name()};

    // A fresh launch with a fresh JNI host, on the title screen.
    void launchWithJni() {
        game.stop();
        jni.emplace();
        game.launch({1024, 768}, &*jni);
        game.driver().wait(1.0);
        javaside::takeCalls();
    }
    size_t mark() { return game.driver().events().size(); }
    Events since(size_t from) {
        const auto& all = game.driver().events();
        return Events(all.begin() + long(from), all.end());
    }
    bool loggedSince(size_t from, const std::string& part) {
        for (auto& e : since(from))
            if (e["ev"] == "log" && e["text"].get<std::string>().find(part) != std::string::npos) return true;
        return false;
    }
    engine::Scene* scene() { return game.runtime().director().getRunningScene(); }
};

// What a callback leaves in the trace: from the Java thread through the JNI host, and through the
// desktop route (the recording host's answer), each followed by the same steps.
TEST_F(JniCallbackTest, EachCallbackFromAJavaThreadDoesExactlyWhatTheDesktopCallbackDoes) {
    struct Case {
        const char* name;
        const char* arg;
    };
    const Case cases[] = {
        {"ScaleMyView", "50"},
        {"isAdColonyAdAvailable", ""},
        {"AdColonyVideoShown", ""},
        {"saveShareCallback", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.launch();
        game.driver().wait(1.0);
        size_t from = mark();
        game.host.answer(c.name, c.arg);
        game.driver().steps(1);
        game.driver().wait(0.6);
        Events desktop = since(from);
        ASSERT_FALSE(desktop.empty());

        launchWithJni();
        from = mark();
        std::string failure;
        ASSERT_TRUE(javaside::callBackFromJavaThread(c.name, c.arg, &failure)) << failure;
        EXPECT_EQ(since(from), Events{}) << "nothing happens before the game's next step";
        game.driver().steps(1);
        game.driver().wait(0.6);
        EXPECT_EQ(since(from), desktop);
    }
}

TEST_F(JniCallbackTest, ScaleMyViewFromAJavaThreadSqueezesTheRunningSceneAtTheNextStep) {
    launchWithJni();
    ASSERT_TRUE(javaside::callBackFromJavaThread("ScaleMyView", "50"));
    EXPECT_FLOAT_EQ(ScalePixels, 100.0f);
    game.driver().steps(1);
    EXPECT_FLOAT_EQ(ScalePixels, 51.0f);
    game.driver().wait(0.5);
    EXPECT_EQ(scene()->getAnchorPoint(), engine::Vec2(0.5f, 1.0f));
    EXPECT_NEAR(scene()->getScaleY(), 0.51f, 1e-5);
    EXPECT_FLOAT_EQ(scene()->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(engine::store().getFloatForKey("Scale_Ratio"), 0.51f);
    EXPECT_TRUE(game.logged("50 View Scale"));
}

TEST_F(JniCallbackTest, ScaleMyViewWithNullOrTextThatIsNoNumberChangesNothing) {
    struct Case {
        const char* arg;  // null: Java's null
        const char* logged;
    };
    const Case cases[] = {
        {nullptr, "jni: ScaleMyView refused: no text (null)"},
        {"abc", "\"abc\" is not a whole number"},
        {"", "\"\" is not a whole number"},
        {"-1", "zero or less"},
    };
    launchWithJni();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg ? c.arg : "null");
        size_t from = mark();
        size_t storeEvents = game.storeLog().size();
        ASSERT_TRUE(javaside::callBackFromJavaThread("ScaleMyView", c.arg));
        game.driver().steps(1);
        game.driver().wait(0.6);
        EXPECT_TRUE(loggedSince(from, c.logged));
        EXPECT_FLOAT_EQ(ScalePixels, 100.0f);
        EXPECT_FLOAT_EQ(scene()->getScaleY(), 1.0f);
        EXPECT_EQ(game.storeLog().size(), storeEvents);
    }
}

TEST_F(JniCallbackTest, TheExportedEntriesAreTheSameCallbacksAndRefuseAnObjectThatIsNoString) {
    launchWithJni();
    JNIEnv* env = javaside::env();
    jclass utils = env->FindClass("io/github/tirimo/TirimoUtils");
    ASSERT_NE(utils, nullptr);

    size_t from = mark();
    Java_io_github_tirimo_TirimoUtils_ScaleMyView(env, utils, nullptr);
    // A VM that looked the method up by name could still be handed another object.
    Java_io_github_tirimo_TirimoUtils_ScaleMyView(env, utils, reinterpret_cast<jstring>(utils));
    jstring eighty = env->NewStringUTF("80");
    Java_io_github_tirimo_TirimoUtils_ScaleMyView(env, utils, eighty);
    Java_io_github_tirimo_TirimoUtils_saveShareCallback(env, utils);
    Java_io_github_tirimo_TirimoUtils_isAdColonyAdAvailable(env, utils);
    Java_io_github_tirimo_TirimoUtils_AdColonyVideoShown(env, utils);
    env->DeleteLocalRef(eighty);
    env->DeleteLocalRef(utils);
    EXPECT_EQ(since(from), Events{});

    game.driver().steps(1);
    EXPECT_TRUE(loggedSince(from, "jni: ScaleMyView refused: no text (null)"));
    EXPECT_TRUE(loggedSince(from, "jni: ScaleMyView refused: not a string"));
    EXPECT_FLOAT_EQ(ScalePixels, 81.0f);
    EXPECT_TRUE(loggedSince(from, "Sharing Done"));
    std::vector<std::string> bridge;
    for (auto& e : since(from))
        if (e["ev"] == "bridge") bridge.push_back(e["op"]);
    EXPECT_EQ(bridge, (std::vector<std::string>{"ScaleMyView", "saveShareCallback", "isAdColonyAdAvailable", "AdColonyVideoShown"}));
    EXPECT_FALSE(engine::store().getBoolForKey("isAdColonyAdAvailable"));
}

TEST_F(JniCallbackTest, ACallbackWithNoJniHostAliveIsDroppedWithALogLine) {
    game.launch();  // the recording host, and no JniHost is there to hand the callback over
    size_t from = mark();
    ASSERT_TRUE(javaside::callBackFromJavaThread("saveShareCallback", nullptr));
    game.driver().steps(1);
    EXPECT_TRUE(loggedSince(from, "jni: saveShareCallback arrived with no game to take it; dropped"));
    EXPECT_FALSE(loggedSince(from, "Sharing Done"));
}

TEST_F(JniCallbackTest, RegisteringOnAClassThatIsNotThereIsRefusedWithAReason) {
    game.launch();
    EXPECT_FALSE(tirimo::jni::registerNativeEntries(javaside::env(), "io/github/tirimo/NoSuchUtils"));
    EXPECT_FALSE(javaside::env()->ExceptionCheck());
    EXPECT_TRUE(game.logged("jni: the utility class io/github/tirimo/NoSuchUtils cannot be found"));
    // A class without the native methods refuses them.
    EXPECT_FALSE(tirimo::jni::registerNativeEntries(javaside::env(), "io/github/tirimo/MainActivity"));
    EXPECT_FALSE(javaside::env()->ExceptionCheck());
    EXPECT_TRUE(game.logged("jni: the native methods of io/github/tirimo/MainActivity could not be registered"));
    // The real utility class still takes them (again).
    EXPECT_TRUE(tirimo::jni::registerNativeEntries(javaside::env(), "io/github/tirimo/TirimoUtils"));
}

}  // namespace
