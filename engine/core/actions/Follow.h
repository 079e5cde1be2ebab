#pragma once
// Moves its target (usually a layer) so that a followed node, one of the target's descendants
// placed in the target's own space, stays at the centre of the window. With a world rectangle
// the target stops moving where the view would show anything outside that rectangle; a world
// smaller than the window stays centred on it. The followed node is held by a checked
// reference: once it is gone the follow is done.
#include <memory>

#include "engine/core/Action.h"

namespace engine {

class Follow : public Action {
public:
    // A zero rectangle means no bounds.
    Follow(Node* followed, Rect world);
    static std::unique_ptr<Follow> create(Node* followed, Rect world = {}) {
        return std::make_unique<Follow>(followed, world);
    }

    void step(double dt) override;
    bool isDone() const override { return !followed_; }
    std::unique_ptr<Action> clone() const override;
    bool isBounded() const { return bounded_; }

private:
    NodeRef followed_;
    Rect world_;
    bool bounded_ = false;
};

}  // namespace engine
