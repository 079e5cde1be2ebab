#pragma once
// The GPU side of render textures, as an interface so the scene graph never needs GL. The
// program installs the renderer's implementation once a GL renderer exists (and clears it
// before destroying that renderer); headless runs install none, and render textures then draw
// nothing (see RenderTexture.h).
//
// Contract for an implementation:
// - createTarget(w, h) gives a transparent target and the gpuOnly Texture2D a sprite draws to
//   show it; that texture follows the Texture2D convention (v = 0 is the top row). An invalid
//   id (generation 0) when the target cannot be made.
// - begin(id, clear, colour) … draw(id, queue, windowRect)… end(id): the draws in between go
//   into the target, with `windowRect` (window coordinates, design units, y up) mapped onto
//   the whole target. begin() returns false for an unknown id; the draws then go nowhere.
// - readPixels(id): straight RGBA rows from the top; empty for an unknown id.
// - destroyTarget(id): frees it; the id is refused from then on.
#include <cstdint>
#include <memory>

#include "engine/core/Geometry.h"
#include "engine/core/RenderQueue.h"
#include "engine/graphics/Texture2D.h"

namespace engine {

// Index plus generation; generation 0 is "no target".
struct RenderTargetId {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool valid() const { return generation != 0; }
    constexpr bool operator==(const RenderTargetId&) const = default;
};

struct OffscreenTarget {
    RenderTargetId id;
    std::shared_ptr<Texture2D> texture;
    bool valid() const { return id.valid() && texture != nullptr; }
};

class RenderTargetBackend {
public:
    virtual ~RenderTargetBackend() = default;
    virtual OffscreenTarget createTarget(int widthPx, int heightPx) = 0;
    virtual bool begin(RenderTargetId id, bool clear, Color4F clearColour) = 0;
    virtual void draw(RenderTargetId id, const RenderQueue& queue, const Rect& windowRectShown) = 0;
    virtual void end(RenderTargetId id) = 0;
    virtual PixelData readPixels(RenderTargetId id) = 0;
    virtual void destroyTarget(RenderTargetId id) = 0;
};

// The active backend (null: none). Each change starts a new epoch: targets made under an
// earlier backend are treated as lost and never handed to the new one (a render texture makes
// its target again on the new backend when next used, empty).
void setRenderTargetBackend(RenderTargetBackend* backend);
RenderTargetBackend* getRenderTargetBackend();
uint64_t renderTargetBackendEpoch();

}  // namespace engine
