#pragma once
// The render-texture backend on a GlRenderer: what RenderTexture nodes draw through once the
// program has a GL renderer. Install it with setRenderTargetBackend() after the renderer is
// made, and clear it (setRenderTargetBackend(nullptr)) before the renderer is destroyed.
//
// Each draw() is one self-contained pass into the target with its own window rectangle, so
// begin() only clears (when asked) and checks the target, and end() only checks it; nothing
// is left bound between calls, and a frame in progress is not disturbed.
#include "engine/graphics/RenderTargetBackend.h"
#include "engine/graphics/gl/GlRenderer.h"

namespace engine {

class GlRenderTargetBackend : public RenderTargetBackend {
public:
    explicit GlRenderTargetBackend(GlRenderer& renderer) : renderer_(renderer) {}

    OffscreenTarget createTarget(int widthPx, int heightPx) override;
    bool begin(RenderTargetId id, bool clear, Color4F clearColour) override;
    void draw(RenderTargetId id, const RenderQueue& queue, const Rect& windowRectShown) override;
    void end(RenderTargetId id) override;
    PixelData readPixels(RenderTargetId id) override;
    void destroyTarget(RenderTargetId id) override;

private:
    static RenderTargetHandle handle(RenderTargetId id) { return {id.index, id.generation}; }
    GlRenderer& renderer_;
};

}  // namespace engine
