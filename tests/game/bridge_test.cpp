// The bridge: each host callback's effect on the store and the trace, the view squeeze and the
// host texts it refuses, and the desktop host behind it.
#include <gtest/gtest.h>

#include <fstream>

#include "Classes/shell/GameState.h"
#include "Classes/shell/demoClass.h"
#include "GameHarness.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/SettingsStore.h"
#include "engine/runtime/WindowLoop.h"
#include "host/DesktopHost.h"

namespace {

// Calls the game from the host's side and the host from the game's side, then reads the outcome
// from the settings store, the message log, the event trace and a host that records its calls. The
// fixture launches the game before each of its tests, so log and trace already hold launch
// entries; several tests therefore compare sizes, tails or a freshly cleared list. The last tests
// build their own harness, because they need a host that outlives the game or a real desktop host.
class BridgeTest : public ::testing::Test {
protected:
    // The fixture is constructed while its test is already the current one, so the name can be
    // read here and each test gets a harness under its own name.
    GameHarness game{::testing::UnitTest::GetInstance()->current_test_info()->name()};
    void SetUp() override { game.launch(); }
    // Trace order is kept, so the first element is the oldest matching call and back() the newest.
    std::vector<nlohmann::json> bridge(const std::string& op) {
        std::vector<nlohmann::json> out;
        for (auto& e : game.driver().events("bridge"))
            if (e.value("op", std::string()) == op) out.push_back(e);
        return out;
    }
};

TEST_F(BridgeTest, AdvertisementCallbacksShowAMessageAndStoreTheFlag) {
    game.driver().host("isAdColonyAdAvailable");
    EXPECT_TRUE(engine::store().getBoolForKey("isAdColonyAdAvailable"));
    auto boxes = game.driver().events("messagebox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]["title"], "AdColony ad Available");
    EXPECT_EQ(boxes[0]["text"], "AdColony ad Available");

    game.driver().host("AdColonyVideoShown");
    EXPECT_FALSE(engine::store().getBoolForKey("isAdColonyAdAvailable"));
    boxes = game.driver().events("messagebox");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1]["text"], "AdColony Video Compelte");

    // The launch has written to the same log, so just the last four entries belong to the two
    // callbacks. Each write must be followed by its own flush.
    auto log = game.storeLog();
    std::vector<std::string> tail(log.end() - 4, log.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"isAdColonyAdAvailable=true", "flush", "isAdColonyAdAvailable=false", "flush"}));
    EXPECT_EQ(bridge("isAdColonyAdAvailable").size(), 1u);
    EXPECT_EQ(bridge("AdColonyVideoShown").size(), 1u);
}

TEST_F(BridgeTest, ShareCallbackOnlyLogs) {
    size_t storeEvents = game.storeLog().size();
    game.driver().host("saveShareCallback");
    EXPECT_TRUE(game.logged("Sharing Done"));
    EXPECT_EQ(game.storeLog().size(), storeEvents);
}

TEST_F(BridgeTest, ScaleMyViewSqueezesTheSceneTowardsItsTop) {
    game.driver().host("ScaleMyView", "89");
    // The text counts as one less than the percentage: "89" gives 90, and 90 / 100 is the 0.9
    // expected for the scene and for Scale_Ratio.
    EXPECT_FLOAT_EQ(ScalePixels, 90.0f);
    game.driver().wait(0.6);
    engine::Scene* scene = game.runtime().director().getRunningScene();
    // With the anchor at the middle of the top edge, the shrink in height pulls the bottom up and
    // leaves the top where it is.
    EXPECT_EQ(scene->getAnchorPoint(), engine::Vec2(0.5f, 1.0f));
    EXPECT_NEAR(scene->getScaleY(), 0.9f, 1e-5);
    EXPECT_FLOAT_EQ(scene->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(engine::store().getFloatForKey("Scale_Ratio"), 0.9f);
    EXPECT_TRUE(game.logged("89 View Scale"));
    EXPECT_TRUE(game.logged("Scale : 0.900000"));
    EXPECT_EQ(bridge("ScaleMyView")[0]["arg"], "89");
}

TEST_F(BridgeTest, ScaleMyViewRefusesTextThatIsNotAUsableWholeNumber) {
    // "12.5", "50px" and "0x10" start with digits, so the whole text has to be a number, not just
    // its beginning. "-1" is a whole number, but one more than it is 0, which would flatten the
    // scene.
    for (const char* bad : {"", "abc", "12.5", "50px", " 50", "-1", "-100", "99999999999999999999", "0x10"}) {
        SCOPED_TRACE(bad);
        size_t storeEvents = game.storeLog().size();
        game.driver().host("ScaleMyView", bad);
        // As long a wait as in the accepted case, so a squeeze that had been started would show by
        // now.
        game.driver().wait(0.6);
        EXPECT_FLOAT_EQ(ScalePixels, 100.0f);
        EXPECT_FLOAT_EQ(game.runtime().director().getRunningScene()->getScaleY(), 1.0f);
        EXPECT_EQ(game.storeLog().size(), storeEvents);
    }
    // These look at the log of the whole loop: each reason must have been given at least once,
    // whichever text caused it.
    EXPECT_TRUE(game.logged("not a whole number"));
    EXPECT_TRUE(game.logged("zero or less"));
}

TEST_F(BridgeTest, EveryGameToHostOperationReachesTheHostAndTheTrace) {
    // The launch has already called the host, so its calls are dropped before the exact list is
    // compared.
    game.host.calls.clear();
    demoClass::ShowFullScreenAd();
    demoClass::ZEPPromotion_HideMoreButton();
    demoClass::setMultiTouchOn(true);
    demoClass::setMultiTouchOn(false);
    demoClass::Open_Share_Sheet();
    demoClass::getInstance();
    EXPECT_EQ(game.host.calls, (std::vector<std::string>{"showInterstitialAd", "hideMore", "multitouchon", "multitouchoff",
                                                         "SaveImageAndroidJNI Image_Save.png", "getInstance"}));
    // Clearing the host's list does not clear the trace, so the last two entries are the ones made
    // here. The language event further down comes from the launch.
    auto multiTouch = bridge("setMultiTouchOn");
    ASSERT_GE(multiTouch.size(), 2u);
    EXPECT_EQ(multiTouch[multiTouch.size() - 2]["arg"], true);
    EXPECT_EQ(multiTouch.back()["arg"], false);
    EXPECT_EQ(bridge("Open_Share_Sheet")[0]["arg"], "Image_Save.png");
    EXPECT_EQ(bridge("My_LanguageCodeIs")[0]["arg"], "10");
}

TEST_F(BridgeTest, HostAnswersArriveAtTheStartOfTheNextStep) {
    // The answer is only queued here; the callback runs when the next step begins, which is why
    // the log is checked on both sides of the step.
    game.host.answer("saveShareCallback");
    EXPECT_FALSE(game.logged("Sharing Done"));
    game.driver().steps(1);
    EXPECT_TRUE(game.logged("Sharing Done"));
}

// A phone's activity outlives the game it hosted and may still call back from its own threads.
TEST(HostLifetimeTest, AHostThatOutlivesTheGameCallsIntoNothing) {
    // Declared outside the block so that it is destroyed after the harness it is lent to.
    RecordingHost host;
    {
        GameHarness game("outliving-host");
        game.launch({1024, 768}, &host);
        game.stop();
    }
    host.answer("ScaleMyView", "50");
    host.answer("saveShareCallback");
    SUCCEED();  // the sanitizer build catches a call into the director that has gone
}

TEST(DesktopHostTest, SharingCopiesThePictureUnderADatedNameAndAnswers) {
    GameHarness game("desktop-share");
    auto pictures = game.dataDir() / "pictures";
    DesktopHost desktop(pictures);
    std::vector<std::string> answers;
    // The entry point collects names instead of entering the game, so the answers can be checked
    // without running a step.
    desktop.setGameEntry([&](const std::string& name, const std::string&) { answers.push_back(name); });
    game.launch();
    { std::ofstream(engine::FileUtils::instance().dataPath("Image_Save.png")) << "\xFF\xD8 picture"; }
    desktop.saveImageAndShare("Image_Save.png");
    ASSERT_TRUE(desktop.lastShared().has_value());
    EXPECT_EQ(desktop.lastShared()->parent_path(), pictures);
    // The copy does not keep the source's extension: Image_Save.png goes out as .jpg.
    EXPECT_EQ(desktop.lastShared()->extension(), ".jpg");
    EXPECT_EQ(answers, (std::vector<std::string>{"saveShareCallback"}));
    desktop.saveImageAndShare("Image_Save.png");  // a second share the same second gets its own name
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pictures), {}), 2);

    // Forgets the answers of the two shares that worked, so the empty list below speaks for the
    // two refused names: one that climbs out of its folder and one with no file.
    answers.clear();
    desktop.saveImageAndShare("../outside.png");
    desktop.saveImageAndShare("missing.png");
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(game.logged("refusing to share"));
    EXPECT_TRUE(game.logged("could not share"));
}

TEST(DesktopHostTest, MultiTouchSwitchAndExitRequest) {
    GameHarness game("desktop-switches");
    game.launch();
    DesktopHost desktop(game.dataDir());
    desktop.multitouch(false);
    EXPECT_FALSE(game.runtime().director().getTouchDispatcher().isMultiTouchEnabled());
    desktop.multitouch(true);
    EXPECT_TRUE(game.runtime().director().getTouchDispatcher().isMultiTouchEnabled());
    desktop.callMultilang("10");
    EXPECT_EQ(desktop.languageCode(), "10");
    // On this host getInstance is the request to leave the game, so it comes after the other
    // checks.
    desktop.getInstance();
    EXPECT_TRUE(engine::quitRequested());
}

}  // namespace
