// The title screen as the player meets it at launch: the title's drop and its tap locks, the
// play button's single transition, the sound switch's exact music steps, the bus's idle
// animations, the back key and the small-phone layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Classes/shell/DesignSpace.h"
#include "Classes/shell/GameState.h"
#include "Classes/shell/ScreenProfile.h"
#include "Classes/screens/Zud_Main_Screen.h"
#include "GameHarness.h"
#include "engine/audio/AudioEngine.h"
#include "engine/content/ParticleSystemNode.h"
#include "engine/content/SkeletonNode.h"
#include "engine/graphics/Menu.h"
#include "engine/graphics/MenuItem.h"
#include "engine/graphics/Sprite.h"
#include "engine/runtime/Services.h"

using namespace engine;

namespace {

// Unscaled design points, used both as places to tap and as expected resting positions. They are
// compared with node positions without any factor, while the layout test multiplies such numbers
// by POSX() and POSY(), so they fit only a launch where both factors are 1.
constexpr float kTitleX = 533, kTitleY = 622;
constexpr float kPlayX = 510, kPlayY = 256;
constexpr float kSoundX = 57, kSoundY = 700;

class TitleTest : public ::testing::Test {
protected:
    GameHarness game{::testing::UnitTest::GetInstance()->current_test_info()->name()};
    void SetUp() override { game.launch(); }

    Driver& driver() { return game.driver(); }
    std::string runningClass() { return game.runtime().director().getRunningScene()->getClassName(); }
    Zud_Main_Screen* title() {
        Scene* s = game.runtime().director().getRunningScene();
        return s && !s->getChildren().empty() ? dynamic_cast<Zud_Main_Screen*>(s->getChildren().front()) : nullptr;
    }
    int scenesTo(const std::string& cls) {
        int n = 0;
        for (auto& e : driver().events("scene")) n += e.value("class", std::string()) == cls;
        return n;
    }
    // Music events and effect-volume changes from event index `from` on, as "music play ZUD…",
    // "effects volume 1" and so on.
    std::vector<std::string> soundStepsSince(size_t from) {
        std::vector<std::string> out;
        const auto& ev = driver().events();
        for (size_t i = from; i < ev.size(); ++i) {
            const auto& e = ev[i];
            if (e["ev"] == "music") {
                std::string s = "music " + e["op"].get<std::string>();
                if (e.contains("file")) s += " " + e["file"].get<std::string>() + (e["loop"] == true ? " loop" : "");
                if (e.contains("value")) s += " " + e["value"].dump();
                out.push_back(s);
            } else if (e["ev"] == "effect" && e.value("op", std::string()) == "volume") {
                out.push_back("effects volume " + e["value"].dump());
            }
        }
        return out;
    }
    std::string soundImage() {
        auto* item = dynamic_cast<MenuItemImage*>(driver().findByTag(102));
        EXPECT_NE(item, nullptr);
        if (!item) return "";
        EXPECT_EQ(item->getNormalImage()->getFileName(), item->getSelectedImage()->getFileName());
        return item->getNormalImage()->getFileName();
    }
};

TEST_F(TitleTest, TheTitleDropsWithABounceAndThePlayButtonRisesAfterIt) {
    Node* t = driver().findByFile("Title.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getZOrder(), 5);
    EXPECT_FLOAT_EQ(t->getPositionY(), 1500);
    Node* play = driver().findByTag(104)->getParent();
    EXPECT_EQ(play->getZOrder(), 10);
    EXPECT_FLOAT_EQ(play->getPositionY(), -206);

    driver().wait(1.0);
    EXPECT_NEAR(t->getPositionY(), 1500, 1);  // still waiting its first second
    driver().wait(0.5);
    // Half-way through a bounce-out the title has covered about three quarters of its fall
    // (a plain move would be at 1061).
    EXPECT_NEAR(t->getPositionY(), 1500 - 878 * 0.7656, 30);
    driver().wait(0.45);
    EXPECT_FLOAT_EQ(play->getPositionY(), -206);  // the play button waits two seconds
    driver().wait(0.15);
    EXPECT_FLOAT_EQ(t->getPositionX(), kTitleX);
    EXPECT_FLOAT_EQ(t->getPositionY(), kTitleY);
    driver().wait(0.4);
    EXPECT_NEAR(play->getPositionY(), -206 + 462 * 0.7656, 30);
    driver().wait(0.6);
    EXPECT_FLOAT_EQ(play->getPositionX(), kPlayX);
    EXPECT_FLOAT_EQ(play->getPositionY(), kPlayY);
    // The title song started on its own one second in.
    EXPECT_EQ(game.trace().played("04_The Tirimo.mp3"), 1);
}

TEST_F(TitleTest, ATitleTapDoesNothingForTenSecondsThenPlaysTheSongAndLocksForThree) {
    Node* t = driver().findByFile("Title.png");
    driver().wait(3);
    ASSERT_EQ(game.trace().played("04_The Tirimo.mp3"), 1);  // the song of the first second
    driver().tap(kTitleX, kTitleY);
    driver().wait(9.8 - driver().now());
    driver().tap(kTitleX, kTitleY);
    EXPECT_EQ(game.trace().played("04_The Tirimo.mp3"), 1);
    EXPECT_EQ(t->getNumberOfRunningActions(), 0u);

    driver().wait(10.1 - driver().now());
    driver().tap(900, 100);  // off the title: nothing, and the title stays tappable
    EXPECT_EQ(game.trace().played("04_The Tirimo.mp3"), 1);
    driver().tap(kTitleX, kTitleY);
    EXPECT_EQ(game.trace().played("04_The Tirimo.mp3"), 2);
    EXPECT_EQ(t->getNumberOfRunningActions(), 1u);  // the jump
    double tapped = driver().now();

    driver().wait(1.0);
    EXPECT_GT(t->getPositionY(), kTitleY);  // in the air, jumping on the spot
    EXPECT_FLOAT_EQ(t->getPositionX(), kTitleX);
    driver().tap(kTitleX, kTitleY);
    driver().wait(tapped + 2.9 - driver().now());
    driver().tap(kTitleX, kTitleY);
    EXPECT_EQ(game.trace().played("04_The Tirimo.mp3"), 2);

    driver().wait(tapped + 3.1 - driver().now());
    driver().tap(kTitleX, kTitleY);
    EXPECT_EQ(game.trace().played("04_The Tirimo.mp3"), 3);

    // The jumps end where they began.
    driver().wait(6);
    EXPECT_FLOAT_EQ(t->getPositionY(), kTitleY);
}

TEST_F(TitleTest, PlayPressedTwiceStartsOneFadeToTheMap) {
    driver().wait(3.5);
    Node* background = driver().findByFile("zud_main_screen_BG1.png");
    if (!background) background = driver().findByFile("zud_main_screen_BG2.png");
    if (!background) background = driver().findByFile("zud_main_screen_BG3.png");
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getNumberOfRunningActions(), 1u);

    driver().tap(kPlayX, kPlayY);
    double pressed = driver().now();
    EXPECT_EQ(game.trace().played("particle 2.mp3"), 1);
    EXPECT_EQ(background->getNumberOfRunningActions(), 0u);  // the frames stop
    auto* burst = dynamic_cast<ParticleSystemNode*>(driver().findByFile("Play_btn_particale.plist"));
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->getZOrder(), 1000);
    EXPECT_FLOAT_EQ(burst->getDuration(), 0.05f);
    EXPECT_FLOAT_EQ(burst->getPositionX(), kPlayX);
    EXPECT_FLOAT_EQ(burst->getPositionY(), kPlayY);

    driver().wait(0.2);
    Node* playItem = driver().findByTag(104);
    EXPECT_GT(playItem->getScale(), POSMEAN() * 0.8f);  // swelling towards s̄
    EXPECT_LT(playItem->getScale(), POSMEAN());
    driver().tap(kPlayX, kPlayY);     // play is spent
    driver().tap(kSoundX, kSoundY);   // and the sound button's menu is off
    EXPECT_EQ(game.trace().played("particle 2.mp3"), 1);
    EXPECT_EQ(game.trace().played("other button.mp3"), 0);
    EXPECT_EQ(music, 1);
    EXPECT_EQ(scenesTo("Level_Screen"), 0);

    driver().wait(pressed + 0.55 - driver().now());
    ASSERT_EQ(scenesTo("Level_Screen"), 1);
    auto scene = driver().events("scene").back();
    EXPECT_EQ(scene["transition"], "fade");
    EXPECT_DOUBLE_EQ(scene["duration"].get<double>(), 1.0);
    EXPECT_NEAR(scene["t"].get<double>(), pressed + 0.5, 0.03);
    driver().wait(2);
    EXPECT_EQ(scenesTo("Level_Screen"), 1);
    EXPECT_EQ(runningClass(), "Level_Screen");
    EXPECT_FALSE(game.logged("ignored"));
}

TEST_F(TitleTest, TheSoundButtonPausesThenRestartsTheSongQuieterAndForegroundRestoresFullVolume) {
    driver().wait(1.5);
    EXPECT_EQ(soundImage(), "Setting_soundon.png");

    size_t from = driver().events().size();
    driver().tap(kSoundX, kSoundY);
    EXPECT_EQ(game.trace().played("other button.mp3"), 1);
    EXPECT_EQ(soundStepsSince(from), (std::vector<std::string>{"music pause", "effects volume 0.0"}));
    EXPECT_EQ(music, 0);
    EXPECT_EQ(soundImage(), "Setting_soundof.png");

    from = driver().events().size();
    driver().tap(kSoundX, kSoundY);
    EXPECT_EQ(game.trace().played("other button.mp3"), 2);
    EXPECT_EQ(soundStepsSince(from),
              (std::vector<std::string>{"music resume", "music stop", "music play ZUD_MainScreen.mp3 loop",
                                        "music volume 0.4", "effects volume 1.0", "music resume"}));
    EXPECT_EQ(music, 1);
    EXPECT_EQ(soundImage(), "Setting_soundon.png");
    EXPECT_NEAR(audio().getBackgroundMusicVolume(), 0.4, 1e-6);

    driver().background();
    driver().foreground();
    EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), 1.0f);
}

// The music flag outlives the screens: it is switched off on the first title, and a second title,
// reached through the map and the back key, must start from that value.
TEST_F(TitleTest, ATitleBuiltWithMusicOffShowsItOffAndSilencesEffects) {
    driver().wait(1.5);
    driver().tap(kSoundX, kSoundY);
    ASSERT_EQ(music, 0);
    driver().wait(2);
    driver().tap(kPlayX, kPlayY);
    // The change starts 0.5 s after the press and fades for 1 s, which leaves about 1 s on the map
    // before the back key.
    driver().wait(2.5);
    ASSERT_EQ(runningClass(), "Level_Screen");

    size_t from = driver().events().size();
    driver().back();
    ASSERT_EQ(runningClass(), "Zud_Main_Screen");
    EXPECT_EQ(soundStepsSince(from), (std::vector<std::string>{"music pause", "effects volume 0.0"}));
    EXPECT_EQ(soundImage(), "Setting_soundof.png");
    driver().background();
    driver().foreground();
    EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), 0.0f);
}

TEST_F(TitleTest, TheBusBlinksEveryFourSecondsAndDrawsAnIdleAnimationEveryFive) {
    auto* bus = dynamic_cast<SkeletonNode*>(driver().findByFile("phase_2_front_view.json"));
    ASSERT_NE(bus, nullptr);
    ASSERT_TRUE(bus->isValid());
    EXPECT_EQ(bus->currentAnimationName(0), "idel_light");
    EXPECT_FLOAT_EQ(bus->getTimeScale(), 0.8f);
    EXPECT_FLOAT_EQ(bus->getScale(), POSMEAN() * 0.9f);
    EXPECT_FLOAT_EQ(bus->getPositionY(), 72);

    driver().wait(4.05);
    EXPECT_EQ(bus->currentAnimationName(1), "idel eyeblink");
    EXPECT_EQ(bus->currentAnimationName(0), "");  // the tracks were cleared

    // Indexed by animationChoice(), which must lie between 1 and 4; slot 0 is padding, so the
    // choice needs no offset.
    const char* expected[] = {"", "idel_wiper_movment", "idel_wiper_movment_light", "idel eyeblink_light",
                              "idel eyeblink"};
    std::vector<bool> seen(5, false);
    for (int k = 1; k <= 30; ++k) {
        // Draws fall at 5k seconds and blinks at multiples of four, so they meet when k is a
        // multiple of 4, first at 20 s. Track 1 then shows the blink whatever was drawn, and
        // expected[r] would fail for choices 1 to 3. Seven of the 30 rounds are skipped, leaving
        // 23.
        if ((5 * k) % 4 == 0) continue;  // the blink fires in the same step and wins
        // Looks 0.05 s after the draw, before the next blink can replace it: the draw at 5 s is
        // read at 5.05 s, and the next blink comes at 8 s.
        driver().wait(5.0 * k + 0.05 - driver().now());
        int r = title()->animationChoice();
        SCOPED_TRACE(k);
        ASSERT_GE(r, 1);
        ASSERT_LE(r, 4);
        seen[r] = true;
        EXPECT_EQ(bus->currentAnimationName(1), expected[r]);
    }
    EXPECT_TRUE(seen[1] && seen[2] && seen[3] && seen[4]);
}

TEST_F(TitleTest, TheBackKeyOnlyCallsTheHostAfterTheFirstSecond) {
    driver().wait(0.5);
    driver().back();
    EXPECT_EQ(std::count(game.host.calls.begin(), game.host.calls.end(), "getInstance"), 0);
    // This puts the second press at about 1.1 s, just past the lock. A count of exactly 1 shows
    // that the press at 0.5 s was dropped, not kept for later.
    driver().wait(0.6);
    driver().back();
    EXPECT_EQ(std::count(game.host.calls.begin(), game.host.calls.end(), "getInstance"), 1);
    driver().wait(1);
    EXPECT_EQ(runningClass(), "Zud_Main_Screen");
    EXPECT_EQ(scenesTo("Zud_Main_Screen"), 1);  // only the launch's
}

TEST(TitleLayoutTest, ButtonsAndBackgroundTakeTheSmallPhoneScales) {
    // Shape alone does not decide what is small: 1136x640 and 1280x720 are both about 1.78 times
    // as wide as high, yet only the first counts.
    struct Case {
        Size frame;
        bool small;
    } cases[] = {{{1024, 768}, false}, {{1136, 640}, true}, {{480, 320}, true}, {{1280, 720}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.frame.width)) + "x" + std::to_string(int(c.frame.height)));
        GameHarness game("title-layout");
        game.launch(c.frame);
        // Stops here on a wrong flag, because the expected scales below are chosen by c.small.
        ASSERT_EQ(isIphone5_Dummy, c.small);
        Node* layer = game.runtime().director().getRunningScene()->getChildren().front();
        const float px = POSX(), py = POSY(), mean = POSMEAN();
        EXPECT_FLOAT_EQ(layer->getScaleX(), c.small ? 0.95f : 1.0f);
        EXPECT_FLOAT_EQ(layer->getScaleY(), 1.0f);

        Node* bg = game.driver().findByFile("zud_main_screen_BG1.png");
        ASSERT_NE(bg, nullptr);
        EXPECT_FLOAT_EQ(bg->getScaleX(), c.small ? px * 1.1f : px);
        EXPECT_FLOAT_EQ(bg->getScaleY(), py);
        EXPECT_EQ(bg->getParent()->getParent(), layer);  // inside its own background layer

        Node* sound = game.driver().findByTag(102);
        Node* play = game.driver().findByTag(104);
        EXPECT_FLOAT_EQ(sound->getScaleX(), mean);
        // On small phones the height follows py alone while the width keeps the mean, so the
        // buttons are not scaled evenly. For the play button this also drops the 0.8 from its
        // height.
        EXPECT_FLOAT_EQ(sound->getScaleY(), c.small ? py * 1.05f : mean);
        EXPECT_FLOAT_EQ(play->getScaleX(), mean * 0.8f);
        EXPECT_FLOAT_EQ(play->getScaleY(), c.small ? py * 1.05f : mean * 0.8f);
        EXPECT_FLOAT_EQ(sound->getParent()->getPositionX(), 57 * px);
        EXPECT_FLOAT_EQ(sound->getParent()->getPositionY(), 700 * py);

        Node* t = game.driver().findByFile("Title.png");
        EXPECT_FLOAT_EQ(t->getScaleX(), px);
        EXPECT_FLOAT_EQ(t->getScaleY(), py);
        EXPECT_FLOAT_EQ(t->getPositionX(), 533 * px);
    }
}

}  // namespace
