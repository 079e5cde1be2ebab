#include "engine/core/Director.h"

#include <algorithm>

#include "engine/core/RenderQueue.h"
#include "engine/core/SmallObjectPool.h"
#include "engine/platform/Log.h"
#include "engine/platform/Trace.h"

namespace engine {

Director* Director::current_ = nullptr;

const char* Transition::name() const {
    switch (kind) {
        case Kind::Fade: return "fade";
        case Kind::CrossFade: return "crossfade";
        case Kind::None: break;
    }
    return "none";
}

Director::Director() {
    if (current_) warn("a second director replaces the first");
    current_ = this;
    scheduler_.addSystem([this](double dt) { actions_.update(dt); });
}

Director::~Director() {
    // Scenes die while the director is still reachable, so their nodes can unschedule.
    pending_.reset();
    outgoing_.reset();
    running_.reset();
    graveyard_.clear();
    // A director that has since been replaced must leave its successor's pointer alone.
    if (current_ == this) current_ = nullptr;
}

void Director::setDesignResolutionSize(float width, float height) {
    if (width <= 0 || height <= 0) {
        warn("design resolution %gx%g refused", width, height);
        return;
    }
    design_ = {width, height};
}

// The smaller ratio wins, so the whole design fits. A 1024x768 design in a 1920x1080 frame gets
// scale 1.40625 and a 1440x1080 viewport starting at x = 240. An empty size gives an empty
// rectangle, which frameToView() checks before dividing.
Rect Director::getViewportInFrame() const {
    if (design_.width <= 0 || design_.height <= 0 || frame_.width <= 0 || frame_.height <= 0) return {};
    float scale = std::min(frame_.width / design_.width, frame_.height / design_.height);
    float w = design_.width * scale, h = design_.height * scale;
    return {(frame_.width - w) * 0.5f, (frame_.height - h) * 0.5f, w, h};
}

// Not clamped: a pixel in a letterbox bar maps outside the design area.
Vec2 Director::frameToView(Vec2 pixel) const {
    Rect vp = getViewportInFrame();
    if (vp.size.width <= 0) return pixel;
    float scale = vp.size.width / design_.width;
    return {(pixel.x - vp.origin.x) / scale, (pixel.y - vp.origin.y) / scale};
}

void Director::emitSceneEvent(const Scene& scene, const Transition& t) {
    if (!trace_) return;
    trace_->emit({{"ev", "scene"},
                  {"class", scene.getClassName()},
                  {"transition", t.name()},
                  {"duration", t.kind == Transition::Kind::None ? 0.0 : double(t.duration)}});
}

void Director::runWithScene(std::unique_ptr<Scene> scene) {
    if (!scene) return;
    if (running_) {
        replaceScene(std::move(scene));
        return;
    }
    emitSceneEvent(*scene, Transition::none());
    running_ = std::move(scene);
}

bool Director::replaceScene(std::unique_ptr<Scene> scene, Transition transition) {
    if (!scene) {
        warn("replaceScene: no scene given; ignored");
        return false;
    }
    if (outgoing_ || pending_) {
        warn("replaceScene to %s ignored: a scene change is already under way",
            scene->getClassName().empty() ? "a scene" : scene->getClassName().c_str());
        destroyLater(std::move(scene));
        return false;
    }
    if (transition.kind != Transition::Kind::None && transition.duration <= 0) transition = Transition::none();
    emitSceneEvent(*scene, transition);
    touches_.reset();
    if (transition.kind == Transition::Kind::None || !running_) {
        pending_ = std::move(scene);
        return true;
    }
    transition_ = transition;
    transitionElapsed_ = 0;
    outgoing_ = std::move(running_);
    running_ = std::move(scene);
    return true;
}

void Director::handleTouches(TouchDispatcher::Phase phase, const std::vector<TouchDispatcher::Finger>& fingers) {
    if (outgoing_ || !running_) return;
    touches_.dispatch(running_.get(), phase, fingers);
}

void Director::handleBackKey() {
    if (outgoing_ || !running_) return;
    touches_.dispatchBackKey(running_.get());
}

float Director::getTransitionProgress() const {
    if (!outgoing_ || transition_.duration <= 0) return 1.0f;
    return float(std::clamp(transitionElapsed_ / transition_.duration, 0.0, 1.0));
}

void Director::finishTransitionIfDue() {
    if (!outgoing_) return;
    // The tolerance absorbs rounding: 0.1f is slightly more than 0.1, so six steps of 1/60 s would
    // otherwise fall short and cost a seventh.
    if (transitionElapsed_ + 1e-5 < transition_.duration) return;
    graveyard_.push_back(std::move(outgoing_));
    transition_ = Transition::none();
}

void Director::applyPendingReplacement() {
    if (!pending_) return;
    if (running_) graveyard_.push_back(std::move(running_));
    running_ = std::move(pending_);
}

void Director::step(double dt) {
    ++steps_;
    runTime_ += dt;

    // Input and host calls queued since the last step.
    std::vector<std::function<void()>> posted;
    {
        std::lock_guard<std::mutex> hold(postedMutex_);
        posted.swap(posted_);
    }
    for (auto& fn : posted) fn();

    if (animating_) {
        scheduler_.update(dt);
        if (outgoing_) transitionElapsed_ += dt;
        finishTransitionIfDue();
    }
    applyPendingReplacement();
    // Destroying a node can queue more (its children): drain until empty.
    while (!graveyard_.empty()) {
        std::vector<std::unique_ptr<Node>> dead;
        dead.swap(graveyard_);
        dead.clear();
    }
    // A torn-down scene's pool pages go back to the system over the next steps, not in this one.
    small_object_pool::releaseSparePage();
}

void Director::render(RenderQueue& queue) {
    const AffineTransform identity;
    if (outgoing_) {
        float p = getTransitionProgress();
        if (transition_.kind == Transition::Kind::Fade) {
            // Through black: the old scene darkens for the first half, the new one brightens after.
            (p < 0.5f ? outgoing_.get() : running_.get())->visit(queue, identity);
            float curtain = p < 0.5f ? p * 2 : (1 - p) * 2;
            addCurtain(queue, {0, 0, 0, curtain});
        } else {
            outgoing_->visit(queue, identity);
            // The renderer blends the new scene over the old one by the progress.
            size_t from = queue.commands().size();
            running_->visit(queue, identity);
            queue.scaleAlphaFrom(from, p);
        }
    } else if (running_) {
        running_->visit(queue, identity);
    }
    if (overlay_) overlay_->visit(queue, identity);
}

void Director::addCurtain(RenderQueue& queue, Color4F colour) {
    Quad q;
    const float w = design_.width, h = design_.height;
    Vec2 corners[4] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
    for (int i = 0; i < 4; ++i) q.v[i] = {corners[i], 0, 0, colour};
    queue.addQuad(nullptr, BlendFunc::alphaNormal(), q);
}

}  // namespace engine
