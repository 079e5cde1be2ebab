#pragma once
// The journey level's layout: passengers, pictures, targets, sounds and timings.
// Shared by the files of the level; every name sits in its own namespace.
#include "Classes/levels/Phase_6.h"

#include <algorithm>
#include <cstddef>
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
#include "engine/graphics/Menu.h"
#include "engine/graphics/MenuItem.h"
#include "engine/graphics/ProgressActions.h"
#include "engine/graphics/ProgressTimer.h"
#include "engine/graphics/Sprite.h"
#include "engine/platform/Log.h"
#include "engine/runtime/Services.h"

namespace phase_6 {

using namespace engine;
using P6 = Phase_6;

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
// Row numbers in kPassengerTable. The handlers follow the seat (A has ch_1, D has ch_4) but the
// skeleton files do not: A uses character_2, B character_1, C character_4 and D character_3.
constexpr int kA = 0, kB = 1, kC = 2, kD = 3;
constexpr float kPassengerScale = 0.7f;
// Separate tracks let a reaction play over the idle loop without replacing it. The conductor's
// walk and standing idle both use the reaction track.
constexpr int kIdleTrack = 0, kReactionTrack = 1;
// Passenger D is created first and A last.
constexpr int kPassengerCreationOrder[P6::kPassengers] = {kD, kC, kB, kA};
// Ticket cycle k serves passenger kTicketOrder[k].
constexpr int kTicketOrder[P6::kPassengers] = {kD, kC, kB, kA};

// ---- the conductor ----
const char* const kConductorSkeleton = "Conductor.json";
const char* const kConductorAtlas = "Conductor.atlas";
constexpr Vec2 kConductorAt{524, 236};
// The walk forward grows him from this half size to full size. The slower idle time scale applies
// once he has arrived.
constexpr float kConductorScale = 0.5f, kConductorTimeScale = 0.9f, kConductorIdleTimeScale = 0.5f;
constexpr float kConductorEvery = 3;
constexpr Vec2 kConductorFrontAt{520, 77};
// Arrival is set 0.1 s after the walk ends, so the callbacks booked for it find him standing
// still. Keep it the larger of the two.
constexpr float kConductorWalkTime = 7, kConductorArrives = 7.1f;

// ---- fixed pictures ----
const char* const kBackgroundTall = "phase_6_iphn5.png";
const char* const kBackground = "phase_6_ipad.png";
// The middle of a design area of 1024 by 768 points.
constexpr Vec2 kScreenCentre{512, 384};
const char* const kBeltPicture = "phase_6_seat-belt.png";
// Time for a belt to fill from 0 to 100 percent.
constexpr float kBeltFillTime = 0.5f;
const char* const kBagTarget = "phase_6_bag_dummy.png";
constexpr Vec2 kBagAt{455, 239};
constexpr uint8_t kHiddenTargetOpacity = 2;  // invisible to the eye, but hit-tested

// ---- the ticket machine: a layer in window units, above the screen until it is called ----
constexpr Vec2 kMachineAway{8, 1000}, kMachineDown{8, 12};  // window points
// One swell cycle lasts 22.2 s: 2 s up to 103 percent, a 0.2 s pause and a slow 20 s back.
constexpr float kMachineDropTime = 2, kMachineSwell = 1.03f, kMachineSwellTime = 2, kMachineSwellPause = 0.2f,
                kMachineShrinkTime = 20;
// A picture and the place it belongs. The machine's parts and the gift box's parts share this
// type; the box parts are placed in design points through picture().
struct MachinePicture {
    const char* file;
    Vec2 at;
};
const MachinePicture kMachinePanel{"phase_6_panel.png", {512, 434}};
const MachinePicture kMachineBody{"phase_6_machin.png", {515, 416}};
constexpr Vec2 kButtonMenuAt{513, 377};
const char* const kButton = "phase_6_button.png";
const char* const kButtonPressed = "phase_6_button-press.png";
// The button carries the first tag while it may be pressed and the second while a ticket is
// printing; menu_action accepts only the first.
constexpr int kButtonTag = 101, kButtonPrintingTag = 102;
constexpr float kButtonPulseTime = 0.8f, kButtonPulseLow = 0.95f, kButtonPulsePause = 0.2f;
const char* const kPaperStrip = "phase_6_printing.png";
constexpr Vec2 kStrip1At{517, 549}, kStrip2At{519, 550};
constexpr Vec2 kStrip1Out{528, 468}, kStrip2Out{523, 487};
// Both strips finish together at 0.8 s, since the first waits 0.2 s and then moves for 0.6 s.
constexpr float kStrip2OutTime = 0.8f, kStrip1Wait = 0.2f, kStrip1OutTime = 0.6f;
const MachinePicture kMachineFlip{"phase_6_flip.png", {515, 416}};
const char* const kTicket = "Phse_6_new_bus_ticket.png";
constexpr Vec2 kMachineTicketAt{542, 398};
constexpr float kTicketAngle = -30;

// ---- tickets ----
constexpr Vec2 kTicketAt{530, 199};
// The resting scale is also the low end of the pulse, so a waiting ticket swings between 0.5 and
// 0.6 and one full pulse takes 2 s.
constexpr float kTicketScale = 0.5f, kTicketPulseHigh = 0.6f, kTicketPulseTime = 1;
constexpr float kTicketLift = 80;  // a dragged ticket rides above the finger
constexpr float kTicketBackTime = 0.2f;
constexpr int kTicketBackZ = 1;
// Practically a point: the target has to cover the ticket's centre. The size is not scaled with
// the screen.
constexpr Size kTicketHitBox{1, 1};
// Times from the button press.
constexpr float kPaperOutAt = 1, kHerTicketAt = 3, kPanelHideAt = 3.2f, kGiveTicketAt = 4;
constexpr float kTicketReadyAt = 3.2f;  // the loose ticket is set up as the machine leaves
// Shared by everything that follows the machine's exit: its return to visibility above the screen,
// the hiding of its printed ticket, the ticket hand and the moment isticketvisible is set.
constexpr float kMachineBackAfter = 0.2f;
// Times from the bag tap / the delivery.
constexpr float kClickButtonAt = 1.5f, kNextBagHandAt = 0.2f, kNextBagPromptAt = 0.6f, kReactionAt = 0.2f;
// A delivered ticket is gone after 2.1 s: 1 s down to a fifth, 0.1 s of rest and 1 s down to
// nothing.
constexpr float kDeliveredShrink1 = 0.2f, kDeliveredShrinkTime = 1, kDeliveredPause = 0.1f;
// After the fourth ticket.
constexpr float kTicketsBurstAt = 0.3f, kConductorHideAt = 0.5f, kSnacksAt = 1, kSnacksPromptAt = 1.5f;

// ---- targets: a pulsing circle ----
const char* const kTargetCircle = "Common_Indication_Circle.png";
// The circle is created at 0.6 but then pulses between 0.56 and 0.5, so the starting size is not
// seen again after the first swing. One cycle takes 1.8 s.
constexpr float kTargetScale = 0.6f, kTargetPulseTime = 0.8f, kTargetPulseHigh = 0.56f, kTargetPulsePause = 0.2f,
                kTargetPulseLow = 0.5f;
constexpr float kTargetShowAfter = 0.2f;

// ---- pointing hands ----
const char* const kHandPicture = "phase_6_hand-indication.png";
constexpr float kHandScale = 0.5f, kHandMoveTime = 0.5f, kHandPause = 0.1f;
constexpr Vec2 kHandsCreatedAt{211, 229};
// These numbers count from 1 while hand_ counts from 0, so the bag's hand is hand_[4] and the
// ticket's is hand_[5]. The first four entries belong to passengers A to D.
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
// The 9 s walk goes with the times of both girls' scenes: the box comes down at 9 s, the hands
// show at 9.1 s and the plates are on the table at 9.15 s. Change them together.
constexpr float kGirlScale = 0.5f, kGirlTimeScale = 0.7f, kGirlLookTimeScale = 0.5f, kGirlWalkTime = 9;
constexpr int kGirlTrack = 1;
const char* const kPlateSlot = "Plate";
const char* const kTray = "phase_6_tray.png";
constexpr Vec2 kCarriedTrayAt{1, 380};  // in the waitress's own space
constexpr float kTrayScaleX = 1.3f, kTrayScaleY = 1.4f;
// Offsets around the waitress's own origin, so negative x lies on the other side of her from
// positive x.
constexpr Vec2 kCarriedPlateAt[P6::kPassengers] = {{-120, 390}, {-40, 390}, {50, 390}, {130, 390}};
// The %d is filled in by numbered().
const char* const kThinkPicture = "phase_6_think_item_%d.png";
const char* const kPlatePicture = "phase_6_plate_item_%d.png";
constexpr Vec2 kTrayHandAt{520, 360}, kTrayHandTo{500, 360};
constexpr int kTrayHandZ = 10;
constexpr float kTrayHandShownAt = 9.1f;
constexpr Vec2 kTableTrayAt{526, 418};
// Four places 80 points apart, level with each other, centred on x 520.
constexpr Vec2 kTrayPlace[P6::kPassengers] = {{400, 435}, {480, 435}, {560, 435}, {640, 435}};
constexpr float kServingAt = 7, kPlatesOnTableAt = 9.15f;
// A callback and its delay in seconds, ready to be passed to scheduleOnce.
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
    // Where the gift lies in the box when it is built.
    Vec2 at;
    // The four return places are the four starting places dealt out differently: the teddy goes
    // back to where the giraffe began, the giraffe to the radio's place, the camera to the teddy's
    // and the radio to the camera's.
    Vec2 flyBack;      // where a released gift goes: not where it started
    float thanksFor;   // how long the appreciation blocks the next one
    float freeAfter;   // when the next gift may be picked
};
// Row k is both the k-th gift given and the gift of passenger k, so gifts run from A to D while
// tickets run from D to A.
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
// The hand rests at the first point and swings 20 points to the left and back.
constexpr Vec2 kBoxHandAt{634, 313}, kBoxHandTo{614, 313};
constexpr float kBoxHandShownAt = 9.1f;
// With the rule above, the walk plays one look each at 1, 2 and 3 s, and the happy idle comes at 9
// s, when the box is put down.
const Look kGiftGirlLooks[] = {
    {&P6::gift_girl_simple_walk_looking_around, 1}, {&P6::gift_girl_simple_walk_looking_around, 4},
    {&P6::gift_girl_simple_walk_looking_around, 7}, {&P6::gift_girl_simple_walk_looking_left, 2},
    {&P6::gift_girl_simple_walk_looking_left, 5},   {&P6::gift_girl_simple_walk_looking_left, 8},
    {&P6::gift_girl_simple_walk_looking_right, 3},  {&P6::gift_girl_simple_walk_looking_right, 6},
    {&P6::gift_girl_simple_walk_looking_right, 9},  {&P6::gift_girl_idle_looking_around_happy, 9},
};
// Slot names are looked up in the skeleton data, so they must match it exactly, hyphens and spaces
// included.
const char* const kGiftBoxSlots[] = {"Gift-Box Top", "Gift-Box-Top", "Gift-Box"};
constexpr float kSurpriseAt = 6, kBoxDownAt = 9, kDistributeAt = 10;
constexpr Vec2 kBoxLidLands{850, 50};
// The lid is gone after 1.5 s: 0.5 for the jump, 0.2 for the turn and four scale steps of 0.2.
constexpr float kLidJumpTime = 0.5f, kLidJumpHeight = 300, kLidTurnTime = 0.2f, kLidAngle = 60, kLidScaleTime = 0.2f,
                kLidSwell = 1.1f, kLidShrink = 0.5f;
constexpr float kGiftPulsePause = 0.1f, kGiftPulseTime = 0.5f, kGiftPulseHigh = 1.1f;
// Small on purpose of the test in giftHitBox: the gift must reach the middle of the circle, not
// just its rim.
constexpr Size kGiftHitBox{2, 2};
constexpr float kGiftReactAt = 0.1f, kGiftThanksAt = 0.2f;
const char* const kGiftThanks[3] = {"aw thay looks so happy .mp3", "wow they looks so happy .mp3",
                                    "they like it thank you so much .mp3"};

// ---- the arrival, times from the fourth gift ----
constexpr float kArrivalHideAfter = 0.5f, kFinalParticlesAt = 1.5f, kTheyReachedAt = 2, kNavigateAt = 5;
constexpr float kFulladAfterParticles = 2.5f;  // 4 s after the fourth gift
const char* const kCompleteParticles = "Complete_Phase.plist";
// Above the top edge of the 768-point design height.
constexpr Vec2 kCompleteParticlesAt{512, 800};
// Larger than every other z value in this header, so among its siblings the burst is drawn in
// front.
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
// The names are used exactly as written, including the space some of them have before the
// extension.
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
inline Vec2 dp(Vec2 p) { return designPoint(p.x, p.y); }

// A scale k of the design: POSX·k across, POSY·k up.
inline void scaleTo(Node* n, float k) { n->setScale(POSX() * k, POSY() * k); }
// The animated form of scaleTo. The target is absolute, so repeated calls do not build up; a time
// of 0 sets the scale in one step, and k of 0 shrinks the node to nothing.
inline std::unique_ptr<ScaleTo> scaleAction(float seconds, float k) { return ScaleTo::create(seconds, POSX() * k, POSY() * k); }

// The sprite comes back without a parent and owned by the caller, who passes it to addChild;
// dropping the result destroys it.
inline std::unique_ptr<Sprite> picture(const char* file, Vec2 at, float scale) {
    auto s = Sprite::create(file);
    s->setPosition(dp(at));
    scaleTo(s.get(), scale);
    return s;
}

inline std::unique_ptr<Action> targetPulse() {
    return RepeatForever::create(Sequence::create(scaleAction(kTargetPulseTime, kTargetPulseHigh),
                                                  DelayTime::create(kTargetPulsePause),
                                                  scaleAction(kTargetPulseTime, kTargetPulseLow)));
}

// The pointing hands swing between two points for ever.
inline std::unique_ptr<Action> handSwing(Vec2 from, Vec2 to) {
    // Moves to the first point first. A hand that already stands at the second point, like the one
    // on the gift box, therefore starts without a jump. Both moves are absolute, so the swing does
    // not drift.
    return RepeatForever::create(Sequence::create(MoveTo::create(kHandMoveTime, dp(from)),
                                                  DelayTime::create(kHandPause),
                                                  MoveTo::create(kHandMoveTime, dp(to))));
}

// The wait is an action on the node itself, so calling stopAllActions on that node also cancels
// the pending show.
inline std::unique_ptr<Action> showAfter(float seconds) { return Sequence::create(DelayTime::create(seconds), Show::create()); }
inline std::unique_ptr<Action> hideAfter(float seconds) { return Sequence::create(DelayTime::create(seconds), Hide::create()); }

// A plate or gift let go away from its target flies home and wobbles three times.
inline std::unique_ptr<Action> flyHome(Vec2 home) {
    // Ends by itself at full scale, and nothing in it starts the pulse again. A new pick must stop
    // it first, or it would pull the piece out of the finger.
    return Sequence::create(MoveTo::create(kBackToTrayTime, dp(home)),
                            Repeat::create(Sequence::create(DelayTime::create(kWobblePause),
                                                            scaleAction(kWobbleTime, kWobbleLow),
                                                            scaleAction(kWobbleTime, 1.0f)),
                                           kWobbles));
}

inline std::unique_ptr<Action> giftPulse() {
    // Endless, so it has to be stopped before the gift is dragged or given; pickGift and giveGift
    // both do that.
    return RepeatForever::create(Sequence::create(DelayTime::create(kGiftPulsePause),
                                                  scaleAction(kGiftPulseTime, kGiftPulseHigh),
                                                  scaleAction(kGiftPulseTime, 1.0f)));
}

inline Vec2 centreOf(const Node* n) {
    // Taken from the bounding box rather than the position, so the node's anchor point makes no
    // difference.
    Rect r = n->getBoundingBox();
    return {r.midX(), r.midY()};
}

inline std::string numbered(const char* format, int n) {
    // Room for 63 characters and the terminator; snprintf cuts off anything longer. The format
    // must hold exactly one %d: with 3, kThinkPicture gives phase_6_think_item_3.png.
    char buf[64];
    std::snprintf(buf, sizeof buf, format, n);
    return buf;
}

inline void play(const char* file) { audio().playEffect(file); }

}  // namespace phase_6
