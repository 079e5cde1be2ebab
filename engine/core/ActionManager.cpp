#include "engine/core/ActionManager.h"

#include <algorithm>

namespace engine {

Action* ActionManager::addAction(std::unique_ptr<Action> action, Node* target) {
    if (!action || !target) return nullptr;
    Action* raw = action.get();
    raw->startWithTarget(target);
    entries_.push_back(Entry{std::move(action), target, true, true});
    return raw;
}

void ActionManager::removeAction(Action* action) {
    for (auto& e : entries_)
        if (e.alive && e.action.get() == action) {
            e.alive = false;
            e.action->stop();
        }
    if (!updating_) compact();
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    for (auto& e : entries_)
        if (e.alive && e.target == target) {
            e.alive = false;
            e.action->stop();
        }
    if (!updating_) compact();
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    for (auto& e : entries_)
        if (e.alive && e.target == target && e.action->getTag() == tag) {
            e.alive = false;
            e.action->stop();
            break;
        }
    if (!updating_) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (auto& e : entries_)
        if (e.alive && e.target == target && e.action->getTag() == tag) return e.action.get();
    return nullptr;
}

size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    return size_t(std::count_if(entries_.begin(), entries_.end(),
                                [&](const Entry& e) { return e.alive && e.target == target; }));
}

size_t ActionManager::size() const {
    return size_t(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.alive; }));
}

void ActionManager::compact() {
    std::erase_if(entries_, [](const Entry& e) { return !e.alive; });
}

void ActionManager::update(double dt) {
    updating_ = true;
    // Entries added while stepping (by call-backs) are stepped in this same pass with zero time.
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].alive) continue;
        double d = entries_[i].fresh ? 0.0 : dt;
        entries_[i].fresh = false;
        Action* action = entries_[i].action.get();
        action->step(d);
        // The step may have added entries (reallocating) or stopped this one.
        Entry& e = entries_[i];
        if (e.alive && action->isDone()) {
            e.alive = false;
            action->stop();
        }
    }
    updating_ = false;
    compact();
}

}  // namespace engine
