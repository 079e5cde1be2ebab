/*
 * Runs the game in an SDL window: it creates the window, launches the app in a Runtime, then
 * repeats polling events, stepping the game at a fixed rate and drawing. WindowSession turns SDL
 * mouse, finger, key and window events into Runtime calls, with positions mapped from the window
 * to the design area. The quit flag is process-wide: a quit event or requestQuit() sets it, and
 * the loop tests it once a frame.
 */
#include "engine/platform/runtime/WindowLoop.h"

#include <SDL.h>

#include <algorithm>
#include <map>

#include "engine/graphics/gl/GlContext.h"
#include "engine/platform/Log.h"
#include "engine/platform/runtime/Application.h"
#include "engine/platform/runtime/GlFrameRenderer.h"

namespace engine {
namespace {

bool g_quit = false;

// Window point (pixels, origin top-left) → view point (design units, y down), show-all.
Vec2 windowToView(Vec2 p, Size window, Size design) {
    // The smaller ratio fits the whole design area and leaves equal bars on both sides. With a
    // 1000x600 window and a 400x300 design the scale is 2 and ox is 100, so window x 300 maps to
    // view x 100.
    float scale = std::min(window.width / design.width, window.height / design.height);
    if (scale <= 0) return p;
    float ox = (window.width - design.width * scale) * 0.5f;
    float oy = (window.height - design.height * scale) * 0.5f;
    return {(p.x - ox) / scale, (p.y - oy) / scale};
}

class WindowSession {
public:
    WindowSession(Runtime& rt, SDL_Window* window) : rt_(rt), window_(window) {}

    void handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT: g_quit = true; break;
            case SDL_KEYDOWN:
                // A held key sends repeats, which would flip fullscreen again and again.
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) rt_.backKey();
                if (e.key.keysym.sym == SDLK_F11) toggleFullscreen();
                break;
            case SDL_MOUSEBUTTONDOWN:
                // SDL can report a touch as a mouse click too; finger() already handles touches,
                // so the copy is dropped.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                mouseDown_ = true;
                rt_.touch(TouchDispatcher::Phase::Began, 0, view(float(e.button.x), float(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
                rt_.touch(TouchDispatcher::Phase::Moved, 0, view(float(e.motion.x), float(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONUP:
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
    Vec2 view(float x, float y) const {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        return windowToView({x, y}, {float(w), float(h)}, rt_.director().getWinSize());
    }

    void finger(const SDL_TouchFingerEvent& f, uint32_t type) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        // Finger positions arrive as fractions of the window, 0 to 1, so they are scaled to window
        // units first.
        Vec2 p = windowToView({f.x * float(w), f.y * float(h)}, {float(w), float(h)}, rt_.director().getWinSize());
        if (type == SDL_FINGERDOWN) {
            int id = 1;  // finger 0 is the mouse
            while (std::any_of(fingers_.begin(), fingers_.end(), [id](auto& kv) { return kv.second == id; })) ++id;
            // SDL's finger ids can be large, so each finger gets the smallest free number from 1:
            // with 1 and 3 in use, the next is 2.
            fingers_[f.fingerId] = id;
            rt_.touch(TouchDispatcher::Phase::Began, id, p);
            return;
        }
        auto it = fingers_.find(f.fingerId);
        if (it == fingers_.end()) return;
        rt_.touch(type == SDL_FINGERUP ? TouchDispatcher::Phase::Ended : TouchDispatcher::Phase::Moved, it->second, p);
        if (type == SDL_FINGERUP) fingers_.erase(it);
    }

    void windowEvent(uint8_t event) {
        switch (event) {
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_FOCUS_LOST:
                // Minimizing can send both events; the flag lets only the first through, so
                // background and foreground calls strictly alternate.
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
    std::map<SDL_FingerID, int> fingers_;
    bool mouseDown_ = false;
    bool background_ = false;
};

}  // namespace

void requestQuit() { g_quit = true; }
bool quitRequested() { return g_quit; }
void clearQuitRequest() { g_quit = false; }

// Returns 1 when SDL, the window or the launch fails, and 0 after a normal quit.
int runWindowed(RuntimeOptions options, Application& app) {
    options.headless = false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log("cannot open a window: %s", SDL_GetError());
        return 1;
    }
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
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
        // This scope destroys the session and the Runtime, with whatever it owns, before
        // SDL_DestroyWindow() removes the window they use.
        Runtime rt(options);
        auto renderer = GlFrameRenderer::createForWindow(window);
        if (!renderer) log("the window has no renderer: nothing will be drawn");
        rt.setRenderer(std::move(renderer));
        if (!rt.launch(app)) status = 1;
        WindowSession session(rt, window);

        const uint64_t freq = SDL_GetPerformanceFrequency();
        // Read after the launch, so loading does not count as game time.
        uint64_t last = SDL_GetPerformanceCounter();
        double pending = 0;
        g_quit = false;
        while (!g_quit && status == 0) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) session.handle(e);
            uint64_t now = SDL_GetPerformanceCounter();
            pending += double(now - last) / double(freq);
            last = now;
            // Fixed steps as real time asks, but never more than a few per frame (after a stall
            // the game slows down instead of jumping).
            int steps = 0;
            // Time short of a full step carries over: if a step were 10 ms, 25 ms pending would
            // run two steps and leave 5 ms for the next frame.
            while (pending >= Director::kStep && steps < 4) {
                rt.step();
                pending -= Director::kStep;
                ++steps;
            }
            // After four steps the remaining time is thrown away, so a long stall leaves no
            // backlog to catch up on.
            if (steps == 4) pending = 0;
            rt.renderNow();
            // With no renderer there is no drawing to slow the loop, so the sleep keeps it from
            // spinning at full speed.
            if (!rt.renderer()) SDL_Delay(16);
        }
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return status;
}

}  // namespace engine
