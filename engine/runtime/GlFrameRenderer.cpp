#include "engine/runtime/GlFrameRenderer.h"

#include "engine/core/RenderQueue.h"
#include "engine/graphics/gl/GlContext.h"
#include "engine/graphics/gl/GlRenderTargetBackend.h"
#include "engine/graphics/gl/GlRenderer.h"
#include "engine/platform/Log.h"
#include "engine/runtime/MessageOverlay.h"

namespace engine {

std::unique_ptr<GlFrameRenderer> GlFrameRenderer::createHeadless(int width, int height) {
    auto context = GlContext::createHeadless(width, height);
    if (!context) {
        warn("headless run without a renderer: no GL context could be had");
        return nullptr;
    }
    uint32_t framebuffer = context->frameFramebuffer();
    return around(std::move(context), framebuffer);
}

std::unique_ptr<GlFrameRenderer> GlFrameRenderer::around(std::unique_ptr<GlContext> context, uint32_t framebuffer) {
    std::unique_ptr<GlFrameRenderer> r(new GlFrameRenderer());
    r->renderer_ = std::make_unique<GlRenderer>(framebuffer);
    r->context_ = std::move(context);
    r->targets_ = std::make_unique<GlRenderTargetBackend>(*r->renderer_);
    // Registered as a raw pointer, so the destructor has to clear it before the backend is freed.
    setRenderTargetBackend(r->targets_.get());
    return r;
}

std::unique_ptr<GlFrameRenderer> GlFrameRenderer::createForWindow(SDL_Window* window) {
    auto context = GlContext::createForWindow(window);
    if (!context) return nullptr;
    // Framebuffer 0 is the window's own surface in OpenGL.
    return around(std::move(context), 0);
}

GlFrameRenderer::~GlFrameRenderer() {
    // GL objects are deleted in whichever context is current, so this one has to be current first.
    if (context_) context_->makeCurrent();
    setRenderTargetBackend(nullptr);
    // The backend was built on a reference to the renderer, so it goes first.
    targets_.reset();
    renderer_.reset();  // before its context
    context_.reset();
}

void GlFrameRenderer::renderFrame(Director& director) {
    RenderQueue& queue = queue_;
    queue.clear();  // last frame's commands go; their storage stays for this one
    director.render(queue);
    // Queued after the scene so that the box lies on top of it.
    if (overlay_) overlay_->draw(queue);
    renderer_->beginFrame(context_->frameWidth(), context_->frameHeight(), director.getWinSize());
    renderer_->draw(queue);
    lastDrawCalls_ = renderer_->drawCallCount();
    queue.clear();  // drops the frame's hold on its pictures, so a scene that has gone can go
    renderer_->endFrame();
    context_->swap();
}

std::optional<PixelData> GlFrameRenderer::readFrame() {
    PixelData pixels = renderer_->readFramebuffer();
    // An empty read becomes nullopt, which Runtime::screenshot logs and reports as a failure.
    if (pixels.empty()) return std::nullopt;
    return pixels;
}

}  // namespace engine
