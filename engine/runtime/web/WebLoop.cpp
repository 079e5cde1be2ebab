#include "engine/runtime/web/WebLoop.h"

#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/graphics/gl/GlRenderer.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Driver.h"
#include "engine/runtime/GlFrameRenderer.h"
#include "engine/runtime/MessageOverlay.h"
#include "engine/runtime/PointerInput.h"
#include "engine/runtime/WindowLoop.h"

extern "C" {
EMSCRIPTEN_KEEPALIVE void tirimo_web_back();
// The game's clock (seconds of fixed steps since launch), for whoever drives the page.
EMSCRIPTEN_KEEPALIVE double tirimo_web_game_time();
// The page holds the game (non-zero) while a picture of its own covers it, and lets it go on (0).
EMSCRIPTEN_KEEPALIVE void tirimo_web_hold(int held);
}

// Copies the data folder (MEMFS over IDBFS, mounted by the page) to IndexedDB. Requests made
// while a copy runs are folded into one more copy after it; `reportScript` queues the page's
// Module.onScriptDone(ok) for when the copy that includes everything so far has finished.
EM_JS(void, tirimo_save_data_folder, (int reportScript, int ok), {
    var s = Module.tirimoDataSync || (Module.tirimoDataSync = {busy: false, again: false, waiting: []});
    if (reportScript) s.waiting.push(function() { if (Module.onScriptDone) Module.onScriptDone(!!ok); });
    if (s.busy) { s.again = true; return; }
    var copy = function() {
        s.busy = true;
        s.again = false;
        FS.syncfs(false, function(err) {
            if (err) console.warn("tirimo: the data folder could not be saved in the browser's storage: " + err);
            s.busy = false;
            if (s.again) { copy(); return; }
            var done = s.waiting;
            s.waiting = [];
            done.forEach(function(f) { f(); });
        });
    };
    copy();
});

// The drawing context was not given back in time, or could not be used when it was: the page
// shows its failure screen (Module.onDrawingLost), whose retry loads the page again.
EM_JS(void, tirimo_drawing_lost, (const char* why), {
    if (Module.onDrawingLost) Module.onDrawingLost(UTF8ToString(why));
});

// The browser's back gesture goes back through the page's history: the page keeps one entry of
// its own pushed, and each time it is popped that is the back key and the entry is pushed again.
// A dialog of the page's over the game (the grown-up's gate) takes the gesture first, as it
// takes every tap meant for what lies under it: Module.tirimoTakesBack() closes it and says so.
EM_JS(void, tirimo_catch_back_gesture, (), {
    history.pushState({tirimo: true}, "");
    window.addEventListener("popstate", function() {
        if (!(Module["tirimoTakesBack"] && Module["tirimoTakesBack"]())) Module["_tirimo_web_back"]();
        history.pushState({tirimo: true}, "");
    });
});

namespace engine {
namespace {

bool g_quit = false;

// The sharpest drawing buffer worth drawing: 2048 x 1536 is a 4:3 tablet's screen at twice its
// CSS pixels; a larger screen is scaled up by the browser rather than drawn at more pixels.
constexpr double kLargestBufferWidth = 2048, kLargestBufferHeight = 1536;

// How long a lost drawing context may take to come back while the page is shown before the
// family is told; a tablet that gives it back does so within a second or two.
constexpr double kContextBackMilliseconds = 5000;

// The canvas's drawing buffer for a frame on a screen of `pixelRatio` device pixels per CSS
// pixel: the frame times the ratio, capped, never below the frame itself. The game's frame (and
// so its layout and where a finger lands) stays the same; only the pixels drawn grow.
Size drawingBuffer(Size frame, double pixelRatio) {
    const double scale = std::max(
        1.0, std::min({pixelRatio, kLargestBufferWidth / frame.width, kLargestBufferHeight / frame.height}));
    return {float(std::round(frame.width * scale)), float(std::round(frame.height * scale))};
}

// Notices a change in the data folder's files (name, size, time written) between frames.
class DataFolderWatch {
public:
    explicit DataFolderWatch(std::filesystem::path folder) : folder_(std::move(folder)) { changed(); }

    bool changed() {
        std::string now;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
            std::error_code e2;
            auto size = entry.is_regular_file(e2) ? entry.file_size(e2) : 0;
            auto written = entry.last_write_time(e2).time_since_epoch().count();
            now += entry.path().filename().string() + ':' + std::to_string(static_cast<unsigned long long>(size)) + ':' +
                   std::to_string(static_cast<long long>(written)) + '\n';
        }
        if (now == signature_) return false;
        signature_ = std::move(now);
        return true;
    }

private:
    std::filesystem::path folder_;
    std::string signature_;
};

class BrowserSession {
public:
    BrowserSession(const RuntimeOptions& options, const char* selector)
        : rt_(options),
          selector_(selector),
          watch_(FileUtils::instance().dataDir()),
          input_(rt_, overlay_, {"web", "a press"}) {}

    Runtime& runtime() { return rt_; }
    MessageOverlay& overlay() { return overlay_; }

    // `buffer`: the canvas's drawing buffer; the frame drawn into it keeps the game's frame size.
    // False when there is no renderer, or one that cannot draw (its shader failed, logged).
    bool attachRenderer(Size buffer) {
        buffer_ = buffer;
        auto renderer = GlFrameRenderer::createForCanvas(selector_.c_str(), int(buffer.width), int(buffer.height));
        if (!renderer) {
            warn("the page has no renderer: nothing will be drawn");
            return false;
        }
        renderer->setOverlay(&overlay_);
        const bool drawable = renderer->renderer().ok();
        rt_.setRenderer(std::move(renderer));
        return drawable;
    }

    void listen() {
        const char* c = selector_.c_str();
        emscripten_set_mousedown_callback(c, this, true, &BrowserSession::onMouse);
        emscripten_set_mousemove_callback(c, this, true, &BrowserSession::onMouse);
        emscripten_set_mouseup_callback(c, this, true, &BrowserSession::onMouse);
        emscripten_set_mouseleave_callback(c, this, true, &BrowserSession::onMouse);
        emscripten_set_touchstart_callback(c, this, true, &BrowserSession::onTouch);
        emscripten_set_touchmove_callback(c, this, true, &BrowserSession::onTouch);
        emscripten_set_touchend_callback(c, this, true, &BrowserSession::onTouch);
        emscripten_set_touchcancel_callback(c, this, true, &BrowserSession::onTouch);
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &BrowserSession::onKey);
        emscripten_set_visibilitychange_callback(this, true, &BrowserSession::onVisibility);
        emscripten_set_webglcontextlost_callback(c, this, true, &BrowserSession::onContextLost);
        emscripten_set_webglcontextrestored_callback(c, this, true, &BrowserSession::onContextRestored);
        tirimo_catch_back_gesture();
        last_ = emscripten_get_now() / 1000.0;
    }

    // One display frame: the fixed steps real time asks for (at most four; after a stall, such as
    // a hidden page, the game slows down instead of jumping), the overlay, the frame, the data.
    // A paused game takes no steps and keeps its last frame on the canvas.
    void frame() {
        const double now = emscripten_get_now() / 1000.0;
        if (background_) {
            last_ = now;
            pending_ = 0;
            saveDataIfChanged();
            return;
        }
        const double frameSeconds = std::max(0.0, now - last_);
        last_ = now;
        pending_ += frameSeconds;
        int steps = 0;
        while (pending_ >= Director::kStep && steps < 4) {
            rt_.step();
            pending_ -= Director::kStep;
            ++steps;
        }
        if (steps == 4) pending_ = 0;
        overlay_.update(frameSeconds, rt_.director().getWinSize());
        rt_.renderNow();
        saveDataIfChanged();
        if (quitRequested()) {
            // A page cannot close its own tab: the game stays where it is.
            log("web: the game asked to exit; the page stays open");
            clearQuitRequest();
        }
    }

    void saveDataIfChanged(bool reportScript = false, bool ok = true) {
        if (watch_.changed() || reportScript) tirimo_save_data_folder(reportScript, ok);
    }

    void back() { input_.backKey(); }

    // Held by the page (a picture over the game) or hidden, the game is in the background.
    void hold(bool held) {
        held_ = held;
        pauseOrGoOn();
    }

private:
    // A pointer's position on the canvas (CSS pixels) as a point of the game's frame (the drawing
    // buffer may hold more pixels than the frame, never another shape); before the canvas has a
    // size on the page, the point as it is.
    SurfacePoint onCanvas(double cssX, double cssY) {
        double w = 0, h = 0;
        emscripten_get_element_css_size(selector_.c_str(), &w, &h);
        if (w <= 0 || h <= 0) return {{float(cssX), float(cssY)}, {}};
        const Size frame = rt_.options().frame;
        return {{float(cssX * frame.width / w), float(cssY * frame.height / h)}, frame};
    }

    // Presses and releases of the left button (a move counts while it is down); returning true
    // keeps the page from handling the event as well.
    static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* self) {
        auto& s = *static_cast<BrowserSession*>(self);
        if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return false;
        const SurfacePoint p = s.onCanvas(e->targetX, e->targetY);
        switch (type) {
            case EMSCRIPTEN_EVENT_MOUSEDOWN: s.input_.mouseDown(p); return true;
            case EMSCRIPTEN_EVENT_MOUSEMOVE: return s.input_.mouseMove(p);
            default: return s.input_.mouseUp(p);  // up, or leaving the canvas with the button held
        }
    }

    // Returning true keeps the browser from making mouse events of the same touches.
    static EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* self) {
        auto& s = *static_cast<BrowserSession*>(self);
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            if (!t.isChanged) continue;
            const SurfacePoint p = s.onCanvas(t.targetX, t.targetY);
            switch (type) {
                case EMSCRIPTEN_EVENT_TOUCHSTART: s.input_.fingerDown(t.identifier, p); break;
                case EMSCRIPTEN_EVENT_TOUCHMOVE: s.input_.fingerMove(t.identifier, p); break;
                default: s.input_.fingerUp(t.identifier, p); break;  // ended or cancelled
            }
        }
        return true;
    }

    static EM_BOOL onKey(int, const EmscriptenKeyboardEvent* e, void* self) {
        if (e->repeat || std::string(e->key) != "Escape") return false;
        static_cast<BrowserSession*>(self)->back();
        return true;
    }

    static EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
        auto& s = *static_cast<BrowserSession*>(self);
        s.hidden_ = e->hidden;
        s.pauseOrGoOn();
        s.waitForContextWhileShown();
        return false;
    }

    // The browser took the drawing context away. Returning true prevents its default (the context
    // gone for good), so that it may give it back. The renderer goes now, while every GL call is a
    // harmless no-op: its names died with the context, and the textures it filled forget them.
    static EM_BOOL onContextLost(int, const void*, void* self) {
        auto& s = *static_cast<BrowserSession*>(self);
        if (s.lost_ || s.gaveUp_) return true;
        warn("web: the browser took the game's drawing context away; the game waits for it");
        s.lost_ = true;
        s.pauseOrGoOn();
        s.rt_.setRenderer(nullptr);
        s.waitForContextWhileShown();
        return true;
    }

    // Given back: a new renderer on the canvas, on which every picture uploads again when first
    // drawn (a picture from a file decodes its file again) and each render texture makes its
    // target again when next used. What had been drawn into a render texture is gone: level 5's
    // paint cover is transparent until the next pattern lays it again, the pattern showing whole
    // meanwhile; the brush's checkpoints still finish it.
    static EM_BOOL onContextRestored(int, const void*, void* self) {
        auto& s = *static_cast<BrowserSession*>(self);
        if (!s.lost_ || s.gaveUp_) return true;
        s.stopWaitingForContext();
        if (!s.attachRenderer(s.buffer_)) {
            s.rt_.setRenderer(nullptr);
            s.giveUp("the drawing context came back but could not be drawn with");
            return true;
        }
        log("web: the drawing context is back; the game goes on");
        s.lost_ = false;
        s.pauseOrGoOn();
        return true;
    }

    // The context has the page's shown time to come back: a hidden page's context is often given
    // back only once it is shown again.
    void waitForContextWhileShown() {
        if (!lost_ || gaveUp_ || hidden_) {
            stopWaitingForContext();
            return;
        }
        if (contextTimer_) return;
        contextTimer_ = emscripten_set_timeout(&BrowserSession::onContextTooLate, kContextBackMilliseconds, this);
    }

    void stopWaitingForContext() {
        if (contextTimer_) emscripten_clear_timeout(contextTimer_);
        contextTimer_ = 0;
    }

    static void onContextTooLate(void* self) {
        auto& s = *static_cast<BrowserSession*>(self);
        s.contextTimer_ = 0;
        if (s.lost_ && !s.gaveUp_)
            s.giveUp("the drawing context did not come back in " + std::to_string(int(kContextBackMilliseconds / 1000)) +
                     " s");
    }

    // The game stays held under the page's failure screen; its progress is already in the store.
    void giveUp(const std::string& why) {
        gaveUp_ = true;
        warn("web: %s", why.c_str());
        tirimo_drawing_lost(why.c_str());
    }

    // The game goes to the background while the page is hidden or held or has no drawing context,
    // and comes back when none of these holds.
    void pauseOrGoOn() {
        const bool pause = hidden_ || held_ || lost_;
        if (pause == background_) return;
        background_ = pause;
        if (pause) {
            rt_.enterBackground();
            // A hidden page gets no frames, but its sound plays on: one step now lets the game
            // pause its music before the player has left.
            rt_.step();
        } else {
            rt_.enterForeground();
            // Time in the background is not game time.
            last_ = emscripten_get_now() / 1000.0;
            pending_ = 0;
        }
    }

    Runtime rt_;
    MessageOverlay overlay_;
    std::string selector_;
    DataFolderWatch watch_;
    PointerInput input_;
    bool hidden_ = false, held_ = false, background_ = false;
    // The drawing context is lost (not yet given back); given up waiting for it.
    bool lost_ = false, gaveUp_ = false;
    long contextTimer_ = 0;
    Size buffer_;
    double last_ = 0, pending_ = 0;
};

// The page's one game; it lives as long as the page.
std::unique_ptr<BrowserSession> g_session;

void browserFrame() { g_session->frame(); }

}  // namespace

void requestQuit() { g_quit = true; }
bool quitRequested() { return g_quit; }
void clearQuitRequest() { g_quit = false; }

bool startInBrowser(const RuntimeOptions& options, Application& app, const char* selector) {
    g_session = std::make_unique<BrowserSession>(options, selector);
    g_session->attachRenderer(drawingBuffer(options.frame, emscripten_get_device_pixel_ratio()));
    if (!g_session->runtime().launch(app)) {
        warn("web: the game cannot start");
        return false;
    }
    g_session->listen();
    emscripten_set_main_loop(&browserFrame, 0, false);
    return true;
}

bool runScriptInBrowser(const RuntimeOptions& options, Application& app, const Script& script, const char* selector) {
    g_session = std::make_unique<BrowserSession>(options, selector);
    // The frame's own size: a script's screenshots are the desktop's, pixel for pixel.
    g_session->attachRenderer(options.frame);
    bool ok = g_session->runtime().launch(app);
    if (ok) {
        // A script that ends early (its quit, or the game's own exit) has still run.
        Driver driver(g_session->runtime());
        driver.run(script);
        g_session->runtime().renderNow();
    } else {
        warn("web: the game cannot start");
    }
    g_session->saveDataIfChanged(true, ok);
    return ok;
}

}  // namespace engine

void tirimo_web_back() {
    if (engine::g_session) engine::g_session->back();
}

void tirimo_web_hold(int held) {
    if (engine::g_session) engine::g_session->hold(held != 0);
}

double tirimo_web_game_time() { return engine::g_session ? engine::g_session->runtime().director().getRunTime() : 0; }
