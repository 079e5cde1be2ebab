/*
 * Creates a frame renderer on a page's canvas, or returns null when no GL context can be made for
 * it.
 */
#include "engine/graphics/gl/GlContext.h"
#include "engine/runtime/GlFrameRenderer.h"

namespace engine {

std::unique_ptr<GlFrameRenderer> GlFrameRenderer::createForCanvas(const char* selector, int width, int height) {
    auto context = GlContext::createForCanvas(selector, width, height);
    if (!context) return nullptr;
    return around(std::move(context), 0);
}

}  // namespace engine
