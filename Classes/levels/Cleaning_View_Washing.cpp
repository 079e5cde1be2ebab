// The wash and paint level: the shower rubs the dust off, the towel dries the drops.
#include "Classes/levels/Cleaning_View.h"

#include "Classes/levels/Cleaning_View_Layout.h"

using namespace cleaning_view;

// ---- washing ----

void Cleaning_View::grabShower() {
    // A grab counts only while stage is 0 and the touch lies on the panel icon; setting
    // shower_held is what lets dragShower and releaseShower act.
    if (st.stage != 0 || !shower_tool_->getBoundingBox().containsPoint(st.touch)) return;
    st.shower_held = true;
    audio().playEffect(kTapButton);
    showPanelButtons(false);
    // Grabbing the shower again within 1.62 s doesn't repeat the spoken prompt; shower_tapsound
    // reopens the lock.
    if (!st.wash_prompt_lock) {
        st.wash_prompt_lock = true;
        audio().playEffect(kWashPrompt);
        scheduleOnce(&CV::shower_tapsound, kWashPromptLock);
    }
    if (!st.shower_sound_on) {
        st.shower_sound_on = true;
        // The loop's handle is kept so that releaseShower can stop this one sound and let a prompt
        // finish.
        st.shower_effect = audio().playEffect(kShowerSound, true);
    }
    shower_tool_->setScale(0);
    shower_head_->setScale(k());
    placeSpray();
    spray_->resetSystem();
    // The idle pulse has to stop here, or its next ScaleTo would bring the hidden icon back from
    // scale 0.
    shower_tool_->stopAllActions();
}

// The spray hangs above and right of the head; the probe that decides what it wets lies below it.
void Cleaning_View::placeSpray() {
    // Offsets are in design units: a head at (185, 688) puts the spray at (315, 788) and the probe
    // at (315, 588), so the probe sits 130 right of the head and 100 below it.
    Vec2 head = shower_head_->getPosition();
    spray_->setPosition(head.x + POSX() * kSprayFromHead.x, head.y + POSY() * kSprayFromHead.y);
    spray_probe_->setPosition(spray_->getPositionX(), spray_->getPositionY() - POSY() * kProbeBelowSpray);
}

// Each counted stroke takes 5 off the dust's opacity. A stroke is horizontal travel from the last
// counted point, 125 design units to the right or 145 to the left: from x = 400, reaching 525 or
// 255 counts. Vertical movement adds nothing.
void Cleaning_View::dragShower() {
    if (!st.shower_held) return;
    shower_tool_->setPosition(st.touch);
    shower_head_->setScale(k());
    placeSpray();  // from where the head was before this move
    // Past x = 830 the head keeps its last x but still follows the finger vertically.
    if (st.touch.x < POSX() * kHeadMaxX) shower_head_->setPositionX(st.touch.x);
    shower_head_->setPositionY(st.touch.y);

    bool onDust = spray_probe_->getBoundingBox().intersectsRect(dust_->getBoundingBox());
    float dx = st.touch.x - st.rub_reference.x;
    bool stroke = dx >= POSX() * kStrokeRight || -dx >= POSX() * kStrokeLeft;
    if (onDust && stroke && !st.wash_done) {
        st.rub_reference = st.touch;
        // Worked out as an int, because a uint8_t would wrap round below 0. Dust starting at 255
        // would stand at 20 after 47 strokes; the 48th gives 15, under the limit of 19, and ends
        // the wash.
        int opacity = int(dust_->getOpacity()) - kDustStep;
        dust_->setOpacity(uint8_t(opacity < 0 ? 0 : opacity));
        if (opacity <= kDustGone) washComplete();
    }
}

// Runs in the middle of a drag, so it also puts the shower away itself: with shower_held cleared,
// the later releaseShower returns at once. Stage 1 shuts out the shower and lets grabTowel work.
void Cleaning_View::washComplete() {
    dust_->setOpacity(0);
    addBurst(kWashBurst, designPoint(kCentre), k() * kBurstScale, kBurstRotation, kBurstZ);
    for (Sprite* d : drop1_) d->setVisible(true);
    for (Sprite* d : drop2_) d->setVisible(true);
    for (Sprite* p : puddle_) p->setVisible(true);
    st.wash_done = true;
    towel_tool_->setOpacity(kLit);
    pulse(towel_tool_, kTowelPulse);
    shower_tool_->stopAllActions();
    st.stage = 1;
    st.shower_held = false;
    st.shower_sound_on = false;
    shower_tool_->setScale(k());
    shower_tool_->setPosition(designPoint(kShowerToolAt));
    shower_head_->setScale(0);
    spray_->stopSystem();
    spray_->setPosition(designPoint(kSprayAt));
    // Silences the looping shower, and must come before the burst's sound or it would cut that off
    // too.
    audio().stopAllEffects();
    audio().playEffect(kParticle2);
    shower_tool_->setOpacity(kDimmed);
    showPanelButtons(true);
}

// Ends an unfinished wash. The dust keeps its opacity, so the next grab carries on from there.
void Cleaning_View::releaseShower() {
    if (!st.shower_held) return;
    shower_tool_->setScale(k());
    shower_tool_->setPosition(designPoint(kShowerToolAt));
    showPanelButtons(true);
    shower_head_->setScale(0);
    shower_head_->setPosition(designPoint(kShowerHeadAt));
    spray_->stopSystem();
    spray_->setPosition(designPoint(kSprayAt));
    st.shower_held = false;
    st.shower_sound_on = false;
    pulse(shower_tool_, kShowerPulse);
    audio().stopEffect(st.shower_effect);
}

void Cleaning_View::shower_tapsound() { st.wash_prompt_lock = false; }

// ---- drying ----

void Cleaning_View::grabTowel() {
    if (st.stage != 1 || !towel_tool_->getBoundingBox().containsPoint(st.touch)) return;
    st.towel_held = true;
    showPanelButtons(false);
    towel_hand_->setScale(k());
    towel_tool_->setScale(0);
    unschedule(&CV::towel_sound);
    audio().playEffect(kTapButton);
    if (!st.wipe_prompt_lock) {
        st.wipe_prompt_lock = true;
        // do_navigation takes no argument, so the voice number has to be stored before it runs on
        // the next frame.
        st.voice = kWipeVoice;
        scheduleOnce(&CV::do_navigation, kNextFrame);
        scheduleOnce(&CV::wipe_sound, kWipePromptLock);
    }
    towel_tool_->stopAllActions();
}

void Cleaning_View::dragTowel() {
    // Once drying is complete the stage is 2, so further moves do nothing even though towel_held
    // stays set until the finger lifts.
    if (!st.towel_held || st.stage != 1) return;
    towel_tool_->setPosition(st.touch);
    towel_hand_->setScale(k());
    towel_hand_->setPosition(st.touch);
    towel_probe_->setPosition(st.touch);

    Rect towel = towel_probe_->getBoundingBox();
    // A drop the towel touches goes at once; one already dried (opacity 0) is skipped.
    auto dries = [&](Sprite* d) {
        if (d->getOpacity() != 255 || !d->getBoundingBox().intersectsRect(towel)) return false;
        // One step is enough: 255 - 15 = 240, which already meets the limit, so the first touch
        // dries the drop.
        d->setOpacity(uint8_t(d->getOpacity() - kDropStep));
        return d->getOpacity() <= kDropDried;
    };
    for (Sprite* d : drop1_) {
        if (!dries(d)) continue;
        // Only first-kind drops are counted, each once, since its opacity is then 0; the second
        // kind is checked by allSecondKindDry instead.
        ++st.dried_count;
        scheduleOnce(&CV::towel_sound, kTowelSoundAfter);
        d->setOpacity(0);
    }
    for (Sprite* d : drop2_)
        if (dries(d)) d->setOpacity(0);

    if (st.dried_count == kFirstKindDrops && !st.dry_done && allSecondKindDry()) dryingComplete();
}

bool Cleaning_View::allSecondKindDry() const {
    for (Sprite* d : drop2_)
        if (d->getOpacity() != 0) return false;
    return true;
}

// Leaves towel_held set on purpose of the flow: releaseTowel still has to run to restore the panel
// icon, which stays at scale 0 until then.
void Cleaning_View::dryingComplete() {
    addBurst(kCleanBurst, designPoint(kCentre), k() * kBurstScale, kBurstRotation, kBurstZ);
    st.dry_done = true;
    audio().stopAllEffects();
    unschedule(&CV::towel_sound);
    towel_hand_->setScale(0);
    towel_hand_->setPosition(designPoint(kTowelAt));
    towel_probe_->setPosition(designPoint(kTowelAt));
    st.stage = 2;
    towel_tool_->setOpacity(kDimmed);
    showPanelButtons(true);
    towel_tool_->stopAllActions();
    pulse(tool_item_[kColour], kColourToolPulse);
    scheduleOnce(&CV::Touch_enable, kToolsAfterDrying);
}

// Always returns the towel to the panel. If drops remain, the stage stays 1 and the icon pulses
// for another try; if all are dry, it also closes the towel's stage and plays the colouring
// prompt.
void Cleaning_View::releaseTowel() {
    if (!st.towel_held) return;
    towel_tool_->setScale(k());
    towel_tool_->setPosition(designPoint(kTowelToolAt));
    showPanelButtons(true);
    towel_hand_->setScale(0);
    towel_hand_->setPosition(designPoint(kTowelAt));
    towel_probe_->setPosition(designPoint(kTowelAt));
    pulse(towel_tool_, kTowelPulse);
    st.towel_held = false;
    unschedule(&CV::towel_sound);
    if (st.dried_count == kFirstKindDrops && allSecondKindDry()) {
        st.stage = 2;
        towel_tool_->setOpacity(kDimmed);
        audio().stopAllEffects();
        unschedule(&CV::towel_sound);
        audio().playEffect(kParticle2);
        audio().playEffect(kColourTheBus);
        // Cancels the pulse started a few lines above, which is meant only for an unfinished
        // drying.
        towel_tool_->stopAllActions();
    }
}

void Cleaning_View::wipe_sound() { st.wipe_prompt_lock = false; }
void Cleaning_View::towel_sound() { audio().playEffect(kTowelRub); }

