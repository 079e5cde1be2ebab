// The gear panel inside a small level: its set-up from the music switch, the fold-out and its
// half-second guard, the silence once a level has finished, the map, sound and share buttons, and
// the touch point with the tall-phone offset.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/shell/DesignSpace.h"
#include "Classes/widgets/GameLayer.h"
#include "Classes/shell/GameState.h"
#include "Classes/widgets/SettingPanel.h"
#include "GameHarness.h"
#include "engine/graphics/RenderTargetBackend.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/Texture2D.h"

using namespace engine;

namespace {

// A level as the real ones embed the panel: a backdrop, the children a screenshot leaves out,
// and the panel at z 100.
struct PanelLevel : LevelLayer {
    // These four pointers own nothing. The sprites belong to the layer as its children, so the
    // pointers hold while the level lives, and the screenshot test uses them to ask what was
    // drawn.
    Sprite* backdrop = nullptr;
    Sprite* leftPanel = nullptr;   // 55555
    Sprite* doneButton = nullptr;  // 55556
    Sprite* paintDone = nullptr;   // 4444
    SettingPanel* panel = nullptr;
    bool init() override {
        if (!LevelLayer::init()) return false;
        setTouchEnabled(true);
        // addChild takes the sprite over and hands back a plain pointer, which is what the caller
        // stores in its field.
        auto put = [this](const char* file, float x, float y, int z, int tag) {
            auto s = Sprite::create(file);
            s->setPosition(designPoint(x, y));
            return addChild(std::move(s), z, tag);
        };
        backdrop = put("Level_7_Back.png", 512, 384, 0, kNoTag);
        // The tags matter more than the pictures here: the panel has no pointer to these children,
        // so a share can pick them out of the embedding layer by tag alone.
        leftPanel = put("Ph7_Panel_1.png", 154, 400, 3, SettingPanel::kLeftPanelTag);
        doneButton = put("phase_5_Done.png", 970, 615, 10, SettingPanel::kDoneButtonTag);
        paintDone = put("Complete_PopupBg.png", 970, 515, 0, SettingPanel::kPaintDoneTag);
        auto p = SettingPanel::create();
        if (!p) return false;
        panel = addChild(std::move(p), 100);
        finishInit();
        return true;
    }
};

// The stream's default of six significant digits hides float noise: a volume stored as the float
// 0.3 and read back as 0.30000001192 still prints "0.3", and zero prints "0".
std::string formatNumber(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// A sound event as one line: "music play ZUD_MainScreen.mp3 loop", "effect stop #3",
// "effect volume 0.3".
std::string describeSound(const nlohmann::json& e) {
    // Every event must carry "ev" and "op"; the other fields are added if present, in a fixed
    // order, so whole sequences can be compared as lists of strings.
    std::string s = e["ev"].get<std::string>() + " " + e["op"].get<std::string>();
    if (e.contains("file")) s += " " + e["file"].get<std::string>();
    // The id is shown for a stop but not for a play. Tests that need the id of a started effect
    // take it from lastEffectId() and build the expected stop line with it.
    if (e.value("op", std::string()) == "stop" && e.contains("id")) s += " #" + std::to_string(e["id"].get<unsigned>());
    if (e.contains("loop") && e["loop"].get<bool>()) s += " loop";
    if (e.contains("value")) s += " " + formatNumber(e["value"].get<double>());
    return s;
}

// Reads at most n bytes. The string is cut to the count really read, so a shorter file gives a
// shorter string and a file that can't be opened gives an empty one.
std::string fileStart(const std::filesystem::path& path, size_t n) {
    std::ifstream in(path, std::ios::binary);
    std::string s(n, '\0');
    in.read(s.data(), std::streamsize(n));
    s.resize(size_t(in.gcount()));
    return s;
}

// Each test gets a fresh fixture with its own running game, named after the test. The level and
// panel pointers follow the level opened last, so a test that reopens a level must read them again
// afterwards.
class SettingPanelTest : public ::testing::Test {
protected:
    GameHarness game{::testing::UnitTest::GetInstance()->current_test_info()->name()};
    PanelLevel* level = nullptr;
    SettingPanel* panel = nullptr;

    // 1280×720 by default: POSX 1.25 and POSY 0.9375 differ, so a position or scale taken from
    // the wrong factor shows.
    void SetUp() override { start({1280, 720}); }

    // May be called again within a test to relaunch with another window size; level and panel then
    // point into the new launch.
    void start(Size frame) {
        game.launch(frame);
        openLevel();
    }
    // A failed ASSERT here leaves just this function, not the test. Callers that go on to use the
    // panel therefore wrap the call in ASSERT_NO_FATAL_FAILURE.
    void openLevel() {
        auto scene = createScene<PanelLevel>("PanelLevel");
        ASSERT_FALSE(scene->getChildren().empty());
        // The pointer is taken before the scene is moved into the director, since the local scene
        // can't be used after that. The cast relies on the level being the scene's first child.
        auto* built = static_cast<PanelLevel*>(scene->getChildren().front());
        ASSERT_TRUE(game.runtime().director().replaceScene(std::move(scene)));
        level = built;
        panel = built->panel;
        game.driver().steps(1);
    }

    Driver& driver() { return game.driver(); }
    // The centre is worked out at the moment of the tap, so a button that is still sliding is hit
    // where it is now, not where it will end up.
    void tapOn(Node* node) {
        Vec2 c = driver().canvasCentreOf(*node);
        driver().tap(c.x, c.y);
    }
    // The trace's present length serves as a start index: passed to eventsSince, it leaves out
    // whatever was recorded before the mark.
    size_t mark() { return game.runtime().trace().events().size(); }
    // Returns copies in the order recorded, so the result stays usable while the trace goes on
    // growing.
    std::vector<nlohmann::json> eventsSince(size_t from, std::set<std::string> kinds) {
        std::vector<nlohmann::json> out;
        const auto& all = game.runtime().trace().events();
        for (size_t i = from; i < all.size(); ++i)
            if (kinds.count(all[i]["ev"].get<std::string>())) out.push_back(all[i]);
        return out;
    }
    // Music and effects stay in one list in their recorded order, which lets a test check how the
    // two interleave.
    std::vector<std::string> soundsSince(size_t from) {
        std::vector<std::string> out;
        for (auto& e : eventsSince(from, {"music", "effect"})) out.push_back(describeSound(e));
        return out;
    }
    // The id of the last effect started.
    unsigned lastEffectId() {
        // Walks back from the newest event and passes over stops and volume changes. It returns 0
        // if no effect has been played.
        auto plays = eventsSince(0, {"effect"});
        for (auto it = plays.rbegin(); it != plays.rend(); ++it)
            if ((*it).value("op", std::string()) == "play") return (*it)["id"].get<unsigned>();
        return 0;
    }
    std::string runningClass() { return game.runtime().director().getRunningScene()->getClassName(); }
    // The order is that of the unfolded places: index 0 ends one button width left of the gear,
    // index 1 two widths, index 2 three.
    std::vector<MenuItemImage*> folding() const {
        return {panel->mapButton(), panel->soundButton(), panel->shareButton()};
    }
    // Opens the panel and waits until the buttons take presses and sit in their places.
    void openAndSettle() {
        // The wait covers both the half second before the buttons are enabled and the slide to
        // their places, so callers can tap them right away.
        tapOn(panel->gearButton());
        driver().wait(1.1);
    }
    std::filesystem::path shotPath() const { return game.dataDir() / "data" / "Image_Save.png"; }
    // Counts since the host's call list was last cleared, so a test with several shares either
    // clears the list or expects the sum.
    int shareCalls() const {
        return int(std::count(game.host.calls.begin(), game.host.calls.end(), "SaveImageAndroidJNI Image_Save.png"));
    }
};

void expectAt(const Node* node, Vec2 p) {
    EXPECT_NEAR(node->getPositionX(), p.x, 1e-3);
    EXPECT_NEAR(node->getPositionY(), p.y, 1e-3);
}

// ---- set-up ----

TEST_F(SettingPanelTest, FourButtonsInOneMenuStartUnderTheGearWithOnlyTheGearEnabled) {
    auto* gear = panel->gearButton();
    ASSERT_NE(gear, nullptr);
    auto* menu = dynamic_cast<Menu*>(gear->getParent());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getParent(), panel);
    expectAt(menu, {0, 0});

    struct Expect {
        int tag;
        const char* image;
        bool enabled;
    };
    // Listed in the menu's own order with the gear last. The loop below compares index by index,
    // so a reordered menu fails just as a wrong picture does.
    const Expect order[] = {{1001, "Setting_menu.png", false},
                            {1002, "Setting_soundon.png", false},
                            {1003, "Setting_share.png", false},
                            {1000, "Setting_setting.png", true}};
    auto items = menu->items();
    // Must stop the test on a mismatch, because the loop uses the menu's size to index the four
    // entries of order.
    ASSERT_EQ(items.size(), 4u);
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(order[i].tag);
        auto* item = dynamic_cast<MenuItemImage*>(items[i]);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->getTag(), order[i].tag);
        EXPECT_EQ(item->getNormalImage()->getFileName(), order[i].image);
        EXPECT_EQ(item->getSelectedImage()->getFileName(), order[i].image);
        EXPECT_EQ(item->isEnabled(), order[i].enabled);
        // At 1280×720 this is x = 248.75 and y = 666.5625. All four items share the spot, which is
        // why the folded buttons lie under the gear.
        expectAt(item, {1.25f * 199, 0.9375f * 711});
        // Both axes use the same mean factor although POSX and POSY differ, so the pictures keep
        // their proportions.
        EXPECT_FLOAT_EQ(item->getScaleX(), POSMEAN());
        EXPECT_FLOAT_EQ(item->getScaleY(), POSMEAN());
    }
    EXPECT_FALSE(panel->isOpen());
    EXPECT_TRUE(panel->isTouchEnabled());
}

TEST_F(SettingPanelTest, TheSoundButtonAndTheAudioFollowTheMusicSwitchAtSetUp) {
    struct Case {
        int music;
        const char* image;
        std::vector<std::string> sounds;
    };
    const Case cases[] = {
        {1, "Setting_soundon.png", {"music resume", "effect volume 0.3"}},
        {0, "Setting_soundof.png", {"music pause", "effect volume 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.music);
        // The switch must be set before the level opens, as the panel picks its picture and sounds
        // during set-up. The mark also comes first, or those sounds would be missed.
        music = c.music;
        size_t from = mark();
        ASSERT_NO_FATAL_FAILURE(openLevel());
        EXPECT_EQ(soundsSince(from), c.sounds);
        EXPECT_EQ(panel->soundButton()->getNormalImage()->getFileName(), c.image);
        EXPECT_EQ(panel->soundButton()->getSelectedImage()->getFileName(), c.image);
    }
}

// ---- the gear ----

TEST_F(SettingPanelTest, TheGearFoldsTheButtonsOutToItsLeftWithABackOutEase) {
    const Vec2 gearAt = panel->gearButton()->getPosition();
    // The bounding box already includes the item's scale, so w is the on-screen width and serves
    // as the spacing between the unfolded buttons.
    const float w = panel->mapButton()->getBoundingBox().size.width;
    ASSERT_NEAR(w, 92 * POSMEAN(), 1e-3);  // the picture's width at scale s̄

    tapOn(panel->gearButton());
    EXPECT_TRUE(panel->isOpen());
    // On the way the map button swings past its place (back-out), then settles.
    float leftmost = gearAt.x;
    for (int i = 0; i < 66; ++i) {
        driver().steps(1);
        // Sampled after every frame, because the overshoot is gone by the end and the final
        // position alone would not show it.
        leftmost = std::min(leftmost, panel->mapButton()->getPositionX());
    }
    // The map button's resting place is gearAt.x - w. An ease without a swing would never get
    // further left, so a margin of 5 units tells the two apart.
    EXPECT_LT(leftmost, gearAt.x - w - 5);
    for (int j = 1; j <= 3; ++j) {
        SCOPED_TRACE(j);
        expectAt(folding()[j - 1], {gearAt.x - float(j) * w, gearAt.y});
    }
    expectAt(panel->gearButton(), gearAt);
}

TEST_F(SettingPanelTest, ButtonsComeAliveHalfASecondAfterTheGearOpens) {
    tapOn(panel->gearButton());
    // The two checks fall at about 0.45 s and 0.55 s, one on each side of the half-second limit.
    driver().wait(0.45);
    for (auto* b : folding()) EXPECT_FALSE(b->isEnabled());
    driver().wait(0.1);
    for (auto* b : folding()) EXPECT_TRUE(b->isEnabled());
}

TEST_F(SettingPanelTest, EachGearPressStopsThePreviousTapSoundBeforePlayingItsOwn) {
    size_t from = mark();
    tapOn(panel->gearButton());
    unsigned first = lastEffectId();
    driver().wait(0.2);
    tapOn(panel->gearButton());
    unsigned second = lastEffectId();
    // If the ids were equal, the stop lines below could not show which sound was stopped.
    EXPECT_NE(first, second);
    // The first press has no earlier tap sound to stop, and its stop carries id 0. The second
    // press stops the id that the first one started.
    EXPECT_EQ(soundsSince(from), (std::vector<std::string>{"effect stop #0", "effect play tap button.mp3",
                                                           "effect stop #" + std::to_string(first),
                                                           "effect play tap button.mp3"}));
}

TEST_F(SettingPanelTest, ASecondGearPressFoldsBackAndCancelsThePendingEnable) {
    const Vec2 folded = panel->gearButton()->getPosition();
    tapOn(panel->gearButton());
    // The second press comes at 0.2 s, while the buttons are still sliding and before the enable
    // due at 0.5 s. It also shows that the gear itself has no waiting time.
    driver().wait(0.2);
    tapOn(panel->gearButton());
    std::vector<Vec2> from;
    // Positions at the moment of turning back; they bound how far left each button may be on its
    // way home.
    for (auto* b : folding()) from.push_back(b->getPosition());
    EXPECT_FALSE(panel->isOpen());
    for (auto* b : folding()) EXPECT_FALSE(b->isEnabled());

    // Straight back without swinging past the gear; disabled all the way (the enable that was
    // due 0.5 s after opening never comes).
    for (int i = 0; i < 64; ++i) {
        driver().steps(1);
        for (size_t k = 0; k < 3; ++k) {
            float x = folding()[k]->getPositionX();
            // The two bounds keep each button between its turning point and the gear on every
            // frame, so an overshoot on either side fails. The small tolerance absorbs float
            // rounding.
            EXPECT_LE(x, folded.x + 1e-3);
            EXPECT_GE(x, std::min(from[k].x, folded.x) - 1e-3);
            EXPECT_FALSE(folding()[k]->isEnabled());
        }
    }
    for (auto* b : folding()) expectAt(b, folded);

    // Opening again starts a fresh half second.
    tapOn(panel->gearButton());
    // A leftover timer from the first opening would enable the buttons too early and fail this
    // check.
    driver().wait(0.45);
    for (auto* b : folding()) EXPECT_FALSE(b->isEnabled());
    driver().wait(0.1);
    for (auto* b : folding()) EXPECT_TRUE(b->isEnabled());
}

// ---- the buttons' guards ----

// What a press on a button may leave behind: sounds, a scene change, a call to the host.
const std::set<std::string> kAnyEffect = {"effect", "music", "scene", "bridge", "store"};

TEST_F(SettingPanelTest, MapSoundAndShareDoNothingInTheirFirstHalfSecond) {
    for (int tag : {SettingPanel::kMapTag, SettingPanel::kSoundTag, SettingPanel::kShareTag}) {
        SCOPED_TRACE(tag);
        // A successful press at the end of the previous pass may have raised the finished flag,
        // flipped the music switch or written the picture, so all three are reset before the next
        // level opens.
        LevelButon_Tap = 0;
        music = 1;
        std::filesystem::remove(shotPath());
        ASSERT_NO_FATAL_FAILURE(openLevel());
        tapOn(panel->gearButton());
        driver().wait(0.3);
        // Looked up by tag in the gear's menu, after openLevel, because each pass has a new panel
        // with new buttons.
        Node* button = panel->gearButton()->getParent()->getChildByTag(tag);
        ASSERT_NE(button, nullptr);
        size_t from = mark();
        tapOn(button);  // where it is at that moment
        EXPECT_TRUE(eventsSince(from, kAnyEffect).empty());
        EXPECT_EQ(runningClass(), "PanelLevel");
        EXPECT_EQ(music, 1);
        EXPECT_EQ(LevelButon_Tap, 0);
        EXPECT_FALSE(std::filesystem::exists(shotPath()));

        // The same press once the half second is over does its work (it was on the button).
        driver().wait(0.3);
        from = mark();
        tapOn(button);
        // The sound proves that tapping the button's centre does reach it, so the earlier silence
        // came from the guard and not from a missed tap.
        EXPECT_FALSE(soundsSince(from).empty());
    }
}

TEST_F(SettingPanelTest, OnceTheLevelHasFinishedOnlyTheGearStillWorks) {
    openAndSettle();
    // This global is the finished flag. The buttons were enabled beforehand and stay so, which
    // means the silence below comes from the press handler and not from disabled items.
    LevelButon_Tap = 1;
    for (auto* b : folding()) {
        SCOPED_TRACE(b->getTag());
        ASSERT_TRUE(b->isEnabled());
        size_t from = mark();
        tapOn(b);
        EXPECT_TRUE(eventsSince(from, kAnyEffect).empty());
    }
    EXPECT_EQ(runningClass(), "PanelLevel");
    EXPECT_EQ(music, 1);
    EXPECT_EQ(shareCalls(), 0);
    EXPECT_FALSE(std::filesystem::exists(shotPath()));

    // The gear never moves, so its position is also the folded place of the other three.
    const Vec2 folded = panel->gearButton()->getPosition();
    const Vec2 mapOut = panel->mapButton()->getPosition();
    tapOn(panel->gearButton());
    driver().wait(1.1);
    EXPECT_FALSE(panel->isOpen());
    for (auto* b : folding()) expectAt(b, folded);
    tapOn(panel->gearButton());
    driver().wait(1.1);
    EXPECT_TRUE(panel->isOpen());
    expectAt(panel->mapButton(), mapOut);
}

TEST_F(SettingPanelTest, HiddenButtonsTakeNoPressesUntilShownAgain) {
    panel->HideSettingPanel();
    for (auto* b : {panel->mapButton(), panel->soundButton(), panel->shareButton(), panel->gearButton()})
        EXPECT_FALSE(b->isVisible());
    EXPECT_TRUE(panel->isVisible());  // the buttons go, the layer stays
    tapOn(panel->gearButton());
    EXPECT_FALSE(panel->isOpen());
    panel->ShowSettingPanel();
    for (auto* b : {panel->mapButton(), panel->soundButton(), panel->shareButton(), panel->gearButton()})
        EXPECT_TRUE(b->isVisible());
    tapOn(panel->gearButton());
    EXPECT_TRUE(panel->isOpen());
}

// ---- map ----

TEST_F(SettingPanelTest, TheMapButtonGoesToTheMapAtOnceWithoutWritingProgress) {
    openAndSettle();
    // The test sets the global itself, so that the check at the end can show it being cleared when
    // the panel goes away.
    Setting1 = panel;
    size_t from = mark();
    tapOn(panel->mapButton());
    EXPECT_EQ(runningClass(), "Level_Screen");
    auto scenes = eventsSince(from, {"scene"});
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0]["transition"], "none");
    // The map press raises the same flag that silences the three buttons in a finished level, so a
    // further press on them has no effect.
    EXPECT_EQ(LevelButon_Tap, 1);
    // Leaving stops all effects at once, whereas the gear and sound buttons stop just the previous
    // tap sound by its id.
    EXPECT_EQ(soundsSince(from), (std::vector<std::string>{"effect stopAll", "effect play tap button.mp3"}));
    EXPECT_TRUE(eventsSince(from, {"store"}).empty());
    // These frames let the old scene go. From here on the fixture's level and panel must not be
    // used.
    driver().steps(2);
    EXPECT_EQ(Setting1, nullptr) << "the global must not point at the panel of a scene that is gone";
}

// ---- sound ----

TEST_F(SettingPanelTest, TheSoundButtonSwitchesTheMusicOffAndRestartsItSofterWithEffectsAtPointThree) {
    openAndSettle();
    unsigned gearSound = lastEffectId();
    size_t from = mark();
    tapOn(panel->soundButton());
    EXPECT_EQ(music, 0);
    // The tap sound starts before the effect volume drops to 0, and the order in this list holds
    // the code to that.
    EXPECT_EQ(soundsSince(from), (std::vector<std::string>{"effect stop #" + std::to_string(gearSound),
                                                           "effect play tap button.mp3", "music pause",
                                                           "effect volume 0"}));
    EXPECT_EQ(panel->soundButton()->getNormalImage()->getFileName(), "Setting_soundof.png");
    EXPECT_EQ(panel->soundButton()->getSelectedImage()->getFileName(), "Setting_soundof.png");

    unsigned offSound = lastEffectId();
    from = mark();
    tapOn(panel->soundButton());
    EXPECT_EQ(music, 1);
    // Switching on does more than set-up with music on, which just resumes and sets the effect
    // volume: here the track is also stopped, started again in a loop and set to 0.4.
    EXPECT_EQ(soundsSince(from),
              (std::vector<std::string>{"effect stop #" + std::to_string(offSound), "effect play tap button.mp3",
                                        "music resume", "music stop", "music play ZUD_MainScreen.mp3 loop",
                                        "music volume 0.4", "effect volume 0.3"}));
    EXPECT_EQ(panel->soundButton()->getNormalImage()->getFileName(), "Setting_soundon.png");
    EXPECT_EQ(panel->soundButton()->getSelectedImage()->getFileName(), "Setting_soundon.png");
}

// ---- share ----

// A renderer stand-in that records what a screenshot draws.
struct ShotRecorder : RenderTargetBackend {
    int width = 0, height = 0, passes = 0;
    // Used for comparing identity, never dereferenced.
    std::vector<const Texture2D*> drawn;
    // Remembers the requested size so that readPixels can return a picture of the same size. The
    // fixed id is enough for one target at a time.
    OffscreenTarget createTarget(int w, int h) override {
        width = w;
        height = h;
        return {{1, 1}, Texture2D::gpuOnly("shot", w, h)};
    }
    bool begin(RenderTargetId, bool, Color4F) override {
        ++passes;
        return true;
    }
    void draw(RenderTargetId, const RenderQueue& queue, const Rect&) override {
        // Commands without a texture are skipped, since drew() can match nothing but textures.
        for (auto& c : queue.commands())
            if (c.texture) drawn.push_back(c.texture.get());
    }
    void end(RenderTargetId) override {}
    PixelData readPixels(RenderTargetId) override {
        PixelData p;
        p.width = width;
        p.height = height;
        // Four bytes per pixel, all 200; at 1280×720 that makes 3,686,400 bytes. The content
        // doesn't matter, but the buffer must fit the size for the picture to be encoded.
        p.rgba.assign(size_t(width) * size_t(height) * 4, 200);
        return p;
    }
    void destroyTarget(RenderTargetId) override {}
    // Matches by texture, so two sprites sharing one picture could not be told apart. The sprites
    // checked here each use a different file.
    bool drew(const Sprite* s) const {
        return std::find(drawn.begin(), drawn.end(), s->getTexture().get()) != drawn.end();
    }
};

// Takes the backend away again even when an assertion leaves the block early. It resets to null
// rather than to an earlier backend, and the backend passed in must outlive the guard.
struct BackendGuard {
    explicit BackendGuard(RenderTargetBackend* b) { setRenderTargetBackend(b); }
    ~BackendGuard() { setRenderTargetBackend(nullptr); }
};

TEST_F(SettingPanelTest, ShareWritesAJpegOfTheWindowsSizeAndHandsItToTheHost) {
    struct Case {
        Size frame;
        int width, height;
    } cases[] = {
        {{1280, 720}, 1280, 720},
        {{1024, 768}, 1024, 768},
        {{1136, 640}, 568, 320},  // the tall phone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        ASSERT_NO_FATAL_FAILURE(start(c.frame));
        // Removes any earlier picture, so that finding the file later proves this pass wrote it.
        std::filesystem::remove(shotPath());
        openAndSettle();
        size_t from = mark();
        tapOn(panel->shareButton());
        ASSERT_TRUE(std::filesystem::exists(shotPath()));
        // FF D8 are the two bytes every JPEG file begins with.
        EXPECT_EQ(fileStart(shotPath(), 2), std::string("\xFF\xD8", 2)) << "JPEG data under the png name";
        int w = 0, h = 0;
        ASSERT_TRUE(readImageSize(shotPath(), w, h));
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        EXPECT_EQ(shareCalls(), 1);
        auto bridge = eventsSince(from, {"bridge"});
        ASSERT_EQ(bridge.size(), 1u);
        EXPECT_EQ(bridge[0]["op"], "Open_Share_Sheet");
        EXPECT_TRUE(panel->isVisible());
        EXPECT_EQ(soundsSince(from).back(), "effect play tap button.mp3");
        EXPECT_EQ(runningClass(), "PanelLevel");
        // Cleared so that the next window size can again expect exactly one call.
        game.host.calls.clear();
    }
}

TEST_F(SettingPanelTest, TheScreenshotLeavesOutThePanelAndTheLevelsMarkedChildren) {
    struct Case {
        const char* name;
        bool doneVisibleBefore;
        bool leftPanelVisibleBefore;
    } cases[] = {
        {"done button showing", true, true},
        {"done button not yet shown", false, true},
        {"left panel hidden before", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(openLevel());
        // Visibility is set before the share, because the panel has to hide these children for the
        // picture and then decide what to show again.
        level->doneButton->setVisible(c.doneVisibleBefore);
        level->leftPanel->setVisible(c.leftPanelVisibleBefore);
        openAndSettle();

        ShotRecorder recorder;
        {
            // The recorder is in place for the share press alone, and is removed before it goes
            // out of scope.
            BackendGuard guard(&recorder);
            tapOn(panel->shareButton());
        }
        EXPECT_EQ(recorder.passes, 1);
        EXPECT_TRUE(recorder.drew(level->backdrop));
        EXPECT_FALSE(recorder.drew(level->leftPanel));
        EXPECT_FALSE(recorder.drew(level->doneButton));
        EXPECT_FALSE(recorder.drew(level->paintDone));
        EXPECT_FALSE(recorder.drew(panel->gearButton()->getNormalImage()));
        EXPECT_FALSE(recorder.drew(panel->shareButton()->getNormalImage()));

        // Afterwards: the panel and the left panel are back; a done button shows again only if it
        // showed before, and no mark is left on it.
        EXPECT_TRUE(panel->isVisible());
        // Expected visible in all three cases, even the one that hid it beforehand; the done
        // button instead returns to the state it had.
        EXPECT_TRUE(level->leftPanel->isVisible());
        EXPECT_EQ(level->doneButton->isVisible(), c.doneVisibleBefore);
        EXPECT_EQ(level->doneButton->getRotation(), 0);
        EXPECT_TRUE(level->paintDone->isVisible());
        EXPECT_EQ(level->paintDone->getRotation(), 0);
        int w = 0, h = 0;
        ASSERT_TRUE(readImageSize(shotPath(), w, h));
        // The recorder hands back an image as large as the target it was asked for, so this checks
        // the size the panel requested.
        EXPECT_EQ(w, 1280);
        EXPECT_EQ(h, 720);
    }
    // The host's calls are not cleared between passes here, so three shares add up to 3.
    EXPECT_EQ(shareCalls(), 3);
}

TEST_F(SettingPanelTest, AShareOutsideALevelStillSavesAndCallsTheHost) {
    // A panel with no embedding layer (no tagged children to look for) must not trip.
    auto loose = SettingPanel::create();
    ASSERT_NE(loose, nullptr);
    // This panel is in no running scene, so no gear press or timer leads up to the share; the test
    // calls both steps directly.
    loose->EnabledPanel();
    loose->ActionOnSettingPanel(loose->shareButton());
    EXPECT_TRUE(std::filesystem::exists(shotPath()));
    EXPECT_EQ(shareCalls(), 1);
    EXPECT_TRUE(loose->isVisible());
}

// ---- touches ----

TEST_F(SettingPanelTest, TouchesAreRecordedWithTheTallPhoneOffset) {
    struct Case {
        Size frame;
        float offset;  // window units subtracted from y
    } cases[] = {{{1280, 720}, 0}, {{1136, 640}, 44}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        ASSERT_NO_FATAL_FAILURE(start(c.frame));
        auto expectRecorded = [&](float x, float y) {
            // The expected point goes through the driver's own conversion, so the offset is the
            // one difference left to check: 0 on the wide window, 44 on the tall phone.
            Vec2 win = driver().canvasToWindow({x, y});
            EXPECT_NEAR(panel->lastTouch().x, win.x, 1e-3);
            EXPECT_NEAR(panel->lastTouch().y, win.y - c.offset, 1e-3);
        };
        driver().down(600, 300);
        expectRecorded(600, 300);
        // Down, move and up each use a different point, so a phase that failed to record would
        // leave the previous one behind and be caught.
        driver().move(640, 350);
        expectRecorded(640, 350);
        driver().up(700, 420);
        expectRecorded(700, 420);
    }
}

}  // namespace
