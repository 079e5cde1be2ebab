#pragma once
// The desktop program's loop: a resizable window showing the design area with letterbox bars,
// the mouse as finger 0 and touch screens as further fingers (PointerInput's rules), Esc (and
// the Android back key) as the back key, F11 for full screen, minimising or losing focus as
// "entered background" and coming back as "entered foreground". The game advances in fixed
// 1/60 s steps from real time (at most a few per frame) and draws once per display frame with
// vsync (without vsync, as under Xvfb, it sleeps out the rest of a step). A pending message box
// is drawn over the frame (MessageOverlay). Closing the window, SIGINT and SIGTERM end the run
// cleanly, status 0; the first press of a run is logged ("window: first touch at X,Y").
#include "engine/runtime/Runtime.h"

namespace engine {

class Application;

// The status runWindowed returns when there is no display to open a window on.
constexpr int kNoDisplayStatus = 2;

// Returns the program's exit status: 0 after a clean close, kNoDisplayStatus without a display,
// 1 when SDL or the game cannot start.
int runWindowed(RuntimeOptions options, Application& app);

// Asks the window program to close at the end of the current frame (the host's exit request).
void requestQuit();
bool quitRequested();
void clearQuitRequest();

}  // namespace engine
