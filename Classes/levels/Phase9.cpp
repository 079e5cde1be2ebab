#include "Classes/levels/Phase9.h"

#include <cstdio>

#include "Classes/levels/Phase9_Hints.h"
#include "Classes/shell/DesignSpace.h"
#include "Classes/shell/GameState.h"
#include "Classes/widgets/HelpingHand.h"
#include "Classes/widgets/SettingPanel.h"
#include "Classes/widgets/SoundAction.h"
#include "Classes/shell/demoClass.h"
#include "engine/audio/AudioEngine.h"
#include "engine/content/ParticleSystemNode.h"
#include "engine/content/SkeletonNode.h"
#include "engine/core/Actions.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/graphics/Label.h"
#include "engine/graphics/Menu.h"
#include "engine/graphics/MenuItem.h"
#include "engine/graphics/ProgressTimer.h"
#include "engine/graphics/Sprite.h"
#include "engine/platform/Log.h"
#include "engine/runtime/Services.h"

using namespace engine;

namespace {

// ---- the road: pictures side by side, 1024 design units apart, centred on y = 384 ----
struct RoadPicture {
    const char* file;
    float x;  // centre, in road design units
};
const char* const kMiddle = "Phase9_midlebg.png";
const RoadPicture kRoad[] = {
    {kMiddle, -512},  {"Phase9_startbg.png", 512}, {kMiddle, 1536},  {kMiddle, 2560},
    {kMiddle, 3584},  {kMiddle, 4608},             {kMiddle, 5632},  {kMiddle, 6656},
    {kMiddle, 7680},  {kMiddle, 8704},             {kMiddle, 9728},  {kMiddle, 10752},
    {kMiddle, 11776}, {kMiddle, 12800},            {"Phase9_finishbg.png", 13824}, {kMiddle, 14848},
};
// Neighbouring centres are 1024 apart, so the pictures join without gaps. The one at -512 covers
// the stretch left of x = 0, which shows at the start because the camera centres on x = 301.
constexpr float kRoadY = 384;
constexpr int kLoggedRoadPictures = 15;

// ---- the buses and the camera's marker (children of the road layer) ----
const char* const kRivalSkeleton = "bus_pink.json";
const char* const kRivalAtlas = "bus_pink.atlas";
const char* const kBusSkeleton = "bus.json";
const char* const kBusAtlas = "bus.atlas";
constexpr Vec2 kRivalAt{301, 394};
// The camera marker is built at this same point and moved by the same steps, which keeps the bus
// in the middle of the screen.
constexpr Vec2 kBusAt{301, 248};
constexpr float kBusScale = 0.6f;  // times the mean factor
const char* const kMarker = "hidden copy.png";

// ---- the controls ----
const char* const kPedal = "Phase9_gas.png";
constexpr Vec2 kPedalAt{118, 164};
const char* const kGearBox = "Phase9_gear_box.png";
constexpr Vec2 kGearBoxAt{942, 201};
const char* const kHandle = "Phase9_handle.png";
constexpr float kHandleX = 845;
// Heights of the handle on screen, indexed by gear - 1. They rise with the gear, so dragging up
// shifts up.
constexpr float kGearY[Phase9::kGears] = {126, 176, 226, 276};  // gears 1–4
// Less than half the 50 units between two gears: the handle does not follow the finger, it slides
// to the next gear by itself once this distance is passed.
constexpr float kShiftDistance = 20;                              // design units of drag
constexpr float kHandleMoveTime = 0.2f;

// ---- the count-down ----
const char* const kCountDownFirst = "countDown1.png";
const char* const kCountDownPicture = "countDown%d.png";
const char* const kCountDownSound = "CountDown_SOund%d.m4a";
constexpr int kCountDownSteps = 4;
constexpr Vec2 kCountDownAt{512, 384};
// Raw layer coordinates, not scaled to the screen; far enough out that the picture is off screen
// before and after the count-down.
constexpr Vec2 kParkedRaw{100000, 100000};
constexpr int kCountDownZ = 125;
constexpr float kCountDownInterval = 1, kCountDownFirstDelay = 1;
constexpr float kCountDownShownAfterLast = 1;

// ---- the settings panel and the progress bars ----
constexpr float kPanelX = 770;
constexpr int kPanelZ = 50;
constexpr float kBarScaleX = 0.6f;  // times POSX
constexpr int kBarZ = 40, kBarIconZ = 41;
constexpr int kRivalBarTag = 1;
struct ProgressRow {
    const char* back;
    const char* bar;
    const char* icon;
    float y;
};
const ProgressRow kRivalRow{"Bus1-Progress_back.png", "Bus_2_Progress.png", "Progress_Bus1.png", 720};
const ProgressRow kPlayerRow{"Bus_2_Progress_Back.png", "Bus1-Progress.png", "Progress_Bus2.png", 680};
constexpr float kBarX = 342, kBarIconX = 100;

// ---- the race ----
constexpr float kRivalStep = 175;  // design units per half second
constexpr float kRivalStepTime = 0.5f;
constexpr float kPinkProgressInterval = 0.5f;
constexpr float kBusStepPerGear = 10;  // design units per frame
constexpr float kBlinkInterval = 3;
const char* const kSpeedLoops[Phase9::kGears] = {"P9_first speed.mp3", "P9_second speed.mp3",
                                                 "P9_third speed.mp3", "P9_forth speed.mp3"};

// ---- the result pop-up ----
constexpr Vec2 kPopupParkedRaw{11000000, 11000000};
constexpr int kPopupZ = 150;
const char* const kPopupBackdrop = "Complete_PopupBg.png";
const char* const kPopupFrame = "Pop.png";
constexpr Vec2 kPopupCentre{512, 384};
const char* const kResultFont = "Felt";
constexpr float kResultFontSize = 90;
constexpr Vec2 kResultAt{512, 464};
constexpr Color3B kResultColour{255, 0, 0};
const char* const kMenuButton = "Setting_menu.png";
constexpr Vec2 kMenuButtonAt{412, 300};
const char* const kReplayButton = "Setting_replay.png";
constexpr Vec2 kReplayButtonAt{612, 300};
const char* const kWonText = "You Won";
const char* const kLostText = "You Lost";

// ---- the win ----
const char* const kCompleteParticles = "Complete_Phase.plist";
constexpr Vec2 kCompleteParticlesAt{512, 768};
constexpr float kCompleteParticlesTime = 0.8f;
constexpr int kCompleteParticlesZ = 150;
constexpr float kNavigateAfterWin = 1;
constexpr float kPopupAfterResult = 1;
constexpr float kFulladIntoFade = 1;
constexpr float kWinFade = 3.0f;
constexpr float kMenuFade = 1.0f;

// ---- sounds ----
const char* const kRacingTime = "P9_it's a bus racing time.mp3";
constexpr float kRacingTimeLength = 2.5f;
const char* const kLetsRace = "P9_let's race .mp3";
constexpr float kLetsRaceLength = 1;
const char* const kTapAccelerator = "P9_tap on the accelarator .mp3";
constexpr float kTapAcceleratorDelay = 0.5f, kTapAcceleratorLength = 2;
const char* const kGearChange = "P9_gear change.mp3";
const char* const kWinBurst = "particle 3.mp3";
const char* const kYouWon = "you_won.mp3";
const char* const kYouLost = "you_lost.mp3";
const char* const kButtonTap = "tap button.mp3";

// ---- skeleton animations ----
const char* const kIdle = "idel";
const char* const kRun = "run";
const char* const kIdleBlink = "idel eyeblink";
const char* const kRunBlink = "run eyeblink";

// Valid for gears 1 to 4 only, since gear - 1 indexes the table: gear 3 gives height 226. Gear 0,
// set once a result is in, must not be passed here.
Vec2 handleAt(int gear) { return designPoint(kHandleX, kGearY[gear - 1]); }

// Scales width and height separately, so a picture fills its design area on any screen shape. The
// buses use the mean factor instead and keep their proportions.
std::unique_ptr<Sprite> stretchedSprite(const char* file, Vec2 at) {
    auto s = Sprite::create(file);
    s->setPosition(designPoint(at.x, at.y));
    s->setScale(POSX(), POSY());
    return s;
}

}  // namespace

std::unique_ptr<Scene> Phase9::scene() { return createScene<Phase9>("Phase9"); }

// Turns a road position back into design units, so that the finish and progress sums do not depend
// on the screen size. With POSX at 2, a node at 602 gives 301. A null node counts as 0.
float Phase9::roadX(const Node* node) { return node ? node->getPositionX() / POSX() : 0; }

bool Phase9::init() {
    if (!LevelLayer::init()) return false;  // hides the promotion's more-games button
    count_down_step = 1;
    speed_sound_state = 1;
    win_size = Director::getInstance()->getWinSize();
    demoClass::setMultiTouchOn(true);  // the pedal and the gear handle are held together
    gear_ = 1;

    buildRoad();
    buildControls();
    scheduleUpdate();

    auto countDown = Sprite::create(kCountDownFirst);
    countDown->setScale(POSX(), POSY());
    countDown->setPosition(kParkedRaw);
    count_down_ = addChild(std::move(countDown), kCountDownZ);

    if (auto panel = SettingPanel::create()) {
        panel->setPositionX(POSX() * kPanelX);
        panel_ = addChild(std::move(panel), kPanelZ);
    } else {
        log("Phase9: the settings panel could not be built; the race goes on without it");
    }

    runAction(Sequence::create(SoundAction::create(kRacingTime, kRacingTimeLength),
                               SoundAction::create(kLetsRace, kLetsRaceLength),
                               CallFunc::create(this, &Phase9::fun_CallCountDown_Once)));

    Complete_Popup();
    buildProgressBars();
    schedule(&Phase9::EyeBlink, kBlinkInterval);

    finishInit();
    HelpingHand::attachTo(*this, phase9_hints::kHints);
    return true;
}

// The road layer scrolls under the screen: it holds the road, both buses and the camera marker.
void Phase9::buildRoad() {
    road_ = addChild(Layer::create(), 0);
    int i = 0;
    for (const RoadPicture& r : kRoad) {
        Sprite* s = road_->addChild(stretchedSprite(r.file, {r.x, kRoadY}));
        if (i < kLoggedRoadPictures) log(" Background[%d]==%f %f", i, s->getPositionX(), s->getPositionY());
        ++i;
    }

    auto rival = SkeletonNode::create(kRivalSkeleton, kRivalAtlas);
    rival->setAnimation(0, kIdle, true);
    rival->setPosition(designPoint(kRivalAt.x, kRivalAt.y));
    rival->setScale(POSMEAN() * kBusScale);
    rival_ = road_->addChild(std::move(rival), 0);

    auto bus = SkeletonNode::create(kBusSkeleton, kBusAtlas);
    bus->setAnimation(0, kIdle, true);
    bus->setPosition(designPoint(kBusAt.x, kBusAt.y));
    bus->setScale(POSMEAN() * kBusScale);
    bus_ = road_->addChild(std::move(bus), 0);

    // Invisible: only its x position matters, as the point update centres the screen on.
    auto marker = stretchedSprite(kMarker, kBusAt);
    marker->setVisible(false);
    marker_ = road_->addChild(std::move(marker), 0);
}

void Phase9::buildControls() {
    pedal_ = addChild(stretchedSprite(kPedal, kPedalAt), 0);
    addChild(stretchedSprite(kGearBox, kGearBoxAt), 0);
    // Added to this layer rather than the road, like the pedal, so the controls stay put while the
    // road scrolls and touch tests can use layer coordinates.
    handle_ = addChild(stretchedSprite(kHandle, {kHandleX, kGearY[0]}), 0);
}

void Phase9::buildProgressBars() {
    // Builds one row (backing, bar, icon) and returns the bar, which the layer owns; the caller
    // keeps the plain pointer to update it.
    auto addRow = [this](const ProgressRow& row, int barTag) {
        auto back = Sprite::create(row.back);
        back->setScale(kBarScaleX * POSX(), POSY());
        back->setPosition(designPoint(kBarX, row.y));
        addChild(std::move(back), kBarZ);

        auto bar = ProgressTimer::create(Sprite::create(row.bar));
        bar->setType(ProgressTimer::Type::Bar);
        // Midpoint at the left edge and change in x only: the bar fills from left to right at full
        // height.
        bar->setMidpoint({0, 0.5f});
        bar->setBarChangeRate({1, 0});
        bar->setScale(kBarScaleX * POSX(), POSY());
        bar->setPercentage(0);
        bar->setPosition(designPoint(kBarX, row.y));
        ProgressTimer* raw = barTag == kNoTag ? addChild(std::move(bar), kBarZ) : addChild(std::move(bar), kBarZ, barTag);

        addChild(stretchedSprite(row.icon, {kBarIconX, row.y}), kBarIconZ);
        return raw;
    };
    rival_bar_ = addRow(kRivalRow, kRivalBarTag);
    player_bar_ = addRow(kPlayerRow, kNoTag);
}

// ---- the count-down: four pictures and counts, one a second from 4.5 s ----

void Phase9::fun_CallCountDown_Once() {
    schedule(&Phase9::fun_CallCountDown, kCountDownInterval, kRepeatForever, kCountDownFirstDelay);
}

// Called once a second with count_down_step going from 1 to 4. Step 2, for example, shows
// countDown2.png and plays CountDown_SOund2.m4a; the timer is removed at step 4, so no fifth name
// is ever formed.
void Phase9::fun_CallCountDown() {
    char file[64];
    count_down_->setPosition(designPoint(kCountDownAt.x, kCountDownAt.y));
    std::snprintf(file, sizeof file, kCountDownPicture, count_down_step);
    count_down_->setTexture(file);
    std::snprintf(file, sizeof file, kCountDownSound, count_down_step);
    audio().playEffect(file);

    if (count_down_step == kCountDownSteps) {
        runAction(Sequence::create(DelayTime::create(kTapAcceleratorDelay),
                                   SoundAction::create(kTapAccelerator, kTapAcceleratorLength)));
        // The rival already plays its run on the last count but stays in place for another second,
        // until Touch_Enable gives it the move action.
        rival_->clearTracks();
        rival_->setAnimation(0, kRun, true);
        unschedule(&Phase9::fun_CallCountDown);
        // The last picture stays up for a second; the race starts as it goes.
        count_down_->runAction(Sequence::create(DelayTime::create(kCountDownShownAfterLast), Hide::create(),
                                                Place::create(kParkedRaw),
                                                CallFunc::create(this, &Phase9::Touch_Enable)));
    }
    ++count_down_step;
}

// The start of the race for both sides: the rival begins to move in the same call that lets the
// player press the pedal.
void Phase9::Touch_Enable() {
    // Has no end of its own; checkRivalFinish stops it past the finish line, and stopRace when the
    // player leaves.
    rival_->runAction(RepeatForever::create(MoveBy::create(kRivalStepTime, {kRivalStep * POSX(), 0})));
    setTouchEnabled(true);
    schedule(&Phase9::PinkBusProgress, kPinkProgressInterval);
}

// ---- the race ----

void Phase9::PinkBusProgress() {
    log("PinkPer=%f", rival_progress);
    // Measured from road x = 0 and not from the starting place, so the 301 units the bus starts at
    // already count towards the bar.
    rival_progress = roadX(rival_) * 100 / kBarLength;
    rival_bar_->setPercentage(rival_progress);
}

void Phase9::EyeBlink() {
    // The build puts the idle on track 0 while blinks play on track 1. Clearing both first leaves
    // a single animation in charge; the looping idle is queued to follow the one blink.
    bus_->clearTracks();
    bus_->setAnimation(1, kIdleBlink, false);
    bus_->addAnimation(1, kIdle, true);
}

void Phase9::run_eyeblink() {
    bus_->clearTracks();
    bus_->setAnimation(1, kRunBlink, false);
    bus_->addAnimation(1, kRun, true);
}

// A stopped loop's id is forgotten, so stopping again touches nothing.
void Phase9::stopsound() {
    for (unsigned& id : speed_loop_ids) {
        if (id == 0) continue;
        audio().stopEffect(id);
        id = 0;
    }
}

// Speeds are per frame: the race is tuned for the 60 steps a second the game runs at.
void Phase9::update(float) {
    // Shifts the road so that the marker falls on the screen's centre. It runs before this frame's
    // step, so the view follows the bus one frame later.
    road_->setPosition(win_size.width / 2 - marker_->getPositionX(), 0);

    if (pedal_held && roadX(bus_) < kFinishX) {
        // A value from 1 to 4 is a request to start that gear's loop: 2 plays kSpeedLoops[1] and
        // keeps its id in slot 1. The request is then replaced by kSpeedLoopStarted, which must
        // lie outside 1 to 4 or the loop would restart on every frame.
        if (speed_sound_state >= 1 && speed_sound_state <= kGears) {
            stopsound();
            speed_loop_ids[speed_sound_state - 1] = audio().playEffect(kSpeedLoops[speed_sound_state - 1], true);
            speed_sound_state = kSpeedLoopStarted;
        }
        // Third gear gives 30 design units per frame. After a result gear_ is 0, so the step is 0
        // and a beaten bus cannot creep over the line while the pedal still counts as held.
        const float step = kBusStepPerGear * gear_ * POSX();
        // Both must move by the same step; a difference would add up and let the bus drift away
        // from the centre of the screen.
        marker_->setPositionX(marker_->getPositionX() + step);
        bus_->setPositionX(bus_->getPositionX() + step);
        player_progress = roadX(bus_) * 100 / kBarLength;
        player_bar_->setPercentage(player_progress);
    }

    if (pedal_held && roadX(bus_) >= kFinishX) checkPlayerFinish();
    checkRivalFinish();
}

// Runs on each frame the pedal is held at the finish. It wins only if the rival has not yet passed
// the line.
void Phase9::checkPlayerFinish() {
    if (roadX(bus_) <= kFinishX) return;
    setTouchEnabled(false);
    // The bus idles at the finish; setting the pose again every frame would freeze it.
    if (bus_->currentAnimationName(0) != kIdle || !bus_->currentAnimationName(1).empty()) {
        bus_->clearTracks();
        bus_->setAnimation(0, kIdle, true);
    }
    if (roadX(rival_) <= kFinishX) win();
}

// Runs every frame, with or without the pedal, so a player who never drives still loses when the
// rival arrives.
void Phase9::checkRivalFinish() {
    if (roadX(rival_) <= kFinishX) return;
    rival_->stopAllActions();
    // Queued once: the halt is seen on every later frame too.
    if (rival_->currentAnimationName(1) != kIdle) rival_->addAnimation(1, kIdle, true);
    // After a win the bus is already past the line, so a rival arriving later just halts here and
    // does not turn the result into a loss.
    if (roadX(bus_) <= kFinishX) lose();
}

// The pedal and handle are direct children of this layer, so their bounding boxes can be compared
// with this point as they are.
Vec2 Phase9::layerPoint(const TouchSet& touches) const { return convertToNodeSpace(touchLocation(touches)); }
bool Phase9::onPedal(Vec2 p) const { return pedal_->getBoundingBox().containsPoint(p); }
bool Phase9::onHandle(Vec2 p) const { return handle_->getBoundingBox().containsPoint(p); }

void Phase9::touchesBegan(const TouchSet& touches) {
    if (touches.empty()) return;
    touch_count += int(touches.size());
    log("touchcount %d", touch_count);
    const Vec2 p = layerPoint(touches);
    if (onPedal(p) && !pedal_held) pressPedal();
    // Tested apart from the pedal, because the handle is usually grabbed by a second finger while
    // the first holds the pedal down.
    if (onHandle(p)) {
        handle_grabbed = true;
        handle_drag = true;
        drag_start = p;
    }
}

// Handles two gestures: a drag that shifts one gear, and a finger that leaves the pedal.
void Phase9::touchesMoved(const TouchSet& touches) {
    if (touches.empty()) return;
    const Vec2 p = layerPoint(touches);
    if (handle_drag && gear_ >= 1) {
        const float d = p.y - drag_start.y;
        // The drag must go beyond the threshold, measured from where the handle was grabbed.
        // Grabbed at y 126 in first gear with POSY at 1, a finger at 146 does nothing and one at
        // 147 shifts to second. In fourth gear upward drags are ignored, as are downward ones in
        // first.
        const float threshold = kShiftDistance * POSY();
        if (d > threshold && gear_ < kGears) shiftTo(gear_ + 1);
        else if (-d > threshold && gear_ > 1) shiftTo(gear_ - 1);
    }
    // With two fingers down, or the handle in hand, the point may belong to the shifting finger,
    // which is off the pedal by nature. Without these tests every gear change would let go of the
    // pedal.
    if (pedal_held && !handle_grabbed && touch_count != 2 && !onPedal(p)) slideOffPedal();
}

void Phase9::touchesEnded(const TouchSet& touches) {
    if (touches.empty()) return;
    if (touch_count == 2) touch_count = 1;
    else if (touch_count == 1) touch_count = 0;
    handle_grabbed = false;
    const Vec2 p = layerPoint(touches);
    // A grab that has not shifted ends here. After a shift handle_drag is already false, so
    // lifting the handle finger reaches the second test, fails onPedal and leaves the pedal held.
    if (handle_drag) handle_drag = false;
    else if (pedal_held && onPedal(p) && touches.size() == 1) liftOffPedal();
    log("============================================");
    log("ccp(POSX*%2.0f,POSY*%2.0f)", p.x / POSX(), p.y / POSY());
    log("============================================");
}

// Every press starts in first gear, whatever the handle showed.
void Phase9::pressPedal() {
    gear_ = 1;
    handle_->stopAllActions();  // a shift still under way must not carry the handle off gear 1
    handle_->setPosition(handleAt(1));
    pedal_held = true;
    // EyeBlink would put the idle back on the bus while it drives, so its timer gives way to
    // run_eyeblink. Both ways of letting go swap the two timers back.
    unschedule(&Phase9::EyeBlink);
    bus_->clearTracks();
    bus_->setAnimation(1, kRun, true);
    schedule(&Phase9::run_eyeblink, kBlinkInterval);
}

// The speed sound state is left as it is: pressing again stays silent until the gear changes
// or the pedal is let go by lifting the finger on it.
void Phase9::slideOffPedal() {
    handle_->runAction(MoveTo::create(kHandleMoveTime, handleAt(1)));
    gear_ = 1;
    pedal_held = false;
    bus_->clearTracks();
    bus_->setAnimation(1, kIdle, true);
    unschedule(&Phase9::run_eyeblink);
    stopsound();
    schedule(&Phase9::EyeBlink, kBlinkInterval);
}

void Phase9::liftOffPedal() {
    handle_->runAction(MoveTo::create(kHandleMoveTime, handleAt(1)));
    stopsound();
    pedal_held = false;
    bus_->clearTracks();
    bus_->setAnimation(1, kIdle, true);
    unschedule(&Phase9::run_eyeblink);
    schedule(&Phase9::EyeBlink, kBlinkInterval);
    gear_ = 1;
    // Asks for the first-gear loop again, so the next press is heard; this is the difference from
    // sliding off.
    speed_sound_state = 1;
}

// One shift per grab: the drag ends with it.
void Phase9::shiftTo(int gear) {
    audio().playEffect(kGearChange);
    gear_ = gear;
    // Only leaves a request: update stops the old gear's loop and starts the new one on the next
    // frame with the pedal held.
    speed_sound_state = gear;
    handle_->stopAllActions();
    handle_->runAction(MoveTo::create(kHandleMoveTime, {handle_->getPositionX(), handleAt(gear).y}));
    handle_drag = false;
}

// ---- the result ----

void Phase9::Complete_Popup() {
    auto popup = Layer::create();
    popup->setPosition(kPopupParkedRaw);
    popup_ = addChild(std::move(popup), kPopupZ);

    popup_->addChild(stretchedSprite(kPopupBackdrop, kPopupCentre));
    popup_->addChild(stretchedSprite(kPopupFrame, kPopupCentre));

    auto label = Label::create(kWonText, kResultFont, kResultFontSize);
    label->setScale(POSX(), POSY());
    label->setColor(kResultColour);
    label->setPosition(designPoint(kResultAt.x, kResultAt.y));
    result_label_ = popup_->addChild(std::move(label));

    auto addButton = [this](const char* file, Vec2 at, void (Phase9::*handler)(Node*)) {
        auto item = MenuItemImage::create(file, file, menuCallback(this, handler));
        item->setScale(POSMEAN());
        item->setPosition(designPoint(at.x, at.y));
        MenuItem* button = item.get();
        auto menu = Menu::create(std::move(item));
        menu->setPosition(0, 0);
        popup_->addChild(std::move(menu));
        return button;
    };
    addButton(kMenuButton, kMenuButtonAt, &Phase9::LevelCall);
    replay_button_ = addButton(kReplayButton, kReplayButtonAt, &Phase9::ReplayCall);
}

// The children are laid out in screen design points, so placing the layer at the origin puts them
// all where they belong.
void Phase9::PopUp_Opne() { popup_->setPosition(0, 0); }

// May be called on many frames in a row. Marking the level, the particles and the trip to the map
// sit behind win_effects_once, the sound and pop-up behind won_once; the rest gives the same
// result when repeated.
void Phase9::win() {
    if (!win_effects_once) {
        win_effects_once = true;
        markLevelWon();
        audio().playEffect(kWinBurst);
        auto particles = ParticleSystemNode::create(kCompleteParticles);
        particles->setScale(POSMEAN());
        particles->setDuration(kCompleteParticlesTime);
        particles->setPosition(designPoint(kCompleteParticlesAt.x, kCompleteParticlesAt.y));
        addChild(std::move(particles), kCompleteParticlesZ);
        scheduleOnce(&Phase9::navigate, kNavigateAfterWin);
    }
    stopsound();
    SoundYouWon();
    unschedule(&Phase9::PinkBusProgress);
    if (panel_) {
        panel_->setVisible(false);
        if (panel_->gearButton()) panel_->gearButton()->setEnabled(false);
    }
    // Set before the pop-up opens a second later, because both results share one label.
    result_label_->setString(kWonText);
    setTouchEnabled(false);
}

// Also repeated every frame once the rival is home; lost_once keeps the sound and pop-up to one.
// The level is not marked and no return is scheduled, so the player goes on through the pop-up's
// buttons.
void Phase9::lose() {
    stopsound();
    SoundYouLost();
    unschedule(&Phase9::PinkBusProgress);
    result_label_->setString(kLostText);
    if (panel_) panel_->setVisible(false);
    setTouchEnabled(false);
}

void Phase9::SoundYouWon() {
    if (won_once) return;
    won_once = true;
    audio().playEffect(kYouWon);
    scheduleOnce(&Phase9::PopUp_Opne, kPopupAfterResult);
    setTouchEnabled(false);
    // Stops update from moving the bus and makes touchesMoved refuse shifts, which need at least
    // gear 1.
    gear_ = 0;
}

void Phase9::SoundYouLost() {
    if (lost_once) return;
    lost_once = true;
    audio().playEffect(kYouLost);
    scheduleOnce(&Phase9::PopUp_Opne, kPopupAfterResult);
    setTouchEnabled(false);
    gear_ = 0;
}

// The pop-up opens at the same moment and is seen during the fade.
void Phase9::navigate() {
    if (panel_) panel_->setVisible(false);
    // Scheduled on this layer although the scene is being left: it still runs through the 3 s
    // fade, so the call comes 1 s into it.
    scheduleOnce(&Phase9::Fullad, kFulladIntoFade);
    returnToMap(Transition::fade(kWinFade));
}

void Phase9::Fullad() { LevelLayer::Fullad(); }

void Phase9::LevelCall(Node*) {
    audio().playEffect(kButtonTap);
    returnToMap(Transition::fade(kMenuFade));
}

void Phase9::ReplayCall(Node*) {
    LevelButon_Tap = 0;
    audio().playEffect(kButtonTap);
    // Builds a whole new scene instead of resetting this one, so the one-time flags, gear and
    // positions start afresh.
    Director::getInstance()->replaceScene(Phase9::scene());
}

// The outgoing scene keeps running during the fade: without this the buses would race on and
// the prompts, the count-down or a result could still sound over the map.
void Phase9::stopRace() {
    unscheduleAllCallbacks();
    unscheduleUpdate();
    stopAllActions();
    // Stopping the layer's own actions does not reach its children. The rival's endless move and
    // the count-down picture's sequence, which ends in Touch_Enable, have to be stopped on their
    // own nodes.
    rival_->stopAllActions();
    count_down_->stopAllActions();
    stopsound();
}

void Phase9::keyBackClicked() {
    // Must come before the base class handles the key, so that nothing of the race is left running
    // when the scene starts to go.
    stopRace();
    LevelLayer::keyBackClicked();
}

// ---- the helping hand ----

// After a lost race the pop-up waits for a button (its menus take the touches, the layer none).
bool Phase9::waitsOnItsMenu() const { return lost_once && !won_once && popup_->getPosition() == Vec2{0, 0}; }

int Phase9::waitingStep() const {
    if (waitsOnItsMenu()) return phase9_hints::kTryAgain;
    if (!isTouchEnabled() || pedal_held || won_once || lost_once || gear_ == 0) return 0;
    return phase9_hints::kHoldThePedal;
}

Node* Phase9::hintedNode(HintThing thing) const {
    switch (thing.kind) {
        case phase9_hints::kPedal: return pedal_;
        case phase9_hints::kReplayButton: return replay_button_;
        default: return nullptr;
    }
}

bool Phase9::answersTouchAt(Vec2 windowPoint) const { return onHandle(convertToNodeSpace(windowPoint)); }
