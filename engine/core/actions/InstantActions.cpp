#include "engine/core/actions/InstantActions.h"

namespace engine {

void Show::update(float) {
    if (target_) target_->setVisible(true);
}

std::unique_ptr<Action> Show::reverse() const { return Hide::create(); }

void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

void ToggleVisibility::update(float) {
    if (target_) target_->setVisible(!target_->isVisible());
}

void FlipX::update(float) {
    if (target_) target_->setFlippedX(flip_);
}

void FlipY::update(float) {
    if (target_) target_->setFlippedY(flip_);
}

void Place::update(float) {
    if (target_) target_->setPosition(position_);
}

void CallFunc::update(float) {
    if (!fn_) return;
    // A copy, so whatever the call does to this action, the function and what it holds live on
    // until the call returns.
    std::function<void()> fn = fn_;
    fn();
}

void CallFuncN::update(float) {
    if (!fn_) return;
    std::function<void(Node*)> fn = fn_;
    fn(target_);
}

void RemoveSelf::update(float) {
    if (target_) target_->removeFromParent();
}

}  // namespace engine
