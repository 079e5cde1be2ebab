// The web build's GL context: WebGL 1 on the page's canvas through emscripten's HTML5 API, which
// the GLES2 renderer draws into unchanged (WebGL 1 is OpenGL ES 2.0). Antialiasing, depth and
// stencil are off as on the desktop; the drawing buffer is preserved so a frame can be read back
// (screenshots, and the page's own checks). There is no headless context in a browser.
//
// The browser may take the context away (a tablet short of memory); the loop (WebLoop) then
// lets this context go while it is lost and makes a new one on the same canvas once it is given
// back.
#include <GLES2/gl2.h>
#include <emscripten/html5.h>

#include "engine/graphics/gl/GlContext.h"
#include "engine/platform/Log.h"

namespace engine {

void GlContext::setWindowAttributes() {}

std::unique_ptr<GlContext> GlContext::createForWindow(SDL_Window*) {
    warn("GL context: the web build draws on its canvas, not on a window");
    return nullptr;
}

std::unique_ptr<GlContext> GlContext::createHeadless(int, int) {
    warn("GL context: the web build has no headless context");
    return nullptr;
}

std::unique_ptr<GlContext> GlContext::createForCanvas(const char* selector, int width, int height) {
    if (emscripten_set_canvas_element_size(selector, width, height) != EMSCRIPTEN_RESULT_SUCCESS) {
        warn("GL context: no canvas \"%s\" on the page", selector);
        return nullptr;
    }
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = false;
    attributes.depth = false;
    attributes.stencil = false;
    attributes.antialias = false;
    attributes.premultipliedAlpha = false;
    attributes.preserveDrawingBuffer = true;
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle = emscripten_webgl_create_context(selector, &attributes);
    if (handle <= 0) {
        warn("GL context: the browser gives no WebGL context on \"%s\" (error %d)", selector, int(handle));
        return nullptr;
    }
    std::unique_ptr<GlContext> ctx(new GlContext);
    ctx->webContext_ = intptr_t(handle);
    ctx->width_ = width;
    ctx->height_ = height;
    if (!ctx->makeCurrent()) return nullptr;
    glViewport(0, 0, width, height);
    return ctx;
}

GlContext::~GlContext() {
    // Destroying a context also drops every listener on its canvas, the one waiting for a lost
    // context to come back among them; a lost one is only forgotten, and the canvas's next
    // context takes its place.
    const auto handle = EMSCRIPTEN_WEBGL_CONTEXT_HANDLE(webContext_);
    if (handle && !emscripten_is_webgl_context_lost(handle)) emscripten_webgl_destroy_context(handle);
}

bool GlContext::makeCurrent() {
    if (emscripten_webgl_make_context_current(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE(webContext_)) !=
        EMSCRIPTEN_RESULT_SUCCESS) {
        warn("GL context: cannot make the WebGL context current");
        return false;
    }
    return true;
}

// The browser presents the canvas when control returns to it.
void GlContext::swap() {}

int GlContext::frameWidth() const { return width_; }
int GlContext::frameHeight() const { return height_; }

}  // namespace engine
