// Launch: the screen profile of each device size, the progress written at the first and at a
// later launch (read back from the real store file), and the lifecycle's effect on the music.
#include <gtest/gtest.h>

#include "Classes/shell/GameState.h"
#include "Classes/shell/ScreenProfile.h"
#include "Classes/shell/DesignSpace.h"
#include "GameHarness.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/SettingsStore.h"

using engine::Size;

namespace {

// Checks the launch at two levels: the screen profile as a plain function of the frame size,
// through a table, and whole launches through the harness, judged by the store log, the trace, the
// host's calls and the globals they set. Launching again on one harness stands for a later start
// of the program, since the settings file stays in place. Tests that need a certain earlier state
// therefore launch once, change the store, flush it and launch again.
TEST(ScreenProfileTest, EachFrameSizeGetsItsProfile) {
    struct Case {
        Size frame;
        // In the table dummy is true exactly where one of the other two flags is, so it marks both
        // phone kinds together.
        bool iphone, iphone5, dummy;
        // Not zero just for the rows with iphone5 set, and then on one axis: the width in
        // landscape, the height in portrait.
        int i5w, i5h;
        // The two sizes can differ: a 2048x1536 frame keeps that as its own size but is designed
        // at 1024x768, and 1136x640 has 480x320 beside 568x320.
        Size my, design;
    } cases[] = {
        {{800, 480}, false, false, false, 0, 0, {480, 320}, {480, 320}},
        {{1280, 720}, false, false, false, 0, 0, {1280, 720}, {1280, 720}},
        {{1136, 640}, false, true, true, 44, 0, {480, 320}, {568, 320}},
        {{2048, 1536}, false, false, false, 0, 0, {2048, 1536}, {1024, 768}},
        {{1024, 768}, false, false, false, 0, 0, {1024, 768}, {1024, 768}},
        {{480, 320}, true, false, true, 0, 0, {480, 320}, {480, 320}},
        {{568, 320}, false, true, true, 44, 0, {480, 320}, {568, 320}},
        {{1334, 750}, false, true, true, 44, 0, {568, 320}, {568, 320}},
        {{2208, 1242}, false, true, true, 44, 0, {568, 320}, {568, 320}},
        // Portrait: the same rows mirrored, with the tall-phone offset on the height.
        {{480, 800}, false, false, false, 0, 0, {320, 480}, {320, 480}},
        {{720, 1280}, false, false, false, 0, 0, {720, 1280}, {720, 1280}},
        {{640, 1136}, false, true, true, 0, 44, {320, 480}, {320, 568}},
        {{1536, 2048}, false, false, false, 0, 0, {1536, 2048}, {768, 1024}},
        {{768, 1024}, false, false, false, 0, 0, {768, 1024}, {768, 1024}},
        {{320, 480}, true, false, true, 0, 0, {320, 480}, {320, 480}},
        {{750, 1334}, false, true, true, 0, 44, {320, 568}, {320, 568}},
    };
    for (const Case& c : cases) {
        ScreenProfile p = screenProfileFor(c.frame);
        // Names the row in a failure message, such as "1136x640", since the checks are the same
        // lines for all rows.
        SCOPED_TRACE(std::to_string(int(c.frame.width)) + "x" + std::to_string(int(c.frame.height)));
        EXPECT_EQ(p.isIphone, c.iphone);
        EXPECT_EQ(p.isIphone5, c.iphone5);
        EXPECT_EQ(p.isIphone5_Dummy, c.dummy);
        EXPECT_EQ(p.I5_Width, c.i5w);
        EXPECT_EQ(p.I5_Height, c.i5h);
        EXPECT_EQ(p.My_ScreenSize, c.my);
        EXPECT_EQ(p.design, c.design);
        // The button ratio follows from dummy alone, so it has no column in the table.
        EXPECT_FLOAT_EQ(p.ScaleingRatio_Btn, c.dummy ? 1.05f : 0.0f);
    }
}

TEST(ScreenProfileTest, DesignFactorsFollowTheWindow) {
    GameHarness game("factors");
    game.launch({1280, 720});
    // The factors are the design size over a 1024x768 canvas: 1280 / 1024 = 1.25 and 720 / 768 =
    // 0.9375.
    EXPECT_FLOAT_EQ(POSX(), 1.25f);
    EXPECT_FLOAT_EQ(POSY(), 0.9375f);
    auto launch = game.driver().events("launch");
    ASSERT_EQ(launch.size(), 1u);
    EXPECT_EQ(launch[0]["frame"], nlohmann::json({1280, 720}));
    EXPECT_EQ(launch[0]["design"], nlohmann::json({1280, 720}));
    EXPECT_EQ(launch[0]["isIphone5"], false);

    // Here the design size is 1024x768, so both factors are 1 although the frame is twice as
    // large; dividing the frame instead would give 2.
    game.launch({2048, 1536});
    EXPECT_FLOAT_EQ(POSX(), 1.0f);
    EXPECT_FLOAT_EQ(POSY(), 1.0f);
    EXPECT_EQ(My_ScreenSize, (Size{2048, 1536}));
}

TEST(LaunchTest, FirstAndSecondLaunchWriteExactlyTheLaunchKeysInOrder) {
    GameHarness game("launch-writes");
    game.launch();
    std::vector<std::string> first = {"LevelStatus=true", "flush"};
    // All nine levels are first written as not done, and Level_1_Complete is set to true after
    // that. The order matters, because the later write is the one that stays.
    for (int i = 1; i <= 9; ++i) {
        first.push_back("Level_" + std::to_string(i) + "_Complete=false");
        first.push_back("flush");
    }
    // Written by both launches, whatever was stored before. Scale_Ratio therefore returns to 1.0
    // even if a view squeeze had changed it.
    std::vector<std::string> fixed = {"SpineIndex=1", "flush", "IsAppOpenFirsTime_Spine=false", "flush",
                                      "SpineResetData=1000", "flush", "Scale_Ratio=1.0", "flush",
                                      "Ad_Gravity_Bottom=true", "flush"};
    first.insert(first.end(), {"Level_1_Complete=true", "flush"});
    first.insert(first.end(), fixed.begin(), fixed.end());  // no reset loop on the first run
    EXPECT_EQ(game.storeLog(), first);

    // A later process start reads the same file: the first-run block is skipped and the reset
    // loop runs once, writing the flag with the empty name.
    game.launch();
    // No level flag is among these writes, which is what keeps the player's progress. The log
    // compared here holds the second launch alone.
    std::vector<std::string> second = {"SpineDataFlag_=false", "flush"};
    second.insert(second.end(), fixed.begin(), fixed.end());
    EXPECT_EQ(game.storeLog(), second);

    // A second store object opened on the file itself, so the checks see what was saved and not
    // what the running game holds in memory.
    engine::SettingsStore onDisk(game.dataDir() / "data" / "settings.json");
    EXPECT_TRUE(onDisk.getBoolForKey("LevelStatus"));
    EXPECT_TRUE(onDisk.getBoolForKey("Level_1_Complete"));
    for (int i = 2; i <= 9; ++i) EXPECT_FALSE(onDisk.getBoolForKey("Level_" + std::to_string(i) + "_Complete"));
    // Reading false does not prove that the flag was written; hasKey does.
    EXPECT_TRUE(onDisk.hasKey("Level_9_Complete"));
    EXPECT_FALSE(onDisk.getBoolForKey("SpineDataFlag_"));
    EXPECT_TRUE(onDisk.hasKey("SpineDataFlag_"));
}

TEST(LaunchTest, ExistingProgressSurvivesALaunch) {
    GameHarness game("progress-kept");
    game.launch();
    // The first launch stored false for this level, so running the first-run block again would
    // undo the change and be noticed.
    engine::store().setBoolForKey("Level_5_Complete", true);
    engine::store().flush();
    game.launch();
    EXPECT_TRUE(engine::store().getBoolForKey("Level_5_Complete"));
}

TEST(LaunchTest, ADamagedResetBoundDoesNotStallTheLaunch) {
    GameHarness game("reset-bound");
    game.launch();
    // Still fits a 32-bit int, so the value reaches the launch as it is. A reset loop that counted
    // up to it would take two billion rounds.
    engine::store().setIntegerForKey("SpineResetData", 2000000000);
    engine::store().flush();
    game.launch();
    EXPECT_TRUE(game.logged("SpineResetData"));
    // The launch writes its usual 1000 over the damaged value, so the next start finds a normal
    // bound.
    EXPECT_EQ(engine::store().getIntegerForKey("SpineResetData"), 1000);
}

TEST(LaunchTest, LanguageMusicAndTheFirstSceneInOrder) {
    GameHarness game("sequence");
    game.launch();
    // The launch handler's own steps (the title screen's set-up adds its own in between).
    const auto& ev = game.driver().events();
    std::vector<std::string> order;
    for (auto& e : ev) {
        if (e["ev"] == "bridge" && e.value("op", std::string()) == "setMultiTouchOn") continue;
        if (e["ev"] == "music" && e.value("op", std::string()) == "resume") continue;
        std::string k = e["ev"];
        if (k == "bridge") order.push_back("bridge " + e["op"].get<std::string>());
        if (k == "music") order.push_back("music " + e["op"].get<std::string>());
        if (k == "scene") order.push_back("scene");
        // One key stands for the whole block of launch writes; adding each write would only repeat
        // the list checked in the store test.
        if (k == "store" && e.value("op", std::string()) == "set" && e.value("key", std::string()) == "SpineIndex") order.push_back("launch keys");
    }
    // The language goes out before the music starts, and the two promotion calls come after the
    // first scene is in place.
    EXPECT_EQ(order, (std::vector<std::string>{"bridge My_LanguageCodeIs", "music play", "music volume", "launch keys",
                                               "scene", "bridge Initialize_AdmobBanner", "bridge LoadZEPPromotion"}));
    EXPECT_EQ(game.host.calls.front(), "call_multilang 10");
}

TEST(LaunchTest, AStoredLanguageChoiceIsSentToTheHost) {
    GameHarness game("language");
    game.launch();
    // Both keys are needed for the case: the flag says that a choice was made and the number is
    // the choice. With neither stored, the launch sends 10.
    engine::store().setBoolForKey("IsLocalAppLanguage", true);
    engine::store().setIntegerForKey("MyMultiLanguageID", 3);
    engine::store().flush();
    // Without this, front() would still be the first launch's "call_multilang 10".
    game.host.calls.clear();
    game.launch();
    EXPECT_EQ(game.host.calls.front(), "call_multilang 3");
}

TEST(LaunchTest, ForegroundRestoresTheMusicOnlyWhenItIsOn) {
    GameHarness game("lifecycle");
    game.launch();
    auto& audio = engine::audio();
    // Going to the background turns the volume to 0 and halts the animation; the return has to
    // undo both.
    game.driver().background();
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.0f);
    EXPECT_FALSE(game.runtime().director().isAnimating());
    game.driver().foreground();
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 1.0f);
    EXPECT_TRUE(game.runtime().director().isAnimating());

    // Changes just the game's own switch, while the volume is still 1. The trip to the background
    // and back must then leave it at 0.
    music = 0;  // the player switched the music off
    game.driver().background();
    game.driver().foreground();
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.0f);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());  // it runs on, silently
}

}  // namespace
