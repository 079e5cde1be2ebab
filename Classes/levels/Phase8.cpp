#include "Classes/levels/Phase8.h"

#include <vector>

#include "Classes/levels/Phase8_Hints.h"
#include "Classes/shell/DesignSpace.h"
#include "Classes/shell/ScreenProfile.h"
#include "Classes/widgets/HelpingHand.h"
#include "Classes/widgets/SettingPanel.h"
#include "Classes/widgets/SoundAction.h"
#include "engine/audio/AudioEngine.h"
#include "engine/content/ParticleSystemNode.h"
#include "engine/content/SkeletonNode.h"
#include "engine/core/Actions.h"
#include "engine/core/Scene.h"
#include "engine/graphics/Sprite.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/runtime/Services.h"

using namespace engine;

using P8 = Phase8;

namespace {

// ---- the street (design points) ----
const char* const kBackground = "Phase8_Bg_ipad.png";
const char* const kTallBackground = "Phase8_Bg_iphone5.png";  // drawn unscaled
constexpr Vec2 kBackgroundAt{512, 384};
const char* const kLightHousing = "Phase8_Light1.png";
constexpr Vec2 kLightHousingAt{407, 522};
const char* const kWalkSignal = "Phase8_walk.png";  // lit while the cars may go
constexpr Vec2 kWalkSignalAt{406, 525};
const char* const kStopSignal = "Phase8_Stop.png";  // lit while the children may cross
constexpr Vec2 kStopSignalAt{407, 524};
constexpr int kStreetZ = 0;

const char* const kHand = "Ph7_Indication_Hand.png";
constexpr Vec2 kHandWaitsAt{100000, 10000};
constexpr float kHandRotation = -105;
constexpr int kHandZ = 10;
constexpr Vec2 kHandAt{497, 655}, kHandLowAt{497, 650};
constexpr float kHandBob = 0.2f;
constexpr Vec2 kHandParkedRaw{100000, 100000};  // plain coordinates, not design points

// ---- the children, in the order they are built ----
constexpr int kChildZ = 4;
constexpr float kChildScale = 0.18f;     // of s̄
constexpr float kFirstLegScale = 0.28f;  // they grow as they come nearer
constexpr float kSecondLegScale = 0.31f;
constexpr float kFirstLegTime = 10, kSecondLegTime = 5;
constexpr float kWalkBlinkEvery = 2.5f;
constexpr float kClapAfter = 15;
const char* const kClapLoop = "clap_loop";
const char* const kClapEnd = "clap_end_pose";

const P8::ChildInfo kChildTable[P8::kChildren] = {
    // first boy: crosses last, and his arrival ends the level
    {"boy_3.json", "boy_3.atlas", {517, 435}, "Ideal", true, "idle_stand", "idle_stand_with_iblink",
     "idle_stand_looking_right_with_iblink", "idle_stand_looking_left_with_iblink", 2.5f, 8,
     &P8::Character1_EyeBlink, &P8::Random_Character1_MoveLeftRight,
     2, 3, 6, {-300, -250}, {200, -350}, "walk_2", "walk_2_with_iblink", nullptr,
     &P8::Character1_WalkEyeBlink, &P8::Character1_Idel, &P8::Character1_Clap},
    // first girl: crosses second
    {"Girl_2.json", "Girl_2.atlas", {490, 428}, "Ideal", false, "Ideal", "Ideal_EB",
     "Ideal_Rightside_EB", "Ideal_Leftside_EB", 3.5f, 6,
     &P8::Character2_EyeBlink, &P8::Random_Character2_MoveLeftRight,
     1, 2, 7, {-250, -250}, {100, -350}, "Walk", "Walk_EB", "Clap",
     &P8::Character2_WalkEyeBlink, &P8::Character2_Idel, &P8::Character2_Clap},
    // second girl: crosses first
    {"Girl_1.json", "Girl_1.atlas", {453, 414}, "idle_stand", false, "idle_stand", "idle_stand_with_iblink",
     "idle_stand_looking_right_with_iblink", "idle_stand_looking_left_with_iblink", 3, 10,
     &P8::Character4_EyeBlink, &P8::Random_Character3_MoveLeftRight,
     0, 1, 8, {-230, -250}, {0, -350}, "walk_2", "walk_2_with_iblink", nullptr,
     &P8::Character4_WalkEyeBlink, &P8::Character4_Idel, &P8::Character4_Clap},
};

// ---- the bus ----
const char* const kBusSkeleton = "bus.json";
const char* const kBusAtlas = "bus.atlas";
constexpr float kBusScale = 0.6f;  // of s̄
constexpr int kBusZ = 5;
constexpr int kBusLeavingZ = 3;  // behind the children
constexpr Vec2 kBusStart{-100, 259}, kBusFarEnd{1500, 259}, kBusStopLine{-80, 259};
const char* const kBusIdle = "idel close window";
const char* const kBusRun = "run close window";
constexpr int kBusTrack = 1;
constexpr float kBusSetsOffAt = 7.05f;
constexpr float kBusPassTime = 12, kBusReturnTime = 0.01f, kBusToStopLineTime = 2;

// ---- the settings panel ----
constexpr float kPanelX = 770;
constexpr int kPanelZ = 101;

// ---- the opening, spoken on the layer ----
struct Line {
    const char* file;
    float seconds;  // the sound is cut off after this
};
constexpr Line kOpeningLines[] = {
    {"P8_hey the kids wants to cross the road let's help them.mp3", 2.5f},
    {"P8_observe the signal .mp3", 2},
    {"P8_when the signal is red you need to stop .mp3", 2.5f},
    {"P9_first speed.mp3", 24},  // the bus's engine from 7 s; cut short when the bus stops
    {"P8_traffic light blink.mp3", 0.5f},
};
constexpr Line kBusStopSound{"P8_Bus stop.mp3", 1};
constexpr float kSignalChangesAt = 20;
constexpr Line kGreenSignal{"P8_it's a green signal you can walk .mp3", 2.5f};

// ---- crossing ----
const char* const kTapSound = "other button.mp3";
constexpr Line kGoodJob{"P8_good job .mp3", 1};

// ---- the end of the level ----
constexpr float kLightBlinkWait = 0.5f;
constexpr Line kEndLightBlink{"P8_traffic light blink.mp3", 0.2f};
constexpr Line kBusStartSound{" bus start.mp3", 5};
constexpr Line kEngine{"P9_first speed.mp3", 24};
constexpr float kSignalBackAfter = 0.5f;
constexpr float kBusLeavesWait = 0.7f, kBusLeaveTime = 5;
constexpr float kNavigateAfterParticles = 1;
const char* const kCompleteParticles = "Complete_Phase.plist";
constexpr int kCompleteParticlesZ = 100;
const char* const kParticleSound = "particle 3.mp3";
constexpr float kFulladAfterParticles = 2;
constexpr float kMapFade = 3.0f;
const char* const kProgressKey = "Level_4_Complete";

std::unique_ptr<SoundAction> say(const Line& line) { return SoundAction::create(line.file, line.seconds); }

}  // namespace

const P8::ChildInfo& Phase8::child(Child c) { return kChildTable[c]; }

std::unique_ptr<Scene> Phase8::scene() { return createScene<Phase8>("Phase8"); }

bool Phase8::init() {
    if (!LevelLayer::init()) return false;
    turn = 0;

    auto background = Sprite::create(isIphone5 ? kTallBackground : kBackground);
    background->setPosition(designPoint(kBackgroundAt.x, kBackgroundAt.y));
    if (!isIphone5) background->setScale(POSX(), POSY());
    background_ = addChild(std::move(background), kStreetZ);

    auto housing = Sprite::create(kLightHousing);
    housing->setPosition(designPoint(kLightHousingAt.x, kLightHousingAt.y));
    housing->setScale(POSX(), POSY());
    lightHousing_ = addChild(std::move(housing), kStreetZ);

    auto walk = Sprite::create(kWalkSignal);
    walk->setPosition(designPoint(kWalkSignalAt.x, kWalkSignalAt.y));
    walk->setScale(POSX(), POSY());
    walkSignal_ = addChild(std::move(walk), kStreetZ);

    auto stop = Sprite::create(kStopSignal);
    stop->setPosition(designPoint(kStopSignalAt.x, kStopSignalAt.y));
    stop->setScale(POSX(), POSY());
    stop->setVisible(false);
    stopSignal_ = addChild(std::move(stop), kStreetZ);

    auto hand = Sprite::create(kHand);
    hand->setPosition(designPoint(kHandWaitsAt.x, kHandWaitsAt.y));
    hand->setScale(POSX(), POSY());
    hand->setRotation(kHandRotation);
    hand_ = addChild(std::move(hand), kHandZ);

    for (int c = 0; c < kChildren; ++c) {
        const ChildInfo& info = kChildTable[c];
        auto figure = SkeletonNode::create(info.skeleton, info.atlas, 1);
        figure->setPosition(designPoint(info.at.x, info.at.y));
        figure->setScale(POSMEAN() * kChildScale);
        figure->setTimeScale(1);
        figure->setAnimation(0, info.firstIdle, info.firstIdleLoops);
        children_[c] = addChild(std::move(figure), kChildZ);
    }

    auto bus = SkeletonNode::create(kBusSkeleton, kBusAtlas, 1);
    bus->setPosition(designPoint(kBusStart.x, kBusStart.y));
    bus->setScale(POSMEAN() * kBusScale);
    bus->setTimeScale(1);
    bus->setAnimation(0, kBusIdle, true);
    bus_ = addChild(std::move(bus), kBusZ);

    startOpening();

    for (const ChildInfo& info : kChildTable) schedule(info.eyeBlink, info.blinkEvery);
    for (const ChildInfo& info : kChildTable) schedule(info.lookAround, info.lookEvery);

    if (auto panel = SettingPanel::create()) {
        panel->setPositionX(POSX() * kPanelX);
        panel_ = addChild(std::move(panel), kPanelZ);
    } else {
        log("Phase8: the settings panel could not be built; the level goes on without it");
    }

    // Touches come on with the pointing hand, once the bus waits at the stop line.
    setTouchEnabled(false);
    finishInit();
    HelpingHand::attachTo(*this, phase8_hints::kHints);
    return true;
}

// ---- the opening: three timelines that start together ----

void Phase8::startOpening() {
    std::vector<std::unique_ptr<FiniteTimeAction>> lines;
    for (const Line& line : kOpeningLines) lines.push_back(say(line));
    runAction(Sequence::create(std::move(lines)));

    // The bus drives past, comes round again from the left, stops all sound at about 19.06 s and
    // reaches the stop line two seconds later.
    bus_->runAction(Sequence::create(
        DelayTime::create(kBusSetsOffAt), CallFunc::create(this, &P8::YellowBusRunning),
        MoveTo::create(kBusPassTime, designPoint(kBusFarEnd.x, kBusFarEnd.y)), Hide::create(),
        MoveTo::create(kBusReturnTime, designPoint(kBusStart.x, kBusStart.y)), Show::create(),
        CallFunc::create(this, &P8::BusStopAnimation),
        MoveTo::create(kBusToStopLineTime, designPoint(kBusStopLine.x, kBusStopLine.y)), say(kBusStopSound),
        CallFunc::create(this, &P8::Touch_Enable)));

    walkSignal_->runAction(Sequence::create(DelayTime::create(kSignalChangesAt), Hide::create()));
    stopSignal_->runAction(Sequence::create(DelayTime::create(kSignalChangesAt), Show::create(), say(kGreenSignal)));
}

void Phase8::YellowBusRunning() { bus_->addAnimation(kBusTrack, kBusRun, true); }

void Phase8::BusStopAnimation() {
    audio().stopAllEffects();
    bus_->addAnimation(kBusTrack, kBusIdle, true);
}

void Phase8::Touch_Enable() {
    hand_->setPosition(designPoint(kHandAt.x, kHandAt.y));
    hand_->runAction(RepeatForever::create(
        Sequence::create(MoveTo::create(kHandBob, designPoint(kHandLowAt.x, kHandLowAt.y)),
                         MoveTo::create(kHandBob, designPoint(kHandAt.x, kHandAt.y)))));
    setTouchEnabled(true);
}

// ---- idle behaviour ----

void Phase8::scheduleIdle(Child c) {
    schedule(kChildTable[c].eyeBlink, kChildTable[c].blinkEvery);
    schedule(kChildTable[c].lookAround, kChildTable[c].lookEvery);
}

void Phase8::eyeBlink(Child c) {
    SkeletonNode* figure = children_[c];
    figure->clearTracks();
    figure->setAnimation(1, kChildTable[c].blink, false);
    figure->addAnimation(1, kChildTable[c].idle, true);
}

// Queued after whatever is playing, so a look-around never cuts a blink short.
void Phase8::lookAround(Child c) {
    SkeletonNode* figure = children_[c];
    const bool right = (engine::random().next() & 1u) != 0;
    figure->addAnimation(1, right ? kChildTable[c].lookRight : kChildTable[c].lookLeft, false);
    figure->addAnimation(1, kChildTable[c].idle, true);
}

void Phase8::Character1_EyeBlink() { eyeBlink(kFirstBoy); }
void Phase8::Character2_EyeBlink() { eyeBlink(kFirstGirl); }
void Phase8::Character4_EyeBlink() { eyeBlink(kSecondGirl); }
void Phase8::Random_Character1_MoveLeftRight() { lookAround(kFirstBoy); }
void Phase8::Random_Character2_MoveLeftRight() { lookAround(kFirstGirl); }
void Phase8::Random_Character3_MoveLeftRight() { lookAround(kSecondGirl); }

// ---- touches ----

void Phase8::touchesBegan(const TouchSet& touches) {
    if (touches.empty()) return;
    touch_point = convertToNodeSpace(touchLocation(touches));
    // The boy is tested first, then the first girl, then the second girl; a child that is out of
    // turn or still walking lets the test fall through to the next.
    for (Child c : {kFirstBoy, kFirstGirl, kSecondGirl})
        if (trySend(c)) return;
}

void Phase8::touchesMoved(const TouchSet& touches) {
    if (!touches.empty()) touch_point = convertToNodeSpace(touchLocation(touches));
}

void Phase8::touchesEnded(const TouchSet& touches) {
    if (!touches.empty()) touch_point = convertToNodeSpace(touchLocation(touches));
}

bool Phase8::trySend(Child c) {
    SkeletonNode* figure = children_[c];
    if (!figure->getBoundingBox().containsPoint(touch_point)) return false;
    if (turn != kChildTable[c].tappableAtTurn) return false;
    if (figure->getNumberOfRunningActions() != 0) return false;
    send(c);
    return true;
}

void Phase8::send(Child c) {
    const ChildInfo& info = kChildTable[c];
    SkeletonNode* figure = children_[c];

    audio().playEffect(kTapSound);
    if (c == kSecondGirl) {
        hand_->stopAllActions();
        hand_->setPosition(kHandParkedRaw);
    }

    unschedule(info.lookAround);
    figure->setZOrder(info.walkZ);
    figure->stopAllActions();
    unschedule(info.eyeBlink);
    figure->clearTracks();
    figure->addAnimation(1, info.walk, true);

    schedule(info.walkEyeBlink, kWalkBlinkEvery);

    // Both legs are measured from where the child stood when tapped, in design units.
    const Vec2 from{figure->getPositionX() / POSX(), figure->getPositionY() / POSY()};
    const Vec2 firstLeg = designPoint(from.x + info.firstLeg.x, from.y + info.firstLeg.y);
    const Vec2 secondLeg = designPoint(from.x + info.secondLeg.x, from.y + info.secondLeg.y);
    const float k = POSMEAN();
    figure->runAction(Sequence::create(
        Spawn::create(MoveTo::create(kFirstLegTime, firstLeg), ScaleTo::create(kFirstLegTime, k * kFirstLegScale)),
        Spawn::create(MoveTo::create(kSecondLegTime, secondLeg), ScaleTo::create(kSecondLegTime, k * kSecondLegScale)),
        CallFunc::create(this, info.arrived), say(kGoodJob)));

    scheduleOnce(info.clap, kClapAfter);
}

// The first call comes 2.5 s after the tap and lets the next child go; every later one writes
// the turn again, which is why a walker can hand the turn back to an earlier value.
void Phase8::walkEyeBlink(Child c) {
    turn = kChildTable[c].turnWhileWalking;
    SkeletonNode* figure = children_[c];
    figure->clearTracks();
    figure->setAnimation(1, kChildTable[c].walkBlink, false);
    figure->addAnimation(1, kChildTable[c].walk, true);
}

// The child arrives at the same moment its clap is due (15 s after the tap). The clap is the
// reward the child must see, so an arrival that comes after the clap in the same step leaves the
// clap playing instead of wiping it.
void Phase8::standIdle(Child c) {
    if (!isScheduled(kChildTable[c].clap)) return;
    SkeletonNode* figure = children_[c];
    figure->clearTracks();
    figure->setAnimation(1, kChildTable[c].idle, true);
}

void Phase8::clap(Child c) {
    const ChildInfo& info = kChildTable[c];
    SkeletonNode* figure = children_[c];
    unschedule(info.walkEyeBlink);
    figure->clearTracks();
    figure->addAnimation(1, kClapLoop, false);
    figure->addAnimation(1, kClapEnd, false);
    if (info.clapLast) figure->addAnimation(1, info.clapLast, false);
    figure->addAnimation(1, info.idle, true);
    scheduleIdle(c);
}

void Phase8::Character4_WalkEyeBlink() { walkEyeBlink(kSecondGirl); }
void Phase8::Character4_Idel() { standIdle(kSecondGirl); }
void Phase8::Character4_Clap() { clap(kSecondGirl); }
void Phase8::Character2_WalkEyeBlink() { walkEyeBlink(kFirstGirl); }
void Phase8::Character2_Idel() { standIdle(kFirstGirl); }
void Phase8::Character2_Clap() { clap(kFirstGirl); }
void Phase8::Character1_WalkEyeBlink() { walkEyeBlink(kFirstBoy); }
void Phase8::Character1_Clap() { clap(kFirstBoy); }

// ---- the end of the level: the light changes back and the bus drives off ----

void Phase8::Character1_Idel() {
    boy_crossed = true;
    standIdle(kFirstBoy);
    bus_->addAnimation(kBusTrack, kBusRun, true);

    runAction(Sequence::create(DelayTime::create(kLightBlinkWait), say(kEndLightBlink), say(kBusStartSound)));

    bus_->setZOrder(kBusLeavingZ);
    walkSignal_->runAction(Sequence::create(DelayTime::create(kSignalBackAfter), Show::create()));
    stopSignal_->runAction(Sequence::create(DelayTime::create(kSignalBackAfter), Hide::create()));

    driveOff();
}

void Phase8::driveOff() {
    bus_->runAction(Sequence::create(
        DelayTime::create(kBusLeavesWait), MoveTo::create(kBusLeaveTime, designPoint(kBusFarEnd.x, kBusFarEnd.y)),
        CallFunc::create(this, &P8::CompletePartical), DelayTime::create(kNavigateAfterParticles),
        CallFunc::create(this, &P8::navigate)));
    bus_->runAction(say(kEngine));
}

void Phase8::CompletePartical() {
    audio().playEffect(kParticleSound);
    auto particles = ParticleSystemNode::create(kCompleteParticles);
    const Size win = Director::getInstance()->getWinSize();
    particles->setPosition(win.width / 2, win.height / 2);
    particles->setScale(POSX(), POSY());
    addChild(std::move(particles), kCompleteParticlesZ);
    setTouchEnabled(false);
    scheduleOnce(&P8::Fullad, kFulladAfterParticles);
}

void Phase8::Fullad() {
    audio().stopAllEffects();
    LevelLayer::Fullad();
}

// The advertisement asked for by CompletePartical falls 1 s into this fade.
void Phase8::navigate() {
    audio().stopAllEffects();
    markLevelWon();
    if (panel_) panel_->setVisible(false);
    writeProgressFlag(kProgressKey);
    returnToMap(Transition::fade(kMapFade));
}

// ---- the helping hand ----

int Phase8::waitingStep() const {
    if (boy_crossed || !isTouchEnabled() || turn < 0 || turn >= kChildren) return 0;
    for (int c = 0; c < kChildren; ++c)
        if (kChildTable[c].tappableAtTurn == turn)
            return children_[c]->getNumberOfRunningActions() == 0 ? turn + 1 : 0;
    return 0;
}

Node* Phase8::hintedNode(HintThing thing) const {
    if (thing.kind != phase8_hints::kChild || thing.number < 0 || thing.number >= kChildren) return nullptr;
    return children_[thing.number];
}
