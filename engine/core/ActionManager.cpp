#include "engine/core/ActionManager.h"

#include <algorithm>

namespace engine {

Action* ActionManager::addAction(std::unique_ptr<Action> action, Node* target) {
    if (!action || !target) return nullptr;
    Action* raw = action.get();
    raw->startWithTarget(target);
    auto entry = std::make_unique<Entry>();
    entry->action = std::move(action);
    entry->target = target;
    byTarget_[target].push_back(entry.get());
    entries_.push_back(std::move(entry));
    ++live_;
    return raw;
}

void ActionManager::retire(Entry& e) {
    if (auto it = byTarget_.find(e.target); it != byTarget_.end()) {
        std::erase(it->second, &e);
        if (it->second.empty()) byTarget_.erase(it);
    }
    stopEntry(e);
}

void ActionManager::stopEntry(Entry& e) {
    e.alive = false;
    --live_;
    ++dead_;
    e.action->stop();
    // Outside a step nothing is running it, so it goes now (with what it holds); inside one it
    // may be the action being stepped, and it goes with the sweep at the end of the step.
    if (!updating_) e.action.reset();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    // The pointer may be stale (an action that has finished): it is only compared, never used.
    for (auto& e : entries_)
        if (e->alive && e->action.get() == action) {
            retire(*e);
            break;
        }
    if (!updating_) sweep();
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return;
    // Stopping an action may start or stop others: work on a copy, re-checking each entry.
    TargetEntries mine = std::move(it->second);
    byTarget_.erase(it);
    for (Entry* e : mine)
        if (e->alive) stopEntry(*e);
    if (!updating_) sweep();
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return;
    for (Entry* e : it->second)
        if (e->action->getTag() == tag) {
            retire(*e);
            break;
        }
    if (!updating_) sweep();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return nullptr;
    for (const Entry* e : it->second)
        if (e->action->getTag() == tag) return e->action.get();
    return nullptr;
}

size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? 0 : it->second.size();
}

void ActionManager::sweep() {
    // Outside a step, dead entries are swept only once they are as many as the live ones, so a
    // teardown that stops one node after another stays linear.
    if (!updating_ && dead_ < live_ + 16) return;
    dropDeadEntries();
}

void ActionManager::dropDeadEntries() {
    if (dead_ == 0) return;
    std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return !e->alive; });
    dead_ = 0;
}

void ActionManager::update(double dt) {
    updating_ = true;
    // Entries added while stepping (by call-backs) are stepped in this same pass with zero time.
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = *entries_[i];  // boxed: stays put when a call-back adds entries
        if (!e.alive) continue;
        double d = e.fresh ? 0.0 : dt;
        e.fresh = false;
        Action* action = e.action.get();
        action->step(d);
        // The step may have stopped this entry.
        if (e.alive && action->isDone()) retire(e);
    }
    updating_ = false;
    dropDeadEntries();
}

}  // namespace engine
