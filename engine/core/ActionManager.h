#pragma once
// Steps every running action once per step, in the order the actions were started. An action
// started during a step gets its first step (of zero seconds) in that same step, so its time
// is counted from the moment it was started. Finished actions are stopped and dropped.
//
// Cost: each target's actions are indexed, so stopping a node's actions (as every node does when
// it is destroyed) costs time in proportion to that node's own actions, and tearing a scene down
// is linear in its nodes. Stopped actions leave a dead entry that is swept out once per step.
// Actions, their entries and the index come from the small-object pool, so a step reads them in
// about the order they were started and a teardown gives them back without the system allocator.
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Action.h"

namespace engine {

class ActionManager {
public:
    ActionManager() = default;
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    Action* addAction(std::unique_ptr<Action> action, Node* target);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(const Node* target);
    void removeActionByTag(int tag, const Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t numberOfRunningActionsInTarget(const Node* target) const;
    size_t size() const { return live_; }

    void update(double dt);

private:
    struct Entry : PoolAllocated {
        std::unique_ptr<Action> action;
        Node* target = nullptr;
        bool fresh = true;  // not stepped yet
        bool alive = true;
    };
    // Takes the entry out of its target's index and stops it.
    void retire(Entry& e);
    // Stops an entry already out of the index; the sweep drops it later.
    void stopEntry(Entry& e);
    // Outside a step, drops dead entries once they outnumber the live ones.
    void sweep();
    void dropDeadEntries();

    // Step order. Entries are boxed so the index can point at them while the vector grows.
    std::vector<std::unique_ptr<Entry>> entries_;
    // Each target's live entries, in the order they were started.
    using TargetEntries = PooledVector<Entry*>;
    PooledMap<const Node*, TargetEntries> byTarget_;
    size_t live_ = 0;
    size_t dead_ = 0;
    bool updating_ = false;
};

}  // namespace engine
