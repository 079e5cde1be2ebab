#include "Classes/levels/Phase_6.h"

#include <algorithm>
#include <cstddef>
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
#include "engine/graphics/Menu.h"
#include "engine/graphics/MenuItem.h"
#include "engine/graphics/ProgressActions.h"
#include "engine/graphics/ProgressTimer.h"
#include "engine/graphics/Sprite.h"
#include "engine/platform/Log.h"
#include "engine/runtime/Services.h"

using namespace engine;

using P6 = Phase_6;

namespace {

// ---- the passengers, A to D from left to right (design points) ----
const P6::Passenger kPassengerTable[P6::kPassengers] = {
    {"character_2.json", "character_2.atlas", {76, 41}, false, 0.7f, "idel", &P6::ch_1_idle_anim, 10,
     {80, 173}, {175, 229}, {195, 229}, {74, 162}, {80, 265}, {110, 542}, 1.0f, 1.0f, {72, 330}, {73, 323},
     {79, 280}, "movment_eyeblink", &P6::ch_1_move_anim, &P6::ch_1_eating_anim},
    {"character_1.json", "character_1.atlas", {238, 60}, false, 0.6f, "idel (eyeblink)", &P6::ch_2_idle_anim, 7,
     {271, 167}, {358, 201}, {377, 201}, {235, 170}, {245, 240}, {280, 545}, 1.5f, 1.2f, {242, 326}, {239, 313},
     {240, 240}, "movment", &P6::ch_2_move_anim, &P6::ch_2_eating_anim},
    {"character_4.json", "character_4.atlas", {802, 23}, true, 0.5f, "idle (eyeblink)", &P6::ch_3_idle_anim, 4,
     {796, 162}, {686, 200}, {666, 200}, {806, 150}, {795, 230}, {747, 535}, 2.0f, 1.4f, {805, 305}, {804, 300},
     {811, 242}, "movment_eyeblink", &P6::ch_3_move_anim, &P6::ch_3_eating_anim},
    {"character_3.json", "character_3.atlas", {974, 38}, false, 0.4f, "idel", &P6::ch_4_idle_anim, 1,
     {965, 167}, {898, 202}, {878, 202}, {975, 151}, {980, 235}, {928, 534}, 2.5f, 1.6f, {975, 328}, {966, 321},
     {977, 239}, "movment_eyeblink", &P6::ch_4_move_anim, &P6::ch_4_eating_anim},
};
constexpr int kA = 0, kB = 1, kC = 2, kD = 3;
constexpr float kPassengerScale = 0.7f;
constexpr int kIdleTrack = 0, kReactionTrack = 1;
// Passenger D is created first and A last.
constexpr int kPassengerCreationOrder[P6::kPassengers] = {kD, kC, kB, kA};
// Ticket cycle k serves passenger kTicketOrder[k].
constexpr int kTicketOrder[P6::kPassengers] = {kD, kC, kB, kA};

// ---- the conductor ----
const char* const kConductorSkeleton = "Conductor.json";
const char* const kConductorAtlas = "Conductor.atlas";
constexpr Vec2 kConductorAt{524, 236};
constexpr float kConductorScale = 0.5f, kConductorTimeScale = 0.9f, kConductorIdleTimeScale = 0.5f;
constexpr float kConductorEvery = 3;
constexpr Vec2 kConductorFrontAt{520, 77};
constexpr float kConductorWalkTime = 7, kConductorArrives = 7.1f;

// ---- fixed pictures ----
const char* const kBackgroundTall = "phase_6_iphn5.png";
const char* const kBackground = "phase_6_ipad.png";
constexpr Vec2 kScreenCentre{512, 384};
const char* const kBeltPicture = "phase_6_seat-belt.png";
constexpr float kBeltFillTime = 0.5f;
const char* const kBagTarget = "phase_6_bag_dummy.png";
constexpr Vec2 kBagAt{455, 239};
constexpr uint8_t kHiddenTargetOpacity = 2;  // invisible to the eye, but hit-tested

// ---- the ticket machine: a layer in window units, above the screen until it is called ----
constexpr Vec2 kMachineAway{8, 1000}, kMachineDown{8, 12};  // window points
constexpr float kMachineDropTime = 2, kMachineSwell = 1.03f, kMachineSwellTime = 2, kMachineSwellPause = 0.2f,
                kMachineShrinkTime = 20;
struct MachinePicture {
    const char* file;
    Vec2 at;
};
const MachinePicture kMachinePanel{"phase_6_panel.png", {512, 434}};
const MachinePicture kMachineBody{"phase_6_machin.png", {515, 416}};
constexpr Vec2 kButtonMenuAt{513, 377};
const char* const kButton = "phase_6_button.png";
const char* const kButtonPressed = "phase_6_button-press.png";
constexpr int kButtonTag = 101, kButtonPrintingTag = 102;
constexpr float kButtonPulseTime = 0.8f, kButtonPulseLow = 0.95f, kButtonPulsePause = 0.2f;
const char* const kPaperStrip = "phase_6_printing.png";
constexpr Vec2 kStrip1At{517, 549}, kStrip2At{519, 550};
constexpr Vec2 kStrip1Out{528, 468}, kStrip2Out{523, 487};
constexpr float kStrip2OutTime = 0.8f, kStrip1Wait = 0.2f, kStrip1OutTime = 0.6f;
const MachinePicture kMachineFlip{"phase_6_flip.png", {515, 416}};
const char* const kTicket = "Phse_6_new_bus_ticket.png";
constexpr Vec2 kMachineTicketAt{542, 398};
constexpr float kTicketAngle = -30;

// ---- tickets ----
constexpr Vec2 kTicketAt{530, 199};
constexpr float kTicketScale = 0.5f, kTicketPulseHigh = 0.6f, kTicketPulseTime = 1;
constexpr float kTicketLift = 80;  // a dragged ticket rides above the finger
constexpr float kTicketBackTime = 0.2f;
constexpr int kTicketBackZ = 1;
constexpr Size kTicketHitBox{1, 1};
// Times from the button press.
constexpr float kPaperOutAt = 1, kHerTicketAt = 3, kPanelHideAt = 3.2f, kGiveTicketAt = 4;
constexpr float kTicketReadyAt = 3.2f;  // the loose ticket is set up as the machine leaves
constexpr float kMachineBackAfter = 0.2f;
// Times from the bag tap / the delivery.
constexpr float kClickButtonAt = 1.5f, kNextBagHandAt = 0.2f, kNextBagPromptAt = 0.6f, kReactionAt = 0.2f;
constexpr float kDeliveredShrink1 = 0.2f, kDeliveredShrinkTime = 1, kDeliveredPause = 0.1f;
// After the fourth ticket.
constexpr float kTicketsBurstAt = 0.3f, kConductorHideAt = 0.5f, kSnacksAt = 1, kSnacksPromptAt = 1.5f;

// ---- targets: a pulsing circle ----
const char* const kTargetCircle = "Common_Indication_Circle.png";
constexpr float kTargetScale = 0.6f, kTargetPulseTime = 0.8f, kTargetPulseHigh = 0.56f, kTargetPulsePause = 0.2f,
                kTargetPulseLow = 0.5f;
constexpr float kTargetShowAfter = 0.2f;

// ---- pointing hands ----
const char* const kHandPicture = "phase_6_hand-indication.png";
constexpr float kHandScale = 0.5f, kHandMoveTime = 0.5f, kHandPause = 0.1f;
constexpr Vec2 kHandsCreatedAt{211, 229};
constexpr int kBagHand = 5, kTicketHand = 6, kFirstMirroredHand = 3;
constexpr Vec2 kBagHandFrom{434, 238}, kBagHandTo{444, 238};
constexpr Vec2 kTicketHandFrom{473, 133}, kTicketHandTo{453, 133};
constexpr int kTicketHandZ = 10;

// ---- snacks ----
constexpr float kActivityLayerStartX = 1200;
const char* const kWaitressSkeleton = "Waitress.json";
const char* const kWaitressAtlas = "Waitress.atlas";
const char* const kGiftGirlSkeleton = "girl_gifft.json";
const char* const kGiftGirlAtlas = "girl_gifft.atlas";
constexpr Vec2 kGirlStart{525, 236}, kGirlAtTable{522, 40};
constexpr float kGirlScale = 0.5f, kGirlTimeScale = 0.7f, kGirlLookTimeScale = 0.5f, kGirlWalkTime = 9;
constexpr int kGirlTrack = 1;
const char* const kPlateSlot = "Plate";
const char* const kTray = "phase_6_tray.png";
constexpr Vec2 kCarriedTrayAt{1, 380};  // in the waitress's own space
constexpr float kTrayScaleX = 1.3f, kTrayScaleY = 1.4f;
constexpr Vec2 kCarriedPlateAt[P6::kPassengers] = {{-120, 390}, {-40, 390}, {50, 390}, {130, 390}};
const char* const kThinkPicture = "phase_6_think_item_%d.png";
const char* const kPlatePicture = "phase_6_plate_item_%d.png";
constexpr Vec2 kTrayHandAt{520, 360}, kTrayHandTo{500, 360};
constexpr int kTrayHandZ = 10;
constexpr float kTrayHandShownAt = 9.1f;
constexpr Vec2 kTableTrayAt{526, 418};
constexpr Vec2 kTrayPlace[P6::kPassengers] = {{400, 435}, {480, 435}, {560, 435}, {640, 435}};
constexpr float kServingAt = 7, kPlatesOnTableAt = 9.15f;
struct Look {
    P6::Handler handler;
    float at;
};
// Each look is asked for at every time listed, but a one-shot asked for again while it is
// pending keeps its first time: every look plays once, at the first of its times.
const Look kWaitressLooks[] = {
    {&P6::girl_simple_walk_looking_around, 1}, {&P6::girl_simple_walk_looking_around, 5},
    {&P6::girl_simple_walk_looking_around, 7}, {&P6::girl_simple_walk_looking_left, 2},
    {&P6::girl_simple_walk_looking_left, 6},   {&P6::girl_simple_walk_looking_left, 7.5f},
    {&P6::girl_simple_walk_looking_right, 4},  {&P6::girl_simple_walk_looking_right, 6.5f},
    {&P6::girl_simple_walk_looking_right, 8},  {&P6::girl_idle_looking_around_happy, 9},
};
constexpr float kPlateLift = 90;  // a dragged plate or gift rides above the finger
constexpr int kHeldPlateZ = 10;
constexpr Size kSnackHitBox{3, 3};
// D's snack is taken at a fixed box of its own, whatever its target circle says.
constexpr Vec2 kSnackHitCornerD{988, 338};
constexpr Size kSnackHitBoxD{5, 5};
const char* const kCrumbs = "eatingCrumbs.plist";
constexpr int kCrumbsZ = 10;
constexpr float kEatAt = 0.1f, kEatingSoundAt = 0.2f, kAppreciationAt = 0.5f, kEatenAt = 1, kEnjoyAt = 1;
constexpr float kPlateShrinkTime = 0.5f, kPlateShrinkHalf = 0.5f;
constexpr float kBackToTrayTime = 0.3f, kWobblePause = 0.1f, kWobbleTime = 0.2f, kWobbleLow = 0.9f;
constexpr unsigned kWobbles = 3;
// After the fourth snack.
constexpr float kSnacksBurstAt = 1, kWaitressHideAt = 1, kGiftsAt = 2;
const char* const kSnackThanks[4] = {"she is liking it thank you so much .mp3", "tasty .mp3", "yummy .mp3",
                                     "delicious .mp3"};

// ---- gifts ----
struct GiftPicture {
    const char* file;
    Vec2 at;
    Vec2 flyBack;      // where a released gift goes: not where it started
    float thanksFor;   // how long the appreciation blocks the next one
    float freeAfter;   // when the next gift may be picked
};
const GiftPicture kGiftTable[P6::kPassengers] = {
    {"phase_6_teddy.png", {571, 351}, {527, 350}, 3, 1},
    {"phase_6_jiraf.png", {527, 350}, {488, 349}, 1, 3},
    {"phase_6_camera.png", {519, 334}, {571, 351}, 1, 3},
    {"phase_6_radio.png", {488, 349}, {519, 334}, 3, 1},
};
// The box is built around the gifts: giraffe, radio, teddy, camera.
constexpr int kGiftCreationOrder[P6::kPassengers] = {1, 3, 0, 2};
const MachinePicture kBoxBackPart{"phase_6_toy_box_Back_Part.png", {536, 346}};
const MachinePicture kBoxBack{"phase_6_toy_box_back.png", {536, 366}};
const MachinePicture kBoxFront{"phase_6_toy_box_front.png", {535, 374}};
constexpr float kBoxScale = 1.1f;
constexpr int kHeldGiftZ = 5;  // in front of the box parts
constexpr Vec2 kBoxHandAt{634, 313}, kBoxHandTo{614, 313};
constexpr float kBoxHandShownAt = 9.1f;
const Look kGiftGirlLooks[] = {
    {&P6::gift_girl_simple_walk_looking_around, 1}, {&P6::gift_girl_simple_walk_looking_around, 4},
    {&P6::gift_girl_simple_walk_looking_around, 7}, {&P6::gift_girl_simple_walk_looking_left, 2},
    {&P6::gift_girl_simple_walk_looking_left, 5},   {&P6::gift_girl_simple_walk_looking_left, 8},
    {&P6::gift_girl_simple_walk_looking_right, 3},  {&P6::gift_girl_simple_walk_looking_right, 6},
    {&P6::gift_girl_simple_walk_looking_right, 9},  {&P6::gift_girl_idle_looking_around_happy, 9},
};
const char* const kGiftBoxSlots[] = {"Gift-Box Top", "Gift-Box-Top", "Gift-Box"};
constexpr float kSurpriseAt = 6, kBoxDownAt = 9, kDistributeAt = 10;
constexpr Vec2 kBoxLidLands{850, 50};
constexpr float kLidJumpTime = 0.5f, kLidJumpHeight = 300, kLidTurnTime = 0.2f, kLidAngle = 60, kLidScaleTime = 0.2f,
                kLidSwell = 1.1f, kLidShrink = 0.5f;
constexpr float kGiftPulsePause = 0.1f, kGiftPulseTime = 0.5f, kGiftPulseHigh = 1.1f;
constexpr Size kGiftHitBox{2, 2};
constexpr float kGiftReactAt = 0.1f, kGiftThanksAt = 0.2f;
const char* const kGiftThanks[3] = {"aw thay looks so happy .mp3", "wow they looks so happy .mp3",
                                    "they like it thank you so much .mp3"};

// ---- the arrival, times from the fourth gift ----
constexpr float kArrivalHideAfter = 0.5f, kFinalParticlesAt = 1.5f, kTheyReachedAt = 2, kNavigateAt = 5;
constexpr float kFulladAfterParticles = 2.5f;  // 4 s after the fourth gift
const char* const kCompleteParticles = "Complete_Phase.plist";
constexpr Vec2 kCompleteParticlesAt{512, 800};
constexpr int kBurstZ = 10000;
const char* const kStarBurst = "Star_Small_Explosion_Particle.plist";
constexpr float kMapFade = 1.0f;
const char* const kProgressKey = "Level_7_Complete";

// ---- the settings panel ----
constexpr float kPanelX = 770;
constexpr int kPanelZ = 100;

// Nodes that leave play are parked here.
constexpr Vec2 kParked{100000, 100000};

// ---- sounds ----
const char* const kBeltPrompt = "tap on the passenegers to fasten the sit belt.mp3";
const char* const kButtonSound = "other button.mp3";
const char* const kBurstSound = "particle 2.mp3";
const char* const kFinalSound = "particle 3.mp3";
const char* const kBagPrompt = "tap on the bag .mp3";
const char* const kClickPrompt = "click the button .mp3";
const char* const kSwitchSound = "machine switch tap.mp3";
const char* const kPaperOut = "paper out.mp3";
const char* const kGiveTicketPrompt = "give the tickets to the passengers .mp3";
const char* const kSnacksPrompt = "it's snacks time .mp3";
const char* const kServePrompt = "serve the foods to passengers .mp3";
const char* const kToyTap = "toy tap.mp3";
const char* const kEatingSound = "eating.mp3";
const char* const kEnjoyPrompt = "enjoy the snacks .mp3";
const char* const kSurprisePrompt = "open the surprise .mp3";
const char* const kBoxPrompt = "tap on the box .mp3";
const char* const kDistributePrompt = "distribute the gifts to passengers .mp3";
const char* const kBoxOpenSound = "box open pop up.mp3";
const char* const kToyPut = "toy put tap.mp3";
const char* const kArrivedPrompt = "they have reached to their destination .mp3";

// ---- helpers ----
Vec2 dp(Vec2 p) { return designPoint(p.x, p.y); }

// A scale k of the design: POSX·k across, POSY·k up.
void scaleTo(Node* n, float k) { n->setScale(POSX() * k, POSY() * k); }
std::unique_ptr<ScaleTo> scaleAction(float seconds, float k) { return ScaleTo::create(seconds, POSX() * k, POSY() * k); }

std::unique_ptr<Sprite> picture(const char* file, Vec2 at, float scale) {
    auto s = Sprite::create(file);
    s->setPosition(dp(at));
    scaleTo(s.get(), scale);
    return s;
}

std::unique_ptr<Action> targetPulse() {
    return RepeatForever::create(Sequence::create(scaleAction(kTargetPulseTime, kTargetPulseHigh),
                                                  DelayTime::create(kTargetPulsePause),
                                                  scaleAction(kTargetPulseTime, kTargetPulseLow)));
}

// The pointing hands swing between two points for ever.
std::unique_ptr<Action> handSwing(Vec2 from, Vec2 to) {
    return RepeatForever::create(Sequence::create(MoveTo::create(kHandMoveTime, dp(from)),
                                                  DelayTime::create(kHandPause),
                                                  MoveTo::create(kHandMoveTime, dp(to))));
}

std::unique_ptr<Action> showAfter(float seconds) { return Sequence::create(DelayTime::create(seconds), Show::create()); }
std::unique_ptr<Action> hideAfter(float seconds) { return Sequence::create(DelayTime::create(seconds), Hide::create()); }

// A plate or gift let go away from its target flies home and wobbles three times.
std::unique_ptr<Action> flyHome(Vec2 home) {
    return Sequence::create(MoveTo::create(kBackToTrayTime, dp(home)),
                            Repeat::create(Sequence::create(DelayTime::create(kWobblePause),
                                                            scaleAction(kWobbleTime, kWobbleLow),
                                                            scaleAction(kWobbleTime, 1.0f)),
                                           kWobbles));
}

std::unique_ptr<Action> giftPulse() {
    return RepeatForever::create(Sequence::create(DelayTime::create(kGiftPulsePause),
                                                  scaleAction(kGiftPulseTime, kGiftPulseHigh),
                                                  scaleAction(kGiftPulseTime, 1.0f)));
}

Vec2 centreOf(const Node* n) {
    Rect r = n->getBoundingBox();
    return {r.midX(), r.midY()};
}

std::string numbered(const char* format, int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, n);
    return buf;
}

void play(const char* file) { audio().playEffect(file); }

}  // namespace

const P6::Passenger& Phase_6::passengerData(int k) { return kPassengerTable[std::clamp(k, 0, kPassengers - 1)]; }

std::unique_ptr<Scene> Phase_6::scene() { return createScene<Phase_6>("Phase_6"); }

bool Phase_6::init() {
    if (!LevelLayer::init()) return false;
    setTouchEnabled(true);

    belts_done = 0;
    belt_phase = true;
    hand_bag = false;
    tickets_given = 0;
    isticketvisible = false;
    snack_phase = false;
    plate_held = true;
    held_plate = 0;
    plates_eaten = 0;
    item_order.fill(0);
    think_order.fill(0);
    plate_served.fill(false);
    gift_phase = false;
    gift_held = true;
    gift_turn = -1;
    gifts_given = 0;
    sound_value_on = 0;

    if (isIphone5) {
        auto bg = Sprite::create(kBackgroundTall);
        bg->setPosition(dp(kScreenCentre));
        background_ = addChild(std::move(bg), 0);
    } else {
        auto bg = Sprite::create(kBackground);
        bg->setPosition(dp(kScreenCentre));
        bg->setScale(POSX(), POSY());
        background_ = addChild(std::move(bg), 0);
    }

    for (int k : kPassengerCreationOrder) {
        const Passenger& p = passengerData(k);
        auto ch = SkeletonNode::create(p.skeleton, p.atlas, 1);
        ch->setScale((p.mirrored ? -POSX() : POSX()) * kPassengerScale, POSY() * kPassengerScale);
        ch->setTimeScale(p.timeScale);
        ch->setPosition(dp(p.at));
        ch->setAnimation(kIdleTrack, p.startAnimation, true);
        passenger_[size_t(k)] = addChild(std::move(ch), 0);
        schedule(p.idle, p.idleEvery);
    }
    auto conductor = SkeletonNode::create(kConductorSkeleton, kConductorAtlas, 1);
    scaleTo(conductor.get(), kConductorScale);
    conductor->setTimeScale(kConductorTimeScale);
    conductor->setPosition(dp(kConductorAt));
    conductor->setAnimation(0, "idle_stand", true);
    conductor_ = addChild(std::move(conductor), 0);
    schedule(&Phase_6::conductor_common, kConductorEvery);

    // Seat belts: empty bars that fill across. A, B and D fill from their right edge; C is drawn
    // mirrored, so its belt fills from the left.
    for (int k = 0; k < kPassengers; ++k) {
        const Passenger& p = passengerData(k);
        auto bar = ProgressTimer::create(Sprite::create(kBeltPicture));
        bar->setType(ProgressTimer::Type::Bar);
        bar->setMidpoint(p.mirrored ? Vec2{0, 0} : Vec2{1, 1});
        bar->setBarChangeRate({1, 0});
        bar->setPercentage(0);
        bar->setScale(POSMEAN());
        bar->setPosition(dp(p.belt));
        belt_[size_t(k)] = addChild(std::move(bar), 0);
    }

    auto bag = picture(kBagTarget, kBagAt, 1);
    bag->setOpacity(kHiddenTargetOpacity);
    bag_ = addChild(std::move(bag), 0);

    auto machine = Layer::create();
    machine->setPosition(kMachineAway);
    machine->addChild(picture(kMachinePanel.file, kMachinePanel.at, 1));
    machine->addChild(picture(kMachineBody.file, kMachineBody.at, 1));
    auto button = MenuItemImage::create(kButton, kButtonPressed, menuCallback(this, &Phase_6::menu_action));
    button->setTag(kButtonTag);
    scaleTo(button.get(), 1);
    button->runAction(RepeatForever::create(Sequence::create(scaleAction(kButtonPulseTime, kButtonPulseLow),
                                                             DelayTime::create(kButtonPulsePause),
                                                             scaleAction(kButtonPulseTime, 1.0f))));
    button_ = button.get();
    auto menu = Menu::create(std::move(button));
    menu->setPosition(dp(kButtonMenuAt));
    machine->addChild(std::move(menu));
    strip1_ = machine->addChild(picture(kPaperStrip, kStrip1At, 1));
    strip2_ = machine->addChild(picture(kPaperStrip, kStrip2At, 1));
    machine->addChild(picture(kMachineFlip.file, kMachineFlip.at, 1));
    auto machineTicket = picture(kTicket, kMachineTicketAt, 1);
    machineTicket->runAction(RotateTo::create(0, kTicketAngle));
    machineTicket->setVisible(false);
    machine_ticket_ = machine->addChild(std::move(machineTicket));
    machine_ = addChild(std::move(machine), 0);

    auto ticket = picture(kTicket, kTicketAt, kTicketScale);
    ticket->runAction(RotateTo::create(0, kTicketAngle));
    ticket->setVisible(false);
    ticket_ = addChild(std::move(ticket), 0);

    for (int k = 0; k < kPassengers; ++k) {
        auto target = picture(kTargetCircle, passengerData(kTicketOrder[k]).ticketTarget, kTargetScale);
        target->runAction(targetPulse());
        target->setVisible(false);
        ticket_target_[size_t(k)] = addChild(std::move(target), 0);
    }

    for (int i = 1; i <= kHands; ++i) {
        auto h = picture(kHandPicture, kHandsCreatedAt, kHandScale);
        if (i >= kFirstMirroredHand) h->runAction(FlipX::create(true));
        if (i <= kPassengers) h->runAction(handSwing(passengerData(i - 1).handFrom, passengerData(i - 1).handTo));
        else if (i == kBagHand) h->runAction(handSwing(kBagHandFrom, kBagHandTo));
        else h->runAction(handSwing(kTicketHandFrom, kTicketHandTo));
        h->setVisible(i <= kPassengers);
        hand_[size_t(i - 1)] = addChild(std::move(h), 0);
    }

    play(kBeltPrompt);

    if (auto panel = SettingPanel::create()) {
        panel->setPositionX(POSX() * kPanelX);
        panel_ = addChild(std::move(panel), kPanelZ);
    } else {
        log("Phase_6: the settings panel could not be built; the level goes on without it");
    }

    finishInit();
    return true;
}

// ---- the passengers: idle ticks, reactions, eating ----

// Queues an idle pair on track 0. A tick that finds the pair before still waiting queues nothing:
// the ticks come faster than the pairs play (D's every second), and the queue would otherwise
// grow for as long as the scene lives. The random bit is drawn either way.
void Phase_6::queueIdle(int k, bool clearFirst, const char* once, const char* loop) {
    SkeletonNode* ch = passenger_[size_t(k)];
    if (clearFirst) ch->clearTracks();
    else if (ch->hasQueued(kIdleTrack)) return;
    ch->addAnimation(kIdleTrack, once, false);
    ch->addAnimation(kIdleTrack, loop, true);
}

void Phase_6::ch_1_idle_anim() {
    if (engine::random().next() & 1) queueIdle(kA, false, "eyeball_rotetion", "idel");
    else queueIdle(kA, true, "idle (eyeblink)", "idel");
}

void Phase_6::ch_2_idle_anim() {
    bool bit = engine::random().next() & 1;
    queueIdle(kB, false, bit ? "eyeball_rotation" : "idel (eyeblink)", "idel (eyeblink)");
}

void Phase_6::ch_3_idle_anim() {
    bool bit = engine::random().next() & 1;
    queueIdle(kC, false, bit ? "eyeball_rotetion" : "idle (eyeblink)", "idel");
}

void Phase_6::ch_4_idle_anim() {
    bool bit = engine::random().next() & 1;
    queueIdle(kD, false, bit ? "eyeball_rotetion" : "idle ( eyeblink )", "idel");
}

void Phase_6::react(int k, const char* animation) {
    SkeletonNode* ch = passenger_[size_t(k)];
    ch->clearTracks();
    ch->addAnimation(kReactionTrack, animation, false);
}

void Phase_6::ch_1_move_anim() { react(kA, passengerData(kA).reaction); }
void Phase_6::ch_2_move_anim() { react(kB, passengerData(kB).reaction); }
void Phase_6::ch_3_move_anim() { react(kC, passengerData(kC).reaction); }
void Phase_6::ch_4_move_anim() { react(kD, passengerData(kD).reaction); }
void Phase_6::ch_1_eating_anim() { react(kA, "eat"); }
void Phase_6::ch_2_eating_anim() { react(kB, "eat"); }
void Phase_6::ch_3_eating_anim() { react(kC, "eat"); }
void Phase_6::ch_4_eating_anim() { react(kD, "eat"); }

void Phase_6::conductor_common() {
    conductor_->setTimeScale(kConductorIdleTimeScale);
    if (conductor_->hasQueued(kReactionTrack)) return;  // the pair before still waits (as queueIdle)
    conductor_->addAnimation(kReactionTrack, "idle_stand_with_iblink", false);
    conductor_->addAnimation(kReactionTrack, "idle_stand", true);
}

void Phase_6::small_particles() {
    play(kBurstSound);
    auto burst = ParticleSystemNode::create(kStarBurst);
    burst->setPosition(dp(kScreenCentre));
    burst->setScale(POSX(), POSY());
    burst_ = addChild(std::move(burst), kBurstZ);
    burst_->resetSystem();
}

// ---- touches ----

Vec2 Phase_6::logTouch(const TouchSet& touches, const char* format) {
    Vec2 t = touchLocation(touches);
    log(format, t.x, t.y);
    return t;
}

void Phase_6::showPanel(bool shown) {
    if (panel_) panel_->setVisible(shown);
}

void Phase_6::touchesBegan(const TouchSet& touches) {
    if (touches.empty()) return;
    Vec2 t = logTouch(touches, " POSX-->%3.0f , POSY ->%3.0f ");
    if (belt_phase) buckle(t);
    tapBag(t);
    if (isticketvisible) pickTicket();
    if (snack_phase) pickPlate(t);
    if (gift_phase) {
        openBox(t);
        pickGift(t);
    }
}

void Phase_6::touchesMoved(const TouchSet& touches) {
    if (touches.empty()) return;
    Vec2 t = logTouch(touches, " POSX -->%3.0f , POSY -->%3.0f ");
    if (isticketvisible) dragTicket(t);
    if (snack_phase) {
        if (plate_held) dragPlate(t);
        if (plates_eaten == kPassengers) {
            snack_phase = false;
            scheduleOnce(&Phase_6::small_particles, kSnacksBurstAt);
            scheduleOnce(&Phase_6::waitrees_hide, kWaitressHideAt);
            scheduleOnce(&Phase_6::gift_view_method, kGiftsAt);
        }
    }
    if (gift_phase) {
        if (gift_held) dragGift(t);
        if (gifts_given == kPassengers) startArrival();
    }
}

void Phase_6::touchesEnded(const TouchSet& touches) {
    if (touches.empty()) return;
    logTouch(touches, " POSX -->%3.0f , POSY -->%3.0f ");
    if (belts_done == kPassengers && belt_phase) conductorComesForward();
    if (isticketvisible) releaseTicket();
    if (snack_phase && plate_held) releasePlate();
    if (gift_phase && gift_turn >= 0 && gift_turn < kPassengers && gift_held) releaseGift();
}

// ---- seat belts ----

bool Phase_6::buckle(Vec2 t) {
    for (int k = 0; k < kPassengers; ++k) {
        ProgressTimer* b = belt_[size_t(k)];
        if (!passenger_[size_t(k)]->getBoundingBox().containsPoint(t) || b->getPercentage() != 0) continue;
        play(kButtonSound);
        b->stopAllActions();
        hand_[size_t(k)]->setVisible(false);
        small_particles();
        burst_->setPosition(dp(passengerData(k).beltBurst));
        b->runAction(ProgressFromTo::create(kBeltFillTime, b->getPercentage(), b->getPercentage() + 100));
        ++belts_done;
        return true;
    }
    return false;
}

void Phase_6::conductorComesForward() {
    belt_phase = false;
    unschedule(&Phase_6::conductor_common);
    conductor_->stopAllActions();
    conductor_->runAction(Spawn::create(scaleAction(kConductorWalkTime, 1.0f),
                                        MoveTo::create(kConductorWalkTime, dp(kConductorFrontAt))));
    conductor_->clearTracks();
    conductor_->addAnimation(kReactionTrack, "walk_1", true);
    scheduleOnce(&Phase_6::conductor_idle, kConductorArrives);
    hand_[kBagHand - 1]->runAction(showAfter(kConductorArrives));
    scheduleOnce(&Phase_6::hand_bag_value, kConductorArrives);
    scheduleOnce(&Phase_6::tap_on_the_bag, kConductorArrives);
}

void Phase_6::conductor_idle() {
    conductor_->setTimeScale(kConductorIdleTimeScale);
    conductor_->addAnimation(kReactionTrack, "idle_stand", true);
    schedule(&Phase_6::conductor_common, kConductorEvery);
}

void Phase_6::tap_on_the_bag() { play(kBagPrompt); }
void Phase_6::hand_bag_value() { hand_bag = true; }

// ---- tickets ----

bool Phase_6::tapBag(Vec2 t) {
    if (!bag_->getBoundingBox().containsPoint(t) || tickets_given > 3 || !hand_bag) return false;
    hand_bag = false;
    play(kButtonSound);
    hand_[kBagHand - 1]->setVisible(false);
    machine_->runAction(EaseBounceOut::create(MoveTo::create(kMachineDropTime, kMachineDown)));
    machine_->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(kMachineSwellTime, kMachineSwell),
                                                               DelayTime::create(kMachineSwellPause),
                                                               ScaleTo::create(kMachineShrinkTime, 1.0f))));
    scheduleOnce(&Phase_6::click_the_button, kClickButtonAt);
    return true;
}

void Phase_6::click_the_button() { play(kClickPrompt); }

void Phase_6::menu_action(Node* item) {
    if (item && item->getTag() == kButtonTag) menu_action_helper();
}

void Phase_6::menu_action_helper() {
    button_->setTag(kButtonPrintingTag);
    button_->setEnabled(false);
    play(kSwitchSound);
    strip2_->runAction(MoveTo::create(kStrip2OutTime, dp(kStrip2Out)));
    strip1_->runAction(Sequence::create(DelayTime::create(kStrip1Wait), MoveTo::create(kStrip1OutTime, dp(kStrip1Out))));
    machine_ticket_->runAction(Sequence::create(DelayTime::create(0.5f), scaleAction(0.5f, 0.5f),
                                                DelayTime::create(0.1f), scaleAction(0.3f, 1.0f), Show::create()));
    scheduleOnce(&Phase_6::paper_out_sound, kPaperOutAt);
    scheduleOnce(&Phase_6::her_ticket, kHerTicketAt);
    scheduleOnce(&Phase_6::machine_panel_hide, kPanelHideAt);
    scheduleOnce(&Phase_6::give_tickect, kGiveTicketAt);
    ticket_->runAction(Sequence::create(DelayTime::create(kTicketReadyAt), scaleAction(0, kTicketScale),
                                        MoveTo::create(0, dp(kTicketAt))));
}

void Phase_6::paper_out_sound() { play(kPaperOut); }
void Phase_6::her_ticket() {}
void Phase_6::give_tickect() { play(kGiveTicketPrompt); }
void Phase_6::isticketvisible_value() { isticketvisible = true; }

void Phase_6::machine_panel_hide() {
    button_->setEnabled(true);
    button_->setTag(kButtonTag);
    machine_->setVisible(false);
    machine_->setPosition(kMachineAway);
    machine_->runAction(showAfter(kMachineBackAfter));
    ticket_->setVisible(true);
    ticket_->runAction(RepeatForever::create(Sequence::create(scaleAction(kTicketPulseTime, kTicketPulseHigh),
                                                              scaleAction(kTicketPulseTime, kTicketScale))));
    strip2_->setPosition(dp(kStrip2At));
    strip1_->setPosition(dp(kStrip1At));
    machine_ticket_->runAction(hideAfter(kMachineBackAfter));
    hand_[kTicketHand - 1]->runAction(showAfter(kMachineBackAfter));
    scheduleOnce(&Phase_6::isticketvisible_value, kMachineBackAfter);
}

// While a ticket waits, a touch anywhere takes it.
void Phase_6::pickTicket() {
    play(kButtonSound);
    Sprite* h = hand_[kTicketHand - 1];
    h->setZOrder(kTicketHandZ);
    h->setVisible(false);
}

void Phase_6::dragTicket(Vec2 t) {
    const int k = tickets_given;
    hand_[kTicketHand - 1]->setVisible(false);
    showPanel(false);
    ticket_->stopAllActions();
    ticket_target_[size_t(k)]->runAction(showAfter(kTargetShowAfter));
    ticket_->setPosition(t.x, t.y + POSY() * kTicketLift);
    Vec2 c = centreOf(ticket_);
    if (ticket_target_[size_t(k)]->getBoundingBox().intersectsRect(Rect(c.x, c.y, kTicketHitBox.width, kTicketHitBox.height)))
        deliverTicket(k);
}

void Phase_6::deliverTicket(int k) {
    static constexpr Handler kReaction[kPassengers] = {&P6::ch_4_move_anim, &P6::ch_3_move_anim, &P6::ch_2_move_anim,
                                                       &P6::ch_1_move_anim};
    Sprite* target = ticket_target_[size_t(k)];
    const Vec2 at = dp(passengerData(kTicketOrder[k]).ticketTarget);
    showPanel(true);
    target->setPosition(dp(kParked));
    small_particles();
    burst_->setPosition(at);
    scheduleOnce(kReaction[k], kReactionAt);
    ticket_->setPosition(at);
    ticket_->runAction(Sequence::create(scaleAction(kDeliveredShrinkTime, kDeliveredShrink1),
                                        DelayTime::create(kDeliveredPause), scaleAction(kDeliveredShrinkTime, 0)));
    if (k < kPassengers - 1) {
        hand_[kBagHand - 1]->runAction(showAfter(kNextBagHandAt));
        scheduleOnce(&Phase_6::tap_on_the_bag, kNextBagPromptAt);
        isticketvisible = false;
        hand_bag = true;
    } else {
        isticketvisible = false;
        hand_bag = false;
    }
    ++tickets_given;
    if (tickets_given == kPassengers) {
        scheduleOnce(&Phase_6::small_particles, kTicketsBurstAt);
        scheduleOnce(&Phase_6::conductor_hide, kConductorHideAt);
        scheduleOnce(&Phase_6::Eating_layer_method, kSnacksAt);
        scheduleOnce(&Phase_6::snacks_time, kSnacksPromptAt);
    }
}

// The ticket goes back to the machine's drop point and waits there, without pulsing.
void Phase_6::releaseTicket() {
    showPanel(true);
    ticket_->setZOrder(kTicketBackZ);
    ticket_->runAction(MoveTo::create(kTicketBackTime, dp(kTicketAt)));
}

void Phase_6::conductor_hide() {
    conductor_->setVisible(false);
    conductor_->setPosition(dp(kParked));
}

void Phase_6::snacks_time() { play(kSnacksPrompt); }

// ---- snacks ----

void Phase_6::Eating_layer_method() {
    auto layer = Layer::create();
    layer->setPositionX(POSX() * kActivityLayerStartX);
    snack_layer_ = addChild(std::move(layer), 0);
    snack_layer_->runAction(MoveTo::create(0, {0, 0}));

    auto girl = SkeletonNode::create(kWaitressSkeleton, kWaitressAtlas, 1);
    scaleTo(girl.get(), kGirlScale);
    girl->setTimeScale(kGirlTimeScale);
    girl->setPosition(dp(kGirlStart));
    girl->addAnimation(kGirlTrack, "Simple_idle", true);
    waitress_ = snack_layer_->addChild(std::move(girl));
    // The tray she carries is a sprite of its own.
    waitress_->setAttachment(kPlateSlot, nullptr);
    walkIn(waitress_);

    for (const Look& l : kWaitressLooks) scheduleOnce(l.handler, l.at);
    scheduleOnce(&Phase_6::serving_the_food, kServingAt);
    scheduleOnce(&Phase_6::eating_hide, kPlatesOnTableAt);
    scheduleOnce(&Phase_6::original_plate, kPlatesOnTableAt);

    buildSnacks();
}

void Phase_6::buildSnacks() {
    auto trayLayer = Layer::create();
    auto tray = Sprite::create(kTray);
    tray->setPosition(kCarriedTrayAt);
    tray->setScale(kTrayScaleX, kTrayScaleY);
    carried_tray_ = trayLayer->addChild(std::move(tray));
    carried_tray_layer_ = waitress_->addChild(std::move(trayLayer));

    for (int k = 0; k < kPassengers; ++k) item_order[size_t(k)] = int(engine::random().next() & 3);
    random_array_check();
    for (int v : item_order) log("i=%d", v);
    for (int k = 0; k < kPassengers; ++k) think_order[size_t(k)] = int(engine::random().next() & 3);
    random_array_check();
    for (int v : think_order) log("t=%d", v);

    for (int k = 0; k < kPassengers; ++k) {
        const Passenger& p = passengerData(k);
        const int item = item_order[size_t(k)];
        auto bubble = picture(numbered(kThinkPicture, item).c_str(), p.thought, 1);
        // A bubble's tail points at its passenger: the pictures 0 and 1 point one way, 2 and 3
        // the other.
        const bool leftSide = k <= kB;
        if ((leftSide && item >= 2) || (!leftSide && item <= 1)) bubble->runAction(FlipX::create(true));
        bubble->runAction(RepeatForever::create(Sequence::create(Blink::create(p.blinkTime, 1),
                                                                 DelayTime::create(p.blinkPause))));
        bubble_[size_t(k)] = snack_layer_->addChild(std::move(bubble));
    }

    for (int k = 0; k < kPassengers; ++k) {
        auto carried = Sprite::create(numbered(kPlatePicture, item_order[size_t(k)]));
        carried->setPosition(kCarriedPlateAt[k]);
        carried_plate_[size_t(k)] = waitress_->addChild(std::move(carried));
    }

    auto hand = picture(kHandPicture, kTrayHandAt, kHandScale);
    hand->setVisible(false);
    hand->runAction(handSwing(kTrayHandTo, kTrayHandAt));
    hand->runAction(showAfter(kTrayHandShownAt));
    tray_hand_ = snack_layer_->addChild(std::move(hand), kTrayHandZ);

    for (int k = 0; k < kPassengers; ++k) {
        auto target = picture(kTargetCircle, passengerData(k).snackTarget, kTargetScale);
        target->setOpacity(kHiddenTargetOpacity);
        target->runAction(targetPulse());
        snack_target_[size_t(k)] = addChild(std::move(target), 0);
    }
}

// Makes item_order and think_order free of repeats: every pair found equal is drawn anew (both
// arrays at that place) and the whole check starts again. When a check finds no pair, both arrays
// hold each of 0 to 3 once.
void Phase_6::random_array_check() {
    for (int j = 1; j <= 3; ++j) {
        for (int m = j; m <= 3; ++m) {
            if (item_order[size_t(j - 1)] == item_order[size_t(m)]) random_array_set(m);
            if (think_order[size_t(j - 1)] == think_order[size_t(m)]) random_array_set(m);
            log("JJ ....%d", m);
        }
    }
}

void Phase_6::random_array_set(int i) {
    if (i < 0 || i >= kPassengers) return;
    const int a = int(engine::random().next() & 3);
    const int b = int(engine::random().next() & 3);
    item_order[size_t(i)] = a;
    think_order[size_t(i)] = b;
    random_array_check();
    log("item random no ....%d", a);
    log("think_item_ran_no ....%d", b);
}

void Phase_6::walkIn(SkeletonNode* girl) {
    girl->runAction(scaleAction(kGirlWalkTime, 1.0f));
    girl->runAction(MoveTo::create(kGirlWalkTime, dp(kGirlAtTable)));
    girl->clearTracks();
    girl->addAnimation(kGirlTrack, "Simple_walk_iblink", true);
}

void Phase_6::look(SkeletonNode* girl, const char* animation) {
    if (!girl) return;
    girl->setTimeScale(kGirlLookTimeScale);
    girl->addAnimation(kGirlTrack, animation, true);
}

// She alternates a blink and a plain idle: a new pair only when the last one has started.
void Phase_6::idleCycle(SkeletonNode* girl) {
    if (!girl) return;
    girl->setTimeScale(kGirlLookTimeScale);
    if (girl->hasQueued(kGirlTrack)) return;
    girl->addAnimation(kGirlTrack, "Simple_idle_iblink", false);
    girl->addAnimation(kGirlTrack, "Simple_idle", true);
}

void Phase_6::girl_simple_walk_looking_around() { look(waitress_, "Simple_walk_looking_around"); }
void Phase_6::girl_simple_walk_looking_left() { look(waitress_, "Simple_walk_looking_left_iblink"); }
void Phase_6::girl_simple_walk_looking_right() { look(waitress_, "Simple_idle_looking_right_iblink"); }
void Phase_6::girl_idle_looking_around_happy() { look(waitress_, "Simple_idle_looking_around_happy"); }

void Phase_6::serving_the_food() {
    play(kServePrompt);
    schedule(&Phase_6::girl_common, 0);
}

void Phase_6::girl_common() { idleCycle(waitress_); }

void Phase_6::eating_hide() {
    carried_tray_layer_->setPosition(dp(kParked));
    carried_tray_->setPosition(dp(kParked));
    carried_tray_->setVisible(false);
    for (Sprite* p : carried_plate_) {
        p->setVisible(false);
        p->setPosition(dp(kParked));
    }
}

void Phase_6::original_plate() {
    snack_phase = true;
    plate_held = false;
    auto tray = Sprite::create(kTray);
    tray->setPosition(dp(kTableTrayAt));
    tray->setScale(POSX() * kTrayScaleX, POSY() * kTrayScaleY);
    table_tray_ = snack_layer_->addChild(std::move(tray));
    for (int k = 0; k < kPassengers; ++k)
        plate_[size_t(k)] = snack_layer_->addChild(picture(numbered(kPlatePicture, item_order[size_t(k)]).c_str(), kTrayPlace[k], 1));
}

bool Phase_6::pickPlate(Vec2 t) {
    for (int k = 0; k < kPassengers; ++k) {
        Sprite* p = plate_[size_t(k)];
        if (!p || plate_served[size_t(k)] || plate_held || !p->getBoundingBox().containsPoint(t)) continue;
        play(kToyTap);
        held_plate = k;
        plate_held = true;
        p->stopAllActions();
        p->setZOrder(kHeldPlateZ);
        // Its swing would bring it back: it is stopped before it is parked.
        tray_hand_->stopAllActions();
        tray_hand_->setPosition(dp(kParked));
        return true;
    }
    return false;
}

void Phase_6::dragPlate(Vec2 t) {
    const int k = held_plate;
    Sprite* p = plate_[size_t(k)];
    showPanel(false);
    p->setPosition(t.x, t.y + POSY() * kPlateLift);
    Rect target;
    if (k == kD) {
        Vec2 corner = dp(kSnackHitCornerD);
        target = Rect(corner.x, corner.y, kSnackHitBoxD.width, kSnackHitBoxD.height);
    } else {
        Vec2 c = centreOf(snack_target_[size_t(k)]);
        target = Rect(c.x, c.y, kSnackHitBox.width, kSnackHitBox.height);
    }
    if (p->getBoundingBox().intersectsRect(target)) servePlate(k);
}

void Phase_6::servePlate(int k) {
    const Passenger& who = passengerData(k);
    Sprite* p = plate_[size_t(k)];
    showPanel(true);
    plate_held = false;
    plate_served[size_t(k)] = true;
    // Stopped first: a blink that stops puts back the visibility it started from.
    bubble_[size_t(k)]->stopAllActions();
    bubble_[size_t(k)]->setVisible(false);
    eating_parti();
    crumbs_->setPosition(dp(who.mouth));
    scheduleOnce(&Phase_6::eatng_appreciation, kAppreciationAt);
    scheduleOnce(&Phase_6::eating_sound, kEatingSoundAt);
    scheduleOnce(who.eat, kEatAt);
    p->setPosition(dp(who.mouth));
    p->runAction(Sequence::create(scaleAction(kPlateShrinkTime, kPlateShrinkHalf), scaleAction(kPlateShrinkTime, 0)));
    scheduleOnce(&Phase_6::iseating_value, kEatenAt);
    if (k == kC || k == kD) scheduleOnce(&Phase_6::enjoy_snack, kEnjoyAt);
    ++plates_eaten;
}

void Phase_6::releasePlate() {
    const int k = held_plate;
    showPanel(true);
    plate_held = false;
    plate_[size_t(k)]->runAction(flyHome(kTrayPlace[k]));
}

void Phase_6::eating_parti() {
    play(kBurstSound);
    auto crumbs = ParticleSystemNode::create(kCrumbs);
    crumbs->setScale(POSX(), POSY());
    crumbs_ = addChild(std::move(crumbs), kCrumbsZ);
    crumbs_->resetSystem();
}

void Phase_6::eating_sound() { play(kEatingSound); }

void Phase_6::eatng_appreciation() { play(kSnackThanks[engine::random().next() & 3]); }

void Phase_6::iseating_value() { plate_held = false; }
void Phase_6::enjoy_snack() { play(kEnjoyPrompt); }

void Phase_6::waitrees_hide() {
    if (table_tray_) {
        table_tray_->setVisible(false);
        table_tray_->setPosition(dp(kParked));
    }
    if (waitress_) {
        waitress_->setVisible(false);
        waitress_->setPosition(dp(kParked));
    }
}

// ---- gifts ----

void Phase_6::gift_view_method() {
    gift_phase = true;
    auto layer = Layer::create();
    layer->setPositionX(POSX() * kActivityLayerStartX);
    gift_layer_ = addChild(std::move(layer), 0);
    gift_layer_->runAction(MoveTo::create(0, {0, 0}));

    auto girl = SkeletonNode::create(kGiftGirlSkeleton, kGiftGirlAtlas, 1);
    scaleTo(girl.get(), kGirlScale);
    girl->setTimeScale(kGirlTimeScale);
    girl->setPosition(dp(kGirlStart));
    girl->addAnimation(kGirlTrack, "Simple_idle", true);
    gift_girl_ = gift_layer_->addChild(std::move(girl));
    walkIn(gift_girl_);

    for (const Look& l : kGiftGirlLooks) scheduleOnce(l.handler, l.at);
    scheduleOnce(&Phase_6::surprise, kSurpriseAt);
    scheduleOnce(&Phase_6::isgift_value, kBoxDownAt);
    scheduleOnce(&Phase_6::box_part_visible, kBoxDownAt);
    scheduleOnce(&Phase_6::tap_open_box, kBoxDownAt);
    scheduleOnce(&Phase_6::distribute_gifts, kDistributeAt);

    buildGifts();
}

void Phase_6::buildGifts() {
    auto hidden = [](std::unique_ptr<Sprite> s) {
        s->setVisible(false);
        return s;
    };
    box_back_part_ = gift_layer_->addChild(hidden(picture(kBoxBackPart.file, kBoxBackPart.at, kBoxScale)));
    for (int k : kGiftCreationOrder)
        gift_[size_t(k)] = gift_layer_->addChild(hidden(picture(kGiftTable[k].file, kGiftTable[k].at, 1)));
    box_back_ = gift_layer_->addChild(hidden(picture(kBoxBack.file, kBoxBack.at, kBoxScale)));
    box_front_ = gift_layer_->addChild(hidden(picture(kBoxFront.file, kBoxFront.at, kBoxScale)));

    auto hand = hidden(picture(kHandPicture, kBoxHandAt, kHandScale));
    hand->runAction(handSwing(kBoxHandTo, kBoxHandAt));
    hand->runAction(showAfter(kBoxHandShownAt));
    box_hand_ = gift_layer_->addChild(std::move(hand));

    for (int k = 0; k < kPassengers; ++k) {
        auto target = hidden(picture(kTargetCircle, passengerData(k).giftTarget, kTargetScale));
        target->runAction(targetPulse());
        gift_target_[size_t(k)] = gift_layer_->addChild(std::move(target));
    }
}

void Phase_6::gift_girl_simple_walk_looking_around() { look(gift_girl_, "Simple_walk_looking_around"); }
void Phase_6::gift_girl_simple_walk_looking_left() { look(gift_girl_, "Simple_walk_looking_left_iblink"); }
void Phase_6::gift_girl_simple_walk_looking_right() { look(gift_girl_, "Simple_walk_looking_left_right_iblink"); }
void Phase_6::gift_girl_idle_looking_around_happy() { look(gift_girl_, "Simple_idle_looking_around_happy"); }

void Phase_6::surprise() { play(kSurprisePrompt); }
void Phase_6::isgift_value() { gift_held = false; }

void Phase_6::box_part_visible() {
    box_back_part_->setVisible(true);
    for (Sprite* g : gift_) g->setVisible(true);
    box_back_->setVisible(true);
    box_front_->setVisible(true);
    schedule(&Phase_6::gift_girl_common, 0);
}

// The box leaves her arms and now stands on the table.
void Phase_6::gift_girl_common() {
    if (!gift_girl_) return;
    gift_girl_->setTimeScale(kGirlLookTimeScale);
    for (const char* slot : kGiftBoxSlots) gift_girl_->setAttachment(slot, nullptr);
    idleCycle(gift_girl_);
}

void Phase_6::tap_open_box() { play(kBoxPrompt); }
void Phase_6::distribute_gifts() { play(kDistributePrompt); }
void Phase_6::toy_put_sound() { play(kToyPut); }

bool Phase_6::openBox(Vec2 t) {
    const bool onBox = box_front_->getBoundingBox().containsPoint(t) || box_back_->getBoundingBox().containsPoint(t);
    if (!onBox || gift_held || gift_turn != -1) return false;
    play(kBoxOpenSound);
    box_front_->runAction(Sequence::create(
        JumpTo::create(kLidJumpTime, dp(kBoxLidLands), POSY() * kLidJumpHeight, 1), RotateTo::create(kLidTurnTime, kLidAngle),
        scaleAction(kLidScaleTime, kLidSwell), scaleAction(kLidScaleTime, 1.0f), scaleAction(kLidScaleTime, kLidShrink),
        scaleAction(kLidScaleTime, 0), MoveTo::create(0, dp(kParked))));
    box_hand_->setOpacity(0);
    box_hand_->setPosition(dp(kParked));
    gift_[0]->runAction(giftPulse());
    gift_held = false;
    gift_turn = 0;
    return true;
}

bool Phase_6::pickGift(Vec2 t) {
    for (int k = 0; k < kPassengers; ++k) {
        Sprite* g = gift_[size_t(k)];
        if (!g->getBoundingBox().containsPoint(t) || gift_held || gift_turn != k) continue;
        gift_held = true;
        g->stopAllActions();
        g->setZOrder(kHeldGiftZ);
        play(kToyTap);
        gift_target_[size_t(k)]->setVisible(true);
        return true;
    }
    return false;
}

static Rect giftHitBox(const Node* target) {
    Vec2 c = centreOf(target);
    return Rect(c.x, c.y, kGiftHitBox.width, kGiftHitBox.height);
}

void Phase_6::dragGift(Vec2 t) {
    const int k = gift_turn;
    if (k < 0 || k >= kPassengers) return;
    Sprite* g = gift_[size_t(k)];
    showPanel(false);
    g->setPosition(t.x, t.y + POSY() * kPlateLift);
    if (g->getBoundingBox().intersectsRect(giftHitBox(gift_target_[size_t(k)]))) giveGift(k);
}

void Phase_6::giveGift(int k) {
    const Passenger& who = passengerData(k);
    const GiftPicture& gp = kGiftTable[k];
    Sprite* g = gift_[size_t(k)];
    showPanel(true);
    g->stopAllActions();
    gift_held = false;
    small_particles();
    burst_->setPosition(dp(who.giftTarget));
    scheduleOnce(who.react, kGiftReactAt);
    scheduleOnce(&Phase_6::toy_put_sound, kGiftReactAt);
    g->setPosition(dp(who.giftTarget));
    // One appreciation at a time: a gift given while one is still playing gets none.
    if (sound_value_on == 0) {
        sound_value_on = 1;
        scheduleOnce(&Phase_6::gift_appreciation, kGiftThanksAt);
        scheduleOnce(&Phase_6::sound_value, gp.thanksFor);
    }
    gift_target_[size_t(k)]->setPosition(dp(kParked));
    scheduleOnce(&Phase_6::isgift_value, gp.freeAfter);
    if (k < kPassengers - 1) gift_[size_t(k + 1)]->runAction(giftPulse());
    gift_turn = k + 1;
    ++gifts_given;
}

void Phase_6::releaseGift() {
    const int k = gift_turn;
    Sprite* g = gift_[size_t(k)];
    g->stopAllActions();
    showPanel(true);
    if (g->getBoundingBox().intersectsRect(giftHitBox(gift_target_[size_t(k)]))) return;
    gift_held = false;
    g->runAction(flyHome(kGiftTable[k].flyBack));
}

void Phase_6::gift_appreciation() { play(kGiftThanks[engine::random().next() % 3]); }
void Phase_6::sound_value() { sound_value_on = 0; }

// ---- the arrival ----

void Phase_6::startArrival() {
    gifts_given = kPassengers + 1;
    gift_girl_->runAction(hideAfter(kArrivalHideAfter));
    box_back_part_->runAction(hideAfter(kArrivalHideAfter));
    box_back_->runAction(hideAfter(kArrivalHideAfter));
    scheduleOnce(&Phase_6::full_screen_particles, kFinalParticlesAt);
    scheduleOnce(&Phase_6::they_reached, kTheyReachedAt);
    scheduleOnce(&Phase_6::Navigate, kNavigateAt);
}

void Phase_6::full_screen_particles() {
    play(kFinalSound);
    auto particles = ParticleSystemNode::create(kCompleteParticles);
    particles->setScale(POSX(), POSY());
    particles->setPosition(dp(kCompleteParticlesAt));
    addChild(std::move(particles), kBurstZ)->resetSystem();
    scheduleOnce(&LevelLayer::Fullad, kFulladAfterParticles);
}

void Phase_6::they_reached() { play(kArrivedPrompt); }

void Phase_6::Navigate() {
    markLevelWon();
    showPanel(false);
    writeProgressFlag(kProgressKey);
    returnToMap(Transition::fade(kMapFade));
}

