#pragma once
// The runtime's renderer on OpenGL ES 2: a context (a window's, or an off-screen one for
// headless runs) and a GlRenderer that draws the director's frame into it. While it lives,
// render textures draw through it too. A window run may hand it a message overlay, drawn over
// the scene in the same frame.
#include <memory>

#include "engine/core/RenderQueue.h"
#include "engine/runtime/Runtime.h"

struct SDL_Window;

namespace engine {

class GlContext;
class GlRenderer;
class GlRenderTargetBackend;
class MessageOverlay;

class GlFrameRenderer : public FrameRenderer {
public:
    // Null (logged once) when no GL context can be had.
    static std::unique_ptr<GlFrameRenderer> createHeadless(int width, int height);
    static std::unique_ptr<GlFrameRenderer> createForWindow(SDL_Window* window);
#ifdef __EMSCRIPTEN__
    // The web build: WebGL on the page's canvas (a CSS selector), its drawing buffer of the size
    // given (web/GlFrameRendererWeb.cpp).
    static std::unique_ptr<GlFrameRenderer> createForCanvas(const char* selector, int width, int height);
#endif
    ~GlFrameRenderer() override;

    void renderFrame(Director& director) override;
    std::optional<PixelData> readFrame() override;
    GlRenderer& renderer() { return *renderer_; }
    // Draw calls of the last frame (render-texture passes made during it included).
    int lastDrawCalls() const { return lastDrawCalls_; }
    // Drawn over every frame while set; not owned, null for none.
    void setOverlay(const MessageOverlay* overlay) { overlay_ = overlay; }

private:
    GlFrameRenderer() = default;
    static std::unique_ptr<GlFrameRenderer> around(std::unique_ptr<GlContext> context, uint32_t framebuffer);
    std::unique_ptr<GlContext> context_;
    std::unique_ptr<GlRenderer> renderer_;
    // Render textures draw through this while the renderer lives.
    std::unique_ptr<GlRenderTargetBackend> targets_;
    // The frame's render queue, reused from frame to frame.
    RenderQueue queue_;
    int lastDrawCalls_ = 0;
    const MessageOverlay* overlay_ = nullptr;
};

}  // namespace engine
