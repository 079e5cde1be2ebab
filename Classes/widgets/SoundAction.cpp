/*
 * Ties one sound effect to the lifetime of a timed action: create() only stores the name and
 * duration, and the effect begins in startWithTarget().
 */
#include "Classes/widgets/SoundAction.h"

#include "engine/audio/AudioEngine.h"
#include "engine/runtime/Services.h"

std::unique_ptr<SoundAction> SoundAction::create(const std::string& fileName, float duration) {
    auto action = std::make_unique<SoundAction>();
    action->fileName_ = fileName;
    action->setDuration(duration);
    return action;
}

void SoundAction::startWithTarget(engine::Node* target) {
    engine::ActionInterval::startWithTarget(target);
    effectId_ = engine::audio().playEffect(fileName_, false);
    playing_ = true;
}

void SoundAction::stop() {
    // The flag keeps a repeated stop(), or one before any start, from passing on an old or unset
    // id.
    if (playing_) engine::audio().stopEffect(effectId_);
    playing_ = false;
    engine::ActionInterval::stop();
}
