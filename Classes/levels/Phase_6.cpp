// The journey level: set-up, the passengers' idle ticks and reactions, and touches.
#include "Classes/levels/Phase_6.h"

#include <cmath>

#include "Classes/levels/Phase_6_Hints.h"
#include "Classes/levels/Phase_6_Layout.h"
#include "Classes/widgets/HelpingHand.h"

using namespace phase_6;

// An index outside 0–3 lands on the nearest end of the table: -1 reads A's entry and 4 reads D's.
// The header's node accessors differ here, returning null for such an index.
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
    HelpingHand::attachTo(*this, phase_6_hints::kHints);
    return true;
}

// ---- the passengers: idle ticks, reactions, eating ----

// Queues an idle pair on track 0. A tick that finds the pair before still waiting queues nothing:
// the ticks come faster than the pairs play (D's every second), and the queue would otherwise
// grow for as long as the scene lives. The random bit is drawn either way.
void Phase_6::queueIdle(int k, bool clearFirst, const char* once, const char* loop) {
    SkeletonNode* ch = passenger_[size_t(k)];
    // Clearing also empties the queue, so this path needs no waiting test and the new pair starts
    // at once instead of after the current animation.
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
    // Animation names are looked up exactly as spelled, and the spellings differ between
    // passengers (compare B's and C's), so they must not be made uniform here.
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

// Clearing drops the idle loop and whatever was queued behind it. The reaction plays once, and the
// passenger's next idle tick finds an empty queue and starts the idling again.
void Phase_6::react(int k, const char* animation) {
    SkeletonNode* ch = passenger_[size_t(k)];
    ch->clearTracks();
    ch->addAnimation(kReactionTrack, animation, false);
}

// These wrappers take no arguments so that they fit Handler, the type of the passenger table's
// react and eat fields.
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
    // The handlers return on an empty set before they call this, so there is a touch to read.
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
    // Called for each touch, with no phase flag tested here.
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
        // Checked only while a finger moves, so the snacks end on the first move after the fourth
        // plate has been counted. Clearing snack_phase keeps later moves from scheduling the three
        // calls again.
        if (plates_eaten == kPassengers) {
            snack_phase = false;
            scheduleOnce(&Phase_6::small_particles, kSnacksBurstAt);
            scheduleOnce(&Phase_6::waitrees_hide, kWaitressHideAt);
            scheduleOnce(&Phase_6::gift_view_method, kGiftsAt);
        }
    }
    if (gift_phase) {
        if (gift_held) dragGift(t);
        // This handler does not clear gift_phase itself, so startArrival is called on each further
        // move for as long as that flag stands.
        if (gifts_given == kPassengers) startArrival();
    }
}

void Phase_6::touchesEnded(const TouchSet& touches) {
    if (touches.empty()) return;
    logTouch(touches, " POSX -->%3.0f , POSY -->%3.0f ");
    // Waits for the finger to lift after the fourth belt, and belt_phase keeps later releases from
    // bringing the conductor forward once it is cleared.
    if (belts_done == kPassengers && belt_phase) conductorComesForward();
    if (isticketvisible) releaseTicket();
    if (snack_phase && plate_held) releasePlate();
    // The range test keeps out the -1 from before the first turn and a turn of 4 past the last
    // passenger.
    if (gift_phase && gift_turn >= 0 && gift_turn < kPassengers && gift_held) releaseGift();
}


// ---- the helping hand ----

// The machine has landed: it bounces in, and swells for as long as it is down, so only its place
// tells that it has stopped.
static bool landed(const Layer* machine) {
    constexpr float kSettled = 0.5f;  // window points
    const Vec2 at = machine->getPosition();
    return machine->isVisible() && std::abs(at.x - kMachineDown.x) <= kSettled &&
           std::abs(at.y - kMachineDown.y) <= kSettled;
}

int Phase_6::waitingStep() const {
    namespace h = phase_6_hints;
    if (!isTouchEnabled()) return 0;
    if (belt_phase) {
        for (int k = 0; k < kPassengers; ++k)
            if (belt_[size_t(k)]->getPercentage() == 0) return k + 1;
        return 0;
    }
    if (tickets_given < kPassengers) {
        if (hand_bag) return h::kBagStep;
        if (isticketvisible) return h::ticketStep(tickets_given);
        if (landed(machine_) && button_->getTag() == kButtonTag && button_->isEnabled()) return h::kButtonStep;
        return 0;
    }
    if (snack_phase) {
        if (plate_held) return 0;
        for (int k = 0; k < kPassengers; ++k)
            if (!plate_served[size_t(k)]) return h::plateStep(k);
        return 0;
    }
    if (gift_phase && !gift_held) {
        if (gift_turn == -1) return h::kBoxStep;
        if (gift_turn >= 0 && gift_turn < kPassengers && gifts_given < kPassengers) return h::giftStep(gift_turn);
    }
    return 0;
}

Node* Phase_6::hintedNode(HintThing thing) const {
    namespace h = phase_6_hints;
    switch (thing.kind) {
        case h::kPassenger: return passenger(thing.number);
        case h::kBag: return bag_;
        case h::kMachineButton: return button_;
        case h::kTicket: return ticket_;
        case h::kTicketTarget: return ticketTarget(thing.number);
        case h::kPlate: return plate(thing.number);
        case h::kSnackTarget: return snackTarget(thing.number);
        case h::kGiftBox: return box_front_;
        case h::kGift: return gift(thing.number);
        case h::kGiftTarget: return giftTarget(thing.number);
        default: return nullptr;
    }
}
