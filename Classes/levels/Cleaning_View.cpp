#include "Classes/levels/Cleaning_View.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Classes/shell/DesignSpace.h"
#include "Classes/shell/GameState.h"
#include "Classes/shell/ScreenProfile.h"
#include "Classes/screens/SettingPanel.h"
#include "engine/audio/AudioEngine.h"
#include "engine/content/ParticleSystemNode.h"
#include "engine/content/SkeletonNode.h"
#include "engine/core/Actions.h"
#include "engine/core/Scene.h"
#include "engine/graphics/Menu.h"
#include "engine/graphics/MenuItem.h"
#include "engine/graphics/RenderTexture.h"
#include "engine/graphics/Sprite.h"
#include "engine/platform/Log.h"
#include "engine/runtime/Services.h"

using namespace engine;

using CV = Cleaning_View;

namespace {

// ---- the screen (design points unless marked raw) ----
const char* const kBackground = "phase5_Bg.png";
const char* const kTallBackground = "phase5_Bg_Iphone_5.png";
constexpr Vec2 kCentre{512, 384};

const char* const kBusPicture = "phase5_Default_bus.png";
constexpr int kBusZ = 3;
// Bus children, in the bus picture's own pixels.
struct BusPart {
    const char* picture;
    Vec2 at;
    int z;
};
constexpr BusPart kPlainWindows{"phase5_Bus_Window_df.png", {461, 220}, 10};
constexpr BusPart kBusShadow{"phase5_Bus_Shedow.png", {467, 35}, -1};
constexpr Vec2 kTyreAt[2] = {{711, 30}, {226, 30}};
const char* const kPlainTyre = "phase5_Tyre.png";
constexpr int kTyreZ = -1;
constexpr BusPart kColourOverlay{"phase5_Color_bus_1.png", {461, 218}, 3};
constexpr BusPart kColouredWindows{"phase5_Bus_Window1.png", {459, 218}, 10};
constexpr BusPart kPatternOverlay{"phase5_Bus_Pattern_1.png", {398, 235}, 4};
const char* const kNewTyre = "phase5_Tyre_1.png";
constexpr Vec2 kStickerAt{434, 208};
constexpr int kStickerZ = 100;
constexpr Vec2 kTallStickerAnchor{0.1f, 0.2f};

// ---- dust, drops and puddles ----
const char* const kDust = "phase5_busDust.png";
constexpr int kDustZ = 11;
const char* const kFirstKindDrop = "phase5_Water_drop_1.png";
const char* const kSecondKindDrop = "phase5_Water_drop_2.png";
constexpr int kDropZ = 11;
struct Drop {
    Vec2 at;
    float scale;  // times k
};
constexpr Drop kFirstKindDropTable[CV::kFirstKindDrops] = {
    {{144, 284}, 1},   {{238, 325}, 1},   {{333, 286}, 1},   {{525, 268}, 1},   {{698, 299}, 1},
    {{628, 474}, 1},   {{187, 453}, 1},   {{380, 448}, 1},   {{278, 411}, .8f}, {{440, 385}, .7f},
    {{692, 444}, .7f}, {{549, 434}, .7f}, {{589, 264}, .7f}, {{411, 271}, .6f}, {{197, 396}, .6f},
    {{541, 338}, .6f}, {{303, 343}, .6f}, {{793, 355}, .9f}, {{791, 290}, .8f}, {{851, 307}, .8f},
};
constexpr Vec2 kSecondKindDropTable[CV::kSecondKindDrops] = {
    {321, 405}, {524, 393}, {585, 318}, {481, 309}, {378, 328}, {693, 403}, {443, 431}, {166, 376},
};
constexpr BusPart kPuddleTable[CV::kPuddles] = {
    {"phase5_Water1.png", {297, 128}, 0},
    {"phase5_Water2.png", {412, 139}, 0},
    {"phase5_Water1.png", {579, 131}, 0},
    {"phase5_Water2.png", {727, 128}, 0},
};

// ---- the tool panel ----
const char* const kTopPanel = "phase5_Panel_top.png";
constexpr Vec2 kTopPanelAt{512, 705};
const char* const kShowerTool = "phase5_panel_Shower.png";
constexpr Vec2 kShowerToolAt{169, 708};
const char* const kTowelTool = "phase5_panel_Towel.png";
constexpr Vec2 kTowelToolAt{303, 707};
constexpr int kToolZ = 3;
constexpr uint8_t kDimmed = 150, kLit = 255;

// The four decorating tools and their choosers, in the panel's order.
struct ToolDef {
    const char* picture;
    Vec2 menuAt;
    const char* optionPicture;  // %d = option number
    float boxDelay;             // before the chooser's box grows
    float secondBoxDelay;       // the first opening grows it once more; 0 = not
    const char* firstPrompt;    // spoken at the first opening (the brush's goes through do_navigation)
};
const ToolDef kToolDefs[CV::kTools] = {
    {"phase5_Color_paint.png", {441, 705}, "phase5_Color_%d.png", 0.5f, 1.98f, "choose your favorite color .mp3"},
    {"phase5_Brush.png", {577, 705}, "phase5_Pattern_%d.png", 0.5f, 2.41f, nullptr},
    {"phase5_Sticker.png", {716, 704}, "phase5_Sticker_%d.png", 0.0f, 1.95f, "choose your favorite sticker .mp3"},
    {"phase5_panel_Tyre.png", {854, 706}, "phase5_Tyre_%d.png", 0.0f, 0.0f, "it's time to change the tires.mp3"},
};
constexpr int kToolMenuZ = 0;

// ---- the choosers ----
const char* const kChooserBackground = "tranparent_BG.png";
const char* const kTallChooserBackground = "Transparent_Background_I_Phone_Size.png";
const char* const kChooserBox = "phase5_Panel_box.png";
constexpr int kChooserZ = 100, kBoxZ = 100, kOptionZ = 3;
// Box-local points of options 1–10 (raw: the box scales with the background).
constexpr float kOptionX[5] = {100, 225, 350, 475, 600};
constexpr float kOptionTopY = 300, kOptionBottomY = 125;
// Option menus are asked before the full-screen background they sit on, so a tap on an option
// chooses it rather than closing the chooser.
constexpr int kOptionMenuPriority = Menu::kDefaultPriority - 1;
constexpr float kBoxGrowTime = 0.2f, kBoxSettleTime = 0.3f;

// ---- shower and towel ----
const char* const kShowerHead = "phase5_showeruse.png";
constexpr Vec2 kShowerHeadAt{185, 688};
constexpr Vec2 kShowerHeadAnchor{0.87f, 0.57f};
const char* const kSpray = "Showeruse.plist";
constexpr Vec2 kSprayAt{292, 746};
constexpr float kSprayStartSize = 2, kSprayEndSize = 8;
constexpr Vec2 kSprayFromHead{130, 100};
constexpr float kProbeBelowSpray = 200;
const char* const kSprayProbe = "phase_5_Done.png";
constexpr Vec2 kSprayProbeAt{1000, 1000};
constexpr float kSprayProbeScale = 0.5f;
const char* const kTowelInHand = "phase5_Toweluse.png";
constexpr Vec2 kTowelAt{334, 710};
constexpr Vec2 kTowelAnchor{0.5f, 0.7f};
constexpr float kTowelProbeScale = 0.25f;
constexpr int kHandZ = 20, kProbeZ = -1;

// Rubbing: a stroke must travel this far from the last counted one, while the spray is on the dust.
constexpr float kStrokeRight = 125, kStrokeLeft = 145;
constexpr float kHeadMaxX = 830;
constexpr int kDustStep = 5, kDustGone = 19;
constexpr int kDropStep = 15, kDropDried = 240;

// ---- decorating ----
const char* const kBrushPicture = "phase5_Brush_use.png";
constexpr Vec2 kBrushStart{1000, 490}, kBrushRest{150, 324};
constexpr float kBrushArrive = 0.5f;
constexpr int kBrushZ = 50;
constexpr int kPaintZ = 8;
const char* const kColouredBus = "phase5_Color_bus_%d.png";
const char* const kColouredWindowsPicture = "phase5_Bus_Window%d.png";
const char* const kPatternPicture = "phase5_Bus_Pattern_%d.png";
const char* const kStickerPicture = "phase5_Sticker_%d.png";
const char* const kTyrePicture = "phase5_Tyre_%d.png";
// Lower-left corners of the 3 × 3 (raw) checkpoints the brush must pass over, in order.
constexpr Vec2 kCheckpointTable[CV::kCheckpoints] = {
    {185, 306}, {196, 215}, {253, 436}, {374, 426}, {502, 430}, {641, 432},
    {703, 263}, {518, 270}, {374, 253}, {567, 345}, {719, 332},
};
constexpr float kCheckpointSide = 3;
// Far-away raw points that take a node out of sight without removing it.
constexpr Vec2 kStickersAway{100000, 100000};
constexpr Vec2 kPaintAway{50000, 50000}, kPaintAwayAfterPattern{5000, 5000}, kPaintAwayForTyres{5000, 50000};
constexpr Vec2 kBrushesAway{50000, 50000};
// Where a sticker may be picked up, and where it may be dragged (design units).
constexpr float kPickMinX = 150, kPickMaxX = 800, kPickMinY = 200, kPickMaxY = 550;
struct DragBox {
    float minX, maxX, minY, maxY;
    float lift;  // added to the bus-local y, times POSY
};
constexpr DragBox kDragOrdinary{150, 800, 200, 500, 0};
constexpr DragBox kDragTiny{150, 800, 200, 500, 100};       // the 480 × 320 screen
constexpr DragBox kDragSmallPhone{150, 750, 120, 480, 10};  // the small-phone layout on a tall phone

// ---- bursts ----
const char* const kWashBurst = "DressChange.plist";
const char* const kCleanBurst = "clean (2).plist";
const char* const kBlush = "BlushChange.plist";
constexpr float kBurstScale = 1.2f, kBurstRotation = -80;
constexpr int kBurstZ = 100, kStickerBurstZ = 20;
constexpr Vec2 kColourBurstOffset{-30, 30};  // window units from the centre
constexpr Vec2 kTyreBurstAt[2] = {{824, 179}, {234, 179}};
constexpr float kBurstGrowDelay = 0.1f, kBurstGrowTime = 0.12f;

// ---- pulses ----
constexpr int kPulseTag = 55;
struct Pulse {
    float delay, half, low;  // low: the small end, times k
};
constexpr Pulse kShowerPulse{0, 0.2f, 0.9f};
constexpr Pulse kTowelPulse{0, 0.5f, 0.9f};
constexpr Pulse kColourToolPulse{1, 0.2f, 0.95f};
constexpr Pulse kBrushToolPulse{1, 0.2f, 0.95f};
constexpr Pulse kStickerToolPulse{1, 0.2f, 0.9f};
constexpr Pulse kTyreToolPulse{1, 0.1f, 0.9f};
constexpr Pulse kBrushPulse{0, 0.2f, 0.9f};
constexpr Pulse kDonePulse{0, 1, 1.05f};
constexpr float kPopLow = 0.9f, kPopHalf = 0.2f;

// ---- Done and the children ----
const char* const kDonePicture = "phase_5_Done.png";
constexpr Vec2 kDoneAt{970, 515};
constexpr int kDoneZ = 0;
struct ChildDef {
    const char* json;
    const char* atlas;
    const char* idle;
    Vec2 start;
    float wait;
    Vec2 place;
    std::vector<const char*> queue;  // track 1, one after the other
    bool lastLoops;
};
const ChildDef kChildDefs[CV::kChildren] = {
    {"boy_3.json", "boy_3.atlas", "idle_stand_with_iblink", {-100, 90}, 1, {364, 90},
     {"walk_2_with_iblink", "clap_loop", "clap_loop_with_iblink", "clap_loop", "clap_loop", "clap_loop_with_iblink",
      "clap_loop", "clap_loop_with_iblink", "idle_stand_with_iblink", "idle_stand", "idle_stand", "idle_stand",
      "idle_stand_with_iblink", "idle_stand_looking_left", "idle_stand", "idle_stand", "idle_stand_with_iblink"},
     true},
    {"Girl_2.json", "Girl_2.atlas", "Ideal_EB", {-200, 86}, 2, {226, 86},
     {"Clap", "Clap", "Clap_EB", "Clap", "Clap", "Clap_EB"}, false},
    {"Girl_1.json", "Girl_1.atlas", "Ideal_EB", {1100, 86}, 2, {864, 86},
     {"Clap", "Clap", "Clap_EB", "Clap", "Clap", "Clap_EB"}, false},
    {"Boy_2.json", "Boy_2.atlas", "idle_stand_with_iblink", {1115, 90}, 1, {708, 90},
     {"Happy_2_with_iblink", "idle_stand", "idle_stand_with_iblink", "Happy_2_with_iblink", "idle_stand", "idle_stand",
      "idle_stand_with_iblink"},
     true},
};
constexpr int kGirls[2] = {1, 2};
constexpr float kChildScale = 0.35f, kChildTimeScale = 0.7f;
constexpr int kChildZ = 100;
constexpr float kWalkInTime = 0.3f;
const char* const kGirlsRest = "Ideal_EB";

// ---- the settings panel ----
constexpr Vec2 kPanelAt{770, -95};
constexpr int kPanelZ = 50;

// ---- timings ----
constexpr float kViewStartAt = 0.5f;
constexpr float kPromptLength = 3;        // the opening prompt, before the shower can be taken
constexpr float kWashPromptLock = 1.62f;  // shower_tapsound
constexpr float kWipePromptLock = 1.44f;  // wipe_sound
constexpr float kTowelSoundAfter = 0.9f;
constexpr float kToolsAfterDrying = 2;
constexpr float kToolsAfterClosing = 1.0f;
constexpr float kToolsAfterColour = 1.49f, kToolsAfterPattern = 1.5f, kToolsAfterSticker = 1.2f,
                kToolsAfterTyre = 1.2f;
constexpr float kPaintSoundAfter = 0.8f;
constexpr float kStylishTyreAfter = 1;
constexpr float kTouchAfterOddPaint = 1.2f, kTouchAfterEvenPaint = 1.41f;
constexpr float kNextFrame = 0;
// The completion, from the Done tap: animation at 1.87 s, animation_schedule 7 s later and
// level_page 0.7 s after that, so the level leaves 9.57 s after the tap.
constexpr float kAnimationAfterDone = 1.87f;
constexpr float kBusLeavesAfter = 0.5f, kBusDriveTime = 10, kBusDriveDistance = 1000;
constexpr float kTyresTurnAfter = 0.5f, kTyreTurnTime = 3;
constexpr float kScheduleAfterAnimation = 7, kFulladAfterAnimation = 5, kLevelPageAfter = 0.7f;
const char* const kCompleteBurst = "Complete_Phase.plist";
constexpr Vec2 kCompleteBurstAt{512, 784};
constexpr int kCompleteBurstZ = 20;
const char* const kProgressKey = "Level_6_Complete";
constexpr float kMapCrossFade = 0.8f;

// ---- sounds ----
const char* const kOpeningPrompt = "aw the bus looks so dirty can you clean it.mp3";
const char* const kTapButton = "tap button.mp3";
const char* const kWashPrompt = "let's wash the bus .mp3";
const char* const kShowerSound = "shower.mp3";
const char* const kParticle2 = "particle 2.mp3";
const char* const kParticle3 = "particle 3.mp3";
const char* const kTowelRub = "towel rub.mp3";
const char* const kColourTheBus = "it's time to color the bus .mp3";
const char* const kColourSparkle = "color sparkle.mp3";
const char* const kNiceColour = "nice color.mp3";
const char* const kGoodChoice = "good choice.mp3";
const char* const kAwesome = "awesome.mp3";
const char* const kVeryGood = "very good.mp3";
const char* const kStickerSparkle = "sticker sparkle.mp3";
const char* const kSuperCool = "super cool.mp3";
const char* const kLovely = "lovely.mp3";
const char* const kTyreSparkle = "tyre sparkle.mp3";
const char* const kSoSmart = "so smart.mp3";
const char* const kOtherButton = "other button.mp3";
const char* const kWellDone = "the bus looks so clean and beautiful good job .mp3";
// The voices of do_navigation, by voice number (2 is never asked for).
const char* const kVoices[6] = {nullptr,
                                "wipe it properly .mp3",
                                "choose the stickers .mp3",
                                "paint sound.mp3",
                                "stylish tire .mp3",
                                "let's make design on bus .mp3"};
constexpr int kWipeVoice = 1, kPaintVoice = 3, kTyreVoice = 4, kDesignVoice = 5;

float k() { return POSMEAN(); }

std::string numbered(const char* pattern, int n) {
    char buf[96];
    std::snprintf(buf, sizeof buf, pattern, n);
    return buf;
}

std::unique_ptr<Sprite> picture(const std::string& file, Vec2 where, float scale) {
    auto s = Sprite::create(file);
    s->setPosition(where);
    s->setScale(scale);
    return s;
}

// Scales to low·k and back, forever (after a pause, when it has one). A new pulse replaces the
// node's earlier one rather than fighting it.
void pulse(Node* n, const Pulse& p) {
    n->stopActionByTag(kPulseTag);
    std::unique_ptr<FiniteTimeAction> beat;
    if (p.delay > 0)
        beat = Sequence::create(DelayTime::create(p.delay), ScaleTo::create(p.half, k() * p.low),
                                ScaleTo::create(p.half, k()));
    else
        beat = Sequence::create(ScaleTo::create(p.half, k() * p.low), ScaleTo::create(p.half, k()));
    auto forever = RepeatForever::create(std::move(beat));
    forever->setTag(kPulseTag);
    n->runAction(std::move(forever));
}

bool isOdd(int n) { return n % 2 != 0; }

}  // namespace

Vec2 Cleaning_View::checkpointAt(int i) { return kCheckpointTable[i < 0 ? 0 : i >= kCheckpoints ? kCheckpoints - 1 : i]; }

std::unique_ptr<Scene> Cleaning_View::scene() { return createScene<Cleaning_View>("Cleaning_View"); }

bool Cleaning_View::init() {
    if (!LevelLayer::init()) return false;
    st = State{};
    st.sticker_tag = kFirstStickerTag;

    buildBackground();
    scheduleOnce(&CV::view_start, kViewStartAt);
    buildChildren();
    st.default_bus = 1;
    buildBus();
    buildDustDropsAndPuddles();
    buildTopPanel();
    buildTools();
    buildShowerAndTowel();
    buildChoosers();
    buildBusDecorations();
    buildBrushes();
    buildNewTyres();
    buildDoneButton();
    buildSprayProbe();
    buildSettingsPanel();
    buildPaintLayer();

    finishInit();
    return true;
}

// ---- set-up ----

void Cleaning_View::buildBackground() {
    if (isIphone5) {
        Size win = Director::getInstance()->getWinSize();
        background_ = addChild(picture(kTallBackground, {win.width / 2, win.height / 2}, 1), 0);
    } else {
        auto bg = picture(kBackground, designPoint(kCentre), 1);
        bg->setScale(POSX(), POSY());
        background_ = addChild(std::move(bg), 0);
    }
}

void Cleaning_View::buildChildren() {
    for (int i = 0; i < kChildren; ++i) {
        const ChildDef& def = kChildDefs[i];
        auto c = SkeletonNode::create(def.json, def.atlas, 1.0f);
        c->setScale(k() * kChildScale);
        c->setTimeScale(kChildTimeScale);
        c->setAnimation(0, def.idle, true);
        c->setPosition(designPoint(def.start));
        c->setVisible(false);
        child_[i] = addChild(std::move(c), kChildZ);
    }
}

void Cleaning_View::buildBus() {
    bus_ = addChild(picture(kBusPicture, designPoint(kCentre), k()), kBusZ);
    for (const BusPart& p : {kPlainWindows, kBusShadow}) bus_->addChild(picture(p.picture, p.at, 1), p.z);
}

void Cleaning_View::buildDustDropsAndPuddles() {
    dust_ = addChild(picture(kDust, designPoint(kCentre), k()), kDustZ);
    for (int i = 0; i < kFirstKindDrops; ++i) {
        auto d = picture(kFirstKindDrop, designPoint(kFirstKindDropTable[i].at), k() * kFirstKindDropTable[i].scale);
        d->setVisible(false);
        drop1_[i] = addChild(std::move(d), kDropZ);
    }
    for (int i = 0; i < kSecondKindDrops; ++i) {
        auto d = picture(kSecondKindDrop, designPoint(kSecondKindDropTable[i]), k());
        d->setVisible(false);
        drop2_[i] = addChild(std::move(d), kDropZ);
    }
    for (int i = 0; i < kPuddles; ++i) {
        auto p = picture(kPuddleTable[i].picture, designPoint(kPuddleTable[i].at), k());
        p->setVisible(false);
        puddle_[i] = addChild(std::move(p), kPuddleTable[i].z);
    }
    for (int i = 0; i < 2; ++i) plain_tyre_[i] = bus_->addChild(picture(kPlainTyre, kTyreAt[i], 1), kTyreZ);
}

void Cleaning_View::buildTopPanel() {
    auto panel = picture(kTopPanel, designPoint(kTopPanelAt), 1);
    panel->setScale(POSX(), isIphone5_Dummy ? POSY() * ScaleingRatio_Btn : POSY());
    top_panel_ = addChild(std::move(panel), 0);
}

void Cleaning_View::buildTools() {
    shower_tool_ = addChild(picture(kShowerTool, designPoint(kShowerToolAt), k()), kToolZ);
    auto towel = picture(kTowelTool, designPoint(kTowelToolAt), k());
    towel->setOpacity(kDimmed);
    towel_tool_ = addChild(std::move(towel), kToolZ);

    using Handler = void (Cleaning_View::*)(Node*);
    const Handler open[kTools] = {&CV::color_paint, &CV::brush, &CV::sticker, &CV::tyre};
    for (int t = 0; t < kTools; ++t) {
        const ToolDef& def = kToolDefs[t];
        auto item = MenuItemImage::create(def.picture, def.picture, menuCallback(this, open[t]));
        item->setOpacity(kDimmed);
        item->setScale(k());
        tool_item_[t] = item.get();
        auto menu = Menu::create(std::move(item));
        menu->setPosition(designPoint(def.menuAt));
        menu->setEnabled(false);
        tool_menu_[t] = addChild(std::move(menu), kToolMenuZ);
    }
}

void Cleaning_View::buildShowerAndTowel() {
    auto head = picture(kShowerHead, designPoint(kShowerHeadAt), 0);
    head->setAnchorPoint(kShowerHeadAnchor);
    shower_head_ = addChild(std::move(head), kHandZ);

    auto spray = ParticleSystemNode::create(kSpray);
    spray->setStartSize(kSprayStartSize);
    spray->setEndSize(kSprayEndSize);
    spray->setPosition(designPoint(kSprayAt));
    spray_ = addChild(std::move(spray), kHandZ);
    spray_->stopSystem();

    auto hand = picture(kTowelInHand, designPoint(kTowelAt), 0);
    hand->setAnchorPoint(kTowelAnchor);
    towel_hand_ = addChild(std::move(hand), kHandZ);
    auto probe = picture(kTowelInHand, designPoint(kTowelAt), k() * kTowelProbeScale);
    probe->setAnchorPoint(kTowelAnchor);
    towel_probe_ = addChild(std::move(probe), kProbeZ);
}

void Cleaning_View::buildChoosers() {
    using Handler = void (Cleaning_View::*)(Node*);
    const Handler choose[kTools] = {&CV::color, &CV::Pattern, &CV::Sticker_use, &CV::tyre_use};
    const char* bgFile = isIphone5 ? kTallChooserBackground : kChooserBackground;
    for (int t = 0; t < kTools; ++t) {
        Chooser& c = chooser_[t];
        auto bg = MenuItemImage::create(bgFile, bgFile, menuCallback(this, &CV::popup_menu));
        bg->setTag(chooserTag(Tool(t)));
        if (!isIphone5) bg->setScale(POSX(), POSY());
        bg->setVisible(false);
        c.background = bg.get();

        Size size = c.background->getContentSize();
        auto box = picture(kChooserBox, {size.width / 2, size.height / 2}, 0);
        c.box = c.background->addChild(std::move(box), kBoxZ);

        for (int n = 1; n <= kOptions; ++n) {
            std::string file = numbered(kToolDefs[t].optionPicture, n);
            auto item = MenuItemImage::create(file, file, menuCallback(this, choose[t]));
            item->setTag(optionTag(Tool(t), n));
            c.option[n - 1] = item.get();
            auto menu = Menu::create(std::move(item));
            menu->setPosition(kOptionX[(n - 1) % 5], n <= 5 ? kOptionTopY : kOptionBottomY);
            menu->setTouchPriority(kOptionMenuPriority);
            c.box->addChild(std::move(menu), kOptionZ);
        }

        auto menu = Menu::create(std::move(bg));
        menu->setPosition(designPoint(kCentre));
        addChild(std::move(menu), kChooserZ);
    }
}

void Cleaning_View::buildBusDecorations() {
    auto overlay = picture(kColourOverlay.picture, kColourOverlay.at, 1);
    overlay->setVisible(false);
    colour_overlay_ = bus_->addChild(std::move(overlay), kColourOverlay.z);
    auto windows = picture(kColouredWindows.picture, kColouredWindows.at, 1);
    windows->setVisible(false);
    coloured_windows_ = bus_->addChild(std::move(windows), kColouredWindows.z);
    auto pattern = picture(kPatternOverlay.picture, kPatternOverlay.at, 1);
    pattern->setVisible(false);
    pattern_overlay_ = bus_->addChild(std::move(pattern), kPatternOverlay.z);
}

void Cleaning_View::buildBrushes() {
    for (Sprite** slot : {&stamp_brush_, &hand_brush_}) {
        auto b = picture(kBrushPicture, designPoint(kBrushStart), k());
        if (slot == &stamp_brush_) b->setBlendFunc(BlendFunc::eraser());  // rubs out what it is drawn over
        *slot = addChild(std::move(b), kBrushZ);
        (*slot)->runAction(EaseBounceOut::create(MoveTo::create(kBrushArrive, designPoint(kBrushRest))));
        (*slot)->setVisible(false);
    }
}

void Cleaning_View::buildNewTyres() {
    for (int i = 0; i < 2; ++i) {
        auto t = picture(kNewTyre, kTyreAt[i], 1);
        t->setVisible(false);
        new_tyre_[i] = bus_->addChild(std::move(t), kTyreZ);
    }
}

void Cleaning_View::buildDoneButton() {
    auto done = picture(kDonePicture, designPoint(kDoneAt), k());
    if (isIphone5_Dummy) done->setScaleY(POSY() * ScaleingRatio_Btn);
    done->setVisible(false);
    done_ = addChild(std::move(done), kDoneZ, kDoneTag);
}

void Cleaning_View::buildSprayProbe() {
    spray_probe_ = addChild(picture(kSprayProbe, designPoint(kSprayProbeAt), k() * kSprayProbeScale), kProbeZ);
}

void Cleaning_View::buildSettingsPanel() {
    if (auto panel = SettingPanel::create()) {
        panel->setPosition(designPoint(kPanelAt));
        panel_ = addChild(std::move(panel), kPanelZ);
    } else {
        log("Cleaning_View: the settings panel could not be built; the level goes on without it");
    }
}

void Cleaning_View::buildPaintLayer() {
    auto paint = RenderTexture::create(int(1024 * POSX()), int(768 * POSY()));
    paint->setPosition(designPoint(kCentre));
    paint_layer_ = addChild(std::move(paint), kPaintZ);
}

// ---- the opening ----

void Cleaning_View::view_start() {
    audio().playEffect(kOpeningPrompt);
    runAction(Sequence::create(DelayTime::create(kPromptLength), CallFunc::create(this, &CV::isclick)));
}

void Cleaning_View::isclick() {
    setTouchEnabled(true);
    pulse(shower_tool_, kShowerPulse);
}

void Cleaning_View::Touch_enable() {
    for (int t = 0; t < kTools; ++t) {
        tool_item_[t]->setOpacity(kLit);
        tool_menu_[t]->setEnabled(true);
    }
    setTouchEnabled(true);
}

void Cleaning_View::settouch() { setTouchEnabled(true); }

void Cleaning_View::do_navigation() {
    if (st.voice >= 1 && st.voice <= 5) audio().playEffect(kVoices[st.voice]);
}

// ---- touches ----

void Cleaning_View::readTouch(const TouchSet& touches, bool began) {
    Vec2 world = touchLocation(touches);
    st.touch = convertToNodeSpace(world);
    if (began) {
        st.bus_touch = bus_->convertToNodeSpace(world);
        log(" POSX --> %3.0f , POSY-->%3.0f  ", st.touch.x / POSX(), st.touch.y / POSY());
    }
}

void Cleaning_View::touchesBegan(const TouchSet& touches) {
    if (touches.empty()) return;
    readTouch(touches, true);
    // The rub reference starts from the bus-local point, though strokes are then measured in
    // layer units: the first stroke of every grab is judged against that point.
    st.rub_reference = st.bus_touch;
    grabBrush();
    grabShower();
    grabTowel();
    tapDone();
    pickSticker();
}

void Cleaning_View::touchesMoved(const TouchSet& touches) {
    if (touches.empty()) return;
    readTouch(touches, false);
    dragSticker();
    paintMove(touches);
    dragShower();
    dragTowel();
}

void Cleaning_View::touchesEnded(const TouchSet& touches) {
    if (touches.empty()) return;
    readTouch(touches, false);
    releaseSticker();
    releaseShower();
    releaseTowel();
    releaseBrush();
}

// ---- washing ----

void Cleaning_View::grabShower() {
    if (st.stage != 0 || !shower_tool_->getBoundingBox().containsPoint(st.touch)) return;
    st.shower_held = true;
    audio().playEffect(kTapButton);
    showPanelButtons(false);
    if (!st.wash_prompt_lock) {
        st.wash_prompt_lock = true;
        audio().playEffect(kWashPrompt);
        scheduleOnce(&CV::shower_tapsound, kWashPromptLock);
    }
    if (!st.shower_sound_on) {
        st.shower_sound_on = true;
        st.shower_effect = audio().playEffect(kShowerSound, true);
    }
    shower_tool_->setScale(0);
    shower_head_->setScale(k());
    placeSpray();
    spray_->resetSystem();
    shower_tool_->stopAllActions();
}

// The spray hangs above and right of the head; the probe that decides what it wets lies below it.
void Cleaning_View::placeSpray() {
    Vec2 head = shower_head_->getPosition();
    spray_->setPosition(head.x + POSX() * kSprayFromHead.x, head.y + POSY() * kSprayFromHead.y);
    spray_probe_->setPosition(spray_->getPositionX(), spray_->getPositionY() - POSY() * kProbeBelowSpray);
}

void Cleaning_View::dragShower() {
    if (!st.shower_held) return;
    shower_tool_->setPosition(st.touch);
    shower_head_->setScale(k());
    placeSpray();  // from where the head was before this move
    if (st.touch.x < POSX() * kHeadMaxX) shower_head_->setPositionX(st.touch.x);
    shower_head_->setPositionY(st.touch.y);

    bool onDust = spray_probe_->getBoundingBox().intersectsRect(dust_->getBoundingBox());
    float dx = st.touch.x - st.rub_reference.x;
    bool stroke = dx >= POSX() * kStrokeRight || -dx >= POSX() * kStrokeLeft;
    if (onDust && stroke && !st.wash_done) {
        st.rub_reference = st.touch;
        int opacity = int(dust_->getOpacity()) - kDustStep;
        dust_->setOpacity(uint8_t(opacity < 0 ? 0 : opacity));
        if (opacity <= kDustGone) washComplete();
    }
}

void Cleaning_View::washComplete() {
    dust_->setOpacity(0);
    addBurst(kWashBurst, designPoint(kCentre), k() * kBurstScale, kBurstRotation, kBurstZ);
    for (Sprite* d : drop1_) d->setVisible(true);
    for (Sprite* d : drop2_) d->setVisible(true);
    for (Sprite* p : puddle_) p->setVisible(true);
    st.wash_done = true;
    towel_tool_->setOpacity(kLit);
    pulse(towel_tool_, kTowelPulse);
    shower_tool_->stopAllActions();
    st.stage = 1;
    st.shower_held = false;
    st.shower_sound_on = false;
    shower_tool_->setScale(k());
    shower_tool_->setPosition(designPoint(kShowerToolAt));
    shower_head_->setScale(0);
    spray_->stopSystem();
    spray_->setPosition(designPoint(kSprayAt));
    audio().stopAllEffects();
    audio().playEffect(kParticle2);
    shower_tool_->setOpacity(kDimmed);
    showPanelButtons(true);
}

void Cleaning_View::releaseShower() {
    if (!st.shower_held) return;
    shower_tool_->setScale(k());
    shower_tool_->setPosition(designPoint(kShowerToolAt));
    showPanelButtons(true);
    shower_head_->setScale(0);
    shower_head_->setPosition(designPoint(kShowerHeadAt));
    spray_->stopSystem();
    spray_->setPosition(designPoint(kSprayAt));
    st.shower_held = false;
    st.shower_sound_on = false;
    pulse(shower_tool_, kShowerPulse);
    audio().stopEffect(st.shower_effect);
}

void Cleaning_View::shower_tapsound() { st.wash_prompt_lock = false; }

// ---- drying ----

void Cleaning_View::grabTowel() {
    if (st.stage != 1 || !towel_tool_->getBoundingBox().containsPoint(st.touch)) return;
    st.towel_held = true;
    showPanelButtons(false);
    towel_hand_->setScale(k());
    towel_tool_->setScale(0);
    unschedule(&CV::towel_sound);
    audio().playEffect(kTapButton);
    if (!st.wipe_prompt_lock) {
        st.wipe_prompt_lock = true;
        st.voice = kWipeVoice;
        scheduleOnce(&CV::do_navigation, kNextFrame);
        scheduleOnce(&CV::wipe_sound, kWipePromptLock);
    }
    towel_tool_->stopAllActions();
}

void Cleaning_View::dragTowel() {
    if (!st.towel_held || st.stage != 1) return;
    towel_tool_->setPosition(st.touch);
    towel_hand_->setScale(k());
    towel_hand_->setPosition(st.touch);
    towel_probe_->setPosition(st.touch);

    Rect towel = towel_probe_->getBoundingBox();
    // A drop the towel touches goes at once; one already dried (opacity 0) is skipped.
    auto dries = [&](Sprite* d) {
        if (d->getOpacity() != 255 || !d->getBoundingBox().intersectsRect(towel)) return false;
        d->setOpacity(uint8_t(d->getOpacity() - kDropStep));
        return d->getOpacity() <= kDropDried;
    };
    for (Sprite* d : drop1_) {
        if (!dries(d)) continue;
        ++st.dried_count;
        scheduleOnce(&CV::towel_sound, kTowelSoundAfter);
        d->setOpacity(0);
    }
    for (Sprite* d : drop2_)
        if (dries(d)) d->setOpacity(0);

    if (st.dried_count == kFirstKindDrops && !st.dry_done && allSecondKindDry()) dryingComplete();
}

bool Cleaning_View::allSecondKindDry() const {
    for (Sprite* d : drop2_)
        if (d->getOpacity() != 0) return false;
    return true;
}

void Cleaning_View::dryingComplete() {
    addBurst(kCleanBurst, designPoint(kCentre), k() * kBurstScale, kBurstRotation, kBurstZ);
    st.dry_done = true;
    audio().stopAllEffects();
    unschedule(&CV::towel_sound);
    towel_hand_->setScale(0);
    towel_hand_->setPosition(designPoint(kTowelAt));
    towel_probe_->setPosition(designPoint(kTowelAt));
    st.stage = 2;
    towel_tool_->setOpacity(kDimmed);
    showPanelButtons(true);
    towel_tool_->stopAllActions();
    pulse(tool_item_[kColour], kColourToolPulse);
    scheduleOnce(&CV::Touch_enable, kToolsAfterDrying);
}

void Cleaning_View::releaseTowel() {
    if (!st.towel_held) return;
    towel_tool_->setScale(k());
    towel_tool_->setPosition(designPoint(kTowelToolAt));
    showPanelButtons(true);
    towel_hand_->setScale(0);
    towel_hand_->setPosition(designPoint(kTowelAt));
    towel_probe_->setPosition(designPoint(kTowelAt));
    pulse(towel_tool_, kTowelPulse);
    st.towel_held = false;
    unschedule(&CV::towel_sound);
    if (st.dried_count == kFirstKindDrops && allSecondKindDry()) {
        st.stage = 2;
        towel_tool_->setOpacity(kDimmed);
        audio().stopAllEffects();
        unschedule(&CV::towel_sound);
        audio().playEffect(kParticle2);
        audio().playEffect(kColourTheBus);
        towel_tool_->stopAllActions();
    }
}

void Cleaning_View::wipe_sound() { st.wipe_prompt_lock = false; }
void Cleaning_View::towel_sound() { audio().playEffect(kTowelRub); }

// ---- the choosers ----

void Cleaning_View::color_paint(Node*) { openChooser(kColour); }
void Cleaning_View::brush(Node*) { openChooser(kPattern); }
void Cleaning_View::sticker(Node*) { openChooser(kSticker); }
void Cleaning_View::tyre(Node*) { openChooser(kTyre); }

void Cleaning_View::openChooser(Tool t) {
    const ToolDef& def = kToolDefs[t];
    Chooser& c = chooser_[t];
    showPanelButtons(false);
    done_->setVisible(false);
    c.background->setVisible(true);
    stamp_brush_->setVisible(false);
    hand_brush_->setVisible(false);

    tool_item_[t]->stopAllActions();
    if (t == kColour) audio().stopAllEffects();
    audio().playEffect(kTapButton);

    bool first = !st.prompt_played[t];
    if (first) {
        st.prompt_played[t] = true;
        if (t == kPattern) {
            st.voice = kDesignVoice;
            scheduleOnce(&CV::do_navigation, kNextFrame);
        } else {
            audio().playEffect(def.firstPrompt);
        }
    }

    setDecoratingMenus(false);
    if (t == kPattern) {
        st.brush_held = 0;
        st.brush_mode = 1;
    } else {
        setTouchEnabled(false);
    }

    // The box stands at the centre already, so of the grow-and-settle only the growing shows.
    Size size = c.background->getContentSize();
    Vec2 centre{size.width / 2, size.height / 2};
    auto appear = [&](float delay, float scale) {
        std::unique_ptr<FiniteTimeAction> settle;
        if (t == kColour) settle = EaseElasticInOut::create(MoveTo::create(kBoxSettleTime, centre));
        else settle = EaseElasticOut::create(MoveTo::create(kBoxSettleTime, centre));
        c.box->runAction(
            Sequence::create(DelayTime::create(delay), ScaleTo::create(kBoxGrowTime, scale), std::move(settle)));
    };
    auto appearOnEveryScreen = [&](float delay) {
        appear(delay, 1.0f);
        if (isIphone5) appear(delay, k());
    };
    appearOnEveryScreen(def.boxDelay);
    if (first && def.secondBoxDelay > 0) appearOnEveryScreen(def.secondBoxDelay);

    tool_item_[t]->runAction(
        Sequence::create(ScaleTo::create(kPopHalf, k() * kPopLow), ScaleTo::create(kPopHalf, k())));
}

void Cleaning_View::closeChooser(Tool t) {
    chooser_[t].box->setScale(0);
    chooser_[t].background->setVisible(false);
}

void Cleaning_View::popup_menu(Node* item) {
    int t = item->getTag() - chooserTag(kColour);
    if (t < 0 || t >= kTools) {
        log("Cleaning_View: popup_menu from an item tagged %d, which is no chooser", item->getTag());
        return;
    }
    showPanelButtons(true);
    closeChooser(Tool(t));
    scheduleOnce(&CV::Touch_enable, kToolsAfterClosing);
    applyDoneRule();
}

void Cleaning_View::setDecoratingMenus(bool on) {
    for (Menu* m : tool_menu_) m->setEnabled(on);
}

// Done shows once every choice has been made; it is armed by the tyres alone.
void Cleaning_View::applyDoneRule() {
    if (st.color_chosen && st.pattern_chosen && st.tyre_chosen && st.sticker_placed) done_->setVisible(true);
}

// ---- colour ----

void Cleaning_View::sendStickersAway() {
    for (int tag = st.sticker_tag - 1; tag >= kFirstStickerTag; --tag)
        if (Node* s = bus_->getChildByTag(tag)) s->setPosition(kStickersAway);
}

void Cleaning_View::color(Node* item) {
    if (st.sticker_placed) sendStickersAway();
    paint_layer_->setPosition(kPaintAway);
    pattern_overlay_->setVisible(false);
    audio().stopAllEffects();
    audio().playEffect(kTapButton);
    st.color_chosen = true;
    setTouchEnabled(true);

    st.color_number = item->getTag() - optionTag(kColour, 0);
    audio().playEffect(kColourSparkle);
    audio().playEffect(isOdd(st.color_number) ? kNiceColour : kGoodChoice);
    applyDoneRule();

    Vec2 centre = designPoint(kCentre);
    growBurst(kWashBurst, {centre.x + kColourBurstOffset.x, centre.y + kColourBurstOffset.y}, kBurstZ, true);

    colour_overlay_->setTexture(numbered(kColouredBus, st.color_number));
    colour_overlay_->setVisible(true);
    coloured_windows_->setTexture(numbered(kColouredWindowsPicture, st.color_number));
    coloured_windows_->setVisible(true);

    closeChooser(kColour);
    showPanelButtons(true);
    applyDoneRule();

    scheduleOnce(&CV::Touch_enable, kToolsAfterColour);
    pulse(tool_item_[kPattern], kBrushToolPulse);
}

// ---- pattern ----

void Cleaning_View::placeBrushes(Vec2 windowPoint) {
    stamp_brush_->setPosition(windowPoint);
    hand_brush_->setPosition(windowPoint);
}

void Cleaning_View::pulseBrushes() {
    pulse(stamp_brush_, kBrushPulse);
    pulse(hand_brush_, kBrushPulse);
}

void Cleaning_View::Pattern(Node* item) {
    paint_layer_->setPosition(designPoint(kCentre));
    if (st.sticker_placed) sendStickersAway();
    audio().playEffect(kTapButton);
    placeBrushes(designPoint(kBrushRest));

    st.pattern_chosen = true;
    st.brush_mode = 1;
    st.pattern_number = item->getTag() - optionTag(kPattern, 0);
    pattern_overlay_->setTexture(numbered(kPatternPicture, st.pattern_number));
    pattern_overlay_->setVisible(true);
    setTouchEnabled(true);

    closeChooser(kPattern);
    stamp_brush_->setVisible(true);
    hand_brush_->setVisible(true);
    showPanelButtons(true);
    // The pattern's own test leaves the stickers out.
    if (st.color_chosen && st.pattern_chosen && st.tyre_chosen) done_->setVisible(true);

    scheduleOnce(&CV::Touch_enable, kToolsAfterPattern);
    rendertexture();
}

// Lays a picture of the bus in its present colour over it, for the brush to rub away.
void Cleaning_View::rendertexture() {
    pulseBrushes();
    st.checkpoint.fill(-1);

    std::string cover;
    if (st.color_number >= 1 && st.color_number <= kOptions) cover = numbered(kColouredBus, st.color_number);
    else if (st.default_bus == 1) cover = kBusPicture;

    paint_layer_->begin();
    if (!cover.empty()) {
        auto s = picture(cover, designPoint(kCentre), k());
        paint_layer_->visitInto(*s);
    }
    paint_layer_->end();
}

void Cleaning_View::grabBrush() {
    if (st.brush_held != 0 || !hand_brush_->getBoundingBox().containsPoint(st.touch)) return;
    st.brush_held = 1;
    // The brushes keep the size their pulse had reached: that is the size of the eraser.
    stamp_brush_->stopAllActions();
    hand_brush_->stopAllActions();
}

void Cleaning_View::paintMove(const TouchSet& touches) {
    if (st.brush_held != 1 || st.brush_mode != 1) return;
    showPanelButtons(false);
    ++st.paint_moves;

    Director* director = Director::getInstance();
    Vec2 c = director->convertToGL(touches.front()->getLocationInView());
    Vec2 p = director->convertToGL(touches.front()->getPreviousLocationInView());
    float d = std::hypot(p.x - c.x, p.y - c.y);
    // Stamps one unit apart from the previous point to this one, ending here; a move that went
    // nowhere stamps once where it is.
    paint_layer_->begin();
    for (int n = int(d); n >= 0; --n) {
        float f = d > 0 ? float(n) / d : 0;
        placeBrushes({c.x + (p.x - c.x) * f, c.y + (p.y - c.y) * f});
        paint_layer_->visitInto(*stamp_brush_);
    }
    paint_layer_->end();

    st.voice = kPaintVoice;
    scheduleOnce(&CV::do_navigation, kPaintSoundAfter);

    Rect brushBox = hand_brush_->getBoundingBox();
    for (int i = 0; i < kCheckpoints; ++i) {
        Rect cp(POSX() * kCheckpointTable[i].x, POSY() * kCheckpointTable[i].y, kCheckpointSide, kCheckpointSide);
        if (cp.intersectsRect(brushBox)) {
            st.checkpoint[i] = i;
            return;
        }
    }
    // Only a move that touches no checkpoint can finish the pattern.
    for (int i = 0; i < kCheckpoints; ++i)
        if (st.checkpoint[i] != i) return;
    patternFinished();
}

void Cleaning_View::patternFinished() {
    addBurst(kCleanBurst, designPoint(kCentre), k() * kBurstScale, kBurstRotation, kBurstZ);
    audio().playEffect(kParticle2);
    st.brush_held = 3;
    st.brush_mode = 3;
    placeBrushes(kBrushesAway);
    stamp_brush_->setVisible(false);
    hand_brush_->setVisible(false);
    paint_layer_->setPosition(kPaintAwayAfterPattern);  // the whole pattern shows
    pulse(tool_item_[kSticker], kStickerToolPulse);
    showPanelButtons(true);
    st.voice = kPaintVoice;
    unschedule(&CV::do_navigation);
}

void Cleaning_View::releaseBrush() {
    if (st.brush_held != 1 || st.brush_mode != 1) return;
    st.brush_held = 0;
    showPanelButtons(true);
    setTouchEnabled(false);
    if (isOdd(st.paint_moves)) {
        audio().playEffect(kAwesome);
        scheduleOnce(&CV::settouch, kTouchAfterOddPaint);
    } else {
        audio().playEffect(kVeryGood);
        scheduleOnce(&CV::settouch, kTouchAfterEvenPaint);
    }
    placeBrushes(designPoint(kBrushRest));
    pulseBrushes();
    st.voice = kPaintVoice;
    unschedule(&CV::do_navigation);
}

// ---- stickers ----

void Cleaning_View::Sticker_use(Node* item) {
    paint_layer_->setPosition(kPaintAway);  // an unfinished cover goes: the pattern shows whole
    audio().playEffect(kTapButton);
    st.sticker_placed = true;
    st.sticker_number = item->getTag() - optionTag(kSticker, 0);
    audio().playEffect(kStickerSparkle);
    audio().playEffect(isOdd(item->getTag()) ? kSuperCool : kLovely);
    growBurst(kBlush, designPoint(kCentre), kStickerBurstZ, true);
    sticker_select();
    showPanelButtons(true);
    applyDoneRule();
    closeChooser(kSticker);
    setTouchEnabled(true);
    scheduleOnce(&CV::Touch_enable, kToolsAfterSticker);
    pulse(tool_item_[kTyre], kTyreToolPulse);
}

void Cleaning_View::sticker_select() {
    auto s = picture(numbered(kStickerPicture, st.sticker_number), kStickerAt, 1);
    if (isIphone5) s->setAnchorPoint(kTallStickerAnchor);
    bus_->addChild(std::move(s), kStickerZ, st.sticker_tag);
    ++st.sticker_tag;
}

void Cleaning_View::pickSticker() {
    if (!st.sticker_placed) return;
    for (int tag = st.sticker_tag; tag >= kFirstStickerTag; --tag) {
        Node* s = bus_->getChildByTag(tag);
        if (!s || !s->getBoundingBox().containsPoint(st.bus_touch)) continue;
        Vec2 t = st.touch;
        if (t.x > POSX() * kPickMinX && t.x < POSX() * kPickMaxX && t.y > POSY() * kPickMinY &&
            t.y < POSY() * kPickMaxY) {
            s->setZOrder(s->getZOrder() + 1);
            s->setPosition(st.bus_touch);
            st.selected_sticker = tag;
        }
        return;
    }
}

void Cleaning_View::dragSticker() {
    if (st.selected_sticker < kFirstStickerTag || st.selected_sticker > st.sticker_tag) return;
    Node* s = bus_->getChildByTag(st.selected_sticker);
    if (!s) return;
    const bool tiny = My_ScreenSize.width == 480 && My_ScreenSize.height == 320;
    const DragBox& box = isIphone5_Dummy && !isIphone ? kDragSmallPhone : tiny ? kDragTiny : kDragOrdinary;
    Vec2 local = bus_->convertToNodeSpace(convertToWorldSpace(st.touch));
    // The axes are tested apart: a sticker slides along one while the other is out of range.
    if (st.touch.x > POSX() * box.minX && st.touch.x < POSX() * box.maxX) {
        s->setZOrder(kStickerZ);
        s->setPositionX(local.x);
    }
    if (st.touch.y > POSY() * box.minY && st.touch.y < POSY() * box.maxY) {
        s->setZOrder(kStickerZ);
        s->setPositionY(local.y + POSY() * box.lift);
    }
}

void Cleaning_View::releaseSticker() { st.selected_sticker = 0; }

// ---- tyres ----

void Cleaning_View::tyre_use(Node* item) {
    paint_layer_->setPosition(kPaintAwayForTyres);
    audio().playEffect(kTapButton);
    st.tyre_chosen = true;
    setTouchEnabled(true);

    st.tyre_number = item->getTag() - optionTag(kTyre, 0);
    if (!st.tyre_voice_played) {
        st.tyre_voice_played = true;
        st.voice = kTyreVoice;
        scheduleOnce(&CV::do_navigation, kStylishTyreAfter);
    }
    for (Vec2 p : kTyreBurstAt) addBurst(kBlush, designPoint(p), k(), 0, kBurstZ);
    audio().playEffect(kTyreSparkle);
    audio().playEffect(isOdd(item->getTag()) ? kGoodChoice : kSoSmart);

    for (int i = 0; i < 2; ++i) {
        new_tyre_[i]->setTexture(numbered(kTyrePicture, st.tyre_number));
        new_tyre_[i]->setVisible(true);
        plain_tyre_[i]->setVisible(false);
    }

    closeChooser(kTyre);
    showPanelButtons(true);
    applyDoneRule();

    pulse(done_, kDonePulse);
    scheduleOnce(&CV::Touch_enable, kToolsAfterTyre);
    st.done_armed = true;
}

// ---- the completion ----

// Done counts wherever its button stands, shown or not, once tyres have been chosen.
void Cleaning_View::tapDone() {
    if (!st.done_armed || !done_->getBoundingBox().containsPoint(st.touch)) return;
    audio().playEffect(kOtherButton);
    done_->setVisible(false);
    st.done_armed = false;
    stamp_brush_->setVisible(false);
    hand_brush_->setVisible(false);
    setTouchEnabled(false);
    // A re-enable still pending from the last choice must not bring touches back.
    unschedule(&CV::Touch_enable);
    unschedule(&CV::settouch);
    for (MenuItemImage* item : tool_item_) item->setEnabled(false);
    done_->stopAllActions();
    for (MenuItemImage* item : tool_item_) item->stopAllActions();
    scheduleOnce(&CV::animation, kAnimationAfterDone);
}

void Cleaning_View::animation() {
    setDecoratingMenus(false);
    for (MenuItemImage* item : tool_item_) item->setOpacity(kDimmed);
    audio().playEffect(kWellDone);
    // Everything on the bus drives off to the right, and the cover with it.
    for (Node* n : {static_cast<Node*>(bus_), static_cast<Node*>(paint_layer_)}) {
        Vec2 to{n->getPositionX() + POSX() * kBusDriveDistance, n->getPositionY()};
        n->runAction(Sequence::create(DelayTime::create(kBusLeavesAfter), MoveTo::create(kBusDriveTime, to)));
    }
    scheduleOnce(&CV::tyre_animation, kTyresTurnAfter);
    setTouchEnabled(false);

    for (int i = 0; i < kChildren; ++i) {
        const ChildDef& def = kChildDefs[i];
        child_[i]->runAction(Sequence::create(Show::create(), DelayTime::create(def.wait),
                                              MoveTo::create(kWalkInTime, designPoint(def.place))));
        for (size_t j = 0; j < def.queue.size(); ++j)
            child_[i]->addAnimation(1, def.queue[j], def.lastLoops && j + 1 == def.queue.size());
    }

    scheduleOnce(&CV::animation_schedule, kScheduleAfterAnimation);
    markLevelWon();
    growBurst(kCompleteBurst, designPoint(kCompleteBurstAt), kCompleteBurstZ, false);
    scheduleOnce(&LevelLayer::Fullad, kFulladAfterAnimation);
    audio().playEffect(kParticle3);
}

void Cleaning_View::tyre_animation() {
    for (Sprite* t : new_tyre_) t->runAction(RepeatForever::create(RotateBy::create(kTyreTurnTime, 360)));
}

void Cleaning_View::animation_schedule() {
    for (int g : kGirls) {
        child_[g]->setToSetupPose();
        child_[g]->clearTracks();
        child_[g]->addAnimation(1, kGirlsRest, true);
    }
    unscheduleAllCallbacks();
    scheduleOnce(&CV::level_page, kLevelPageAfter);
}

void Cleaning_View::level_page() {
    if (panel_) panel_->setVisible(false);
    writeProgressFlag(kProgressKey);
    returnToMap(Transition::crossFade(kMapCrossFade));
}

// ---- small shared steps ----

void Cleaning_View::showPanelButtons(bool shown) {
    if (!panel_) return;
    if (shown) panel_->ShowSettingPanel();
    else panel_->HideSettingPanel();
}

void Cleaning_View::addBurst(const char* file, Vec2 where, float scale, float rotation, int z) {
    auto burst = ParticleSystemNode::create(file);
    burst->setPosition(where);
    burst->setScale(scale);
    burst->setRotation(rotation);
    addChild(std::move(burst), z);
}

// A burst that starts at scale 0 and grows to k (after a moment, for the choices' sparkles).
void Cleaning_View::growBurst(const char* file, Vec2 where, int z, bool afterAMoment) {
    auto burst = ParticleSystemNode::create(file);
    burst->setPosition(where);
    burst->setScale(0);
    Node* b = addChild(std::move(burst), z);
    if (afterAMoment)
        b->runAction(Sequence::create(DelayTime::create(kBurstGrowDelay), ScaleTo::create(kBurstGrowTime, k())));
    else
        b->runAction(ScaleTo::create(kBurstGrowTime, k()));
}
