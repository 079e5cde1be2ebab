#include "engine/graphics/gl/GlContext.h"

#include <GLES2/gl2.h>

#include "engine/platform/Log.h"

namespace engine {

void GlContext::setWindowAttributes() {
    // Buffer sizes take effect when a window is created, so they must be set before that. A window
    // handed to createForWindow() already has its pixel format; there the call serves the
    // context's profile and version.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

std::unique_ptr<GlContext> GlContext::createForWindow(SDL_Window* window) {
    if (!window) {
        warn("GL context: no window to draw on");
        return nullptr;
    }
    setWindowAttributes();
    std::unique_ptr<GlContext> ctx(new GlContext);
    ctx->window_ = window;
    ctx->context_ = SDL_GL_CreateContext(window);
    if (!ctx->context_) {
        warn("GL context: cannot create an OpenGL ES 2 context on the window: %s", SDL_GetError());
        return nullptr;
    }
    if (SDL_GL_SetSwapInterval(1) != 0)
        warn("GL context: vsync is not available, frames are not paced by the display: %s", SDL_GetError());
    return ctx;
}

std::unique_ptr<GlContext> GlContext::createHeadless(int width, int height) {
    if (width <= 0 || height <= 0) {
        warn("GL context: headless frame %dx%d has no pixels", width, height);
        return nullptr;
    }
    std::unique_ptr<GlContext> ctx(new GlContext);
    ctx->headless_ = true;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        // A hint, not an override: SDL_VIDEODRIVER in the environment still wins.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            warn("GL context: no headless video driver: %s", SDL_GetError());
            return nullptr;
        }
        ctx->ownsVideo_ = true;
    }
    setWindowAttributes();
    // The window only carries the context; the frame is the framebuffer object below.
    ctx->window_ = SDL_CreateWindow("tirimo headless", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!ctx->window_) {
        warn("GL context: cannot create a headless surface (video driver %s): %s",
            SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none", SDL_GetError());
        return nullptr;
    }
    ctx->ownsWindow_ = true;
    ctx->priorWindow_ = SDL_GL_GetCurrentWindow();
    ctx->prior_ = SDL_GL_GetCurrentContext();
    ctx->context_ = SDL_GL_CreateContext(ctx->window_);
    if (!ctx->context_) {
        warn("GL context: cannot create a headless OpenGL ES 2 context: %s", SDL_GetError());
        if (ctx->prior_) SDL_GL_MakeCurrent(ctx->priorWindow_, ctx->prior_);
        return nullptr;
    }
    if (!ctx->makeHeadlessFrame(width, height)) return nullptr;
    ctx->priorWindow_ = nullptr;
    ctx->prior_ = nullptr;
    return ctx;
}

bool GlContext::makeHeadlessFrame(int width, int height) {
    GLint maxTexture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    if (width > maxTexture || height > maxTexture) {
        warn("GL context: headless frame %dx%d is larger than the GPU allows (%d)", width, height, maxTexture);
        return false;
    }
    while (glGetError() != GL_NO_ERROR) {
    }
    GLuint tex = 0, fbo = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    GLenum error = glGetError();
    frameTexture_ = tex;
    frameFbo_ = fbo;
    if (status != GL_FRAMEBUFFER_COMPLETE || error != GL_NO_ERROR) {
        warn("GL context: headless frame %dx%d cannot be drawn into (status 0x%x, error 0x%x)", width, height,
            unsigned(status), unsigned(error));
        return false;
    }
    width_ = width;
    height_ = height;
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    return true;
}

GlContext::~GlContext() {
    if (context_) {
        // Whatever context was current before stays current, unless it is this one.
        SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
        SDL_GLContext previous = SDL_GL_GetCurrentContext();
        // The names belong to this context, so it has to be current while they are deleted.
        SDL_GL_MakeCurrent(window_, context_);
        if (frameFbo_) {
            GLuint fbo = frameFbo_;
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glDeleteFramebuffers(1, &fbo);
        }
        if (frameTexture_) {
            GLuint tex = frameTexture_;
            glDeleteTextures(1, &tex);
        }
        // When makeHeadlessFrame() failed, the current context is this one, so the prior_ branch
        // applies; with nothing to go back to, none is left current.
        if (previous && previous != context_)
            SDL_GL_MakeCurrent(previousWindow, previous);
        else if (prior_)
            SDL_GL_MakeCurrent(priorWindow_, prior_);  // a failed creation hands back what it found
        else
            SDL_GL_MakeCurrent(window_, nullptr);
        SDL_GL_DeleteContext(context_);
    }
    // The context goes first, then its window, then the video subsystem beneath both.
    if (ownsWindow_ && window_) SDL_DestroyWindow(window_);
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool GlContext::makeCurrent() {
    if (SDL_GL_MakeCurrent(window_, context_) != 0) {
        warn("GL context: cannot make the context current: %s", SDL_GetError());
        return false;
    }
    return true;
}

void GlContext::swap() {
    // A headless frame stays in the framebuffer object, so there is nothing to present.
    if (!headless_) SDL_GL_SwapWindow(window_);
}

int GlContext::frameWidth() const {
    if (headless_) return width_;
    int w = 0, h = 0;
    // The drawable size is in pixels, which on a high-density display can exceed the window size;
    // asking on each call follows resizing.
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int GlContext::frameHeight() const {
    if (headless_) return height_;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

}  // namespace engine
