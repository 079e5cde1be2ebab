// The drop-off ride: the accelerator moves the route; the bus stops by itself at a destination.
#include "Classes/levels/View3.h"

#include "Classes/levels/View3_Layout.h"

using namespace view3;

// ---- driving ----

bool View3::roadLeft() const { return route_->getPositionX() >= -POSX() * kRoadEnd; }

void View3::startWheels() {
    front_wheel_->runAction(spinForever(kWheelTurn, 360));
    rear_wheel_->runAction(spinForever(kWheelTurn, 360));
}

void View3::startBounce() {
    bus_->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(kBounceHalf, POSX(), kBounceHigh * POSY()),
                                                           ScaleTo::create(kBounceHalf, POSX(), kBounceLow * POSY()))));
}

void View3::stopEngineSound() {
    if (engine_sound != 0) audio().stopEffect(engine_sound);
    engine_sound = 0;
}

void View3::stopAllMotion() {
    route_->stopAllActions();
    front_wheel_->stopAllActions();
    rear_wheel_->stopAllActions();
    bus_->stopAllActions();
}

// A press is taken only while the pedal is enabled, not debouncing and the bus is not waiting.
bool View3::press() {
    if (accelerator_->getTag() != kPedalOn || !pedal_ready || waiting_at_stop) return false;
    pedal_ready = false;
    scheduleOnce(&View3::acc_tap, kPedalDebounce);
    pressed_watch = pressed_pedal = true;
    accelerator_->runAction(ScaleTo::create(kPressTime, kPressedScale * POSX(), kPressedScale * POSY()));
    if (roadLeft()) {
        unschedule(&View3::animation_busStop);
        route_->stopAllActions();
        for (int p = 1; p <= kPassengers; ++p) (this->*passenger(p).idle)();
        engine_sound = audio().playEffect(kEngineSound, true);
        startWheels();
        startBounce();
        route_->runAction(RepeatForever::create(MoveBy::create(kDriveStep, {-kDriveStepBy * POSX(), 0})));
    } else {
        stopEngineSound();
        stopAllMotion();
    }
    return true;
}

// A finger moving on the pedal adds speed, at most one boost every half second (the long re-arm
// request finds the short one pending and changes nothing); sliding off the pedal halts.
void View3::boost(Vec2 inLayer) {
    if (accelerator_->getBoundingBox().containsPoint(inLayer) && accelerator_->getTag() == kPedalOn && pressed_pedal &&
        !waiting_at_stop) {
        scheduleOnce(&View3::speedmanage, kBoostRearm);
        if (!roadLeft()) {
            stopEngineSound();
            stopAllMotion();
        } else if (boost_ready) {
            boost_ready = false;
            scheduleOnce(&View3::speedmanage, kBoostRearmLong);
            route_->runAction(RepeatForever::create(MoveBy::create(kBoostStep, {-kBoostStepBy * POSX(), 0})));
            startWheels();
            startBounce();
        }
        return;
    }
    if (pressed_watch) {
        stopEngineSound();
        pressed_watch = pressed_pedal = false;
        drive_input = true;
        fun_backGround_Stop();
    }
}

void View3::release(Vec2 inLayer) {
    if (accelerator_->getBoundingBox().containsPoint(inLayer) && pressed_pedal) {
        stopEngineSound();
        accelerator_->runAction(ScaleTo::create(kReleaseTime, POSX(), POSY()));
        pressed_watch = pressed_pedal = false;
        accelerator_->setTag(kPedalOn);
        drive_input = true;
        fun_backGround_Stop();
        return;
    }
    if (pressed_watch) {
        stopEngineSound();
        pressed_watch = pressed_pedal = false;
        drive_input = true;
        fun_backGround_Stop();
    }
}

void View3::acc_tap() { pedal_ready = true; }
void View3::speedmanage() { boost_ready = true; }

void View3::fun_backGround_Stop() {
    stopAllMotion();
    stopEngineSound();
    scheduleOnce(&View3::animation_busStop, kSadAfter);
}

// Ten seconds standing still make the passengers sad (the driver keeps smiling).
void View3::animation_busStop() {
    for (SkeletonNode* figure : seated_) {
        figure->stopAllActions();
        figure->clearTracks();
        figure->addAnimation(1, kSadAnimation, true, 0);
    }
}

// ---- the stop check ----

void View3::stop_automatic() {
    if (dropped_count >= kPassengers) {
        if (!end_started) {
            stopCheckEndBranch();
            end_started = true;
        }
        return;
    }
    for (int k = 1; k <= kDestinations; ++k) {
        auto it = std::find(destination_.begin(), destination_.end(), k);
        if (it == destination_.end() || stop_handled[k - 1]) continue;
        if (route_->getPositionX() > -POSX() * destination(k).threshold) continue;
        // A passenger tapped off in the instant between reaching the threshold and this check
        // has nobody left to wait for: the bus drives on.
        if (seated_[it - destination_.begin()]->getTag() == 0) {
            stop_handled[k - 1] = true;
            continue;
        }
        handleStop(k);
        return;
    }
}

void View3::handleStop(int k) {
    const int p = static_cast<int>(std::find(destination_.begin(), destination_.end(), k) - destination_.begin()) + 1;
    bubble_[p - 1]->runAction(RepeatForever::create(Sequence::create(
        ScaleTo::create(kBubblePulseHalf, passenger(p).bubblePulse), ScaleTo::create(kBubblePulseHalf, kBubbleScale))));
    waiting_at_stop = true;
    audio().playEffect(kStopPrompts[engine::random().next() % 2]);
    drive_input = false;
    accelerator_->setTag(kPedalOff);
    stop_handled[k - 1] = true;
    fun_backGround_Stop();
    accelerator_->setOpacity(kOpacityAtStop);
}

