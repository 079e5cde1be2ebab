/*
 * Keeps one record per finger that is down and routes its later events by that record. A Began
 * event offers each new finger to the targeted handlers and notes which of them claimed it; Moved,
 * Ended and Cancelled go straight to those claims, then to the layers if the finger was not
 * swallowed. Handlers may destroy nodes or ask for a reset in the middle of an event, so nodes are
 * held through NodeRef and touches_ is cleared only after deliver() has returned.
 */
#include "engine/core/TouchDispatcher.h"

#include <algorithm>

#include "engine/core/Layer.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {

// Nodes in scene-graph order: a parent before its children, children in drawing order.
template <class Fn>
void forEachInTree(Node* node, Fn&& fn) {
    fn(node);
    for (Node* child : std::vector<Node*>(node->getChildren())) forEachInTree(child, fn);
}

std::vector<std::pair<NodeRef, TouchTarget*>> targetedHandlers(Scene* scene) {
    std::vector<std::pair<NodeRef, TouchTarget*>> out;
    forEachInTree(scene, [&](Node* n) {
        if (TouchTarget* t = n->touchTarget()) out.emplace_back(NodeRef(n), t);
    });
    // Lower numbers come first, and the stable sort leaves equal ones in scene-graph order:
    // priorities 5, -1, 5 become -1, 5, 5 with the two fives still in tree order.
    std::stable_sort(out.begin(), out.end(),
                     [](auto& a, auto& b) { return a.second->touchPriority() < b.second->touchPriority(); });
    return out;
}

std::vector<NodeRef> touchLayers(Scene* scene) {
    std::vector<NodeRef> out;
    forEachInTree(scene, [&](Node* n) {
        if (auto* layer = dynamic_cast<Layer*>(n); layer && layer->isTouchEnabled()) out.emplace_back(n);
    });
    return out;
}

}  // namespace

void TouchDispatcher::reset() {
    // deliver() holds references into touches_ and raw Touch pointers, so clearing the map under
    // it would leave them dangling.
    if (dispatching_) {
        resetRequested_ = true;
        return;
    }
    touches_.clear();
}

void TouchDispatcher::finishDispatch() {
    dispatching_ = false;
    if (resetRequested_) {
        resetRequested_ = false;
        touches_.clear();
    }
}

void TouchDispatcher::dispatch(Scene* scene, Phase phase, const std::vector<Finger>& fingers) {
    // An event sent from inside a handler is dropped, so the outer event's loops do not see
    // touches_ change.
    if (!scene || dispatching_) return;
    dispatching_ = true;
    deliver(scene, phase, fingers);
    finishDispatch();
}

void TouchDispatcher::deliver(Scene* scene, Phase phase, const std::vector<Finger>& fingers) {
    TouchSet forLayers;

    if (phase == Phase::Began) {
        auto handlers = targetedHandlers(scene);
        for (const Finger& f : fingers) {
            if (touches_.count(f.id)) continue;                 // already down: ignore a repeat
            if (!multiTouch_ && !touches_.empty()) continue;    // single-finger mode
            // A std::map keeps its elements in place while others are added, so this reference
            // stays valid throughout the loop.
            Active& a = touches_[f.id];
            a.touch = std::make_unique<Touch>(f.id, f.viewPoint);
            for (auto& [ref, target] : handlers) {
                if (resetRequested_) return;
                if (!ref.get()) continue;
                if (target->touchBegan(*a.touch)) {
                    // A claim that does not swallow lets the search go on, so one finger can have
                    // several claims and still reach the layers.
                    bool swallows = target->swallowsTouches();
                    a.claims.push_back({ref, target, swallows});
                    if (swallows) {
                        a.swallowed = true;
                        break;
                    }
                }
            }
            if (!a.swallowed) forLayers.push_back(a.touch.get());
        }
        // Gathered after the handlers have run, so the list reflects what they changed; each layer
        // is checked again because an earlier one may disable it.
        for (NodeRef& ref : touchLayers(scene)) {
            if (resetRequested_) return;
            if (auto* layer = static_cast<Layer*>(ref.get()); layer && layer->isTouchEnabled() && !forLayers.empty())
                layer->touchesBegan(forLayers);
        }
        return;
    }

    std::vector<int> finished;
    for (const Finger& f : fingers) {
        auto it = touches_.find(f.id);
        if (it == touches_.end()) continue;  // a finger we never delivered
        Active& a = it->second;
        a.touch->moveTo(f.viewPoint);
        for (Claim& c : a.claims) {
            if (resetRequested_) return;
            if (!c.node.get()) continue;
            switch (phase) {
                case Phase::Moved: c.target->touchMoved(*a.touch); break;
                case Phase::Ended: c.target->touchEnded(*a.touch); break;
                case Phase::Cancelled: c.target->touchCancelled(*a.touch); break;
                case Phase::Began: break;
            }
        }
        if (!a.swallowed) forLayers.push_back(a.touch.get());
        if (phase == Phase::Ended || phase == Phase::Cancelled) finished.push_back(f.id);
    }
    if (!forLayers.empty()) {
        for (NodeRef& ref : touchLayers(scene)) {
            if (resetRequested_) return;
            auto* layer = static_cast<Layer*>(ref.get());
            if (!layer || !layer->isTouchEnabled()) continue;
            switch (phase) {
                case Phase::Moved: layer->touchesMoved(forLayers); break;
                case Phase::Ended: layer->touchesEnded(forLayers); break;
                case Phase::Cancelled: layer->touchesCancelled(forLayers); break;
                case Phase::Began: break;
            }
        }
    }
    // Erased last, because forLayers points at Touch objects that these records own.
    for (int id : finished) touches_.erase(id);
}

void TouchDispatcher::dispatchBackKey(Scene* scene) {
    if (!scene) return;
    std::vector<NodeRef> layers;
    forEachInTree(scene, [&](Node* n) {
        if (auto* layer = dynamic_cast<Layer*>(n); layer && layer->isBackKeyEnabled()) layers.emplace_back(n);
    });
    // Checked again at its turn, since an earlier layer's handler may have removed this layer or
    // switched its back key off.
    for (NodeRef& ref : layers)
        if (auto* layer = static_cast<Layer*>(ref.get()); layer && layer->isBackKeyEnabled()) layer->keyBackClicked();
}

}  // namespace engine
