#pragma once
// Delivers touches and the back key to the running scene. Each touch first goes to the
// targeted handlers (menus) in priority order; one that claims and swallows it keeps it from the
// rest. The touches nobody swallowed then go, as one set, to every touch-enabled layer in
// scene-graph order. With multi-touch off only the first finger down is delivered; the others
// are dropped until it lifts.
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Touch.h"

namespace engine {

class Scene;

class TouchDispatcher {
public:
    enum class Phase { Began, Moved, Ended, Cancelled };

    void setMultiTouchEnabled(bool on) { multiTouch_ = on; }
    bool isMultiTouchEnabled() const { return multiTouch_; }

    // One platform event: fingers with their view locations (design units, y down).
    struct Finger {
        int id;
        Vec2 viewPoint;
    };
    void dispatch(Scene* scene, Phase phase, const std::vector<Finger>& fingers);
    void dispatchBackKey(Scene* scene);
    // Forgets every finger (scene change, focus loss). Asked from inside a handler (a button that
    // changes the scene), it takes effect when the current event has been handled, and the
    // event goes no further.
    void reset();
    size_t activeTouchCount() const { return touches_.size(); }

private:
    struct Claim {
        NodeRef node;
        TouchTarget* target = nullptr;
        bool swallows = false;
    };
    struct Active {
        std::unique_ptr<Touch> touch;
        std::vector<Claim> claims;
        bool swallowed = false;
    };

    void deliver(Scene* scene, Phase phase, const std::vector<Finger>& fingers);
    void finishDispatch();

    std::map<int, Active> touches_;
    bool multiTouch_ = true;
    bool dispatching_ = false;
    bool resetRequested_ = false;
};

}  // namespace engine
