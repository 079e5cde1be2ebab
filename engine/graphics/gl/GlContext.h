#pragma once
// An OpenGL ES 2 context the renderer draws with, either on a window or headless.
//
// A window context presents with swap(); its frame is the window's default framebuffer (0).
// A headless context draws into a framebuffer object of the frame size that belongs to the
// context (frameFramebuffer()), so headless runs, tests and benchmarks read real pixels back.
// Both creators return null with one log line when no context can be had; callers then run
// without a renderer. Destroy every GlRenderer made on a context before the context itself.
//
// Headless set-up on this desktop: SDL's "offscreen" video driver, which makes its context
// through EGL on Mesa's software rasteriser (llvmpipe, softpipe as the fallback). With Mesa
// 22.3 and SDL 2.26 it works without further environment; set SDL_VIDEODRIVER or EGL_PLATFORM
// yourself only to override it. Needs the Debian packages libegl1, libegl-mesa0, libgles2 and
// libgl1-mesa-dri at run time (libegl-dev and libgles-dev to build).
//
// In the web build (web/GlContextWeb.cpp) the context is WebGL 1 on the page's canvas, made with
// createForCanvas; there is no SDL and no headless context.
#ifdef __EMSCRIPTEN__
struct SDL_Window;
typedef void* SDL_GLContext;
#else
#include <SDL.h>
#endif

#include <cstdint>
#include <memory>

namespace engine {

class GlContext {
public:
    // Sets the GLES 2.0 profile, RGBA8 colour and no depth buffer. Call before the window is
    // created with SDL_WINDOW_OPENGL (createForWindow sets them again, harmlessly).
    static void setWindowAttributes();
    // A context on an SDL window made with SDL_WINDOW_OPENGL, made current, vsync on.
    static std::unique_ptr<GlContext> createForWindow(SDL_Window* window);
    // A context with no visible window, drawing into a width × height framebuffer object.
    static std::unique_ptr<GlContext> createHeadless(int width, int height);
#ifdef __EMSCRIPTEN__
    // WebGL 1 on the canvas `selector` names ("#canvas"), its drawing buffer width × height,
    // kept after presenting so a frame can be read back.
    static std::unique_ptr<GlContext> createForCanvas(const char* selector, int width, int height);
#endif

    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    bool makeCurrent();
    // Presents the frame on a window; does nothing headless.
    void swap();
    bool isHeadless() const { return headless_; }
    // The frame's size in pixels (the window's drawable size, or the headless frame size).
    int frameWidth() const;
    int frameHeight() const;
    // The framebuffer a frame is drawn into: 0 on a window, the context's own FBO headless.
    uint32_t frameFramebuffer() const { return frameFbo_; }

private:
    GlContext() = default;
    bool makeHeadlessFrame(int width, int height);

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool headless_ = false;
    bool ownsWindow_ = false;
    bool ownsVideo_ = false;
    int width_ = 0, height_ = 0;
    uint32_t frameFbo_ = 0, frameTexture_ = 0;
    // The context that was current before a creation that then failed.
    SDL_Window* priorWindow_ = nullptr;
    SDL_GLContext prior_ = nullptr;
    // The WebGL context's handle in the web build (0 elsewhere).
    intptr_t webContext_ = 0;
};

}  // namespace engine
