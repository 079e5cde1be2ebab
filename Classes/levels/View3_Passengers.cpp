// The drop-off ride: a passenger's bubble pulses at their stop, and a tap sets them down.
#include "Classes/levels/View3.h"

#include "Classes/levels/View3_Layout.h"

using namespace view3;

// ---- passengers ----

void View3::idleLoop(SkeletonNode* figure, Handler self) {
    // Drops the pending call from an earlier round, so that starting the loop again does not leave
    // two chains changing the same figure.
    figure->stopAllActions();
    figure->clearTracks();
    figure->setAnimation(0, kIdleAnimations[engine::random().next() % 3], true);
    // The loop is kept alive by self, which must be the method that calls idleLoop() for this same
    // figure. Each round plays 1.8 s and then picks at random again, possibly the same animation.
    figure->runAction(Sequence::create(DelayTime::create(kIdleStep), CallFunc::create(this, self)));
}

// A handler takes no argument, so every figure needs a method of its own to name itself in the
// callback.
void View3::rand_animation1() { idleLoop(seated_[0], &View3::rand_animation1); }
void View3::rand_animation2() { idleLoop(seated_[1], &View3::rand_animation2); }
void View3::rand_animation3() { idleLoop(seated_[2], &View3::rand_animation3); }
void View3::rand_animation4() { idleLoop(seated_[3], &View3::rand_animation4); }
void View3::rand_animation5() { idleLoop(driver_, &View3::rand_animation5); }

// Takes a point in bus-local space. True means that a passenger was hit, even if drop() then
// refused because the bus is still short of the stop. Where boxes overlap, the lower number wins.
bool View3::tapPassenger(Vec2 inBus) {
    for (int p = 1; p <= kPassengers; ++p) {
        SkeletonNode* figure = seated_[p - 1];
        // Tag 1 marks a passenger who is still aboard; drop() clears it.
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
    // The road moves left under the bus, so the route's x falls as the ride goes on. With a factor
    // of 1 and a threshold of 2400, a tap at -2390 does nothing and one at -2400 goes through.
    if (route_->getPositionX() > -POSX() * destination(k).threshold) return;

    accelerator_->setOpacity(kOpacityAfterDrop);
    waiting_at_stop = false;
    // Must be set before smallParticle(), which reads it to place the sparkle.
    drop_destination = k;
    smallParticle();
    for (const char* prompt : kDropPrompts) audio().playEffect(prompt);
    SkeletonNode* seated = seated_[p - 1];
    // Without this a second tap could count the same passenger twice and bring dropped_count to
    // the total too early.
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
    // Passenger 1's row has no follow-up, so that figure just keeps its current animation;
    // passenger 4's starts after 1.9 s.
    if (Handler after = passenger(p).afterDrop) scheduleOnce(after, passenger(p).afterDropDelay);

    if (dropped_count == kPassengers) dropEndBranch();
}

void View3::smallParticle() {
    auto sparkle = ParticleSystemNode::create(kDropSparkle);
    sparkle->setScale(POSX(), POSY());
    // As a child of the route layer the sparkle scrolls with the road and stays at the stop.
    ParticleSystemNode* placed = route_->addChild(std::move(sparkle), kDropSparkleZ);
    audio().playEffect(kDropSparkleSound);
    placed->setPosition(designPoint(destination(drop_destination).drop));
}

// One link in a standing figure's chain: loops the animation on track 1 and books the next link. p
// counts from 1, the array from 0.
void View3::standingStep(int p, const char* animation, Handler next, float after) {
    SkeletonNode* figure = standing_[p - 1];
    figure->clearTracks();
    figure->addAnimation(1, animation, true, 0);
    scheduleOnce(next, after);
}

// Plays the end of the clap once for 1.5 s, then enters a ring of four 3 s steps, in which step 4
// leads back to step 1.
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

// Like the boy's chain but with a fifth step. Steps 5 and 1 both stand idle, so she rests 6 s
// between looking left and looking right, and a round takes 15 s.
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
    // This goes on track 0 while standingStep() uses track 1; the clearTracks() there keeps this
    // pose from running on beneath the next one.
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

