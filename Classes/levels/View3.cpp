#include "Classes/levels/View3.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "Classes/shell/DesignSpace.h"
#include "Classes/shell/GameState.h"
#include "Classes/shell/ScreenProfile.h"
#include "Classes/screens/SettingPanel.h"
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

using namespace engine;

using V3 = View3;

namespace {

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
const char* const kIdleAnimations[3] = {"idel eyeblink", "idel", "happy_bus_runtime"};
const char* const kSadAnimation = "sad_bus_stoptime";
constexpr float kIdleStep = 1.8f;
constexpr float kIdleStart = 1.5f;
constexpr Vec2 kStandingStart{-1400, 220};  // far off the route until the drop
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
constexpr uint8_t kOpacityAtStop = 150, kOpacityAfterDrop = 250;

// ---- driving (design units and seconds) ----
constexpr float kDriveStep = 0.1f, kDriveStepBy = 30;  // 300 units a second
constexpr float kBoostStep = 0.5f, kBoostStepBy = 20;  // 40 more a second per boost
constexpr float kWheelTurn = 0.5f;                     // a full turn
constexpr float kBounceHalf = 0.2f, kBounceHigh = 1.04f, kBounceLow = 0.99f;
constexpr float kPedalDebounce = 1.0f;
constexpr float kBoostRearm = 0.5f, kBoostRearmLong = 1.0f;
constexpr float kStopCheckEvery = 0.1f;
constexpr float kSadAfter = 10;
constexpr float kStartingSoundAt = 2;
const char* const kEngineSound = "bus start.mp3";
const char* const kStartingSound = "it's time to drop the passengers.mp3";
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
constexpr float kTileOverlap = 10;  // window units
constexpr float kBackgroundY = 384;
// The landscape must reach past the end of the road by a screen's width, wherever the bus
// stops after driving off.
constexpr float kSceneryEnd = V3::kRoadEnd + 1024 + 400;

const char* const kTree1Picture = "VIew3_Tree1.png";
constexpr Vec2 kTree1At[V3::kTree1] = {{375, 400}, {1550, 400}, {3200, 400}, {5700, 400}, {7200, 400}};
const char* const kTree2Picture = "VIew3_Tree2.png";
constexpr Vec2 kTree2At[V3::kTree2] = {{90, 402}, {500, 402}, {2500, 402}, {4000, 402}, {4900, 402}, {7300, 402}};
constexpr float kSway = 2, kTree1FirstHalf = 2, kTreeHalf = 1.8f;
constexpr float kWiggle = 3, kWiggleStep = 0.3f, kTreeRearm = 1;

const char* const kSunPicture = "VIew3Sun.png";
constexpr Vec2 kSunAt{143, 560};
constexpr int kSunTappable = 1, kSunBusy = 0;
constexpr float kSunSway = 10, kSunSwayHalf = 0.7f;
constexpr float kSunPulse = 1.1f, kSunPulseHalf = 0.3f, kSunRearm = 0.7f;

const char* const kTowerPicture = "VIew3Tower.png";
constexpr Vec2 kTowerAt{852, 400};

struct Drift {
    Vec2 from, to;
    float over;
};
const char* const kCloudPicture = "VIew3Cloud.png";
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
const Drift kParachuteTable[2] = {{{4600, 800}, {4700, 400}, 60}, {{11000, 800}, {11100, 400}, 60}};
constexpr float kParachuteSwing = 30, kParachuteSwingHalf = 1.5f;

const char* const kBigWheelPicture = "View3_Part1.png";
constexpr Vec2 kBigWheelAt{10714, 540};
constexpr float kBigWheelTurn = 10;
const char* const kCabinPicture = "View3_Part%d.png";  // 2 to 5
constexpr Vec2 kCabinAt[4] = {{64, 150}, {150, 76}, {66, 1}, {-12, 75}};

// ---- the passing cars (children of the scene layer) ----
struct Car {
    const char* body;
    Drift drive;
    const char* tyre;
    Vec2 wheels[2];  // car-local
    bool flipped;
    const char* shadow;  // null: none
    Vec2 shadowAt;
};
const Car kCarTable[V3::kCars] = {
    {"VIew3_Car-1-body.png", {{-5587, 85}, {4000, 85}, 20}, "VIew3_Car-1-tyre.png", {{65, 56}, {250, 56}}, true,
     "VIew3_Car1-Shadow.png", {175, 73}},
    {"VIew3_Car2-body.png", {{13000, 85}, {-1000, 85}, 30}, "VIew3_Car2-tyre.png", {{47, 34}, {204, 34}}, false,
     nullptr, {}},
    {"VIew3_Car3-body.png", {{20000, 85}, {-1000, 85}, 50}, "VIew3_Car3-tyre.png", {{39, 34}, {201, 34}}, false,
     nullptr, {}},
};

std::string numbered(const char* pattern, int n) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, pattern, n);
    return buffer;
}


std::unique_ptr<Action> spinForever(float turnTime, float degrees) {
    return RepeatForever::create(RotateBy::create(turnTime, degrees));
}

std::unique_ptr<Action> swingForever(float halfTime, float angle) {
    return RepeatForever::create(Sequence::create(RotateTo::create(halfTime, angle), RotateTo::create(halfTime, -angle)));
}

}  // namespace

const V3::Destination& View3::destination(int k) { return kDestinationTable[std::clamp(k, 1, kDestinations) - 1]; }
const V3::Passenger& View3::passenger(int p) { return kPassengerTable[std::clamp(p, 1, kPassengers) - 1]; }

std::unique_ptr<Scene> View3::scene() { return createScene<View3>("View3"); }

View3::~View3() {
    // The global outlives the scene; it must not point at a destroyed panel.
    if (setting == panel_) setting = nullptr;
}

bool View3::init() {
    if (!LevelLayer::init()) return false;
    setTouchEnabled(true);

    destination_.fill(0);
    stop_handled.fill(false);
    waiting_at_stop = false;
    drive_input = false;
    pressed_watch = pressed_pedal = false;
    pedal_ready = boost_ready = true;
    engine_sound = 0;
    dropped_count = 0;
    end_started = false;
    tree_busy = false;

    route_ = addChild(Layer::create(), kRouteZ);
    route_->setPosition(0, 0);

    buildBackground();
    buildTree1();
    buildSun();
    buildTree2();
    buildTower();
    buildClouds();
    buildPlanes();
    buildParachutists();
    buildBoards();
    buildBigWheel();
    buildPlates();
    buildStandingPassengers();
    buildBus();
    buildSeatedPassengers();
    buildAccelerator();
    buildCars();
    assignDestinations();

    schedule(&View3::stop_automatic, kStopCheckEvery);
    for (int p = 1; p <= kPassengers; ++p) scheduleOnce(passenger(p).idle, kIdleStart);
    scheduleOnce(&View3::rand_animation5, kIdleStart);
    scheduleOnce(&View3::starting_sound, kStartingSoundAt);

    buildSettingPanel();
    finishInit();
    return true;
}

// ---- set-up ----

// Nine tiles side by side, each overlapping the one before by 10 window units. The landscape
// has to reach past the end of the road: a full-screen tile spans only about nine thousand
// units, so more of the same tiles follow until it does.
void View3::buildBackground() {
    const bool tall = isIphone5;
    const float y = POSY() * kBackgroundY;
    float x = -static_cast<float>(I5_Height);
    float width = 0;
    for (int i = 0; i < kMaxBackgroundTiles; ++i) {
        auto tile = Sprite::create(tall ? kTallBackground : kBackground);
        if (!tall) tile->setScale(POSX(), POSY());
        if (i > 0) x += width - kTileOverlap;
        tile->setPosition(x, y);
        width = tile->getBoundingBox().size.width;
        tiles_.push_back(route_->addChild(std::move(tile), 0));
        const bool covered = x + width / 2 >= POSX() * kSceneryEnd;
        // A missing picture (logged by the cache) covers nothing: nine tiles, as planned.
        if (i + 1 >= kBackgroundTiles && (covered || width <= kTileOverlap)) break;
    }
}

void View3::sway(Sprite* tree, float halfPeriod) { tree->runAction(swingForever(halfPeriod, kSway)); }

// A tree standing on the road's edge, swaying for ever.
Sprite* View3::plantTree(const char* picture, Vec2 design, float halfPeriod) {
    auto tree = Sprite::create(picture);
    tree->setScale(POSX(), POSY());
    tree->setAnchorPoint({0.5f, 0});
    tree->setPosition(designPoint(design));
    Sprite* planted = route_->addChild(std::move(tree), 0);
    sway(planted, halfPeriod);
    return planted;
}

void View3::buildTree1() {
    for (int i = 0; i < kTree1; ++i) tree1_[i] = plantTree(kTree1Picture, kTree1At[i], kTree1FirstHalf);
}

void View3::buildSun() {
    auto sun = Sprite::create(kSunPicture);
    sun->setPosition(designPoint(kSunAt));
    sun->setScale(POSMEAN());
    sun_ = route_->addChild(std::move(sun), 0, kSunTappable);
    sun_->runAction(swingForever(kSunSwayHalf, kSunSway));
}

void View3::buildTree2() {
    for (int i = 0; i < kTree2; ++i) tree2_[i] = plantTree(kTree2Picture, kTree2At[i], kTreeHalf);
}

void View3::buildTower() {
    auto tower = Sprite::create(kTowerPicture);
    tower->setPosition(designPoint(kTowerAt));
    tower->setScale(POSX(), POSY());
    route_->addChild(std::move(tower), 0);
}

void View3::buildClouds() {
    for (int i = 0; i < kClouds; ++i) {
        const Drift& c = kCloudTable[i];
        auto cloud = Sprite::create(kCloudPicture);
        cloud->setScale(POSX(), POSY());
        cloud->setPosition(designPoint(c.from));
        cloud_[i] = route_->addChild(std::move(cloud), 0);
        cloud_[i]->runAction(MoveTo::create(c.over, designPoint(c.to)));
    }
}

void View3::buildPlanes() {
    for (const Drift& d : kPlaneTable) {
        auto plane = Sprite::create(kPlanePicture);
        plane->setScale(POSX(), POSY());
        plane->setFlippedX(true);
        plane->setRotation(kPlaneTilt);
        plane->setPosition(designPoint(d.from));
        route_->addChild(std::move(plane), 0)->runAction(MoveTo::create(d.over, designPoint(d.to)));
    }
}

void View3::buildParachutists() {
    for (const Drift& d : kParachuteTable) {
        auto chute = Sprite::create(kParachutePicture);
        chute->setScale(POSX(), POSY());
        chute->setPosition(designPoint(d.from));
        Sprite* placed = route_->addChild(std::move(chute), 0);
        placed->runAction(MoveTo::create(d.over, designPoint(d.to)));
        placed->runAction(swingForever(kParachuteSwingHalf, kParachuteSwing));
    }
}

// Boards and plates are plain pictures: they take no touches.
void View3::buildBoards() {
    for (int k = 1; k <= kDestinations; ++k) {
        auto board = Sprite::create(numbered(kBoardPicture, k));
        board->setScale(POSMEAN());
        board->setPosition(designPoint(destination(k).board));
        board_[k - 1] = route_->addChild(std::move(board), 0);
    }
}

void View3::buildBigWheel() {
    auto wheel = Sprite::create(kBigWheelPicture);
    wheel->setPosition(designPoint(kBigWheelAt));
    wheel->setScale(POSX(), POSY());
    big_wheel_ = route_->addChild(std::move(wheel), 0);
    big_wheel_->runAction(spinForever(kBigWheelTurn, 360));
    // The cabins turn back as fast as the wheel turns, so they hang upright.
    for (int i = 0; i < 4; ++i) {
        auto cabin = Sprite::create(numbered(kCabinPicture, i + 2));
        cabin->setPosition(kCabinAt[i]);
        big_wheel_->addChild(std::move(cabin), 0)->runAction(spinForever(kBigWheelTurn, -360));
    }
}

void View3::buildPlates() {
    for (int k = 1; k <= kDestinations; ++k) {
        auto plate = Sprite::create(numbered(kPlatePicture, k));
        plate->setScale(POSX(), POSY());
        plate->setPosition(designPoint(destination(k).plate));
        plate_[k - 1] = route_->addChild(std::move(plate), 0);
    }
}

void View3::buildStandingPassengers() {
    for (int p = 1; p <= kPassengers; ++p) {
        const Passenger& def = passenger(p);
        auto figure = SkeletonNode::create(def.standingJson, def.standingAtlas, 1);
        figure->setScale(def.standingScale * POSMEAN());
        figure->setTimeScale(def.standingTimeScale);
        figure->setAnimation(0, def.standingAnimation, true);
        figure->setPosition(designPoint(kStandingStart));
        standing_[p - 1] = route_->addChild(std::move(figure), 0);
    }
}

void View3::buildBus() {
    auto bus = Sprite::create(kBusPicture);
    bus->setScale(POSX(), POSY());
    bus->setAnchorPoint({0.5f, 0});
    bus->setPosition(designPoint(kBusAt));
    bus_ = addChild(std::move(bus), kBusZ);
    const Size size = bus_->getContentSize();
    const Vec2 centre{size.width / 2, size.height / 2};

    auto part = [this](const char* file, Vec2 where, int z) {
        auto s = Sprite::create(file);
        s->setPosition(where);
        return bus_->addChild(std::move(s), z);
    };
    part(kBusOverlay, centre, 1);
    part(kBusBack, centre, -1);
    part(kBusShadow, kShadowAt, -1);
    front_wheel_ = part(kTyre, kFrontWheelAt, 1);
    rear_wheel_ = part(kTyre, kRearWheelAt, 1);
    for (Vec2 arch : kWheelArchAt) part(kWheelArch, arch, 0);
}

void View3::buildSeatedPassengers() {
    auto seat = [this](const char* json, const char* atlas, Vec2 where, float scale) {
        auto figure = SkeletonNode::create(json, atlas, 1);
        figure->setScale(scale);
        figure->setTimeScale(kSeatedTimeScale);
        figure->setAnimation(0, kSeatedAnimation, true);
        figure->setPosition(where);
        return bus_->addChild(std::move(figure), 0, 1);
    };
    for (int p = 1; p <= kPassengers; ++p) {
        const Passenger& def = passenger(p);
        seated_[p - 1] = seat(def.seatedJson, def.seatedAtlas, def.seat, def.seatScale);
    }
    driver_ = seat(kDriverJson, kDriverAtlas, kDriverSeat, kDriverScale);

    for (int p = 1; p <= kPassengers; ++p) {
        auto bubble = Sprite::create(kEmptyBubble);
        bubble->setScale(kBubbleScale);
        bubble->setPosition(passenger(p).bubble);
        bubble_[p - 1] = bus_->addChild(std::move(bubble), kBubbleZ);
    }
    // Each pane fills its passenger's window once the seat is empty.
    for (int p = 1; p <= kPassengers; ++p) {
        auto pane = Sprite::create(kPanePicture);
        pane->setScale(kPaneScale);
        pane->setPosition(passenger(p).pane);
        pane->setVisible(false);
        pane_[p - 1] = bus_->addChild(std::move(pane), kPaneZ);
    }
}

void View3::buildAccelerator() {
    auto pedal = Sprite::create(kAcceleratorPicture);
    pedal->setScale(POSX(), POSY());
    pedal->setAnchorPoint({0.5f, 0});
    pedal->setPosition(designPoint(kAcceleratorAt));
    accelerator_ = addChild(std::move(pedal), kAcceleratorZ, kPedalOn);
}

// The cars belong to the scene layer, so they cross the screen whether or not the bus drives.
void View3::buildCars() {
    for (int i = 0; i < kCars; ++i) {
        const Car& def = kCarTable[i];
        auto body = Sprite::create(def.body);
        body->setScale(POSX(), POSY());
        body->setPosition(designPoint(def.drive.from));
        Sprite* car = addChild(std::move(body), kCarZ);
        for (Vec2 w : def.wheels) {
            auto tyre = Sprite::create(def.tyre);
            tyre->setPosition(w);
            car->addChild(std::move(tyre), 0)->runAction(spinForever(kWheelTurn, 360));
        }
        if (def.shadow) {
            auto shadow = Sprite::create(def.shadow);
            shadow->setPosition(def.shadowAt);
            car->addChild(std::move(shadow), -1);
        }
        if (def.flipped) car->runAction(FlipX::create(true));
        car->runAction(MoveTo::create(def.drive.over, designPoint(def.drive.to)));
        car_[i] = car;
    }
}

// Four distinct numbers 1–10, drawn until each differs from those already stored.
void View3::assignDestinations() {
    destination_.fill(0);
    for (int stored = 0; stored < kPassengers; ++stored) {
        int r;
        do {
            r = static_cast<int>(engine::random().next() % kDestinations) + 1;
        } while (std::find(destination_.begin(), destination_.end(), r) != destination_.end());
        *std::find(destination_.begin(), destination_.end(), 0) = r;
    }
    for (int p = 1; p <= kPassengers; ++p) bubble_[p - 1]->setTexture(numbered(kNumberBubble, destination_[p - 1]));
}

void View3::buildSettingPanel() {
    if (auto panel = SettingPanel::create()) {
        panel->setPositionX(POSX() * kPanelX);
        panel_ = addChild(std::move(panel), kPanelZ);
        setting = panel_;
    } else {
        log("View3: the settings panel could not be built; the level goes on without it");
    }
}

void View3::starting_sound() { audio().playEffect(kStartingSound); }

// ---- touches ----

void View3::touchesBegan(const TouchSet& touches) {
    if (touches.empty()) return;
    const Vec2 t = touchLocation(touches);
    log(" POSX --> %3.0f , POSY-->%3.0f  ", t.x, t.y);
    // The trees and the sun answer first and never end the handling.
    const Vec2 inRoute = route_->convertToNodeSpace(t);
    tapTree(inRoute);
    tapSun(inRoute);
    if (accelerator_->getBoundingBox().containsPoint(convertToNodeSpace(t)) && press()) return;
    tapPassenger(bus_->convertToNodeSpace(t));
}

void View3::touchesMoved(const TouchSet& touches) {
    if (touches.empty() || !drive_input) return;
    boost(convertToNodeSpace(touchLocation(touches)));
}

void View3::touchesEnded(const TouchSet& touches) {
    if (touches.empty()) return;
    release(convertToNodeSpace(touchLocation(touches)));
}

// ---- driving ----

bool View3::roadLeft() const { return route_->getPositionX() >= -POSX() * kRoadEnd; }

void View3::startWheels() {
    front_wheel_->runAction(spinForever(kWheelTurn, 360));
    rear_wheel_->runAction(spinForever(kWheelTurn, 360));
}

void View3::startBounce() {
    bus_->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(kBounceHalf, POSX(), kBounceHigh * POSY()),
                                                           ScaleTo::create(kBounceHalf, POSX(), kBounceLow * POSY()))));
}

void View3::stopEngineSound() {
    if (engine_sound != 0) audio().stopEffect(engine_sound);
    engine_sound = 0;
}

void View3::stopAllMotion() {
    route_->stopAllActions();
    front_wheel_->stopAllActions();
    rear_wheel_->stopAllActions();
    bus_->stopAllActions();
}

// A press is taken only while the pedal is enabled, not debouncing and the bus is not waiting.
bool View3::press() {
    if (accelerator_->getTag() != kPedalOn || !pedal_ready || waiting_at_stop) return false;
    pedal_ready = false;
    scheduleOnce(&View3::acc_tap, kPedalDebounce);
    pressed_watch = pressed_pedal = true;
    accelerator_->runAction(ScaleTo::create(kPressTime, kPressedScale * POSX(), kPressedScale * POSY()));
    if (roadLeft()) {
        unschedule(&View3::animation_busStop);
        route_->stopAllActions();
        for (int p = 1; p <= kPassengers; ++p) (this->*passenger(p).idle)();
        engine_sound = audio().playEffect(kEngineSound, true);
        startWheels();
        startBounce();
        route_->runAction(RepeatForever::create(MoveBy::create(kDriveStep, {-kDriveStepBy * POSX(), 0})));
    } else {
        stopEngineSound();
        stopAllMotion();
    }
    return true;
}

// A finger moving on the pedal adds speed, at most one boost every half second (the long re-arm
// request finds the short one pending and changes nothing); sliding off the pedal halts.
void View3::boost(Vec2 inLayer) {
    if (accelerator_->getBoundingBox().containsPoint(inLayer) && accelerator_->getTag() == kPedalOn && pressed_pedal &&
        !waiting_at_stop) {
        scheduleOnce(&View3::speedmanage, kBoostRearm);
        if (!roadLeft()) {
            stopEngineSound();
            stopAllMotion();
        } else if (boost_ready) {
            boost_ready = false;
            scheduleOnce(&View3::speedmanage, kBoostRearmLong);
            route_->runAction(RepeatForever::create(MoveBy::create(kBoostStep, {-kBoostStepBy * POSX(), 0})));
            startWheels();
            startBounce();
        }
        return;
    }
    if (pressed_watch) {
        stopEngineSound();
        pressed_watch = pressed_pedal = false;
        drive_input = true;
        fun_backGround_Stop();
    }
}

void View3::release(Vec2 inLayer) {
    if (accelerator_->getBoundingBox().containsPoint(inLayer) && pressed_pedal) {
        stopEngineSound();
        accelerator_->runAction(ScaleTo::create(kReleaseTime, POSX(), POSY()));
        pressed_watch = pressed_pedal = false;
        accelerator_->setTag(kPedalOn);
        drive_input = true;
        fun_backGround_Stop();
        return;
    }
    if (pressed_watch) {
        stopEngineSound();
        pressed_watch = pressed_pedal = false;
        drive_input = true;
        fun_backGround_Stop();
    }
}

void View3::acc_tap() { pedal_ready = true; }
void View3::speedmanage() { boost_ready = true; }

void View3::fun_backGround_Stop() {
    stopAllMotion();
    stopEngineSound();
    scheduleOnce(&View3::animation_busStop, kSadAfter);
}

// Ten seconds standing still make the passengers sad (the driver keeps smiling).
void View3::animation_busStop() {
    for (SkeletonNode* figure : seated_) {
        figure->stopAllActions();
        figure->clearTracks();
        figure->addAnimation(1, kSadAnimation, true, 0);
    }
}

// ---- the stop check ----

void View3::stop_automatic() {
    if (dropped_count >= kPassengers) {
        if (!end_started) {
            stopCheckEndBranch();
            end_started = true;
        }
        return;
    }
    for (int k = 1; k <= kDestinations; ++k) {
        auto it = std::find(destination_.begin(), destination_.end(), k);
        if (it == destination_.end() || stop_handled[k - 1]) continue;
        if (route_->getPositionX() > -POSX() * destination(k).threshold) continue;
        // A passenger tapped off in the instant between reaching the threshold and this check
        // has nobody left to wait for: the bus drives on.
        if (seated_[it - destination_.begin()]->getTag() == 0) {
            stop_handled[k - 1] = true;
            continue;
        }
        handleStop(k);
        return;
    }
}

void View3::handleStop(int k) {
    const int p = static_cast<int>(std::find(destination_.begin(), destination_.end(), k) - destination_.begin()) + 1;
    bubble_[p - 1]->runAction(RepeatForever::create(Sequence::create(
        ScaleTo::create(kBubblePulseHalf, passenger(p).bubblePulse), ScaleTo::create(kBubblePulseHalf, kBubbleScale))));
    waiting_at_stop = true;
    audio().playEffect(kStopPrompts[engine::random().next() % 2]);
    drive_input = false;
    accelerator_->setTag(kPedalOff);
    stop_handled[k - 1] = true;
    fun_backGround_Stop();
    accelerator_->setOpacity(kOpacityAtStop);
}

// ---- passengers ----

void View3::idleLoop(SkeletonNode* figure, Handler self) {
    figure->stopAllActions();
    figure->clearTracks();
    figure->setAnimation(0, kIdleAnimations[engine::random().next() % 3], true);
    figure->runAction(Sequence::create(DelayTime::create(kIdleStep), CallFunc::create(this, self)));
}

void View3::rand_animation1() { idleLoop(seated_[0], &View3::rand_animation1); }
void View3::rand_animation2() { idleLoop(seated_[1], &View3::rand_animation2); }
void View3::rand_animation3() { idleLoop(seated_[2], &View3::rand_animation3); }
void View3::rand_animation4() { idleLoop(seated_[3], &View3::rand_animation4); }
void View3::rand_animation5() { idleLoop(driver_, &View3::rand_animation5); }

bool View3::tapPassenger(Vec2 inBus) {
    for (int p = 1; p <= kPassengers; ++p) {
        SkeletonNode* figure = seated_[p - 1];
        if (figure->getTag() == 1 && figure->getBoundingBox().containsPoint(inBus)) {
            (this->*passenger(p).drop)();
            return true;
        }
    }
    return false;
}

void View3::Boy1_drop() { drop(1); }
void View3::Boy2_drop() { drop(2); }
void View3::Girl1_drop() { drop(3); }
void View3::Girl2_drop() { drop(4); }

// A passenger gets off only once the bus has reached their destination.
void View3::drop(int p) {
    const int k = destination_[p - 1];
    if (route_->getPositionX() > -POSX() * destination(k).threshold) return;

    accelerator_->setOpacity(kOpacityAfterDrop);
    waiting_at_stop = false;
    drop_destination = k;
    smallParticle();
    for (const char* prompt : kDropPrompts) audio().playEffect(prompt);
    SkeletonNode* seated = seated_[p - 1];
    seated->setTag(0);
    seated->setVisible(false);
    seated->setPosition(POSX() * kDroppedSeat.x, POSY() * kDroppedSeat.y);
    accelerator_->setTag(kPedalOn);
    ++dropped_count;
    Vec2 standAt = destination(k).drop;
    if ((p == 3 || p == 4) && k == 1) standAt.y = kLowDropY;
    standing_[p - 1]->setPosition(designPoint(standAt));
    bubble_[p - 1]->setVisible(false);  // its pulse goes on unseen
    pane_[p - 1]->setVisible(true);
    if (Handler after = passenger(p).afterDrop) scheduleOnce(after, passenger(p).afterDropDelay);

    if (dropped_count == kPassengers) dropEndBranch();
}

void View3::smallParticle() {
    auto sparkle = ParticleSystemNode::create(kDropSparkle);
    sparkle->setScale(POSX(), POSY());
    ParticleSystemNode* placed = route_->addChild(std::move(sparkle), kDropSparkleZ);
    audio().playEffect(kDropSparkleSound);
    placed->setPosition(designPoint(destination(drop_destination).drop));
}

void View3::standingStep(int p, const char* animation, Handler next, float after) {
    SkeletonNode* figure = standing_[p - 1];
    figure->clearTracks();
    figure->addAnimation(1, animation, true, 0);
    scheduleOnce(next, after);
}

void View3::boy2_animation() {
    standing_[1]->clearTracks();
    standing_[1]->addAnimation(1, "clap_end_pose", false, 0);
    scheduleOnce(&View3::boy2_animation1, kClapEnd);
}
void View3::boy2_animation1() { standingStep(2, "idle_stand", &View3::boy2_animation2, kStandStep); }
void View3::boy2_animation2() {
    standingStep(2, "idle_stand_looking_right_with_iblink", &View3::boy2_animation3, kStandStep);
}
void View3::boy2_animation3() { standingStep(2, "idle_stand", &View3::boy2_animation4, kStandStep); }
void View3::boy2_animation4() {
    standingStep(2, "idle_stand_looking_left_with_iblink", &View3::boy2_animation1, kStandStep);
}

void View3::girl1_animation() {
    standing_[2]->stopAllActions();
    standing_[2]->clearTracks();
    standing_[2]->addAnimation(1, "clap_end_pose", false, 0);
    scheduleOnce(&View3::girl1_animation1, kClapEnd);
}
void View3::girl1_animation1() { standingStep(3, "idle_stand", &View3::girl1_animation2, kStandStep); }
void View3::girl1_animation2() {
    standingStep(3, "idle_stand_looking_right_with_iblink", &View3::girl1_animation3, kStandStep);
}
void View3::girl1_animation3() { standingStep(3, "idle_stand", &View3::girl1_animation4, kStandStep); }
void View3::girl1_animation4() {
    standingStep(3, "idle_stand_looking_left_with_iblink", &View3::girl1_animation5, kStandStep);
}
void View3::girl1_animation5() { standingStep(3, "idle_stand", &View3::girl1_animation1, kStandStep); }

// The second girl looks left once, then alternates between standing and looking right.
void View3::girl2_animation() {
    standing_[3]->stopAllActions();
    standing_[3]->clearTracks();
    standing_[3]->setAnimation(0, "Ideal", true);
    scheduleOnce(&View3::girl2_animation1, kStandStep);
}
void View3::girl2_animation1() {
    standing_[3]->stopAllActions();
    standingStep(4, "Ideal_leftside", &View3::girl2_animation2, kStandStep);
}
void View3::girl2_animation2() {
    standing_[3]->stopAllActions();
    standingStep(4, "Ideal", &View3::girl2_animation3, kStandStep);
}
void View3::girl2_animation3() {
    standing_[3]->stopAllActions();
    standingStep(4, "Ideal_rightside", &View3::girl2_animation2, kStandStep);
}

// ---- the end of the ride ----

void View3::Particle() {
    auto sparkle = ParticleSystemNode::create(kEndSparkle);
    sparkle->setScale(POSX(), POSY());
    sparkle->setPosition(designPoint(kEndSparkleAt));
    addChild(std::move(sparkle), kEndSparkleZ);
    audio().playEffect(kEndSound);
    scheduleOnce(&LevelLayer::Fullad, kFulladAfter);
}

// In the touch of the fourth drop: the bus drives off to the right.
void View3::dropEndBranch() {
    Particle();
    audio().stopAllEffects();
    startWheels();
    startBounce();
    accelerator_->setTag(kPedalOff);
    route_->stopAllActions();
    route_->runAction(MoveBy::create(kRouteLeaveTime, {-kRouteLeaveBy * POSX(), 0}));
    bus_->runAction(MoveTo::create(kBusLeaveTime, designPoint(kBusLeavesTo)));
    scheduleOnce(&View3::navigate, kNavigateAfter);
}

// At the next stop check: a second sparkle (its advertisement request finds the first pending)
// and the route's last, shorter slide in place of the first.
void View3::stopCheckEndBranch() {
    Particle();
    startWheels();
    startBounce();
    accelerator_->setTag(kPedalOff);
    route_->stopAllActions();
    route_->runAction(MoveBy::create(kRouteLastTime, {-kRouteLastBy * POSX(), 0}));
}

void View3::navigate() {
    writeProgressFlag(kProgressKey);
    returnToMap(Transition::fade(kMapFade));
}

// ---- scenery ----

void View3::tapTree(Vec2 inRoute) {
    if (tree_busy) return;
    auto wiggle = [this, inRoute](Sprite* tree) {
        if (!tree->getBoundingBox().containsPoint(inRoute)) return false;
        scheduleOnce(&View3::treeTouchFun, kTreeRearm);
        tree_busy = true;
        tree->stopAllActions();
        tree->runAction(Sequence::create(RotateTo::create(kWiggleStep, kWiggle), RotateTo::create(kWiggleStep, -kWiggle),
                                         RotateTo::create(kWiggleStep, 0)));
        return true;
    };
    for (Sprite* tree : tree2_)
        if (wiggle(tree)) return;
    for (Sprite* tree : tree1_)
        if (wiggle(tree)) return;
}

void View3::treeTouchFun() {
    tree_busy = false;
    for (Sprite* tree : tree1_) {
        tree->stopAllActions();
        sway(tree, kTreeHalf);
    }
    for (Sprite* tree : tree2_) {
        tree->stopAllActions();
        sway(tree, kTreeHalf);
    }
}

void View3::tapSun(Vec2 inRoute) {
    if (sun_->getTag() != kSunTappable || !sun_->getBoundingBox().containsPoint(inRoute)) return;
    sun_->setTag(kSunBusy);
    sun_->runAction(Sequence::create(ScaleTo::create(kSunPulseHalf, kSunPulse * POSX(), kSunPulse * POSY()),
                                     ScaleTo::create(kSunPulseHalf, POSX(), POSY())));
    scheduleOnce(&View3::Sun_tap, kSunRearm);
}

void View3::Sun_tap() { sun_->setTag(kSunTappable); }
