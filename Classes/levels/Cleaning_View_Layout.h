#pragma once
// The wash and paint level's layout: positions, pictures, sounds and timings.
// Shared by the files of the level; every name sits in its own namespace.
#include "Classes/levels/Cleaning_View.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Classes/shell/DesignSpace.h"
#include "Classes/shell/GameState.h"
#include "Classes/shell/ScreenProfile.h"
#include "Classes/widgets/SettingPanel.h"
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

namespace cleaning_view {

using namespace engine;
using CV = Cleaning_View;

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

inline float k() { return POSMEAN(); }

inline std::string numbered(const char* pattern, int n) {
    char buf[96];
    std::snprintf(buf, sizeof buf, pattern, n);
    return buf;
}

inline std::unique_ptr<Sprite> picture(const std::string& file, Vec2 where, float scale) {
    auto s = Sprite::create(file);
    s->setPosition(where);
    s->setScale(scale);
    return s;
}

// Scales to low·k and back, forever (after a pause, when it has one). A new pulse replaces the
// node's earlier one rather than fighting it.
inline void pulse(Node* n, const Pulse& p) {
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

inline bool isOdd(int n) { return n % 2 != 0; }

}  // namespace cleaning_view
