#include "engine/runtime/WindowLoop.h"

#include <SDL.h>

#include <csignal>
#include <string>

#include "engine/graphics/gl/GlContext.h"
#include "engine/platform/Log.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/GlFrameRenderer.h"
#include "engine/runtime/MessageOverlay.h"
#include "engine/runtime/PointerInput.h"

namespace engine {
namespace {

bool g_quit = false;
// SIGINT or SIGTERM received (the number), turned into a quit at the next frame.
volatile std::sig_atomic_t g_signal = 0;

// Does no more than store the number, since a handler can interrupt code at a point where logging
// is not allowed.
extern "C" void onQuitSignal(int sig) { g_signal = sig; }

// Catches SIGINT and SIGTERM while the window is open, and puts the earlier handlers back.
class QuitSignals {
public:
    QuitSignals() {
        // Cleared before the handlers go in, so a signal left from an earlier run cannot end this
        // one.
        g_signal = 0;
        struct sigaction sa {};
        sa.sa_handler = onQuitSignal;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGINT, &sa, &oldInt_);
        sigaction(SIGTERM, &sa, &oldTerm_);
    }
    ~QuitSignals() {
        sigaction(SIGINT, &oldInt_, nullptr);
        sigaction(SIGTERM, &oldTerm_, nullptr);
    }

private:
    struct sigaction oldInt_ {}, oldTerm_ {};
};

class WindowSession {
public:
    WindowSession(Runtime& rt, SDL_Window* window, MessageOverlay& overlay)
        : rt_(rt), window_(window), input_(rt, overlay, {"window", "a click"}) {}

    void handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT:
                log("window: closed");
                g_quit = true;
                break;
            case SDL_KEYDOWN:
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) input_.backKey();
                if (e.key.keysym.sym == SDLK_F11) toggleFullscreen();
                break;
            // The mouse events SDL makes of touches are left out: the fingers come on their own.
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                input_.mouseDown(inWindow(float(e.button.x), float(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                input_.mouseMove(inWindow(float(e.motion.x), float(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                input_.mouseUp(inWindow(float(e.button.x), float(e.button.y)));
                break;
            case SDL_FINGERDOWN: input_.fingerDown(e.tfinger.fingerId, inWindow(e.tfinger)); break;
            case SDL_FINGERMOTION: input_.fingerMove(e.tfinger.fingerId, inWindow(e.tfinger)); break;
            case SDL_FINGERUP: input_.fingerUp(e.tfinger.fingerId, inWindow(e.tfinger)); break;
            case SDL_WINDOWEVENT: windowEvent(e.window.event); break;
            default: break;
        }
    }

private:
    // A mouse position, in window points as the window's size is (on a high-DPI screen the
    // drawable has more pixels, but the bars are the same share of both).
    SurfacePoint inWindow(float x, float y) const { return {{x, y}, windowSize()}; }
    // A finger's position comes as a fraction of the window.
    SurfacePoint inWindow(const SDL_TouchFingerEvent& f) const {
        const Size window = windowSize();
        return {{f.x * window.width, f.y * window.height}, window};
    }
    Size windowSize() const {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        return {float(w), float(h)};
    }

    void windowEvent(uint8_t event) {
        switch (event) {
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_FOCUS_LOST:
                // Minimising can bring a focus loss as well; the flag lets only the first of them
                // through, so background and foreground calls alternate.
                if (!background_) {
                    background_ = true;
                    rt_.enterBackground();
                }
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                if (background_) {
                    background_ = false;
                    rt_.enterForeground();
                }
                break;
            default: break;
        }
    }

    void toggleFullscreen() {
        bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    }

    Runtime& rt_;
    SDL_Window* window_;
    PointerInput input_;
    bool background_ = false;
};

// Without a display SDL falls back to its off-screen driver, whose windows nobody sees: the
// game would play on unseen until killed. Asked for by name (SDL_VIDEODRIVER), it is the user's.
bool hasDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    const std::string name = driver;
    if (name != "offscreen" && name != "dummy") return true;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    return asked && name == asked;
}

}  // namespace

void requestQuit() { g_quit = true; }
bool quitRequested() { return g_quit; }
void clearQuitRequest() { g_quit = false; }

int runWindowed(RuntimeOptions options, Application& app) {
    options.headless = false;
    // The loop handles SIGINT and SIGTERM itself (QuitSignals below).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        warn("cannot open a window: %s", SDL_GetError());
        return 1;
    }
    if (!hasDisplay()) {
        warn("cannot open a window: there is no display (set DISPLAY or WAYLAND_DISPLAY, or run with --headless)");
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return kNoDisplayStatus;
    }
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    GlContext::setWindowAttributes();
    SDL_Window* window = SDL_CreateWindow("Tirimo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          int(options.frame.width), int(options.frame.height),
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        warn("cannot open a window: %s", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return 1;
    }
    int status = 0;
    {
        QuitSignals signals;
        MessageOverlay overlay;
        Runtime rt(options);
        auto renderer = GlFrameRenderer::createForWindow(window);
        if (renderer) {
            renderer->setOverlay(&overlay);
        } else {
            warn("the window has no renderer: nothing will be drawn");
        }
        rt.setRenderer(std::move(renderer));
        if (!rt.launch(app)) status = 1;
        WindowSession session(rt, window, overlay);
        // With vsync the swap paces the frames; without it (no renderer, or a display such as
        // Xvfb that cannot sync) the loop sleeps out the rest of a step instead of spinning.
        const bool vsync = rt.renderer() && SDL_GL_GetSwapInterval() != 0;

        const uint64_t freq = SDL_GetPerformanceFrequency();
        uint64_t last = SDL_GetPerformanceCounter();
        double pending = 0;
        g_quit = false;
        while (!g_quit && status == 0) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) session.handle(e);
            if (g_signal) {
                log("window: quit on signal %d", int(g_signal));
                g_signal = 0;
                g_quit = true;
                break;
            }
            uint64_t now = SDL_GetPerformanceCounter();
            const double frameSeconds = double(now - last) / double(freq);
            pending += frameSeconds;
            last = now;
            // Fixed steps as real time asks, but never more than a few per frame (after a stall
            // the game slows down instead of jumping).
            int steps = 0;
            while (pending >= Director::kStep && steps < 4) {
                rt.step();
                pending -= Director::kStep;
                ++steps;
            }
            if (steps == 4) pending = 0;
            // Real time, not game time: the box stays three seconds even when the game stalls.
            overlay.update(frameSeconds, rt.director().getWinSize());
            rt.renderNow();
            if (!vsync) {
                double spent = double(SDL_GetPerformanceCounter() - now) / double(freq);
                double left = Director::kStep - spent;
                if (left > 0.001) SDL_Delay(uint32_t(left * 1000));
            }
        }
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return status;
}

}  // namespace engine
