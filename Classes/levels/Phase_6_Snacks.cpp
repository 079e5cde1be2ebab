// The journey level: the waitress brings four snacks, each for the passenger thinking of it.
#include "Classes/levels/Phase_6.h"

#include "Classes/levels/Phase_6_Layout.h"

using namespace phase_6;

// ---- snacks ----

void Phase_6::Eating_layer_method() {
    auto layer = Layer::create();
    layer->setPositionX(POSX() * kActivityLayerStartX);
    snack_layer_ = addChild(std::move(layer), 0);
    // The layer is created off to one side at kActivityLayerStartX; this zero-length move brings
    // it to the origin through the action system.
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
    // Hiding the carried set and building the table set share one delay, so the plates seem to
    // pass from her tray to the table.
    scheduleOnce(&Phase_6::eating_hide, kPlatesOnTableAt);
    scheduleOnce(&Phase_6::original_plate, kPlatesOnTableAt);

    // This runs after waitress_ and snack_layer_ are set, because buildSnacks hangs the carried
    // tray and plates on her and the bubbles on the layer.
    buildSnacks();
}

// Place k ties everything together: the bubble of passenger k, the carried plate k and later the
// table plate k all take their picture from item_order[k]. That is why dragPlate need only compare
// plate k with passenger k.
void Phase_6::buildSnacks() {
    auto trayLayer = Layer::create();
    auto tray = Sprite::create(kTray);
    tray->setPosition(kCarriedTrayAt);
    tray->setScale(kTrayScaleX, kTrayScaleY);
    carried_tray_ = trayLayer->addChild(std::move(tray));
    carried_tray_layer_ = waitress_->addChild(std::move(trayLayer));

    // The mask keeps the two lowest bits, so a draw is 0 to 3; a raw value of 6, for example,
    // gives 2. Repeats are allowed here and are removed by the check that follows.
    for (int k = 0; k < kPassengers; ++k) item_order[size_t(k)] = int(engine::random().next() & 3);
    random_array_check();
    for (int v : item_order) log("i=%d", v);
    for (int k = 0; k < kPassengers; ++k) think_order[size_t(k)] = int(engine::random().next() & 3);
    // A repair redraws both arrays at the same place, so this second check may also change
    // item_order after its values were logged. Pictures are chosen only after it.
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
        // The blink repeats until servePlate stops it.
        bubble->runAction(RepeatForever::create(Sequence::create(Blink::create(p.blinkTime, 1),
                                                                 DelayTime::create(p.blinkPause))));
        bubble_[size_t(k)] = snack_layer_->addChild(std::move(bubble));
    }

    for (int k = 0; k < kPassengers; ++k) {
        auto carried = Sprite::create(numbered(kPlatePicture, item_order[size_t(k)]));
        // Carried plates are children of the waitress, so these positions are relative to her and
        // do not pass through dp. They walk and grow with her.
        carried->setPosition(kCarriedPlateAt[k]);
        carried_plate_[size_t(k)] = waitress_->addChild(std::move(carried));
    }

    auto hand = picture(kHandPicture, kTrayHandAt, kHandScale);
    hand->setVisible(false);
    hand->runAction(handSwing(kTrayHandTo, kTrayHandAt));
    hand->runAction(showAfter(kTrayHandShownAt));
    tray_hand_ = snack_layer_->addChild(std::move(hand), kTrayHandZ);

    // These circles double as markers: dragPlate reads their centres to decide whether a plate has
    // reached its passenger.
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
    // The loops cover the six pairs of four places: 0 with 1, 2 and 3, then 1 with 2 and 3, then 2
    // with 3. With item_order 2, 0, 2, 1 the repeat shows at j = 1, m = 2, so place 2 is redrawn.
    // The nested check has finished when random_array_set returns, so the remaining comparisons
    // find nothing.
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
    // The check calls back into this method while repeats remain. The log lines below therefore
    // run from the innermost draw outwards, and the values logged last may already have been
    // replaced.
    random_array_check();
    log("item random no ....%d", a);
    log("think_item_ran_no ....%d", b);
}

// Scale and move run side by side for the same time, so she reaches full size just as she arrives
// at the table.
void Phase_6::walkIn(SkeletonNode* girl) {
    girl->runAction(scaleAction(kGirlWalkTime, 1.0f));
    girl->runAction(MoveTo::create(kGirlWalkTime, dp(kGirlAtTable)));
    // The looping idle is dropped first, so the walk does not wait in the queue behind it.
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
    // girl_common calls this again and again; without the test each call would add two more
    // animations to the track.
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

// The nodes are hidden and parked rather than removed, so the stored pointers stay usable.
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
    // Each plate starts at kTrayPlace[k], the same place releasePlate sends it back to.
    for (int k = 0; k < kPassengers; ++k)
        plate_[size_t(k)] = snack_layer_->addChild(picture(numbered(kPlatePicture, item_order[size_t(k)]).c_str(), kTrayPlace[k], 1));
}

// Gives true when a plate was picked up. held_plate then tells dragPlate and releasePlate which
// one to work on, so those two rely on an earlier success here. Where boxes overlap, the lowest
// free place wins.
bool Phase_6::pickPlate(Vec2 t) {
    for (int k = 0; k < kPassengers; ++k) {
        Sprite* p = plate_[size_t(k)];
        // The null test covers touches made before original_plate has built the plates, and
        // plate_held keeps a second plate from being lifted.
        if (!p || plate_served[size_t(k)] || plate_held || !p->getBoundingBox().containsPoint(t)) continue;
        play(kToyTap);
        held_plate = k;
        plate_held = true;
        plate_dragging = true;
        // A plate may be caught while still flying home; its flight has to end or it would pull
        // against the finger.
        p->stopAllActions();
        p->setZOrder(kHeldPlateZ);
        // Its swing would bring it back: it is stopped before it is parked.
        tray_hand_->stopAllActions();
        tray_hand_->setPosition(dp(kParked));
        return true;
    }
    return false;
}

// Serving happens during the drag, as soon as the boxes touch, without waiting for the finger to
// lift.
void Phase_6::dragPlate(Vec2 t) {
    const int k = held_plate;
    Sprite* p = plate_[size_t(k)];
    showPanel(false);
    p->setPosition(t.x, t.y + POSY() * kPlateLift);
    Rect target;
    // Passenger kD has a fixed hit box of its own; the others take theirs from the snack target
    // circle.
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
    plate_dragging = false;
    // From here pickPlate skips this plate, which stays in the scene even after it has shrunk to
    // nothing.
    plate_served[size_t(k)] = true;
    // Stopped first: a blink that stops puts back the visibility it started from.
    bubble_[size_t(k)]->stopAllActions();
    bubble_[size_t(k)]->setVisible(false);
    // This must come before the next line, since it creates the crumbs_ node that is then moved to
    // the mouth.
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

// The plate can be picked again at once, even in flight, because plate_held is cleared before it
// starts home.
void Phase_6::releasePlate() {
    const int k = held_plate;
    showPanel(true);
    plate_held = false;
    plate_dragging = false;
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

// The mask gives an index of 0 to 3, so kSnackThanks needs at least four entries.
void Phase_6::eatng_appreciation() { play(kSnackThanks[engine::random().next() & 3]); }

void Phase_6::iseating_value() {
    // By the time this timer fires the player may be dragging the next plate; clearing the flag
    // then would let pickPlate lift another one as well.
    if (!plate_dragging) plate_held = false;
}
void Phase_6::enjoy_snack() { play(kEnjoyPrompt); }

void Phase_6::waitrees_hide() {
    // The table tray exists only once original_plate has run, hence the test.
    if (table_tray_) {
        table_tray_->setVisible(false);
        table_tray_->setPosition(dp(kParked));
    }
    if (waitress_) {
        waitress_->setVisible(false);
        waitress_->setPosition(dp(kParked));
    }
}

