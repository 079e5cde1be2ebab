#include "Classes/levels/Tirimo_Phase_1.h"

#include <algorithm>

#include "Classes/levels/Tirimo_Phase_1_Hints.h"

#include "Classes/shell/DesignSpace.h"
#include "Classes/shell/GameState.h"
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
#include "engine/runtime/Services.h"

using namespace engine;

using T1 = Tirimo_Phase_1;

namespace {

// ---- the outline bus: places P1–P16 (positions in design points) ----
const T1::Place kPlaceTable[T1::kPlaces] = {
    {"zud_phase_1_Body_Shadow.png", "zud_phase_1_Body_main.png", {523, 502}, 0, 0, {512, 384}, -1},
    {"zud_phase_1_Tyre-Up_part_Shadow.png", "zud_phase_1_Tyre-Up_part_main.png", {261, 355}, 2, 3, {257, 390}, -1},
    {"zud_phase_1_Tyre-Up_part_Shadow_2.png", "zud_phase_1_Tyre-Up_part_main_2_front.png", {771, 382}, 2, 3, {762, 402}, -1},
    {"zud_phase_1_Bus_Doors_Shadow.png", "zud_phase_1_Bus_Doors_main.png", {725, 543}, 1, 1, {716, 546}, -1},
    {"zud_phase_1_Tyre_Shadow.png", "zud_phase_1_Tyre_main.png", {749, 319}, 1, 2, {745, 313}, 0},
    {"zud_phase_1_Tyre_Shadow.png", "zud_phase_1_Tyre_main.png", {259, 321}, 1, 1, {261, 321}, 1},
    {"zud_phase_1_Back_MudGuard_Shadow.png", "zud__phase_1_mudBack_MudGuard_main.png", {117, 330}, 1, 1, {114, 330}, -1},
    {"zud_phase_1_Front_light_Shadow.png", "zud_phase_1_Front_light_main.png", {768, 625}, 1, 1, {773, 624}, -1},
    {"zud_phase_1_Back_Light_Shdow.png", "zud_phase_1_Back_Light_main.png", {86, 610}, 1, 1, {83, 610}, -1},
    {"zud_phase_1_Roof_Shadow.png", "zud_phase_1_Roof_main.png", {417, 685}, 2, 3, {401, 697}, -1},
    {"zud_phase_1_win_shadow.png", "zud_phase_1_window_main_new.png", {559, 555}, 1, 1, {550, 540}, 2},
    {"zud_phase_1_win_shadow.png", "zud_phase_1_window_main_new.png", {428, 555}, 1, 1, {428, 540}, 3},
    {"zud_phase_1_win_shadow.png", "zud_phase_1_window_main_new.png", {298, 555}, 1, 1, {295, 540}, 4},
    {"zud_phase_1_win_shadow.png", "zud_phase_1_window_main_new.png", {164, 555}, 1, 1, {162, 540}, 5},
    {"zud_phase_1_Head-light_Shadow.png", "zud_phase_1_Head-light_main.png", {906, 373}, 1, 1, {932, 362}, -1},
    {"zud_phase_1_Mirror_Shadow.png", "zud_phase_1_Mirror_main.png", {770, 513}, 3, 3, {746, 511}, -1},
};

// The order the outline bus is built in (later pairs draw above earlier ones at equal z).
constexpr int kPlaceCreationOrder[T1::kPlaces] = {1, 3, 5, 2, 6, 11, 12, 13, 14, 4, 10, 16, 8, 15, 9, 7};

// ---- the loose parts, in the order they must be fitted ----
constexpr Size kBodySnap{5, 5}, kPartSnap{3, 3}, kWindowSnap{0, 0};
const char* const kWindowPrompt = "zud_main_screen_fix the window.mp3";
// Row order is playing order: row n is live while part_step is n - 1, and fit schedules the
// slide-in of row n + 1. In the list of places to try, a part's own place comes first, then the
// places it may share. A short list such as {5, 6} is padded with zeros, which end it; the window
// rows fill all four entries and end with the array.
const T1::Part kPartTable[T1::kParts] = {
    {"zud_phase_1_Body_move.png", {-300, 160}, 1, true, &T1::main_body_call, {512, 180}, 1.1f, kBodySnap,
     {1}, "attach the body of the bus .mp3", &T1::attach_body_set},
    {"zud_phase_1_Tyre_Up_Part_move.png", {-300, 160}, 20, false, &T1::front_tayer_part, {512, 165}, 1.1f, kPartSnap,
     {2}, "zud_main_screen_fix the mud guard .mp3", &T1::attach_front_tayer_call},
    {"zud_phase_1_Tyre_Up_Part_move_2.png", {-400, 160}, 20, false, &T1::back_tayer_part, {512, 170}, 1.05f, kPartSnap,
     {3}, "zud_main_screen_fix the mud guard .mp3", &T1::attach_back_tayer_call},
    {"zud_phase_1_Door_move.png", {-300, 160}, 20, false, &T1::dor_move_call, {512, 180}, 1.05f, kPartSnap,
     {4}, "zud_main_screen_attach the door .mp3", &T1::attach_dor_call},
    {"zud_phase_1_Tyre_move.png", {-300, 160}, 20, false, &T1::wheel1_move, {512, 160}, 1.1f, kPartSnap,
     {5, 6}, "zud_main_screen_place the tires .mp3", &T1::attach_wheel1_call},
    {"zud_phase_1_Tyre_move.png", {-300, 160}, 20, false, &T1::wheel2_move, {512, 160}, 1.1f, kPartSnap,
     {6, 5}, "zud_main_screen_place the tires .mp3", &T1::attach_wheel2_call},
    {"zud_phase_1_Mud_Guard_move.png", {-300, 160}, 20, false, &T1::mud_gaurd, {512, 165}, 1.1f, kPartSnap,
     {7}, "place the bumper.mp3", &T1::attach_mud_gard_call},
    {"zud_phase_1_Front_Light_move.png", {-300, 160}, 20, false, &T1::front_light_move_call, {512, 165}, 1.1f, kPartSnap,
     {8}, "zud_main_screen_place the front light .mp3", &T1::attach_front_light_call},
    {"zud_phase_1_Back_Light_move.png", {-300, 160}, 20, false, &T1::back_light_move_call, {512, 165}, 1.1f, kPartSnap,
     {9}, "zud_main_screen_let's place the back light.mp3", &T1::attach_back_light_call},
    {"zud_phase_1_Roof_move.png", {-400, 160}, 20, false, &T1::roof_move_call, {512, 165}, 1.1f, kPartSnap,
     {10}, "zud_main_screen_attach the roof.mp3", &T1::attach_roof_call},
    {"zud_phase_1_Window_move.png", {-300, 160}, 20, false, &T1::window_move1_call, {512, 185}, 1.05f, kWindowSnap,
     {11, 12, 13, 14}, kWindowPrompt, &T1::attach_window1_call},
    {"zud_phase_1_Window_move.png", {-300, 160}, 20, false, &T1::window_move2_call, {512, 185}, 1.05f, kWindowSnap,
     {12, 11, 13, 14}, kWindowPrompt, &T1::attach_window2_call},
    {"zud_phase_1_Window_move.png", {-300, 160}, 20, false, &T1::window_move3_call, {512, 185}, 1.05f, kWindowSnap,
     {13, 11, 12, 14}, kWindowPrompt, &T1::attach_window3_call},
    {"zud_phase_1_Window_move.png", {-300, 160}, 20, false, &T1::window_move4_call, {512, 185}, 1.05f, kWindowSnap,
     {14, 11, 12, 13}, kWindowPrompt, &T1::attach_window4_call},
    {"zud_phase_1_Headlight_move.png", {-300, 160}, 20, false, &T1::head_move_call, {512, 170}, 1.1f, kPartSnap,
     {15}, "zud_main_screen_place the head light .mp3", &T1::attach_head_light_call},
    {"zud_phase_1_Mirror_move.png", {-300, 160}, 20, false, &T1::mirror_move_call, {512, 160}, 1.1f, kPartSnap,
     {16}, "zud_main_screen_fix the mirror .mp3", &T1::attach_mirror_call},
};
// Part numbers that get special handling in the drag, fit and release code. They have to change
// along with the rows of kPartTable if the order changes.
constexpr int kBody = 1, kDoor = 4, kMirror = 16;

// ---- other nodes ----
const char* const kBackground = "phase_1_I pad.png";
constexpr Vec2 kBackgroundAt{512, 384};
const char* const kStarBurst = "Star_Small_Explosion_Particle.plist";
// Above the waiting loose parts (z 20) but below the body while it is dragged (z 50).
constexpr int kBurstZ = 40;
constexpr int kPanelZ = 10000;
constexpr float kPanelX = 770;
// Small phones: the whole layer is squeezed; the background and the panel are widened back.
constexpr float kSqueezeX = 0.9f, kSqueezedBackgroundX = 1.15f, kSqueezedPanelX = 1.1f, kSqueezedPanelAtX = 810;

// ---- timings and motion of the parts ----
constexpr float kFirstPartDelay = 1.0f;  // the body comes on with the back key
constexpr float kSlideInTime = 1.0f;
constexpr float kPulseWait = 1.0f, kPulseHalf = 0.5f;
constexpr float kPromptRearm = 2.0f;
constexpr float kAfterBodyDelay = 0.0f;  // the first wheel arch follows the body at once
constexpr float kNextPartDelay = 1.0f;
constexpr float kLiftAboveFinger = 80;  // a dragged part rides above the finger, in view
constexpr int kDraggedBodyZ = 50;
constexpr float kDoorHeldAngle = 90;
constexpr Vec2 kReleasedAt{512, 140};
constexpr Vec2 kParkedAt{512, 1500};  // a fitted loose part waits above the screen

// ---- the finished bus ----
const char* const kBusSkeleton = "bus.json";
const char* const kBusAtlas = "bus.atlas";
constexpr float kBusScale = 0.8f, kBusTimeScale = 0.6f;
// The drive covers 2324 design points in kBusDriveTime, about 232 a second. The bus starts 2 s
// after the mirror is fitted and Navigate runs at 8 s, so it has been moving for 6 s and is near x
// = 1094 when the return to the map begins.
constexpr Vec2 kBusStart{-300, 280}, kBusEnd{2024, 280};
constexpr int kBusZ = 1;
constexpr float kBusDriveTime = 10, kBusEngineTime = 24;
const char* const kCompleteParticles = "Complete_Phase.plist";
constexpr Vec2 kCompleteParticlesAt{100, 800};
constexpr int kCompleteParticlesZ = 50;
// Times from the moment the mirror is fitted (Fullad is counted from the bus starting off).
constexpr float kHideBusAt = 1, kBusRunAt = 2, kReadySoundAt = 2, kEyeBlinkAt = 2.3f, kHandShakeAt = 2.5f,
                kFulladAfterBusRun = 3, kNavigateAt = 8;
constexpr float kMapFade = 1.0f;
const char* const kProgressKey = "Level_3_Complete";

// ---- sounds ----
const char* const kInstruction = "join the parts carefully .mp3";
const char* const kTapSound = "zud_main_screen_tap button.mp3";
const char* const kFitSound = "zud_main_screen_put tap.mp3";
const char* const kBurstSound = "particle 2.mp3";
const char* const kBusOnSound = "particle 3.mp3";
const char* const kEngineSound = "P9_first speed.mp3";
const char* const kReadySound = "zud_main_screen_the bus is ready to go .mp3";

// Turns a number from 1 into an array index and pulls strays to the nearest end: 0 gives index 0,
// 20 gives index 15. The literal 16 has to match both kPlaces and kParts.
int clampIndex(int i) { return std::clamp(i, 1, 16) - 1; }

}  // namespace

const T1::Place& Tirimo_Phase_1::place(int p) { return kPlaceTable[clampIndex(p)]; }
const T1::Part& Tirimo_Phase_1::part(int n) { return kPartTable[clampIndex(n)]; }

std::unique_ptr<Scene> Tirimo_Phase_1::scene() { return createScene<Tirimo_Phase_1>("Tirimo_Phase_1"); }

// The comparison matters because another scene may already have stored its own panel in the global
// by the time this one is destroyed; clearing it unconditionally would wipe that pointer.
Tirimo_Phase_1::~Tirimo_Phase_1() {
    // The global outlives the scene; it must not point at a destroyed panel.
    if (Setting1 == panel_) Setting1 = nullptr;
}

bool Tirimo_Phase_1::init() {
    if (!LevelLayer::init()) return false;
    setTouchEnabled(true);

    part_step = 0;
    drag_part = 0;
    prompt_ready.fill(true);
    snap_sound_ready.fill(true);
    slot_free.fill(true);

    auto background = Sprite::create(kBackground);
    background->setPosition(designPoint(kBackgroundAt.x, kBackgroundAt.y));
    background->setScale(POSX(), POSY());
    background_ = addChild(std::move(background), 0);

    for (int p : kPlaceCreationOrder) {
        const Place& pl = place(p);
        auto outline = Sprite::create(pl.outline);
        outline->setPosition(designPoint(pl.at.x, pl.at.y));
        outline->setScale(POSX(), POSY());
        outline_[p - 1] = addChild(std::move(outline), pl.zOutline);
        auto fitted = Sprite::create(pl.fitted);
        fitted->setPosition(designPoint(pl.at.x, pl.at.y));
        fitted->setScale(POSX(), POSY());
        fitted->setVisible(false);
        fitted_[p - 1] = addChild(std::move(fitted), pl.zFitted);
    }

    scheduleOnce(&Tirimo_Phase_1::main_body_call, kFirstPartDelay);

    for (int n = 1; n <= kParts; ++n) {
        const Part& pt = part(n);
        auto loose = Sprite::create(pt.picture);
        loose->setPosition(designPoint(pt.start.x, pt.start.y));
        if (pt.stretched) loose->setScale(POSX(), POSY());
        else loose->setScale(POSMEAN());
        loose_[n - 1] = addChild(std::move(loose), pt.z);
    }

    for (int p = 1; p <= kPlaces; ++p) {
        auto burst = ParticleSystemNode::create(kStarBurst);
        burst->setPosition(designPoint(place(p).burstAt.x, place(p).burstAt.y));
        burst->setVisible(false);
        burst_[p - 1] = addChild(std::move(burst), kBurstZ);
    }

    if (auto panel = SettingPanel::create()) {
        panel->setPositionX(POSX() * kPanelX);
        panel_ = addChild(std::move(panel), kPanelZ);
        Setting1 = panel_;
    } else {
        log("Tirimo_Phase_1: the settings panel could not be built; the level goes on without it");
    }

    audio().playEffect(kInstruction);

    if (isIphone5_Dummy) {
        setScaleX(kSqueezeX);
        background_->setScaleX(POSX() * kSqueezedBackgroundX);
        if (panel_) {
            panel_->setScaleX(kSqueezedPanelX);
            panel_->setPositionX(POSX() * kSqueezedPanelAtX);
        }
    }

    finishInit();
    HelpingHand::attachTo(*this, phase1_hints::kHints);
    return true;
}

// ---- slide-in: the part comes on from the left and pulses until it is picked ----

void Tirimo_Phase_1::slideIn(int n) {
    Sprite* s = loose_[n - 1];
    const Part& pt = part(n);
    const float base = POSMEAN();
    // Both actions run side by side. The pulse opens with a 1 s wait, the same length as the
    // slide, so the part starts to swell just as it arrives. With a pulse of 1.1 it reaches 1.1 ×
    // base at 1.5 s and is back at base at 2 s, then repeats until pick stops it.
    s->runAction(MoveTo::create(kSlideInTime, designPoint(pt.target.x, pt.target.y)));
    s->runAction(RepeatForever::create(Sequence::create(DelayTime::create(kPulseWait),
                                                        ScaleTo::create(kPulseHalf, base * pt.pulse),
                                                        ScaleTo::create(kPulseHalf, base))));
}

// The scheduler is given a member function without arguments, so each part has its own small
// handler that supplies its number. kPartTable pairs them with the rows; the number here must
// match the row.
void Tirimo_Phase_1::main_body_call() { slideIn(1); }
void Tirimo_Phase_1::front_tayer_part() { slideIn(2); }
void Tirimo_Phase_1::back_tayer_part() { slideIn(3); }
void Tirimo_Phase_1::dor_move_call() { slideIn(4); }
void Tirimo_Phase_1::wheel1_move() { slideIn(5); }
void Tirimo_Phase_1::wheel2_move() { slideIn(6); }
void Tirimo_Phase_1::mud_gaurd() { slideIn(7); }
void Tirimo_Phase_1::front_light_move_call() { slideIn(8); }
void Tirimo_Phase_1::back_light_move_call() { slideIn(9); }
void Tirimo_Phase_1::roof_move_call() { slideIn(10); }
void Tirimo_Phase_1::window_move1_call() { slideIn(11); }
void Tirimo_Phase_1::window_move2_call() { slideIn(12); }
void Tirimo_Phase_1::window_move3_call() { slideIn(13); }
void Tirimo_Phase_1::window_move4_call() { slideIn(14); }
void Tirimo_Phase_1::head_move_call() { slideIn(15); }
void Tirimo_Phase_1::mirror_move_call() { slideIn(16); }

// Scheduled by pick through the part's table row, these end the quiet time after a spoken prompt.
// As with the slide-ins, the number must match the row that names the handler.
void Tirimo_Phase_1::attach_body_set() { rearm(1); }
void Tirimo_Phase_1::attach_front_tayer_call() { rearm(2); }
void Tirimo_Phase_1::attach_back_tayer_call() { rearm(3); }
void Tirimo_Phase_1::attach_dor_call() { rearm(4); }
void Tirimo_Phase_1::attach_wheel1_call() { rearm(5); }
void Tirimo_Phase_1::attach_wheel2_call() { rearm(6); }
void Tirimo_Phase_1::attach_mud_gard_call() { rearm(7); }
void Tirimo_Phase_1::attach_front_light_call() { rearm(8); }
void Tirimo_Phase_1::attach_back_light_call() { rearm(9); }
void Tirimo_Phase_1::attach_roof_call() { rearm(10); }
void Tirimo_Phase_1::attach_window1_call() { rearm(11); }
void Tirimo_Phase_1::attach_window2_call() { rearm(12); }
void Tirimo_Phase_1::attach_window3_call() { rearm(13); }
void Tirimo_Phase_1::attach_window4_call() { rearm(14); }
void Tirimo_Phase_1::attach_head_light_call() { rearm(15); }
void Tirimo_Phase_1::attach_mirror_call() { rearm(16); }

// ---- touches ----

Vec2 Tirimo_Phase_1::logTouch(const TouchSet& touches) {
    Vec2 t = touchLocation(touches);
    log(" POSX --> %3.0f , POSY-->%3.0f  ", t.x, t.y);
    return t;
}

void Tirimo_Phase_1::touchesBegan(const TouchSet& touches) {
    if (touches.empty()) return;
    Vec2 t = logTouch(touches);
    // At most one n can pass the step test: with part_step at 4 only part 5 is checked against the
    // touch. Once part_step reaches 16 none passes. A touch that misses the part leaves drag_part
    // as it was.
    for (int n = 1; n <= kParts; ++n) {
        if (part_step == n - 1 && loose_[n - 1]->getBoundingBox().containsPoint(t)) {
            pick(n);
            return;
        }
    }
}

void Tirimo_Phase_1::touchesMoved(const TouchSet& touches) {
    if (touches.empty()) return;
    Vec2 t = logTouch(touches);
    // The second condition ends a drag at the moment of fitting. After part 5 snaps in, part_step
    // and drag_part are both 5, and 5 == 4 fails, so the finger still on the screen can no longer
    // move the parked part.
    if (drag_part != 0 && part_step == drag_part - 1) dragTo(drag_part, t);
}

void Tirimo_Phase_1::touchesEnded(const TouchSet& touches) {
    if (touches.empty()) return;
    logTouch(touches);
    // Uses the same test as the move handler, so lifting the finger after a fit does not call
    // release, which would bring the fitted part back from its parking spot. drag_part then keeps
    // its old number until the next pick.
    if (drag_part != 0 && part_step == drag_part - 1) release(drag_part);
}

void Tirimo_Phase_1::pick(int n) {
    drag_part = n;
    audio().playEffect(kTapSound);
    // The prompt plays at most once per quiet time: the flag drops here and the part's own handler
    // raises it kPromptRearm seconds later. Quick repeated picks therefore give the tap sound
    // alone.
    if (prompt_ready[n - 1]) {
        audio().playEffect(part(n).prompt);
        prompt_ready[n - 1] = false;
        scheduleOnce(part(n).rearm, kPromptRearm);
        if (n == kDoor) loose_[n - 1]->setRotation(kDoorHeldAngle);
    }
    // A part still sliding in stops where it is, and its waiting pulse ends.
    loose_[n - 1]->stopAllActions();
}

void Tirimo_Phase_1::dragTo(int n, Vec2 touch) {
    Sprite* s = loose_[n - 1];
    // Hidden for the length of the drag; both ways out, fit and release, show it again.
    showPanel(false);
    // The body waits at z 1, among the places of the bus, and would be partly covered while
    // dragged. The other parts already wait at 20, above the places, and need no lift.
    if (n == kBody) s->setZOrder(kDraggedBodyZ);
    s->setPosition(touch.x, touch.y + POSY() * kLiftAboveFinger);
    // Also turns the door when it was picked during the prompt's quiet time, since pick sets the
    // angle only together with the prompt.
    if (n == kDoor) s->setRotation(kDoorHeldAngle);
    // The first place that accepts the part wins, and the loop must end there because fit has
    // already advanced part_step. Testing goes on at each move, so no finger lift is needed.
    for (int p : part(n).tries) {
        if (p == 0) break;
        if (fitsInto(n, p)) {
            fit(n, p);
            return;
        }
    }
}

// The part snaps in as soon as its box touches a small box whose lower-left corner is the
// centre of the place's outline; a shared place counts only while it is empty.
bool Tirimo_Phase_1::fitsInto(int n, int p) const {
    // A value of -1 marks a place that only one part can fill, which needs no check for being
    // taken.
    int shared = place(p).sharedSlot;
    if (shared >= 0 && !slot_free[shared]) return false;
    Rect outline = outline_[p - 1]->getBoundingBox();
    Size snap = part(n).snap;
    // An outline centred on (749, 319) with a 3 × 3 snap gives a target from 749 to 752 across and
    // 319 to 322 up. The windows' zero snap shrinks the target to the centre point itself, so
    // overlapping the edge of a window outline is not enough.
    Rect target(outline.midX(), outline.midY(), snap.width, snap.height);
    return loose_[n - 1]->getBoundingBox().intersectsRect(target);
}

void Tirimo_Phase_1::fit(int n, int p) {
    // Advancing the step first shuts out the rest of this touch, as the move and end handlers
    // compare it with drag_part. The next part becomes the live one at once, though it is still
    // off-screen until its slide-in runs.
    ++part_step;
    // Nothing sets this flag again after init, so the sound is tied to the first fit at each
    // place.
    if (snap_sound_ready[p - 1]) {
        audio().playEffect(kFitSound);
        snap_sound_ready[p - 1] = false;
    }
    fitted_[p - 1]->setVisible(true);
    Sprite* s = loose_[n - 1];
    // The body stays visible and leaves the view only through the move to the parking spot; the
    // other parts are hidden as well.
    if (n != kBody) s->setVisible(false);
    s->runAction(MoveTo::create(0, designPoint(kParkedAt.x, kParkedAt.y)));
    burst_[p - 1]->setVisible(true);
    audio().playEffect(kBurstSound);
    // Keeps a second wheel or window out of a filled place. If the first wheel goes into place 6,
    // slot 1 is taken; the second wheel tries 6 first, is refused, and can then fit only place 5.
    if (int shared = place(p).sharedSlot; shared >= 0) slot_free[shared] = false;
    showPanel(true);
    // The last part must branch off here: part(17) would be clamped to row 16 and slide the mirror
    // in again. The body's follower is scheduled without delay, later ones after 1 s.
    if (n == kMirror) startCompletion();
    else scheduleOnce(part(n + 1).slideIn, n == kBody ? kAfterBodyDelay : kNextPartDelay);
}

void Tirimo_Phase_1::release(int n) {
    // Reached only for a part that has not been fitted, including one that was tapped and never
    // moved. part_step is unchanged, so the same part stays live and can be picked again from its
    // resting point; the waiting pulse does not resume, because pick stopped it.
    drag_part = 0;
    showPanel(true);
    Sprite* s = loose_[n - 1];
    if (n == kDoor) s->setRotation(0);
    s->setPosition(designPoint(kReleasedAt.x, kReleasedAt.y));
}

void Tirimo_Phase_1::showPanel(bool shown) {
    if (panel_) panel_->setVisible(shown);
}

// ---- completion: the bus drives off and the level is marked done ----

void Tirimo_Phase_1::startCompletion() {
    // No part is left to move, and the steps below should run undisturbed. Their delays all count
    // from this moment, so their order rests on the constants alone: the bus has to be created at
    // 2 s before the eye and hand animations are added at 2.3 s and 2.5 s.
    setTouchEnabled(false);
    scheduleOnce(&Tirimo_Phase_1::hide_bus_call, kHideBusAt);
    scheduleOnce(&Tirimo_Phase_1::bus_run_animation, kBusRunAt);
    scheduleOnce(&Tirimo_Phase_1::bus_rady_sound, kReadySoundAt);
    scheduleOnce(&Tirimo_Phase_1::eye_blink_animation, kEyeBlinkAt);
    scheduleOnce(&Tirimo_Phase_1::hand_shack_animation, kHandShakeAt);
    scheduleOnce(&Tirimo_Phase_1::Navigate, kNavigateAt);
}

// Clears the assembled pictures a second before the animated bus enters. The loose parts need no
// hiding, as they are parked above the screen.
void Tirimo_Phase_1::hide_bus_call() {
    for (int p = 0; p < kPlaces; ++p) {
        outline_[p]->setVisible(false);
        fitted_[p]->setVisible(false);
    }
}

void Tirimo_Phase_1::bus_run_animation() {
    auto bus = SkeletonNode::create(kBusSkeleton, kBusAtlas, 1);
    bus->setScale(POSMEAN() * kBusScale);
    bus->setAnimation(0, "run", true);
    bus->setTimeScale(kBusTimeScale);
    bus->setPosition(designPoint(kBusStart.x, kBusStart.y));
    // From here the node is reached through bus_, since the local pointer has been moved into the
    // layer. The later animation steps depend on this being set.
    bus_ = addChild(std::move(bus), kBusZ);
    audio().playEffect(kBusOnSound);
    // The sound action is given 24 s and the drive 10 s, but Fullad stops all effects 3 s after
    // this point, so the engine is cut off well before either time is up.
    bus_->runAction(Spawn::create(SoundAction::create(kEngineSound, kBusEngineTime),
                                  MoveTo::create(kBusDriveTime, designPoint(kBusEnd.x, kBusEnd.y))));
    auto particles = ParticleSystemNode::create(kCompleteParticles);
    particles->setPosition(designPoint(kCompleteParticlesAt.x, kCompleteParticlesAt.y));
    addChild(std::move(particles), kCompleteParticlesZ);
    scheduleOnce(&Tirimo_Phase_1::Fullad, kFulladAfterBusRun);
}

void Tirimo_Phase_1::bus_rady_sound() { audio().playEffect(kReadySound); }

void Tirimo_Phase_1::eye_blink_animation() {
    // Track 1 leaves the looping "run" animation on track 0 in place. The hand animation is added
    // to this same track, 0.2 s later. The null check covers a call made before the bus exists.
    if (bus_) bus_->addAnimation(1, "run eyeblink", true, 0);
}

void Tirimo_Phase_1::hand_shack_animation() {
    if (bus_) bus_->addAnimation(1, "run hand shek", true, 0);
}

void Tirimo_Phase_1::Fullad() {
    // Silences the engine and the spoken line before the base class takes over. This comes 5 s
    // after the mirror is fitted: 2 s until the bus starts plus 3 s.
    audio().stopAllEffects();
    LevelLayer::Fullad();
}

void Tirimo_Phase_1::Navigate() {
    // The win and the progress flag are recorded before the scene change is requested, so the
    // result is already stored when the map comes up.
    markLevelWon();
    writeProgressFlag(kProgressKey);
    returnToMap(Transition::fade(kMapFade));
}

// ---- the helping hand ----

int Tirimo_Phase_1::waitingStep() const {
    const int n = part_step + 1;
    if (n > kParts || drag_part == n || !isTouchEnabled()) return 0;
    // Off-screen on the left until its slide-in begins.
    return loose_[n - 1]->getPositionX() > 0 ? n : 0;
}

Node* Tirimo_Phase_1::hintedNode(HintThing thing) const {
    switch (thing.kind) {
        case phase1_hints::kLoosePart: return loosePart(thing.number);
        case phase1_hints::kPlaceFor: return placeFor(thing.number);
        default: return nullptr;
    }
}

Sprite* Tirimo_Phase_1::placeFor(int n) const {
    if (n < 1 || n > kParts) return nullptr;
    for (int p : part(n).tries) {
        if (p == 0) break;
        if (int shared = place(p).sharedSlot; shared < 0 || slot_free[shared]) return outline_[p - 1];
    }
    return nullptr;
}

// Unlike place and part, which clamp a bad number to the nearest row, these return null for it, so
// callers have to check. They also give null for a valid number until init has created the node.
Sprite* Tirimo_Phase_1::loosePart(int n) const { return n >= 1 && n <= kParts ? loose_[n - 1] : nullptr; }
Sprite* Tirimo_Phase_1::outlineOf(int p) const { return p >= 1 && p <= kPlaces ? outline_[p - 1] : nullptr; }
Sprite* Tirimo_Phase_1::fittedPartOf(int p) const { return p >= 1 && p <= kPlaces ? fitted_[p - 1] : nullptr; }
ParticleSystemNode* Tirimo_Phase_1::burstOf(int p) const { return p >= 1 && p <= kPlaces ? burst_[p - 1] : nullptr; }
