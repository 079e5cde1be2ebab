// The journey level: the gifts from the box, one a passenger, then the bus arrives.
#include "Classes/levels/Phase_6.h"

#include "Classes/levels/Phase_6_Layout.h"

using namespace phase_6;

// ---- gifts ----

void Phase_6::gift_view_method() {
    // Builds the gift layer, starts the girl walking in and books the whole introduction up front.
    // From 9 s the box is on show and can be opened; the prompt to hand out the gifts follows at
    // 10 s.
    gift_phase = true;
    auto layer = Layer::create();
    layer->setPositionX(POSX() * kActivityLayerStartX);
    // addChild takes over ownership; the member is only a pointer for later use.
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
    // These three belong together: the hold is released, the box appears and the prompt asks for a
    // tap.
    scheduleOnce(&Phase_6::isgift_value, kBoxDownAt);
    scheduleOnce(&Phase_6::box_part_visible, kBoxDownAt);
    scheduleOnce(&Phase_6::tap_open_box, kBoxDownAt);
    scheduleOnce(&Phase_6::distribute_gifts, kDistributeAt);

    buildGifts();
}

// Siblings are drawn in the order they are added, so the gifts sit between the box's back part and
// its front pieces. Everything starts hidden until box_part_visible, pickGift or the hand's timer
// shows it.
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
void Phase_6::isgift_value() {
    // giveGift books this call for later but frees the next gift at once. If the teddy is given
    // and the giraffe is picked up half a second later, the call due at 1 s finds a drag under way
    // and must leave gift_held set.
    if (!gift_dragging) gift_held = false;
}

void Phase_6::box_part_visible() {
    box_back_part_->setVisible(true);
    for (Sprite* g : gift_) g->setVisible(true);
    box_back_->setVisible(true);
    box_front_->setVisible(true);
    // Repeats at interval 0, so the box slots are emptied again and again while she idles.
    schedule(&Phase_6::gift_girl_common, 0);
}

// The box leaves her arms and now stands on the table.
void Phase_6::gift_girl_common() {
    if (!gift_girl_) return;
    gift_girl_->setTimeScale(kGirlLookTimeScale);
    // A null attachment empties the slot.
    for (const char* slot : kGiftBoxSlots) gift_girl_->setAttachment(slot, nullptr);
    idleCycle(gift_girl_);
}

void Phase_6::tap_open_box() { play(kBoxPrompt); }
void Phase_6::distribute_gifts() { play(kDistributePrompt); }
void Phase_6::toy_put_sound() { play(kToyPut); }

bool Phase_6::openBox(Vec2 t) {
    const bool onBox = box_front_->getBoundingBox().containsPoint(t) || box_back_->getBoundingBox().containsPoint(t);
    // gift_turn is -1 until the box is opened and 0 or more afterwards, so the box opens once.
    if (!onBox || gift_held || gift_turn != -1) return false;
    play(kBoxOpenSound);
    // One sequence, so the steps never overlap: the lid jumps aside, turns, swells, settles,
    // shrinks to nothing and is parked after 1.5 s.
    box_front_->runAction(Sequence::create(
        JumpTo::create(kLidJumpTime, dp(kBoxLidLands), POSY() * kLidJumpHeight, 1), RotateTo::create(kLidTurnTime, kLidAngle),
        scaleAction(kLidScaleTime, kLidSwell), scaleAction(kLidScaleTime, 1.0f), scaleAction(kLidScaleTime, kLidShrink),
        scaleAction(kLidScaleTime, 0), MoveTo::create(0, dp(kParked))));
    // The swing is not stopped and goes on moving the hand, so zero opacity is what keeps it
    // unseen.
    box_hand_->setOpacity(0);
    box_hand_->setPosition(dp(kParked));
    gift_[0]->runAction(giftPulse());
    gift_held = false;
    gift_turn = 0;
    return true;
}

// Only the gift whose turn it is can be picked, so touching another one has no effect even where
// the pictures overlap.
bool Phase_6::pickGift(Vec2 t) {
    for (int k = 0; k < kPassengers; ++k) {
        Sprite* g = gift_[size_t(k)];
        if (!g->getBoundingBox().containsPoint(t) || gift_held || gift_turn != k) continue;
        // gift_held blocks further picks, while gift_dragging tells isgift_value that a finger
        // still has the gift.
        gift_held = true;
        gift_dragging = true;
        // Stops the pulse or an unfinished flight home before the drag sets positions.
        g->stopAllActions();
        g->setZOrder(kHeldGiftZ);
        play(kToyTap);
        gift_target_[size_t(k)]->setVisible(true);
        return true;
    }
    return false;
}

// A 2 by 2 box with its corner at the target's centre. The gift's whole bounding box is tested
// against it, so any part of the picture touching the centre counts.
static Rect giftHitBox(const Node* target) {
    Vec2 c = centreOf(target);
    return Rect(c.x, c.y, kGiftHitBox.width, kGiftHitBox.height);
}

void Phase_6::dragGift(Vec2 t) {
    const int k = gift_turn;
    // gift_turn is -1 before the box opens and 4 after the last gift; neither is a valid index.
    if (k < 0 || k >= kPassengers) return;
    Sprite* g = gift_[size_t(k)];
    showPanel(false);
    g->setPosition(t.x, t.y + POSY() * kPlateLift);
    if (g->getBoundingBox().intersectsRect(giftHitBox(gift_target_[size_t(k)]))) giveGift(k);
}

// Snaps the gift onto its passenger, where it stays, and passes the turn on. After the last gift
// the turn becomes 4, which matches no gift, so pickGift finds nothing more.
void Phase_6::giveGift(int k) {
    const Passenger& who = passengerData(k);
    const GiftPicture& gp = kGiftTable[k];
    Sprite* g = gift_[size_t(k)];
    showPanel(true);
    g->stopAllActions();
    gift_held = false;
    gift_dragging = false;
    small_particles();
    burst_->setPosition(dp(who.giftTarget));
    scheduleOnce(who.react, kGiftReactAt);
    scheduleOnce(&Phase_6::toy_put_sound, kGiftReactAt);
    g->setPosition(dp(who.giftTarget));
    // One appreciation at a time: a gift given while one is still playing gets none.
    if (sound_value_on == 0) {
        sound_value_on = 1;
        scheduleOnce(&Phase_6::gift_appreciation, kGiftThanksAt);
        // The block runs from the delivery: the teddy's lasts 3 s, so a giraffe given 2 s later
        // gets no praise.
        scheduleOnce(&Phase_6::sound_value, gp.thanksFor);
    }
    gift_target_[size_t(k)]->setPosition(dp(kParked));
    scheduleOnce(&Phase_6::isgift_value, gp.freeAfter);
    // The test keeps k + 1 inside the array on the last gift.
    if (k < kPassengers - 1) gift_[size_t(k + 1)]->runAction(giftPulse());
    gift_turn = k + 1;
    ++gifts_given;
}

void Phase_6::releaseGift() {
    // No range check here, unlike dragGift: call this only while gift_turn is 0 to 3.
    const int k = gift_turn;
    Sprite* g = gift_[size_t(k)];
    g->stopAllActions();
    showPanel(true);
    if (g->getBoundingBox().intersectsRect(giftHitBox(gift_target_[size_t(k)]))) return;
    gift_held = false;
    gift_dragging = false;
    g->runAction(flyHome(kGiftTable[k].flyBack));
}

// The modulus must match the length of kGiftThanks.
void Phase_6::gift_appreciation() { play(kGiftThanks[engine::random().next() % 3]); }
void Phase_6::sound_value() { sound_value_on = 0; }

// ---- the arrival ----

void Phase_6::startArrival() {
    // Gives 5, a count giveGift cannot reach, so a check for exactly four gifts no longer matches.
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
    // The system is started only once it is attached to the level.
    addChild(std::move(particles), kBurstZ)->resetSystem();
    scheduleOnce(&LevelLayer::Fullad, kFulladAfterParticles);
}

void Phase_6::they_reached() { play(kArrivedPrompt); }

// The win and the progress flag are recorded before the one-second fade to the map begins.
void Phase_6::Navigate() {
    markLevelWon();
    showPanel(false);
    writeProgressFlag(kProgressKey);
    returnToMap(Transition::fade(kMapFade));
}

