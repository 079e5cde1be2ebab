// The grown-ups' options: their keys in the store (off and at full when never written), the
// host's text that sets them (read whole or refused), the launch that writes the command line's
// and applies them, and the captions they turn on over a level's prompts.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "Classes/levels/Tirimo_Phase_1.h"
#include "Classes/shell/GrownUpOptions.h"
#include "GameHarness.h"
#include "LevelTest.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/SettingsStore.h"
#include "engine/runtime/Captions.h"

using namespace engine;
using Listener = AudioEngine::Listener;

namespace {

TEST(GrownUpChangesText, AHostsTextIsReadWholeOrRefusedWithTheReason) {
    struct Case {
        const char* text;
        const char* refused;  // part of the reason; null: read
        GrownUpChanges changes;
    } cases[] = {
        {"helper=1", nullptr, {true, {}, {}, {}, {}}},
        {"helper=1,captions=0,voice=80", nullptr, {true, false, 80, {}, {}}},
        {" effects = 0 , music=100 ", nullptr, {{}, {}, {}, 0, 100}},
        {"voice=007", nullptr, {{}, {}, 7, {}, {}}},
        {"", "names no option", {}},
        {"  ", "names no option", {}},
        {"helper", "is not name=value", {}},
        {"helper=1,", "is not name=value", {}},
        {"helper=yes", "is not 0 or 1 for helper", {}},
        {"captions=2", "is not 0 or 1 for captions", {}},
        {"voice=101", "is not a volume from 0 to 100 for voice", {}},
        {"voice=-1", "is not a volume from 0 to 100", {}},
        {"music=+5", "is not a volume from 0 to 100", {}},
        {"music=50%", "is not a volume from 0 to 100", {}},
        {"effects=", "is not a volume from 0 to 100", {}},
        {"loudness=5", "\"loudness\" is not an option", {}},
        {"voice=10,voice=20", "\"voice\" is given twice", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto parsed = parseGrownUpChanges(c.text);
        if (c.refused) {
            ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
            const std::string& why = std::get<std::string>(parsed);
            EXPECT_NE(why.find(c.refused), std::string::npos) << why;
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<GrownUpChanges>(parsed)) << std::get<std::string>(parsed);
        const auto& got = std::get<GrownUpChanges>(parsed);
        EXPECT_EQ(got.helper, c.changes.helper);
        EXPECT_EQ(got.captions, c.changes.captions);
        EXPECT_EQ(got.voice, c.changes.voice);
        EXPECT_EQ(got.effects, c.changes.effects);
        EXPECT_EQ(got.music, c.changes.music);
    }
}

class GrownUpOptionsTest : public ::testing::Test {
protected:
    GameHarness game{::testing::UnitTest::GetInstance()->current_test_info()->name()};
    bool storeWritesGrownUpKeys() const {
        for (const std::string& w : game.storeLog())
            if (w.rfind("GrownUps_", 0) == 0) return true;
        return false;
    }
};

TEST_F(GrownUpOptionsTest, AStoreThatNeverHeardOfThemPlaysAsAlwaysAndWritesNothing) {
    game.launch();
    EXPECT_EQ(readGrownUpOptions(), GrownUpOptions{});
    EXPECT_EQ(currentGrownUpOptions(), GrownUpOptions{});
    EXPECT_FALSE(storeWritesGrownUpKeys());
    for (Listener kind : {Listener::Voice, Listener::Effects, Listener::Music})
        EXPECT_FLOAT_EQ(game.runtime().audio().listenerVolume(kind), 1.f);
    EXPECT_FALSE(game.runtime().captions().isEnabled());
}

TEST_F(GrownUpOptionsTest, TheLaunchWritesTheCommandLinesChangesKeepsThemAndAppliesThem) {
    game.grownUps.helper = true;
    game.grownUps.voice = 40;
    game.grownUps.music = 0;
    game.launch();
    EXPECT_EQ(game.storeLog().back(), "flush");
    EXPECT_TRUE(currentGrownUpOptions().helper);
    EXPECT_FLOAT_EQ(game.runtime().audio().listenerVolume(Listener::Voice), 0.4f);
    EXPECT_FLOAT_EQ(game.runtime().audio().listenerVolume(Listener::Effects), 1.f);
    EXPECT_FLOAT_EQ(game.runtime().audio().listenerVolume(Listener::Music), 0.f);

    // Kept: a later launch without them finds them in the store, and writes nothing.
    game.grownUps = {};
    game.launch();
    EXPECT_FALSE(storeWritesGrownUpKeys());
    EXPECT_TRUE(currentGrownUpOptions().helper);
    EXPECT_EQ(currentGrownUpOptions().voice, 40);
    EXPECT_EQ(currentGrownUpOptions().effects, 100);
}

TEST_F(GrownUpOptionsTest, AStoredVolumeOutsideTheRangeIsTakenAsTheNearestEndWithALogLine) {
    game.launch();
    store().setIntegerForKey(GrownUpOptions::kVoiceKey, 250);
    store().setStringForKey(GrownUpOptions::kMusicKey, "-3");
    const GrownUpOptions o = readGrownUpOptions();
    EXPECT_EQ(o.voice, 100);
    EXPECT_EQ(o.music, 0);
    EXPECT_TRUE(game.logged("GrownUps_VoiceVolume: 250 is not a volume from 0 to 100; taken as 100"));
    EXPECT_TRUE(game.logged("GrownUps_MusicVolume: -3"));
}

TEST_F(GrownUpOptionsTest, TheHostsCallSetsThemAtOnceAndABadTextChangesNothing) {
    game.launch();
    game.driver().host("GrownUpOptions", "captions=1,effects=25");
    game.driver().steps(1);
    EXPECT_TRUE(store().getBoolForKey(GrownUpOptions::kCaptionsKey));
    EXPECT_EQ(store().getIntegerForKey(GrownUpOptions::kEffectsKey), 25);
    EXPECT_FALSE(store().hasKey(GrownUpOptions::kHelperKey)) << "only what the text names is written";
    EXPECT_TRUE(game.runtime().captions().isEnabled());
    EXPECT_FLOAT_EQ(game.runtime().audio().listenerVolume(Listener::Effects), 0.25f);
    auto bridge = game.driver().events("bridge");
    ASSERT_FALSE(bridge.empty());
    EXPECT_EQ(bridge.back()["op"], "GrownUpOptions");
    EXPECT_EQ(bridge.back()["arg"], "captions=1,effects=25");

    const auto writes = game.storeLog().size();
    game.driver().host("GrownUpOptions", "captions=0,effects=loud");
    game.driver().steps(1);
    EXPECT_TRUE(game.logged("GrownUpOptions: \"loud\" is not a volume from 0 to 100 for effects; nothing changed"));
    EXPECT_EQ(game.storeLog().size(), writes);
    EXPECT_TRUE(game.runtime().captions().isEnabled());
    EXPECT_FLOAT_EQ(game.runtime().audio().listenerVolume(Listener::Effects), 0.25f);
}

// Captions over a level, drawn by the engine: no scene of the game knows of them.
class LevelCaptionsTest : public LevelTest<Tirimo_Phase_1> {
protected:
    void SetUp() override {
        game.grownUps.captions = true;
        LevelTest::SetUp();
    }
    std::vector<nlohmann::json> captions() const { return levelTrace().events("caption"); }
};

TEST_F(LevelCaptionsTest, TheOpeningPromptShowsItsSentenceWhileItPlaysAndNotAfter) {
    auto shown = captions();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]["op"], "show");
    EXPECT_EQ(shown[0]["file"], "join the parts carefully .mp3");
    EXPECT_EQ(shown[0]["text"], "Join the parts carefully!");
    EXPECT_NE(game.runtime().director().getOverlayNode(), nullptr);
    d().wait(3);
    shown = captions();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1]["op"], "hide");
    // Gone when the prompt ended: the recording backend's length of the file, within a step.
    EXPECT_GT(shown[1]["t"].get<double>() - shown[0]["t"].get<double>(), 1.0);
    EXPECT_EQ(game.runtime().director().getOverlayNode(), nullptr);
}

TEST_F(LevelCaptionsTest, APromptTheGameCutsShortTakesItsCaptionWithIt) {
    d().wait(1.2);  // the back key works after a second; the prompt lasts longer
    ASSERT_TRUE(game.runtime().captions().shownFile());
    d().back();  // stops every effect at once
    d().steps(1);
    auto shown = captions();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1]["op"], "hide");
    EXPECT_NEAR(shown[1]["t"].get<double>() - shown[0]["t"].get<double>(), 1.2, 0.05);
}

}  // namespace
