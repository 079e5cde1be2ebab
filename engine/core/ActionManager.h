#pragma once
// Steps every running action once per step, in the order the actions were started. An action
// started during a step gets its first step (of zero seconds) in that same step, so its time
// is counted from the moment it was started. Finished actions are stopped and dropped.
#include <memory>
#include <vector>

#include "engine/core/Action.h"

namespace engine {

class ActionManager {
public:
    Action* addAction(std::unique_ptr<Action> action, Node* target);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(const Node* target);
    void removeActionByTag(int tag, const Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t numberOfRunningActionsInTarget(const Node* target) const;
    size_t size() const;

    void update(double dt);

private:
    struct Entry {
        std::unique_ptr<Action> action;
        Node* target = nullptr;
        bool fresh = true;   // not stepped yet
        bool alive = true;
    };
    void compact();

    std::vector<Entry> entries_;
    bool updating_ = false;
};

}  // namespace engine
