/*
 * Runs the game in an SDL window until a quit is requested. runWindowed builds the window, runtime
 * and renderer, then repeats one cycle: WindowSession turns queued events into runtime calls,
 * elapsed real time is paid out as fixed steps, and the overlay and frame are drawn. Window close,
 * requestQuit and signals all end the loop through g_quit, though a signal first passes through
 * g_signal. A failed launch skips the loop and gives status 1.
 */
#include "engine/runtime/WindowLoop.h"

#include <SDL.h>

#include <algorithm>
#include <csignal>
#include <map>

#include "engine/graphics/gl/GlContext.h"
#include "engine/platform/Log.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/GlFrameRenderer.h"
#include "engine/runtime/MessageOverlay.h"
#include "engine/runtime/ShowAll.h"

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

// Translates SDL events into runtime calls and keeps the state that pairs them: a move or release
// is forwarded only if its press reached the game. It borrows the runtime, window and overlay,
// which must outlive it.
class WindowSession {
public:
    WindowSession(Runtime& rt, SDL_Window* window, MessageOverlay& overlay)
        : rt_(rt), window_(window), overlay_(overlay) {}

    void handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT:
                log("window: closed");
                g_quit = true;
                break;
            case SDL_KEYDOWN:
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) rt_.backKey();
                if (e.key.keysym.sym == SDLK_F11) toggleFullscreen();
                break;
            case SDL_MOUSEBUTTONDOWN:
                // Mouse events that SDL makes from touches are dropped, as the finger events
                // already carry the same press.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                if (pressDismissesMessage()) break;  // its move and release go nowhere either
                mouseDown_ = true;
                began(0, view(float(e.button.x), float(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
                rt_.touch(TouchDispatcher::Phase::Moved, 0, view(float(e.motion.x), float(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                // mouseDown_ is still false if the press dismissed a message, so that release is
                // ignored.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
                mouseDown_ = false;
                rt_.touch(TouchDispatcher::Phase::Ended, 0, view(float(e.button.x), float(e.button.y)));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: finger(e.tfinger, e.type); break;
            case SDL_WINDOWEVENT: windowEvent(e.window.event); break;
            default: break;
        }
    }

private:
    bool pressDismissesMessage() {
        if (!overlay_.press()) return false;
        log("window: message box dismissed by a click");
        return true;
    }

    // A press going to the game; the first of the run is logged, so a run can be checked for
    // input arriving at all.
    void began(int finger, Vec2 p) {
        if (!touchedOnce_) {
            touchedOnce_ = true;
            log("window: first touch at %.0f,%.0f (finger %d)", p.x, p.y, finger);
        }
        rt_.touch(TouchDispatcher::Phase::Began, finger, p);
    }

    // The window size is read on each call, so a resize takes effect at once. With a 1024×768
    // design in a 2048×768 window the scale is 1 and each side bar is 512 wide, so x = 612 becomes
    // 100.
    Vec2 view(float x, float y) const {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        return surfaceToView({x, y}, {float(w), float(h)}, rt_.director().getWinSize());
    }

    void finger(const SDL_TouchFingerEvent& f, uint32_t type) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        // SDL gives finger positions as fractions of the window, 0 to 1, so they are multiplied by
        // its size first.
        Vec2 p = surfaceToView({f.x * float(w), f.y * float(h)}, {float(w), float(h)}, rt_.director().getWinSize());
        if (type == SDL_FINGERDOWN) {
            if (pressDismissesMessage()) return;
            // Takes the lowest free number: with fingers 1 and 3 held, the next press becomes 2.
            int id = 1;  // finger 0 is the mouse
            while (std::any_of(fingers_.begin(), fingers_.end(), [id](auto& kv) { return kv.second == id; })) ++id;
            fingers_[f.fingerId] = id;
            began(id, p);
            return;
        }
        auto it = fingers_.find(f.fingerId);
        // A finger whose press dismissed a message was not entered in the map, so its later events
        // stop here.
        if (it == fingers_.end()) return;
        rt_.touch(type == SDL_FINGERUP ? TouchDispatcher::Phase::Ended : TouchDispatcher::Phase::Moved, it->second, p);
        // Erased only after the touch is sent, because that call reads it->second; the number is
        // then free for reuse.
        if (type == SDL_FINGERUP) fingers_.erase(it);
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
    MessageOverlay& overlay_;
    std::map<SDL_FingerID, int> fingers_;
    bool mouseDown_ = false;
    bool touchedOnce_ = false;
    bool background_ = false;
};

}  // namespace

void requestQuit() { g_quit = true; }
bool quitRequested() { return g_quit; }
void clearQuitRequest() { g_quit = false; }

int runWindowed(RuntimeOptions options, Application& app) {
    options.headless = false;
    // The loop handles SIGINT and SIGTERM itself (QuitSignals below).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log("cannot open a window: %s", SDL_GetError());
        return 1;
    }
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // GL attributes apply to windows created after they are set, so this comes before
    // SDL_CreateWindow.
    GlContext::setWindowAttributes();
    SDL_Window* window = SDL_CreateWindow("Tirimo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          int(options.frame.width), int(options.frame.height),
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        log("cannot open a window: %s", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return 1;
    }
    int status = 0;
    {
        // Declaration order matters: locals are destroyed in reverse, so the overlay outlives the
        // runtime, whose renderer points to it, and the block closes before the window is
        // destroyed.
        QuitSignals signals;
        MessageOverlay overlay;
        Runtime rt(options);
        auto renderer = GlFrameRenderer::createForWindow(window);
        if (renderer) {
            renderer->setOverlay(&overlay);
        } else {
            log("the window has no renderer: nothing will be drawn");
        }
        rt.setRenderer(std::move(renderer));
        if (!rt.launch(app)) status = 1;
        WindowSession session(rt, window, overlay);
        // With vsync the swap paces the frames; without it (no renderer, or a display such as
        // Xvfb that cannot sync) the loop sleeps out the rest of a step instead of spinning.
        const bool vsync = rt.renderer() && SDL_GL_GetSwapInterval() != 0;

        const uint64_t freq = SDL_GetPerformanceFrequency();
        // Read after launch, so loading time does not count as time to catch up on.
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
            // The part of a step not yet used carries over: with 1/60 s steps, a 0.040 s frame
            // runs two and leaves about 0.007 s.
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
            // Forgets the backlog: after a 0.5 s stall four steps run and the remaining 0.43 s or
            // so is dropped.
            if (steps == 4) pending = 0;
            // Real time, not game time: the box stays three seconds even when the game stalls.
            overlay.update(frameSeconds, rt.director().getWinSize());
            rt.renderNow();
            if (!vsync) {
                // Measured from now, so stepping and drawing count as part of the step; 5 ms of
                // work leaves about 11.7 ms, cut to an 11 ms delay. The test below keeps a
                // negative remainder from being cast to unsigned.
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
