#pragma once
// Timed changes of a progress timer's percentage.
#include <memory>

#include "engine/core/Action.h"
#include "engine/graphics/ProgressTimer.h"

namespace engine {

// Runs a progress timer's percentage from where it stands (or a given start) to a target.
// On anything but a progress timer it does nothing (logged once when started).
class ProgressTo : public ActionInterval {
public:
    static std::unique_ptr<ProgressTo> create(float duration, float percent);
    std::unique_ptr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float from_ = 0, to_ = 0;
    ProgressTimer* timer_ = nullptr;
};

class ProgressFromTo : public ProgressTo {
public:
    static std::unique_ptr<ProgressFromTo> create(float duration, float fromPercent, float toPercent);
    std::unique_ptr<Action> clone() const override;
    std::unique_ptr<Action> reverse() const override;
    void startWithTarget(Node* target) override;

private:
    float start_ = 0;
};

}  // namespace engine
