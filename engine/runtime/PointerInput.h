#pragma once
// The input rules every loop shares: a loop (the desktop window, the browser, a later Android
// activity) reads its platform's raw events and hands them here, and the game gets its fingers
// and back key the same way whichever loop runs it.
//
//  - The mouse's button is finger 0. A finger on a touch screen takes the lowest number from 1
//    that no finger down holds, for as long as it stays down (platform finger ids are anything).
//  - A press while a message box shows only dismisses the box: the press, its moves and its
//    release go no further.
//  - The first press of a run that reaches the game is logged ("<loop>: first touch at X,Y
//    (finger N)"), so a run can be checked for input arriving at all.
//  - Positions are turned into view points through the show-all letterbox.
//
// Moves and releases of a pointer that is not down (never pressed, or its press dismissed a box)
// are dropped. The loop keeps its own filters (other mouse buttons, key repeats, the mouse events
// a platform makes of touches) and decides which of its keys are the back key.
#include <cstdint>
#include <map>

#include "engine/core/Geometry.h"

namespace engine {

class MessageOverlay;
class Runtime;

// A pointer's position as a loop reads it: a point on the surface the game is shown on (origin
// top left) and that surface's size at the time, in the same units (window points, canvas
// pixels). An empty surface leaves the point as it is.
struct SurfacePoint {
    Vec2 at;
    Size surface;
};

class PointerInput {
public:
    // How the log lines name the loop and its press ("window" and "a click").
    struct LogNames {
        const char* loop;
        const char* press;
    };

    // Both must outlive it.
    PointerInput(Runtime& runtime, MessageOverlay& overlay, LogNames names);

    void mouseDown(SurfacePoint p);
    // True when the move went to the game (the button is down).
    bool mouseMove(SurfacePoint p);
    // True when it ended a press the game had.
    bool mouseUp(SurfacePoint p);

    // A touch screen's finger by the platform's id for it; a cancelled touch ends with fingerUp.
    void fingerDown(int64_t platformId, SurfacePoint p);
    void fingerMove(int64_t platformId, SurfacePoint p);
    void fingerUp(int64_t platformId, SurfacePoint p);

    void backKey();

private:
    Vec2 view(SurfacePoint p) const;
    bool pressDismissesMessage();
    void began(int finger, Vec2 viewPoint);

    Runtime& rt_;
    MessageOverlay& overlay_;
    LogNames names_;
    std::map<int64_t, int> fingers_;  // the platform's finger id → the game's finger
    bool mouseDown_ = false;
    bool touchedOnce_ = false;
};

}  // namespace engine
