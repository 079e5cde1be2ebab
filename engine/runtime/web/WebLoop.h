#pragma once
// The browser's loop, the web build's counterpart of the desktop window loop. The game draws on
// the page's canvas (WebGL 1; the page scales it to fit with bars): a played game into a drawing
// buffer of the frame times the screen's pixel ratio (at most 2048 x 1536), so lines stay sharp
// on a 2x screen; a script into one of the frame size, as the desktop's screenshots are. The
// browser calls the loop once per display frame (requestAnimationFrame), and the game advances
// in fixed 1/60 s steps from real time, at most a few per frame, as on the desktop.
//
// Input, by PointerInput's rules as in the window: the mouse is finger 0 and each touch on the
// canvas a further finger (several at once); Escape and the browser's back gesture (a history
// entry the page keeps pushed) are the back key; the page being hidden, or held by the page
// (tirimo_web_hold: a picture of its own over the game, such as the one asking to turn the
// tablet), is "entered background" and takes no steps; shown and let go again, "entered
// foreground", and the game goes on where it was. A pending message box is drawn over the frame
// and dismissed by the next press, as in the window.
//
// The browser may take the WebGL context away (a tablet short of memory, or after long in the
// background): the game is held as by the page, and its renderer let go. Given back, a new
// renderer takes the canvas (pictures upload again when first drawn, render textures make their
// targets again, empty) and the game goes on where it stopped. Not given back within 5 s of the
// page being shown, or given back unusable, the page shows its failure screen
// (Module.onDrawingLost) and the game stays held.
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
