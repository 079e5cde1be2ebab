#pragma once
// The drop-off ride's layout: route, passengers, bus, driving, scenery and cars.
// Shared by the files of the level; every name sits in its own namespace.
#include "Classes/levels/View3.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "Classes/shell/DesignSpace.h"
#include "Classes/shell/GameState.h"
#include "Classes/shell/ScreenProfile.h"
#include "Classes/widgets/SettingPanel.h"
#include "engine/audio/AudioEngine.h"
#include "engine/content/ParticleSystemNode.h"
#include "engine/content/SkeletonNode.h"
#include "engine/core/Actions.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/graphics/Sprite.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/runtime/Services.h"

namespace view3 {

using namespace engine;
using V3 = View3;

// ---- the route: destinations along the road (route-layer design points) ----
const V3::Destination kDestinationTable[V3::kDestinations] = {
    {{1190, 550}, {1450, 448}, 535, {1400, 250}},
    {{3000, 550}, {3300, 448}, 2400, {3250, 250}},
    {{4600, 550}, {4800, 448}, 3840, {4750, 250}},
    {{6250, 550}, {6450, 448}, 5501, {6400, 250}},
    {{7850, 550}, {8150, 448}, 7228, {8100, 250}},
    {{9200, 550}, {9500, 448}, 8591, {9450, 250}},
    {{10800, 550}, {11100, 448}, 10181, {11050, 250}},
    {{12200, 550}, {12500, 448}, 11581, {12450, 250}},
    {{13800, 550}, {14100, 448}, 13174, {14050, 250}},
    {{15200, 550}, {15500, 448}, 14595, {15450, 250}},
};
// The %d is a slot for one int, which numbered() below can fill.
const char* const kBoardPicture = "VIew3_Destinations%d.png";
const char* const kPlatePicture = "VIew3_%d.png";
// Passengers 3 and 4 stand lower at destination 1.
constexpr float kLowDropY = 220;

// ---- the passengers (seats, bubbles and panes in bus-local points) ----
const V3::Passenger kPassengerTable[V3::kPassengers] = {
    {"body_b1.json", "body_b1.atlas", {93, 98}, 0.32f, "Boy_2.json", "Boy_2.atlas", 0.32f, 0.4f, "Happy_2",
     {100, 350}, {91, 236}, 0.7f, &V3::Boy1_drop, nullptr, 0, &V3::rand_animation1},
    {"body_patlu.json", "body_patlu.atlas", {208, 134}, 0.35f, "boy_3.json", "boy_3.atlas", 0.35f, 0.4f,
     "clap_loop_with_iblink", {200, 350}, {208, 236}, 0.7f, &V3::Boy2_drop, &V3::boy2_animation, 2,
     &V3::rand_animation2},
    {"body_g2.json", "body_g2.atlas", {319, 141}, 0.33f, "Girl_1.json", "Girl_1.atlas", 0.33f, 0.5f, "clap_loop",
     {300, 350}, {317, 236}, 0.7f, &V3::Girl1_drop, &V3::girl1_animation, 2, &V3::rand_animation3},
    {"dress.json", "dress.atlas", {429, 117}, 0.35f, "Girl_2.json", "Girl_2.atlas", 0.35f, 0.5f, "Clap",
     {400, 350}, {430, 236}, 0.9f, &V3::Girl2_drop, &V3::girl2_animation, 1.9f, &V3::rand_animation4},
};
const char* const kDriverJson = "cap_driver.json";
const char* const kDriverAtlas = "cap_driver.atlas";
constexpr Vec2 kDriverSeat{540, 142};
constexpr float kDriverScale = 0.3f;
constexpr float kSeatedTimeScale = 0.4f;
const char* const kSeatedAnimation = "happy_bus_runtime";
// idleLoop() picks an entry with a random number modulo 3, so the array length and that 3 must
// change together.
const char* const kIdleAnimations[3] = {"idel eyeblink", "idel", "happy_bus_runtime"};
const char* const kSadAnimation = "sad_bus_stoptime";
// A seated figure keeps one idle animation this long before idleLoop() picks again.
constexpr float kIdleStep = 1.8f;
constexpr float kIdleStart = 1.5f;
constexpr Vec2 kStandingStart{-1400, 220};  // far off the route until the drop
// Far below the canvas, so the hidden seated figure is also out of reach of the bus.
constexpr Vec2 kDroppedSeat{3250, -250};    // out of the bus, times the canvas factors
const char* const kEmptyBubble = "VIew3_thinkingbubbleThinking_Bubble_Empty.png";
const char* const kNumberBubble = "VIew3_thinkingbubble%d.png";
constexpr float kBubbleScale = 0.8f, kBubblePulseHalf = 0.2f;
constexpr int kBubbleZ = 20;
const char* const kPanePicture = "VIew3_mirror.png";
constexpr float kPaneScale = 1.02f;
constexpr int kPaneZ = -1;
// The standing figures' steps after a drop.
constexpr float kClapEnd = 1.5f, kStandStep = 3;

// ---- the bus (bus-local points for its parts) ----
const char* const kBusPicture = "VIew3_Bus.png";
constexpr Vec2 kBusAt{412, 118};
constexpr int kBusZ = 15;
const char* const kBusOverlay = "VIew3_Bus-part.png";
const char* const kBusBack = "VIew3_Bus_Back.png";
const char* const kBusShadow = "VIew3_Shadow.png";
constexpr Vec2 kShadowAt{376, 30};
const char* const kTyre = "VIew3_Tyre.png";
constexpr Vec2 kFrontWheelAt{585, 38}, kRearWheelAt{171, 38};
const char* const kWheelArch = "VIew3_Tyre_Upper_Part.png";
constexpr Vec2 kWheelArchAt[2] = {{168, 71}, {579, 72}};

// ---- the accelerator ----
const char* const kAcceleratorPicture = "Accelerator.png";
constexpr Vec2 kAcceleratorAt{948, 100};
constexpr int kAcceleratorZ = 50;
constexpr int kPedalOn = 1, kPedalOff = 0;  // the accelerator's tag
constexpr float kPressedScale = 0.95f, kPressTime = 0.5f, kReleaseTime = 0.2f;
// On a scale where 255 is opaque, a drop brings the pedal back to almost full strength.
constexpr uint8_t kOpacityAtStop = 150, kOpacityAfterDrop = 250;

// ---- driving (design units and seconds) ----
constexpr float kDriveStep = 0.1f, kDriveStepBy = 30;  // 300 units a second
// Likewise 20 / 0.5 s = 40, so two boosts on top of the base speed give 380 units a second.
constexpr float kBoostStep = 0.5f, kBoostStepBy = 20;  // 40 more a second per boost
constexpr float kWheelTurn = 0.5f;                     // a full turn
constexpr float kBounceHalf = 0.2f, kBounceHigh = 1.04f, kBounceLow = 0.99f;
constexpr float kPedalDebounce = 1.0f;
constexpr float kBoostRearm = 0.5f, kBoostRearmLong = 1.0f;
// At the base speed the road moves 30 units in this time, so a position can be well past a
// threshold when it is looked at. Thresholds must be tested by order, as drop() does, and not for
// equality.
constexpr float kStopCheckEvery = 0.1f;
constexpr float kSadAfter = 10;
constexpr float kStartingSoundAt = 2;
const char* const kEngineSound = "bus start.mp3";
const char* const kStartingSound = "it's time to drop the passengers.mp3";
// These are file names and must match the assets to the letter, including the doubled space and
// the space before the dot.
const char* const kStopPrompts[2] = {"tap on the same numbers which is there on the board .mp3",
                                     "tap on the  passenger.mp3"};

// ---- drops and the end ----
const char* const kDropSparkle = "Vesk_star.plist";
constexpr int kDropSparkleZ = 99;
const char* const kDropSparkleSound = "particle.mp3";
const char* const kDropPrompts[2] = {"tap on numbers charactor.mp3", "good going .mp3"};
const char* const kEndSparkle = "Vesk_end2.plist";
constexpr Vec2 kEndSparkleAt{512, 800};
constexpr int kEndSparkleZ = 99;
const char* const kEndSound = "particle 3.mp3";
constexpr float kFulladAfter = 2.8f;
constexpr float kRouteLeaveBy = 200, kRouteLeaveTime = 2;
constexpr float kRouteLastBy = 70, kRouteLastTime = 2;
// The x lies far to the right of the 1024-unit canvas, so the bus ends out of sight. From kBusAt
// it covers 1588 units in 5 s, about 318 a second, close to the driving speed.
constexpr Vec2 kBusLeavesTo{2000, 100};
constexpr float kBusLeaveTime = 5;
constexpr float kNavigateAfter = 2;
constexpr float kMapFade = 1.0f;
const char* const kProgressKey = "Level_8_Complete";

// ---- scene layout ----
constexpr int kRouteZ = 10, kCarZ = 20, kPanelZ = 100;
constexpr float kPanelX = 770;

// ---- scenery on the route layer ----
const char* const kTallBackground = "VIew3Background-Iphone5.png";
const char* const kBackground = "VIew3Background-Ipad.png";
constexpr int kBackgroundTiles = 9;
constexpr int kMaxBackgroundTiles = 40;
// Neighbouring tiles that share a strip cannot show a gap when their scaled widths are rounded.
constexpr float kTileOverlap = 10;  // window units
constexpr float kBackgroundY = 384;
// The landscape must reach past the end of the road by a screen's width, wherever the bus
// stops after driving off.
constexpr float kSceneryEnd = V3::kRoadEnd + 1024 + 400;

const char* const kTree1Picture = "VIew3_Tree1.png";
// The bound comes from View3. Too many points fail to compile, but too few do not: the rest are
// value-initialised, so keep the count and the list in step.
constexpr Vec2 kTree1At[V3::kTree1] = {{375, 400}, {1550, 400}, {3200, 400}, {5700, 400}, {7200, 400}};
const char* const kTree2Picture = "VIew3_Tree2.png";
constexpr Vec2 kTree2At[V3::kTree2] = {{90, 402}, {500, 402}, {2500, 402}, {4000, 402}, {4900, 402}, {7300, 402}};
constexpr float kSway = 2, kTree1FirstHalf = 2, kTreeHalf = 1.8f;
constexpr float kWiggle = 3, kWiggleStep = 0.3f, kTreeRearm = 1;

const char* const kSunPicture = "VIew3Sun.png";
constexpr Vec2 kSunAt{143, 560};
constexpr int kSunTappable = 1, kSunBusy = 0;
constexpr float kSunSway = 10, kSunSwayHalf = 0.7f;
// Up and down take 2 x 0.3 = 0.6 s, so a re-arm after 0.7 s falls just after the pulse has ended.
constexpr float kSunPulse = 1.1f, kSunPulseHalf = 0.3f, kSunRearm = 0.7f;

const char* const kTowerPicture = "VIew3Tower.png";
constexpr Vec2 kTowerAt{852, 400};

// A straight, one-way move: the start, the end, and the seconds it takes. Speed is never stored;
// it follows from the distance and the time.
struct Drift {
    Vec2 from, to;
    float over;
};
const char* const kCloudPicture = "VIew3Cloud.png";
// The clouds leave at x -100, past the left edge. Their speeds differ widely to suggest depth: the
// first covers 12100 units in 150 s, about 81 a second, while the one from 1000 makes about 6.
const Drift kCloudTable[V3::kClouds] = {
    {{12000, 700}, {-100, 700}, 150}, {{10000, 600}, {-100, 700}, 185}, {{8500, 584}, {-100, 784}, 170},
    {{6000, 754}, {-100, 754}, 170},  {{4000, 722}, {-100, 722}, 160},  {{3500, 684}, {-100, 684}, 190},
    {{2000, 584}, {-100, 784}, 170},  {{1000, 700}, {-100, 700}, 175},  {{20000, 700}, {-100, 700}, 150},
    {{18000, 600}, {-100, 700}, 175}, {{16500, 584}, {-100, 784}, 140}, {{15000, 754}, {-100, 754}, 130},
    {{14000, 722}, {-100, 722}, 160}, {{13500, 684}, {-100, 684}, 120},
};
const char* const kPlanePicture = "VIew3Plane.png";
constexpr float kPlaneTilt = -20;
const Drift kPlaneTable[2] = {{{10000, 700}, {-100, 700}, 90}, {{20000, 700}, {-100, 700}, 160}};
const char* const kParachutePicture = "VIew3Parachute.png";
// Each sinks 400 units and drifts 100 to the right in a minute.
const Drift kParachuteTable[2] = {{{4600, 800}, {4700, 400}, 60}, {{11000, 800}, {11100, 400}, 60}};
constexpr float kParachuteSwing = 30, kParachuteSwingHalf = 1.5f;

const char* const kBigWheelPicture = "View3_Part1.png";
constexpr Vec2 kBigWheelAt{10714, 540};
constexpr float kBigWheelTurn = 10;
const char* const kCabinPicture = "View3_Part%d.png";  // 2 to 5
// Points in the wheel picture's own space, in the order top, right, bottom, left around its hub
// near (66, 76).
constexpr Vec2 kCabinAt[4] = {{64, 150}, {150, 76}, {66, 1}, {-12, 75}};

// ---- the passing cars (children of the scene layer) ----
struct Car {
    const char* body;
    Drift drive;
    const char* tyre;
    Vec2 wheels[2];  // car-local
    bool flipped;
    const char* shadow;  // null: none
    // Has a meaning only when shadow is not null.
    Vec2 shadowAt;
};
// The first car drives to the right and is the one flipped; the other two drive to the left.
// Reversing a run therefore means changing its flag as well. The first makes 9587 units in 20 s,
// about 479 a second.
const Car kCarTable[V3::kCars] = {
    {"VIew3_Car-1-body.png", {{-5587, 85}, {4000, 85}, 20}, "VIew3_Car-1-tyre.png", {{65, 56}, {250, 56}}, true,
     "VIew3_Car1-Shadow.png", {175, 73}},
    {"VIew3_Car2-body.png", {{13000, 85}, {-1000, 85}, 30}, "VIew3_Car2-tyre.png", {{47, 34}, {204, 34}}, false,
     nullptr, {}},
    {"VIew3_Car3-body.png", {{20000, 85}, {-1000, 85}, 50}, "VIew3_Car3-tyre.png", {{39, 34}, {201, 34}}, false,
     nullptr, {}},
};

// Puts n into a file-name pattern: kBoardPicture with 3 gives VIew3_Destinations3.png. The pattern
// must hold exactly one int conversion, since the compiler cannot check a format passed as a
// variable. A result over 95 characters is cut short, not overrun.
inline std::string numbered(const char* pattern, int n) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, pattern, n);
    return buffer;
}


// RotateBy is relative, so every round carries on from the angle the last one reached. The sign of
// degrees sets the direction.
inline std::unique_ptr<Action> spinForever(float turnTime, float degrees) {
    return RepeatForever::create(RotateBy::create(turnTime, degrees));
}

// Swings between +angle and -angle, which are absolute, so any rotation the node had before is
// lost. From upright the first half covers one angle and later halves cover two in the same time.
// A full cycle takes twice halfTime: 1.4 s for a half of 0.7.
inline std::unique_ptr<Action> swingForever(float halfTime, float angle) {
    return RepeatForever::create(Sequence::create(RotateTo::create(halfTime, angle), RotateTo::create(halfTime, -angle)));
}

}  // namespace view3
