#include "Classes/levels/Phase_4Bus.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Classes/levels/Phase_4Bus_Hints.h"
#include "Classes/shell/DesignSpace.h"
#include "Classes/widgets/FrameLoops.h"
#include "Classes/widgets/HelpingHand.h"
#include "Classes/shell/GameState.h"
#include "Classes/shell/ScreenProfile.h"
#include "Classes/widgets/SettingPanel.h"
#include "engine/audio/AudioEngine.h"
#include "engine/content/ParticleSystemNode.h"
#include "engine/content/SkeletonNode.h"
#include "engine/core/Actions.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/graphics/Menu.h"
#include "engine/graphics/MenuItem.h"
#include "engine/graphics/Sprite.h"
#include "engine/platform/Log.h"
#include "engine/runtime/Services.h"

using namespace engine;

using P4 = Phase_4Bus;

namespace {

// ---- the road seen through the windscreen (design points) ----
const char* const kRoad = "Background1Phase4.png";
const char* const kRoadSmall = "BackgroundIPhase4Iphone1.png";
// The loop begins with the second picture and ends with the one buildRoad shows at first, so the
// still road passes into the loop without a repeated picture.
const std::vector<std::string> kRoadFrames = {"Background2Phase4.png", "Background3Phase4.png", "Background1Phase4.png"};
const std::vector<std::string> kRoadFramesSmall = {"BackgroundIPhase4Iphone2.png", "BackgroundIPhase4Iphone3.png",
                                                   "BackgroundIPhase4Iphone1.png"};
constexpr Vec2 kRoadAt{482, 384};
// Indexed by gear_ - 1, with shorter times for higher gears: first gear uses 0.4, fourth gear 0.1.
constexpr float kFrameTimeByGear[P4::kGears] = {0.4f, 0.3f, 0.2f, 0.1f};
// The cab covers both the road and the layer of obstacles and stops, so these can slide sideways
// behind it when the wheel turns. The large passenger pictures lie above the cab, since they have
// to be seen and tapped.
constexpr int kRoadZ = 0, kRoadLayerZ = 22, kCabZ = 23, kLargePictureZ = 50, kSparkleZ = 99, kPanelZ = 100;
constexpr float kPanelX = 770;

// ---- the cab and its controls (cab-local points: the cab picture's own pixels) ----
const char* const kCab = "Inner_View-body-ipadPhase4.png";
const char* const kCabSmall = "Inner_View-body-iphone5Phase4.png";
constexpr Vec2 kCabAt{512, 384};  // design point
const char* const kSeats = "SeatsPhase4.png";
constexpr Vec2 kSeatsAt{59, 571};
const char* const kGearGate = "Gear_2Phase4.png";
constexpr Vec2 kGearGateAt{950, 520};
const char* const kLever = "GearPhase4.png";
constexpr Vec2 kLeverAt{862, 440};
constexpr Vec2 kGearSlots[P4::kGears] = {{862, 494}, {862, 544}, {862, 594}, {862, 644}};
constexpr float kGearSlotScale = 0.5f;
const char* const kWheel = "Steering_WheelPhase4.png";
constexpr Vec2 kWheelAt{522, 218};
constexpr float kWheelPulseAfter = 2, kWheelPulseHalf = 0.25f, kWheelPulseLow = 0.97f;
constexpr unsigned kWheelPulses = 1000;
const char* const kHorn = "HornPhase4.png";
constexpr int kHornTag = 403;
constexpr Vec2 kHornAt{137, 137};  // wheel-local: the hub
constexpr Vec2 kRimAboveHorn{0, 100};  // the rim straight above the hub, where a tap starts the bus
constexpr Size kRimMarkSize{50, 50};
const char* const kMarker = "hidden copy.png";
constexpr Vec2 kMarkerStart{577, 326};
constexpr Vec2 kSeatPictureAt[P4::kPassengers] = {{57, 475}, {57, 545}, {57, 619}, {57, 687}};
constexpr int kSeatPictureZ = 50;
constexpr float kSeatedScale = 0.2f;

// ---- controls ----
constexpr float kStartGate = 2, kHornGate = 2;
constexpr float kRoadRunsAfterStart = 0.2f, kRoadAnimationAfterStart = 0.3f, kFirstHurdleAfterStart = 2;
constexpr float kFirstSoundAt = 2.01f;
constexpr float kHornReadyAfter = 0.5f;
constexpr float kLeverTravel = 20;  // times POSY, compared with cab-local y
constexpr float kGearShiftTime = 0.2f;
constexpr float kRoadRestartAfterShift = 0.5f;
constexpr float kWheelLimit = 60;
constexpr float kRoadShiftPerDegree = 7.0f / 3.0f;  // times POSX
// Finger travel between two move events → degrees per step; 40 or more turns nothing.
struct SteerStep {
    int below;
    float degrees;
};
// Keep the bounds rising, because steer takes the first row whose bound is above the travel: a
// travel of 14 fails 10, passes 20 and gives 6 degrees.
constexpr SteerStep kSteerSteps[] = {{10, 3}, {20, 6}, {30, 9}, {40, 12}};

// ---- obstacles (road-local points; the road layer's origin is the window centre) ----
const char* const kHurdles[2] = {"Hurdle1Phase4.png", "Hurdle2Phase4.png"};
constexpr Vec2 kHurdleStart{-30, 44};
constexpr float kHurdleTick = 0.01f, kHurdleTickDelay = 3;
constexpr unsigned kHurdleTickRepeats = 500;
constexpr float kHurdleSpeedUp[2] = {0.1f, 0.3f};  // per tick, on top of (5, 1)
constexpr Vec2 kHurdleBaseStep{5, 1};
constexpr float kHurdleGrowth = 0.05f;
constexpr float kHurdleAvoidAngle = -20;  // the wheel must be turned further left than this
// Counted from the first moving tick of the current obstacle, whose 500 ticks of 0.01 seconds last
// about 5 seconds. After 3 seconds the old tick is still going, so the next obstacle moves at once
// on what is left of it; after 7 seconds it has run out, and the next obstacle waits the full
// start delay of 3 seconds.
constexpr float kNextHurdleAfter[2] = {3, 7};
constexpr float kHurdleAfterSecondStop = 2;
const char* const kProbe = "hidden copy.png";
constexpr Vec2 kProbeAt{156, -81};  // unscaled
constexpr float kShakeAngle = 1, kShakeStep = 0.05f;
constexpr unsigned kShakes = 2;
constexpr float kRestartAfterCrash = 4;

// ---- bus stops and passengers ----
const char* const kBusStop = "Bus_StopPhase4.png";
constexpr Vec2 kBusStopAnchor{1, 0};
constexpr Vec2 kBusStopAt{42, 40};
constexpr Vec2 kBusStopStep{6, -2};  // times (POSX, POSY), every approach and pull-away tick
constexpr float kStopTick = 0.04f, kStopTickDelay = 3;
constexpr unsigned kStopTickRepeats = 500;
constexpr float kStopGrowth = 0.035f;
constexpr float kWaveAtScale = 0.3f;  // times POSX
constexpr Vec2 kFigureAt{43, -6};    // stop-local
constexpr float kWaitingFigureScale = 0.1f;
constexpr float kBlinkEvery = 6, kBlinkFirst = 3, kLookEvery = 6, kLookFirst = 8;
const char* const kLargePicture = "characters (%d)Phase4.png";
// Over the windscreen, a design point: at 479, 525 window units it would stand above a phone's
// screen (320 or 480 points high), where no finger can tap it and the level could not end.
constexpr Vec2 kLargePictureAt{479, 525};
constexpr float kLargePulse = 1.1f, kLargePulseHalf = 0.2f;
constexpr float kBoardingOpensAfter = 2, kTapPromptAfter = 2.1f;
constexpr float kPullAwayTick = 0.04f, kPullAwayDelay = 1;
constexpr int kPullAwayTicks = 60;
constexpr float kRoadAfterBoarding = 0.3f;
const char* const kSparkle = "Complete_Phase.plist";
constexpr float kNavigateAfter = 2, kFulladAfter = 1.5f, kMapFade = 3;
const char* const kProgressKey = "Level_5_Complete";

// ---- sounds ----
const char* const kIntroSound = "let's drive the bus.mp3";
const char* const kCarefullySound = "drive it carefully .mp3";
const char* const kIdleSound = "bus idle.mp3";
const char* const kEngineSound = "bus start.mp3";
const char* const kGearSound = "P9_gear change.mp3";
const char* const kHornSound = "bus horn.mp3";
const char* const kBrakeSound = "bus break stop.mp3";
const char* const kHeyPassengerSound = "hey there is a passenger .mp3";
const char* const kPickPassengerSound = "pick the passenger .mp3";
const char* const kTapPassengerSound = "tap on the passenger.mp3";
const char* const kBoardSound = "character tap.mp3";
const char* const kEndSound = "particle 3.mp3";

// ---- the four passengers, in pick-up order ----
const P4::Passenger kPassengerTable[P4::kPassengers] = {
    {"Girl_1.json", "Girl_1.atlas", "idle_stand",
     {"stop_the_van_start_pose", "stop_the_van_Loop", "stop_the_van_Loop", "stop_the_van_end_pose"},
     "idle_stand_Normal", "idle_stand_with_iblink", "idle_stand_looking_right", "idle_stand_looking_left",
     "idle_stand", &P4::Character1_StopTheBus, &P4::Character1_EyeBlink, &P4::Character1_Random},
    {"Boy_2.json", "Boy_2.atlas", "idle_stand",
     {"stop_the_van_start_pose", "stop_the_van_loop", "stop_the_van_Loop", nullptr}, "idle_stand",
     "idle_stand_with_iblink", "idle_stand_looking_right", "idle_stand_looking_left", "idle_stand",
     &P4::Character2_StopTheBus, &P4::Character2_EyeBlink, &P4::Character2_Random},
    {"Girl_2.json", "Girl_2.atlas", "Ideal", {"Stopping_Bus", "Stopping_Bus", nullptr, nullptr}, "Ideal", "Ideal_EB",
     "Ideal_rightside", "Ideal_leftside", "Ideal", &P4::Character3_StopTheBus, &P4::Character3_EyeBlink,
     &P4::Character3_Random},
    {"boy_3.json", "boy_3.atlas", "Ideal",
     {"stop_the_van_start_pose", "stop_the_van_Loop", "stop_the_van_Loop", "stop_the_van_end_pose"}, "idle_stand",
     "idle_stand_with_iblink", "idle_stand_looking_right", "idle_stand_looking_left", "idle_stand",
     &P4::Character4_StopTheBus, &P4::Character4_EyeBlink, &P4::Character4_Random},
};

// Both the seat picture and the large picture of passenger n come from this one file name; n = 2
// gives "characters (2)Phase4.png".
std::string largePictureFile(int n) {
    char name[64];
    std::snprintf(name, sizeof name, kLargePicture, n);
    return name;
}

// Gives 1 or 2, not an array index; the hurdle tables and hurdle_ are read with hurdle_kind - 1.
int drawHurdleKind() { return static_cast<int>(engine::random().next() % 2) + 1; }

Vec2 windowCentre() {
    Size win = Director::getInstance()->getWinSize();
    return {win.width / 2, win.height / 2};
}

}  // namespace

// Passenger numbers run from 1 to 4, and others are pulled into that range: 0 reads the first
// entry and 5 the fourth. The accessors at the end of the file return nullptr instead.
const P4::Passenger& Phase_4Bus::passenger(int n) { return kPassengerTable[std::clamp(n, 1, kPassengers) - 1]; }
Vec2 Phase_4Bus::gearSlot(int gear) { return kGearSlots[std::clamp(gear, 1, kGears) - 1]; }

std::unique_ptr<Scene> Phase_4Bus::scene() { return createScene<Phase_4Bus>("Phase_4Bus"); }

bool Phase_4Bus::init() {
    if (!LevelLayer::init()) return false;
    I5_Width = 0;
    hurdle_kind = drawHurdleKind();

    buildRoad();
    buildRoadLayer();
    buildCab();
    buildPassengerPictures();

    stop_index = Character1_Done >= 1 && Character1_Done <= 3 ? Character1_Done : 0;
    restorePassengers();

    audio().playEffect(kIntroSound);
    scheduleOnce(&Phase_4Bus::firstSound, kFirstSoundAt);
    setTouchEnabled(true);
    horn_menu_->setEnabled(true);
    finishInit();

    if (auto panel = SettingPanel::create()) {
        panel->setPositionX(POSX() * kPanelX);
        panel_ = addChild(std::move(panel), kPanelZ);
    } else {
        log("Phase_4Bus: the settings panel could not be built; the level goes on without it");
    }
    if (HelpingHand::attachTo(*this, phase_4bus_hints::kHints)) markWheelRim();
    return true;
}

// ---- set-up, in the order the screen is built ----

void Phase_4Bus::buildRoad() {
    auto road = Sprite::create(isIphone ? kRoadSmall : kRoad);
    road->setPosition(designPoint(kRoadAt.x, kRoadAt.y));
    road->setScale(POSX(), POSY());
    road_ = addChild(std::move(road), kRoadZ);
}

void Phase_4Bus::buildRoadLayer() {
    auto layer = Layer::create();
    // With the layer's origin at the window centre, its children are placed relative to the middle
    // of the view, and turnWheel can shift them all by moving the layer alone.
    layer->setPosition(windowCentre());
    road_layer_ = addChild(std::move(layer), kRoadLayerZ);

    for (int k = 0; k < 2; ++k) {
        auto hurdle = Sprite::create(kHurdles[k]);
        hurdle->setPosition(designPoint(kHurdleStart.x, kHurdleStart.y));
        // A scale of 0 hides the obstacle until methodForHurdles makes it grow.
        hurdle->setScale(0);
        hurdle_[k] = road_layer_->addChild(std::move(hurdle));
    }

    auto stop = Sprite::create(kBusStop);
    stop->setAnchorPoint(kBusStopAnchor);
    stop->setPosition(designPoint(kBusStopAt.x, kBusStopAt.y));
    stop->setScale(0);
    bus_stop_ = road_layer_->addChild(std::move(stop));
    for (int n = 1; n <= kPassengers; ++n) {
        const Passenger& p = passenger(n);
        auto figure = SkeletonNode::create(p.skeleton, p.atlas);
        figure->setPosition(kFigureAt);
        // The figures are children of the stop, so they move, grow and vanish with it, and their
        // own scale only picks who is standing there. The first passenger is ready from the start;
        // the others get their size when their turn comes.
        figure->setScale(n == 1 ? kWaitingFigureScale : 0);
        figure->setTimeScale(1);
        figure->setAnimation(0, p.start, true);
        figure_[n - 1] = bus_stop_->addChild(std::move(figure));
    }

    // Only the position of this hidden sprite is used: it is the point an obstacle has to cover to
    // count as a hit.
    auto probe = Sprite::create(kProbe);
    probe->setPosition(kProbeAt);
    probe->setVisible(false);
    probe_ = road_layer_->addChild(std::move(probe));
}

void Phase_4Bus::buildCab() {
    auto cab = Sprite::create(isIphone ? kCabSmall : kCab);
    cab->setPosition(designPoint(kCabAt.x, kCabAt.y));
    cab->setScale(POSX(), POSY());
    cab_ = addChild(std::move(cab), kCabZ);

    auto seats = Sprite::create(kSeats);
    // Children of the cab are placed in its own pixels without designPoint, because the cab's
    // scale already applies to them.
    seats->setPosition(kSeatsAt);
    cab_->addChild(std::move(seats));

    auto gate = Sprite::create(kGearGate);
    gate->setPosition(kGearGateAt);
    gear_gate_ = cab_->addChild(std::move(gate));

    auto lever = Sprite::create(kLever);
    lever->setPosition(kLeverAt);
    lever_ = cab_->addChild(std::move(lever));

    // The slots are marked by hidden half-size levers that are never shown; only their
    // positions are used.
    for (int g = 1; g <= kGears; ++g) {
        auto slot = Sprite::create(kLever);
        slot->setPosition(gearSlot(g));
        slot->setScale(kGearSlotScale);
        slot->setVisible(false);
        gear_slot_[g - 1] = cab_->addChild(std::move(slot));
    }

    buildWheel();

    auto marker = Sprite::create(kMarker);
    marker->setPosition(kMarkerStart);
    marker->setVisible(false);
    // Follows the finger in cab coordinates; its bounding box, not the bare touch point, decides
    // whether the finger is on the wheel.
    finger_ = cab_->addChild(std::move(marker));

    for (int n = 1; n <= kPassengers; ++n) {
        // The seat picture is there from the start at scale 0; boarding or restorePassengers gives
        // it its size.
        auto seat = Sprite::create(largePictureFile(n));
        seat->setPosition(kSeatPictureAt[n - 1]);
        seat->setScale(0);
        seat_[n - 1] = cab_->addChild(std::move(seat), kSeatPictureZ);
    }
}

void Phase_4Bus::buildWheel() {
    auto wheel = Sprite::create(kWheel);
    wheel->setPosition(kWheelAt);
    wheel_ = cab_->addChild(std::move(wheel));
    // After two seconds the wheel starts to throb, inviting the first tap.
    wheel_->runAction(Sequence::create(
        DelayTime::create(kWheelPulseAfter),
        Repeat::create(Sequence::create(ScaleTo::create(kWheelPulseHalf, kWheelPulseLow),
                                        ScaleTo::create(kWheelPulseHalf, 1)),
                       kWheelPulses)));

    auto horn = MenuItemImage::create(kHorn, kHorn, menuCallback(this, &Phase_4Bus::menuActionPhase4));
    horn->setPosition(kHornAt);
    horn->setTag(kHornTag);
    // The raw pointer has to be taken before the move below hands ownership of the horn to the
    // menu.
    horn_ = horn.get();
    auto menu = Menu::create(std::move(horn));
    // The menu sits at the wheel's origin, so kHornAt stays wheel-local, and as a child of the
    // wheel the horn turns with it.
    menu->setPosition(0, 0);
    horn_menu_ = wheel_->addChild(std::move(menu));
}

void Phase_4Bus::buildPassengerPictures() {
    for (int n = 1; n <= kPassengers; ++n) {
        auto picture = Sprite::create(largePictureFile(n));
        picture->setPosition(designPoint(kLargePictureAt.x, kLargePictureAt.y));
        picture->setScale(0);
        large_[n - 1] = addChild(std::move(picture), kLargePictureZ);
    }
}

// Passengers already picked up on this visit (before a crash) sit in their seats again.
void Phase_4Bus::restorePassengers() {
    for (int n = 1; n <= stop_index; ++n) {
        seat_[n - 1]->setScale(kSeatedScale);
        // The first figure is built at waiting size, so without this a passenger already in a seat
        // would also stand at the next stop.
        figure_[n - 1]->setScale(0);
    }
}

// ---- sounds ----

void Phase_4Bus::firstSound() { audio().playEffect(kCarefullySound); }

// The start tap and the horn share one gate, so a honk right after starting stays silent.
void Phase_4Bus::SoundPlay4(const char* file, bool loop, float gate) {
    // A sound asked for while the gate is closed is dropped, not queued. After a sound with a gate
    // of 2, a request 1 second later is lost and one after 3 seconds plays.
    if (!sound_gate) return;
    sound_gate = false;
    audio().playEffect(file, loop);
    scheduleOnce(&Phase_4Bus::soundVariableManage4, gate);
}

void Phase_4Bus::soundVariableManage4() { sound_gate = true; }

// ---- touches ----

Vec2 Phase_4Bus::cabPoint(Vec2 window) const { return cab_->convertToNodeSpace(window); }

void Phase_4Bus::touchesBegan(const TouchSet& touches) {
    if (touches.empty()) return;
    touch_point = touchLocation(touches);
    log(" POSX --> %3.0f , POSY-->%3.0f  ", touch_point.x, touch_point.y);
    Vec2 cabTouch = cabPoint(touch_point);
    // The tap that starts the bus is used up here, so it cannot also arm the lever. Once
    // wheel_waiting is false, touches on the wheel only steer.
    if (wheel_waiting && wheel_->getBoundingBox().containsPoint(cabTouch)) {
        startTap();
        return;
    }
    // The large pictures are children of this layer, not of the cab, so their hit test needs the
    // touch in layer coordinates.
    tryBoarding(convertToNodeSpace(touch_point));
    if (!wheel_waiting && lever_->getBoundingBox().containsPoint(cabTouch)) {
        lever_armed = true;
        // The shift is measured from this point, where the finger came down, and not from the
        // lever's own position.
        lever_start = cabTouch;
    }
    finger_->setPosition(cabTouch);
}

void Phase_4Bus::touchesMoved(const TouchSet& touches) {
    if (touches.empty()) return;
    // Must be worked out before touch_point is overwritten, because steer needs both ends of this
    // finger movement.
    Vec2 previousCab = cabPoint(touch_point);
    touch_point = touchLocation(touches);
    Vec2 cabTouch = cabPoint(touch_point);

    if (lever_armed) {
        shiftLever(cabTouch);
        // The road stands still while the lever moves and picks up the new gear's speed half a
        // second after the first such move (a pending restart keeps its first time).
        if (road_running) {
            // The running loop was built with the old gear's frame time, so it has to be stopped
            // and built again for a new gear to show.
            road_->stopAllActions();
            scheduleOnce(&Phase_4Bus::roadAnimationMethod, kRoadRestartAfterShift);
        }
    }
    // The marker still stands where the previous touch left it.
    if (finger_->getBoundingBox().intersectsRect(wheel_->getBoundingBox()) && road_running)
        steer(previousCab, cabTouch);
    finger_->setPosition(cabTouch);
}

// Lifting the finger leaves an armed lever armed: the next move anywhere may still shift gear.
void Phase_4Bus::touchesEnded(const TouchSet& touches) {
    if (touches.empty()) return;
    touch_point = touchLocation(touches);
}

void Phase_4Bus::startTap() {
    wheel_waiting = false;
    wheel_->stopAllActions();
    SoundPlay4(kIdleSound, false, kStartGate);
    // road_running turns true at 0.2 seconds and the road loop is asked for at 0.3. In the other
    // order roadAnimationMethod would find the flag false and the road would stand still. Despite
    // its name, stopBusSound only sets that flag.
    scheduleOnce(&Phase_4Bus::stopBusSound, kRoadRunsAfterStart);
    unschedule(&Phase_4Bus::roadAnimationMethod);
    scheduleOnce(&Phase_4Bus::roadAnimationMethod, kRoadAnimationAfterStart);
    // The first obstacle is prepared after 2 seconds and its tick waits another 3, so it begins to
    // move about 5 seconds after the tap.
    scheduleOnce(&Phase_4Bus::methodForHurdlesCall, kFirstHurdleAfterStart);
}

void Phase_4Bus::stopBusSound() { road_running = true; }

// ---- the gear lever ----

void Phase_4Bus::shiftLever(Vec2 cabTouch) {
    // With POSY 1 the finger has to travel more than 20 cab units: down at 450, a move to 470 does
    // nothing, while 471 shifts up one gear. Dragging down the same way shifts down. Past first or
    // fourth gear nothing changes, and the lever stays armed.
    float dy = cabTouch.y - lever_start.y;
    float travel = kLeverTravel * POSY();
    int next = gear_;
    if (gear_ < kGears && dy > travel) next = gear_ + 1;
    else if (gear_ > 1 && -dy > travel) next = gear_ - 1;
    if (next == gear_) return;
    gear_ = next;
    audio().playEffect(kGearSound);
    lever_->stopAllActions();
    lever_->runAction(MoveTo::create(kGearShiftTime, {lever_->getPositionX(), gearSlot(next).y}));
    // One grab gives at most one shift; the finger must come down on the lever again for the next.
    lever_armed = false;
}

// ---- the steering wheel ----

void Phase_4Bus::steer(Vec2 previousCab, Vec2 cabTouch) {
    // The length of the movement sets how far the wheel turns, while its sideways part sets only
    // the direction, so a purely vertical movement turns nothing. The fraction is cut off before
    // the table is read: 9.9 counts as 9 and gives 3 degrees.
    int travel = static_cast<int>(previousCab.distance(cabTouch));
    float dx = cabTouch.x - previousCab.x;
    if (dx == 0) return;
    float degrees = 0;
    for (const SteerStep& s : kSteerSteps) {
        if (travel < s.below) {
            degrees = s.degrees;
            break;
        }
    }
    if (degrees == 0) return;  // too fast a flick
    // Above the hub the wheel turns the way the finger goes; below it, the other way.
    bool upperHalf = cabTouch.y >= wheel_->getPositionY();
    bool clockwise = upperHalf ? dx > 0 : dx < 0;
    // The limit is tested before the turn, so the wheel can end a little past it: at 57 degrees a
    // step of 12 is still allowed and leaves it at 69, after which only turns to the left work.
    if (clockwise && wheel_->getRotation() < kWheelLimit) turnWheel(degrees);
    else if (!clockwise && wheel_->getRotation() > -kWheelLimit) turnWheel(-degrees);
}

// A clockwise turn (positive) slides the road and everything on it to the left.
void Phase_4Bus::turnWheel(float degrees) {
    wheel_->setRotation(wheel_->getRotation() + degrees);
    // A step of 3 degrees moves the road 7 x POSX and one of 12 degrees 28 x POSX. Both positions
    // get the same shift, which keeps obstacles and stops lined up with the road.
    float shift = kRoadShiftPerDegree * degrees * POSX();
    road_->setPositionX(road_->getPositionX() - shift);
    road_layer_->setPositionX(road_layer_->getPositionX() - shift);
}

// ---- the road ----

void Phase_4Bus::roadAnimationMethod() {
    // The id is kept so that a passenger's wave, a stop or a crash can silence this very sound.
    engine_sound = audio().playEffect(kEngineSound);
    // The gear is read only here, so a gear change takes effect at the next call. gear_ must be 1
    // to 4 for the index to be valid.
    auto frames = repeatFramesForever(isIphone ? kRoadFramesSmall : kRoadFrames, kFrameTimeByGear[gear_ - 1]);
    if (road_running) road_->runAction(std::move(frames));
}

// ---- the horn ----

void Phase_4Bus::menuActionPhase4(Node* item) {
    // horn_ready limits how often the horn bounces, and the sound gate how often it is heard: a
    // second press 1 second after the first bounces the horn without a sound.
    if (!item || item->getTag() != kHornTag || !horn_ready) return;
    horn_ready = false;
    item->runAction(EaseElastic::create(
        Sequence::create(ScaleTo::create(0.2, 1), ScaleTo::create(0.1, 1.1f), ScaleTo::create(0.1, 1))));
    scheduleOnce(&Phase_4Bus::schdeularForflag403, kHornReadyAfter);
    SoundPlay4(kHornSound, false, kHornGate);
}

void Phase_4Bus::schdeularForflag403() { horn_ready = true; }

// ---- obstacles ----

void Phase_4Bus::methodForHurdlesCall() {
    // Both obstacles are reset, not just the last one used, because the draw below may pick either
    // kind again.
    for (Sprite* h : hurdle_) {
        h->stopAllActions();
        h->setPosition(designPoint(kHurdleStart.x, kHurdleStart.y));
        h->setScale(0);
    }
    hurdle_ticks = 0;
    // Lets the first tick of the new obstacle, and no later one, plan what follows it.
    hurdle_step_pending = true;
    hurdle_kind = drawHurdleKind();
    // While the previous obstacle's tick still runs, this only keeps it going: the new obstacle
    // moves at once and shares what is left of the old tick's repeats.
    schedule(&Phase_4Bus::methodForHurdles, kHurdleTick, kHurdleTickRepeats, kHurdleTickDelay);
}

void Phase_4Bus::methodForHurdles() {
    Sprite* h = hurdle_[hurdle_kind - 1];
    // Counting from 1, each tick adds a longer step than the last. With POSX and POSY 1, the tenth
    // tick moves the first kind by (6, -2) and the second by (8, -4), so the obstacle seems to
    // rush closer.
    int n = ++hurdle_ticks;
    float speedUp = kHurdleSpeedUp[hurdle_kind - 1] * static_cast<float>(n);
    h->setPosition(h->getPosition() + Vec2{(kHurdleBaseStep.x + speedUp) * POSX(), -(kHurdleBaseStep.y + speedUp) * POSY()});
    // Growth goes on while the scale is at or below this size, so the last step can take it
    // slightly above.
    float fullSize = hurdle_kind == 1 ? 1.0f : POSX();
    if (h->getScaleX() <= fullSize) {
        if (hurdle_step_pending) {
            hurdle_step_pending = false;
            takeObstacleStep();
        }
        h->setScale(h->getScaleX() + kHurdleGrowth * POSX(), h->getScaleY() + kHurdleGrowth * POSY());
    }
    // Obstacle and probe share the road layer, so steering shifts both and cannot part them; the
    // wheel's angle decides instead. While the obstacle covers the probe, -18 degrees is a crash
    // and -21 gets past. Turning right does not help.
    if (h->getBoundingBox().containsPoint(probe_->getPosition()) && wheel_->getRotation() >= kHurdleAvoidAngle)
        stopActions1();
}

// What follows the start of an obstacle: three obstacles, then the first stop; after the second
// stop one more obstacle and then the third stop.
void Phase_4Bus::takeObstacleStep() {
    float next = kNextHurdleAfter[hurdle_kind - 1];
    // sequence_step, not the passenger count, picks the next event. Steps 0 to 2 belong to the
    // first three obstacles and 5 to the one after the second stop; steps 3, 4 and 6 are handled
    // by takePullAwayStep.
    switch (sequence_step) {
        case 0:
            unschedule(&Phase_4Bus::methodForHurdlesCall);
            scheduleOnce(&Phase_4Bus::methodForHurdlesCall, next);
            sequence_step = 1;
            break;
        case 1:
            scheduleOnce(&Phase_4Bus::methodForHurdlesCall, next);
            sequence_step = 2;
            break;
        case 2:
        case 5:
            // The stop starts up the road 3 seconds after this obstacle began to move. A crash in
            // the meantime takes it off the schedule again in stopActions1.
            schedule(&Phase_4Bus::busStop, kStopTick, kStopTickRepeats, kStopTickDelay);
            ++sequence_step;
            break;
        default:
            break;
    }
}

void Phase_4Bus::stopActions1() {
    road_running = false;
    audio().playEffect(kBrakeSound);
    // Without this the next tick would find the obstacle still on the probe and count a second
    // crash.
    unschedule(&Phase_4Bus::methodForHurdles);
    unschedule(&Phase_4Bus::busStop);
    audio().stopEffect(engine_sound);
    road_->stopAllActions();
    // The four turns add up to zero, so the cab ends at the angle it had. One round takes 4 x 0.05
    // = 0.2 seconds and the shake 0.4 in all.
    auto shake = Sequence::create(RotateBy::create(kShakeStep, kShakeAngle), RotateBy::create(kShakeStep, 0),
                                  RotateBy::create(kShakeStep, -kShakeAngle), RotateBy::create(kShakeStep, 0));
    cab_->runAction(Repeat::create(std::move(shake), kShakes));
    scheduleOnce(&Phase_4Bus::schdeularForSceneChange, kRestartAfterCrash);
}

// The passengers picked up so far stay in Character1_Done, so the new scene seats them again.
void Phase_4Bus::schdeularForSceneChange() { Director::getInstance()->replaceScene(Phase_4Bus::scene()); }

// ---- the bus stop comes up the road ----

void Phase_4Bus::busStop() {
    // The stop is moved before its size is tested, so the tick that pulls the bus in still takes
    // its step.
    bus_stop_->setPosition(bus_stop_->getPosition() + Vec2{kBusStopStep.x * POSX(), kBusStopStep.y * POSY()});
    if (bus_stop_->getScaleX() >= POSX()) {
        audio().playEffect(kBrakeSound);
        stopActions();
        return;
    }
    // waved_ limits the wave to once per stop, and tryBoarding clears it for the next. stop_index
    // still counts the earlier passengers at this point, so the one waiting is stop_index + 1.
    if (bus_stop_->getScaleX() >= kWaveAtScale * POSX() && !waved_) {
        (this->*passenger(stop_index + 1).stopTheBus)();
        waved_ = true;
    }
    bus_stop_->setScale(bus_stop_->getScaleX() + kStopGrowth * POSX(), bus_stop_->getScaleY() + kStopGrowth * POSY());
}

void Phase_4Bus::Character1_StopTheBus() { stopTheBus(1); }
void Phase_4Bus::Character2_StopTheBus() { stopTheBus(2); }
void Phase_4Bus::Character3_StopTheBus() { stopTheBus(3); }
void Phase_4Bus::Character4_StopTheBus() { stopTheBus(4); }
void Phase_4Bus::Character1_EyeBlink() { eyeBlink(1); }
void Phase_4Bus::Character2_EyeBlink() { eyeBlink(2); }
void Phase_4Bus::Character3_EyeBlink() { eyeBlink(3); }
void Phase_4Bus::Character4_EyeBlink() { eyeBlink(4); }
void Phase_4Bus::Character1_Random() { lookAside(1); }
void Phase_4Bus::Character2_Random() { lookAside(2); }
void Phase_4Bus::Character3_Random() { lookAside(3); }
void Phase_4Bus::Character4_Random() { lookAside(4); }

// The waiting passenger waves the bus down, then blinks and looks about while waiting.
void Phase_4Bus::stopTheBus(int n) {
    audio().stopEffect(engine_sound);
    SkeletonNode* figure = figure_[n - 1];
    // On an unbroken drive the pull-away has already given the next figure its size. After a
    // restart it is still at the 0 it was built with, so it has to be set here as well.
    if (n == 2 || n == 4) figure->setScale(kWaitingFigureScale);
    if (n == 3) {
        figure->setVisible(true);
        figure->setScale(kWaitingFigureScale);
    }
    const Passenger& p = passenger(n);
    // The clips are queued on one track and play in turn, ending in a loop. Empty slots are
    // skipped: the third passenger has two waving clips, the second three.
    for (const char* wave : p.waving)
        if (wave) figure->addAnimation(1, wave, false);
    figure->addAnimation(1, p.afterWaving, true);
    // Neither timer is stopped when the passenger boards, which is why a boarded figure is scaled
    // to 0 and not removed: the callbacks still use it.
    schedule(p.eyeBlink, kBlinkEvery, kRepeatForever, kBlinkFirst);
    schedule(p.lookAside, kLookEvery, kRepeatForever, kLookFirst);
}

void Phase_4Bus::eyeBlink(int n) {
    const Passenger& p = passenger(n);
    SkeletonNode* figure = figure_[n - 1];
    // Drops whatever is on the track, so the blink does not queue behind the looping idle clip.
    // lookAside clears nothing and only adds to the queue.
    figure->clearTracks();
    figure->addAnimation(1, p.blink, false);
    figure->addAnimation(1, p.idle, true);
}

void Phase_4Bus::lookAside(int n) {
    const Passenger& p = passenger(n);
    SkeletonNode* figure = figure_[n - 1];
    bool right = engine::random().next() % 2 == 1;
    figure->addAnimation(1, right ? p.lookRight : p.lookLeft, false);
    figure->addAnimation(1, p.idle, true);
}

// ---- pulled in: the passenger waits to be tapped ----

void Phase_4Bus::stopActions() {
    // Zero-based number of the passenger being picked up, held at 3 so that it stays inside the
    // picture array.
    int i = std::min(stop_index, kPassengers - 1);
    road_running = false;
    boarding_open = false;
    scheduleOnce(&Phase_4Bus::schdeularForFlagWait, kBoardingOpensAfter);
    unschedule(&Phase_4Bus::busStop);
    unschedule(&Phase_4Bus::methodForHurdles);
    audio().stopEffect(engine_sound);
    road_layer_->stopAllActions();
    for (Sprite* h : hurdle_) h->stopAllActions();
    road_->stopAllActions();

    // The first and third stops say "hey there is a passenger", the second and fourth "pick the
    // passenger".
    audio().playEffect(i % 2 == 0 ? kHeyPassengerSound : kPickPassengerSound);
    if (engine::random().next() % 2 == 1) scheduleOnce(&Phase_4Bus::tapOnPassanger, kTapPromptAfter);

    Sprite* picture = large_[i];
    picture->setVisible(true);
    if (i == 0) picture->setScale(POSX(), POSY());
    else picture->setScale(1);
    // The pulse runs between POSX and 1.1 x POSX and does not drop below the size tryBoarding asks
    // for.
    picture->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(kLargePulseHalf, kLargePulse * POSX(), kLargePulse * POSY()),
                         ScaleTo::create(kLargePulseHalf, POSX(), POSY()))));

    // From here stop_index names the passenger at this stop, which tryBoarding relies on. The
    // passenger counts as picked up on arrival, before the tap, so a crash later in the drive does
    // not bring this stop back.
    stop_index = i + 1;
    Character1_Done = i + 1;
}

void Phase_4Bus::schdeularForFlagWait() { boarding_open = true; }

void Phase_4Bus::tapOnPassanger() { audio().playEffect(kTapPassengerSound); }

bool Phase_4Bus::tryBoarding(Vec2 layerTouch) {
    for (int n = 1; n <= kPassengers; ++n) {
        Sprite* picture = large_[n - 1];
        if (!picture->getBoundingBox().containsPoint(layerTouch) || n != stop_index) continue;
        // A picture at scale 0 is not on show, and a tap in the first two seconds after pulling in
        // is ignored.
        if (picture->getScaleX() < POSX() || !boarding_open) continue;

        // The lever drops back to the first slot, though the gear (the road's speed) stays.
        lever_->setPosition(lever_->getPositionX(), gearSlot(1).y);
        // Set before the road is scheduled again below, because roadAnimationMethod starts the
        // loop only while this is true; theEnd turns it off again for the last passenger.
        road_running = true;
        if (n == kPassengers) {
            theEnd();
            return true;
        }
        waved_ = false;
        audio().playEffect(kBoardSound);
        seat_[n - 1]->setScale(kSeatedScale);
        picture->stopAllActions();
        picture->setScale(0);
        figure_[n - 1]->setScale(0);
        schedule(&Phase_4Bus::methodForImgBusStopMove, kPullAwayTick, kRepeatForever, kPullAwayDelay);
        scheduleOnce(&Phase_4Bus::roadAnimationMethod, kRoadAfterBoarding);
        return true;
    }
    return false;
}

// ---- pulling away: the stop slides off, then the next part of the drive ----

void Phase_4Bus::methodForImgBusStopMove() {
    ++pull_away_count;
    // After 60 ticks the stop goes back to its starting point at scale 0, ready to grow again. The
    // limit of 3 keeps figure_[stop_index] inside the array of four.
    if (pull_away_count == kPullAwayTicks && stop_index <= 3) {
        unschedule(&Phase_4Bus::methodForImgBusStopMove);
        bus_stop_->setPosition(designPoint(kBusStopAt.x, kBusStopAt.y));
        bus_stop_->setScale(0);
        pull_away_count = 0;
        // stop_index is the one-based number of the passenger who just boarded, so as an index it
        // points at the next: after the first boarding, figure_[1] is the second passenger.
        figure_[stop_index]->setScale(kWaitingFigureScale);
        takePullAwayStep();
    }
    // The reset stop takes this tick's step too, so the next approach starts one step along.
    bus_stop_->setPosition(bus_stop_->getPosition() + Vec2{kBusStopStep.x * POSX(), kBusStopStep.y * POSY()});
}

void Phase_4Bus::takePullAwayStep() {
    switch (sequence_step) {
        // After the first and third stops the next stop follows directly, with no obstacle
        // between.
        case 3:
        case 6:
            unschedule(&Phase_4Bus::methodForHurdles);
            schedule(&Phase_4Bus::busStop, kStopTick, kStopTickRepeats, kStopTickDelay);
            ++sequence_step;
            break;
        case 4:
            // With the old tick off the schedule, the new obstacle gets its full start delay: 2
            // seconds here plus 3 of delay, so it moves about 5 seconds later.
            unschedule(&Phase_4Bus::methodForHurdles);
            scheduleOnce(&Phase_4Bus::methodForHurdlesCall, kHurdleAfterSecondStop);
            sequence_step = 5;
            break;
        default:
            break;
    }
}

// ---- the fourth passenger: the end of the level ----

void Phase_4Bus::theEnd() {
    // Must come before the closing sound is played further down, which it would otherwise cut off.
    audio().stopAllEffects();
    unschedule(&Phase_4Bus::tapOnPassanger);
    road_->stopAllActions();
    road_running = false;
    seat_[kPassengers - 1]->setScale(kSeatedScale);
    large_[kPassengers - 1]->stopAllActions();
    large_[kPassengers - 1]->setScale(0);
    figure_[kPassengers - 1]->setScale(0);
    markLevelWon();
    audio().playEffect(kEndSound);
    auto sparkle = ParticleSystemNode::create(kSparkle);
    sparkle->setScale(POSX(), POSY());
    sparkle->setPosition(windowCentre());
    sparkle_ = addChild(std::move(sparkle), kSparkleZ);
    // With touches and the horn off, nothing can board, shift or honk during the 2 seconds before
    // navigate.
    setTouchEnabled(false);
    horn_menu_->setEnabled(false);
    scheduleOnce(&Phase_4Bus::navigate, kNavigateAfter);
}

void Phase_4Bus::navigate() {
    scheduleOnce(&Phase_4Bus::Fullad, kFulladAfter);
    if (panel_) panel_->setVisible(false);
    // Written here, just before leaving for the map, and not at the moment of the win in theEnd.
    writeProgressFlag(kProgressKey);
    returnToMap(Transition::fade(kMapFade));
}

// ---- looking at the level ----

Sprite* Phase_4Bus::obstacle(int kind) const { return kind >= 1 && kind <= 2 ? hurdle_[kind - 1] : nullptr; }
SkeletonNode* Phase_4Bus::stopFigure(int n) const { return n >= 1 && n <= kPassengers ? figure_[n - 1] : nullptr; }
Sprite* Phase_4Bus::largePicture(int n) const { return n >= 1 && n <= kPassengers ? large_[n - 1] : nullptr; }
Sprite* Phase_4Bus::seatPicture(int n) const { return n >= 1 && n <= kPassengers ? seat_[n - 1] : nullptr; }
Sprite* Phase_4Bus::gearSlotPicture(int g) const { return g >= 1 && g <= kGears ? gear_slot_[g - 1] : nullptr; }

// ---- the helping hand ----

// The horn fills the wheel's hub, so the hand must point at the rim above it: an empty node
// there, built only with the helper on (so the scene stays what it was without it).
void Phase_4Bus::markWheelRim() {
    auto mark = Node::create();
    mark->setContentSize(kRimMarkSize);
    mark->setAnchorPoint({0.5f, 0.5f});
    mark->setPosition(kHornAt + kRimAboveHorn);
    wheel_rim_ = wheel_->addChild(std::move(mark));
}

// The wheel at the start; at a stop, its passenger once boarding opens. The drive itself, the
// pull-in before boarding opens and the end are forced waits.
int Phase_4Bus::waitingStep() const {
    if (!isTouchEnabled()) return 0;
    if (wheel_waiting) return phase_4bus_hints::kStartTheBus;
    if (road_running || !boarding_open || stop_index < 1 || stop_index > kPassengers) return 0;
    const Sprite* picture = large_[stop_index - 1];
    return picture->isVisible() && picture->getScaleX() >= POSX() ? stop_index : 0;
}

Node* Phase_4Bus::hintedNode(HintThing thing) const {
    switch (thing.kind) {
        case phase_4bus_hints::kWheel: return wheel_rim_ ? wheel_rim_ : static_cast<Node*>(wheel_);
        case phase_4bus_hints::kPassenger: return largePicture(thing.number);
        default: return nullptr;
    }
}

// Before the start, anywhere on the wheel starts the bus; after it, a touch on the lever arms it.
bool Phase_4Bus::answersTouchAt(Vec2 windowPoint) const {
    const Vec2 cabTouch = cabPoint(windowPoint);
    if (wheel_waiting) return wheel_->getBoundingBox().containsPoint(cabTouch);
    return lever_->getBoundingBox().containsPoint(cabTouch);
}
