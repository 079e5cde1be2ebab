// The journey level: fastening the seat belts, printing and handing out the tickets.
#include "Classes/levels/Phase_6.h"

#include "Classes/levels/Phase_6_Layout.h"

using namespace phase_6;

// ---- seat belts ----

bool Phase_6::buckle(Vec2 t) {
    // A tap buckles one passenger at most. A belt whose percentage has left 0 is already filling
    // or fastened, so it is passed over and the search goes on to the next passenger.
    for (int k = 0; k < kPassengers; ++k) {
        ProgressTimer* b = belt_[size_t(k)];
        if (!passenger_[size_t(k)]->getBoundingBox().containsPoint(t) || b->getPercentage() != 0) continue;
        play(kButtonSound);
        b->stopAllActions();
        hand_[size_t(k)]->setVisible(false);
        small_particles();
        burst_->setPosition(dp(passengerData(k).beltBurst));
        // The guard above lets only an empty belt through, so this fills from 0 to 100.
        b->runAction(ProgressFromTo::create(kBeltFillTime, b->getPercentage(), b->getPercentage() + 100));
        ++belts_done;
        return true;
    }
    return false;
}

void Phase_6::conductorComesForward() {
    belt_phase = false;
    // The repeating callback must not break into the walk; conductor_idle schedules it again on
    // arrival.
    unschedule(&Phase_6::conductor_common);
    conductor_->stopAllActions();
    conductor_->runAction(Spawn::create(scaleAction(kConductorWalkTime, 1.0f),
                                        MoveTo::create(kConductorWalkTime, dp(kConductorFrontAt))));
    // Emptying the tracks first lets the looping walk start at once instead of queueing behind the
    // current animation.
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
    // hand_bag is the lock: it drops at the accepted tap and rises again in deliverTicket, so one
    // tap leads to one ticket. After the fourth ticket the count keeps the bag shut as well.
    if (!bag_->getBoundingBox().containsPoint(t) || tickets_given > 3 || !hand_bag) return false;
    hand_bag = false;
    play(kButtonSound);
    hand_[kBagHand - 1]->setVisible(false);
    // The drop changes only the position and the endless swell only the scale, so both can run
    // together. The machine is laid out in window units, hence no dp or POSX factor here.
    machine_->runAction(EaseBounceOut::create(MoveTo::create(kMachineDropTime, kMachineDown)));
    machine_->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(kMachineSwellTime, kMachineSwell),
                                                               DelayTime::create(kMachineSwellPause),
                                                               ScaleTo::create(kMachineShrinkTime, 1.0f))));
    scheduleOnce(&Phase_6::click_the_button, kClickButtonAt);
    return true;
}

void Phase_6::click_the_button() { play(kClickPrompt); }

void Phase_6::menu_action(Node* item) {
    // The tag doubles as a lock: menu_action_helper swaps it, so a call during printing does
    // nothing. A null item is ignored.
    if (item && item->getTag() == kButtonTag) menu_action_helper();
}

// Runs one printing as a timeline from the press: the strips are out at 0.8 s, the machine's own
// ticket shows at 1.4 s (0.5 + 0.5 + 0.1 + 0.3), and at 3.2 s the loose ticket is set up while
// machine_panel_hide resets the machine.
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
    // The 2 s drop has run out by now, so no running move can overwrite this position.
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

// Uses tickets_given as the index, so it may run only while fewer than four tickets are delivered.
void Phase_6::dragTicket(Vec2 t) {
    const int k = tickets_given;
    hand_[kTicketHand - 1]->setVisible(false);
    showPanel(false);
    // Ends the pulse, and a flight home begun by releaseTicket, which would otherwise fight the
    // finger for the position.
    ticket_->stopAllActions();
    ticket_target_[size_t(k)]->runAction(showAfter(kTargetShowAfter));
    ticket_->setPosition(t.x, t.y + POSY() * kTicketLift);
    // The centre of the lifted ticket, not the finger, has to reach the target.
    Vec2 c = centreOf(ticket_);
    if (ticket_target_[size_t(k)]->getBoundingBox().intersectsRect(Rect(c.x, c.y, kTicketHitBox.width, kTicketHitBox.height)))
        deliverTicket(k);
}

void Phase_6::deliverTicket(int k) {
    // Must follow kTicketOrder: cycle 0 serves passenger D, whose reaction is ch_4_move_anim, and
    // cycle 3 serves A with ch_1_move_anim.
    static constexpr Handler kReaction[kPassengers] = {&P6::ch_4_move_anim, &P6::ch_3_move_anim, &P6::ch_2_move_anim,
                                                       &P6::ch_1_move_anim};
    Sprite* target = ticket_target_[size_t(k)];
    const Vec2 at = dp(passengerData(kTicketOrder[k]).ticketTarget);
    showPanel(true);
    // Parking hides the target even if a show started by dragTicket is still pending.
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
        // The bag reacts again at once; its hand follows after 0.2 s and the prompt after 0.6 s.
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
    // Only the position is restored: the scale stays where the pulse stood when the drag stopped
    // it.
    ticket_->runAction(MoveTo::create(kTicketBackTime, dp(kTicketAt)));
}

void Phase_6::conductor_hide() {
    conductor_->setVisible(false);
    conductor_->setPosition(dp(kParked));
}

void Phase_6::snacks_time() { play(kSnacksPrompt); }

