/*
 * Forwards render-texture calls to the GL renderer, turning ids into handles and wrapping each
 * clear or draw in its own beginTarget/endTarget pair.
 */
#include "engine/graphics/gl/GlRenderTargetBackend.h"

namespace engine {

OffscreenTarget GlRenderTargetBackend::createTarget(int widthPx, int heightPx) {
    RenderTarget t = renderer_.createTarget(widthPx, heightPx);
    if (!t.valid()) return {};
    // The generation travels with the slot index, so an id kept after its target is destroyed does
    // not match the slot's next target.
    return {{t.handle.index, t.handle.generation}, t.texture};
}

bool GlRenderTargetBackend::begin(RenderTargetId id, bool clear, Color4F clearColour) {
    if (!renderer_.hasTarget(handle(id))) {
        renderer_.beginTarget(handle(id), false, {}, {0, 0, 1, 1});  // logs the refusal
        renderer_.endTarget();
        return false;
    }
    if (!clear) return true;
    // The rectangle does not matter for a clear.
    bool ok = renderer_.beginTarget(handle(id), true, clearColour, {0, 0, 1, 1});
    renderer_.endTarget();
    return ok;
}

void GlRenderTargetBackend::draw(RenderTargetId id, const RenderQueue& queue, const Rect& windowRectShown) {
    if (!renderer_.hasTarget(handle(id))) return;  // begin() has already said why
    if (renderer_.beginTarget(handle(id), false, {}, windowRectShown)) renderer_.draw(queue);
    // Needed even when beginTarget refuses: a refusal still pushes a discarding pass, which would
    // swallow later draws if left on the stack.
    renderer_.endTarget();
}

void GlRenderTargetBackend::end(RenderTargetId) {}

PixelData GlRenderTargetBackend::readPixels(RenderTargetId id) { return renderer_.readPixels(handle(id)); }

// A stale or repeated id finds no target and is ignored.
void GlRenderTargetBackend::destroyTarget(RenderTargetId id) { renderer_.destroyTarget(handle(id)); }

}  // namespace engine
