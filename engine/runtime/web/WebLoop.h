#pragma once
// The browser's loop, the web build's counterpart of the desktop window loop. The game draws on
// the page's canvas (WebGL 1, the drawing buffer of the frame size; the page scales it to fit
// with bars). The browser calls the loop once per display frame (requestAnimationFrame), and the
// game advances in fixed 1/60 s steps from real time, at most a few per frame, as on the desktop.
//
// Input, by PointerInput's rules as in the window: the mouse is finger 0 and each touch on the
// canvas a further finger (several at once); Escape and the browser's back gesture (a history
// entry the page keeps pushed) are the back key; the page being hidden is "entered background",
// shown again "entered foreground". A pending message box is drawn over the frame and dismissed
// by the next press, as in the window.
//
// The data folder lives in the browser's IndexedDB (emscripten's IDBFS, mounted by the page):
// after a frame in which a file there changed (the settings store's atomic flush, a saved
// picture), it is copied to IndexedDB, so progress survives a reload.
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Script.h"

namespace engine {

class Application;

// Starts the game on the canvas `selector` and returns at once; the browser drives it from then
// on. False (logged) when the game cannot launch.
bool startInBrowser(const RuntimeOptions& options, Application& app, const char* selector);

// A headless script, run at once as the desktop's --headless --script runs it (the same steps,
// trace and recorded sounds), with the frames it asks for drawn on the canvas. When it ends the
// data folder is copied to IndexedDB and then the page's Module.onScriptDone(ok) is called.
bool runScriptInBrowser(const RuntimeOptions& options, Application& app, const Script& script, const char* selector);

}  // namespace engine
