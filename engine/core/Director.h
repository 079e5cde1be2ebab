#pragma once
// The director runs the game: one fixed step at a time, it delivers queued input and host
// calls, runs the scheduler (timers, per-step updates, then the action manager), and applies a
// pending scene replacement. It also knows the window: the frame size in pixels, the design
// resolution (shown whole, aspect kept, with letterbox bars) and the view/window conversions.
//
// Scene replacement:
// - without a transition it takes effect at the end of the current step;
// - with a fade or cross-fade the new scene starts running at once, the outgoing scene keeps
//   running its timers and actions until the transition ends, and is then destroyed with
//   everything it scheduled;
// - during a transition touches and the back key are ignored, and a further replacement request
//   is ignored with a log line (as is a second request while one is pending).
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/ActionManager.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/TouchDispatcher.h"

namespace engine {

class RenderQueue;
class Trace;

struct Transition {
    enum class Kind { None, Fade, CrossFade };
    Kind kind = Kind::None;
    float duration = 0;
    static Transition none() { return {}; }
    static Transition fade(float seconds) { return {Kind::Fade, seconds}; }
    static Transition crossFade(float seconds) { return {Kind::CrossFade, seconds}; }
    const char* name() const;
};

class Director {
public:
    static constexpr double kStep = 1.0 / 60.0;

    Director();
    ~Director();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    // The director of this run; null when none exists.
    static Director* getInstance() { return current_; }

    Scheduler& getScheduler() { return scheduler_; }
    ActionManager& getActionManager() { return actions_; }
    TouchDispatcher& getTouchDispatcher() { return touches_; }
    void setTrace(Trace* trace) { trace_ = trace; }
    Trace* getTrace() const { return trace_; }

    // ---- window ----
    void setFrameSize(Size pixels) { frame_ = pixels; }
    Size getFrameSize() const { return frame_; }
    // Shows the whole design area in the frame, aspect kept (the only policy the game uses).
    void setDesignResolutionSize(float width, float height);
    // The window size in design units.
    Size getWinSize() const { return design_; }
    Size getVisibleSize() const { return design_; }
    // The part of the frame (pixels, origin top-left) that shows the design area.
    Rect getViewportInFrame() const;
    // Frame pixel (origin top-left) → view point (design units, y down).
    Vec2 frameToView(Vec2 pixel) const;
    // View point (y down) → window point (y up), and back.
    Vec2 convertToGL(Vec2 viewPoint) const { return {viewPoint.x, design_.height - viewPoint.y}; }
    Vec2 convertToUI(Vec2 windowPoint) const { return {windowPoint.x, design_.height - windowPoint.y}; }

    // ---- scenes ----
    void runWithScene(std::unique_ptr<Scene> scene);
    // Returns false when the request is ignored (a transition or replacement is under way).
    bool replaceScene(std::unique_ptr<Scene> scene, Transition transition = Transition::none());
    Scene* getRunningScene() const { return running_.get(); }
    // The scene leaving during a transition, else null.
    Scene* getOutgoingScene() const { return outgoing_.get(); }
    bool isInTransition() const { return outgoing_ != nullptr; }
    const Transition& getTransition() const { return transition_; }
    // 0 → 1 over the transition.
    float getTransitionProgress() const;

    // ---- input (call from posted input, i.e. at the start of a step) ----
    // Touches and the back key for the running scene; dropped during a transition.
    void handleTouches(TouchDispatcher::Phase phase, const std::vector<TouchDispatcher::Finger>& fingers);
    void handleBackKey();

    // ---- the loop ----
    // Runs `fn` at the start of the next step (input, host calls). Safe to call from handlers
    // and from any thread (a phone's host calls back from its own threads); `fn` runs on the
    // thread that steps.
    void post(std::function<void()> fn) {
        std::lock_guard<std::mutex> hold(postedMutex_);
        posted_.push_back(std::move(fn));
    }
    // One fixed step.
    void step(double dt = kStep);
    // Time since the run began (steps × step length), including time with the loop stopped.
    double getRunTime() const { return runTime_; }
    uint64_t getStepCount() const { return steps_; }
    // The frame loop: while stopped, steps deliver posted calls only; no timer or action moves.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }

    // Builds the render queue of the frame: the running scene, and during a transition the
    // outgoing scene and the curtain; then the overlay node, if one is set.
    void render(RenderQueue& queue);
    // A node drawn over every frame, whatever scene runs, in window coordinates (the runtime's
    // captions). Not owned, and not part of any scene: it takes no touches, runs no timers or
    // actions and is not in a scene dump. Null (the default) draws nothing more.
    void setOverlayNode(Node* node) { overlay_ = node; }
    Node* getOverlayNode() const { return overlay_; }

    // Destroys `node` at the end of the step (nodes removed from inside their own handlers).
    void destroyLater(std::unique_ptr<Node> node) { graveyard_.push_back(std::move(node)); }

private:
    void finishTransitionIfDue();
    void applyPendingReplacement();
    void emitSceneEvent(const Scene& scene, const Transition& t);
    void addCurtain(RenderQueue& queue, Color4F colour);

    static Director* current_;

    Scheduler scheduler_;
    ActionManager actions_;
    TouchDispatcher touches_;
    Trace* trace_ = nullptr;

    Size frame_{1024, 768};
    Size design_{1024, 768};

    std::unique_ptr<Scene> running_;
    std::unique_ptr<Scene> outgoing_;
    std::unique_ptr<Scene> pending_;
    Transition transition_;
    double transitionElapsed_ = 0;

    std::mutex postedMutex_;  // guards posted_ only; posted calls run outside it
    std::vector<std::function<void()>> posted_;
    std::vector<std::unique_ptr<Node>> graveyard_;
    Node* overlay_ = nullptr;
    double runTime_ = 0;
    uint64_t steps_ = 0;
    bool animating_ = true;
};

}  // namespace engine
