#pragma once
// Draws RenderQueues with OpenGL ES 2, into the frame or into off-screen render targets.
//
// Create it on a current context and use it only while that context is current; destroy it
// before the context. Textures are uploaded on first use and again whenever their version()
// changes; their GL names live in each texture's rendererSlot(). A texture that cannot be
// uploaded, or a shader that does not compile, costs one log line: the renderer goes on and
// simply draws nothing for it.
//
// A frame is beginFrame() … draw() … endFrame(). Render targets may be drawn into between or
// outside frames: beginTarget() … draw() … endTarget(); targets nest. Clip pushes and pops
// must balance within one draw() call's queue; a frame or target starts with no clip.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/RenderQueue.h"
#include "engine/core/ShowAll.h"
#include "engine/graphics/Texture2D.h"

namespace engine {

// How window coordinates land on framebuffer pixels: px = offset + scale · window. The scale
// is negative on y for render targets, which are stored top row first. A frame's mapping goes
// through its show-all viewport (showAllViewport, engine/core/ShowAll.h).
struct WindowToPixels {
    float offsetX = 0, offsetY = 0, scaleX = 1, scaleY = 1;
};
WindowToPixels frameMapping(const PixelRect& viewport, Size designSize);
WindowToPixels targetMapping(const Rect& windowRect, int targetWidth, int targetHeight);
// The pixels a window rectangle covers (edges rounded to the nearest pixel boundary).
PixelRect windowRectToPixels(const Rect& windowRect, const WindowToPixels& mapping);
PixelRect intersect(const PixelRect& a, const PixelRect& b);

// Index plus generation; generation 0 is the null handle. A destroyed target's handle stays
// refused even after its slot is reused.
struct RenderTargetHandle {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool valid() const { return generation != 0; }
    constexpr bool operator==(const RenderTargetHandle&) const = default;
};

struct RenderTarget {
    RenderTargetHandle handle;
    // Draw this texture with a sprite to show the target; it is gpuOnly, rows from the top.
    std::shared_ptr<Texture2D> texture;
    bool valid() const { return handle.valid() && texture != nullptr; }
};

class GlRenderer {
public:
    // Shader source, replaceable so a test can feed a broken one.
    struct ShaderSource {
        std::string vertex;
        std::string fragment;
    };
    static ShaderSource defaultShader();

    // Quads in one draw call at most (16-bit indices).
    static constexpr size_t kMaxQuadsPerBatch = 16384;

    // `frameFramebuffer`: where frames go (0 on a window, GlContext::frameFramebuffer() headless).
    explicit GlRenderer(uint32_t frameFramebuffer = 0);
    GlRenderer(uint32_t frameFramebuffer, const ShaderSource& shader);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // False when the shader failed to build; the renderer then draws nothing.
    bool ok() const { return program_ != 0; }

    // Clears the whole framebuffer to black (the letterbox bars), sets the show-all viewport
    // and a projection of design units with y up. Resets the draw-call count.
    void beginFrame(int framebufferWidth, int framebufferHeight, Size designSize);
    void draw(const RenderQueue& queue);
    // Draw calls issued since beginFrame (into the frame and into targets).
    int drawCallCount() const { return drawCalls_; }
    // Frees GL textures whose Texture2D is gone, and flushes.
    void endFrame();
    // Bytes the uploaded pictures take on the GPU (render targets not counted).
    size_t textureBytes() const;
    const PixelRect& viewport() const { return frameViewport_; }

    // A transparent target of the given pixel size; an invalid one (logged) when the size is 0,
    // negative or beyond what the GPU allows. Its pixels are made when it is first drawn into:
    // until then it is transparent without taking memory (showing it draws nothing, reading it
    // gives transparent pixels), so a paint layer made with its level costs nothing until the
    // first stroke.
    RenderTarget createTarget(int widthPx, int heightPx);
    // Draws go into the target, with `windowRect` (window coordinates) mapped onto the whole
    // target. False (logged) for an invalid handle; the draws that follow then go nowhere
    // until the matching endTarget().
    bool beginTarget(RenderTargetHandle handle, bool clear, Color4F clearColour, const Rect& windowRect);
    void endTarget();
    // The target's pixels, straight alpha, rows from the top; empty for an invalid handle.
    PixelData readPixels(RenderTargetHandle handle);
    void destroyTarget(RenderTargetHandle handle);
    // The handle names a live target of this renderer.
    bool hasTarget(RenderTargetHandle handle) const;
    // The whole framebuffer of the current frame (letterbox bars included), rows from the top.
    PixelData readFramebuffer();

private:
    struct Pass {
        uint32_t framebuffer = 0;
        PixelRect viewport;
        WindowToPixels mapping;
        float projection[4] = {1, 1, 0, 0};  // ndc = pos · xy + zw
        uint32_t targetTexture = 0;           // the GL texture being drawn into, if a target
        bool discard = false;                 // a refused target: draws go nowhere
        std::vector<PixelRect> clips;
    };
    struct TargetRecord {
        uint32_t generation = 0;
        uint32_t framebuffer = 0, texture = 0;
        int width = 0, height = 0;
        std::weak_ptr<Texture2D> sprite;
        bool hasPixels = false;  // its storage has been made (and cleared)
        bool broken = false;     // making its storage failed (logged): it takes no draws
    };
    struct Uploaded {
        std::weak_ptr<Texture2D> texture;
        uint32_t name = 0;
        size_t bytes = 0;  // what the GL copy takes
    };

    // Makes the target's storage, transparent, the first time it is needed; false (logged once)
    // when the GPU cannot make it.
    bool ensureTargetPixels(TargetRecord& target);
    const TargetRecord* targetWithTexture(uint32_t texture) const;
    void buildProgram(const ShaderSource& shader);
    void createBuffers();
    void applyPass();
    void applyScissor();
    // The GL texture for a command, uploading as needed; 0 draws nothing.
    uint32_t textureFor(const std::shared_ptr<Texture2D>& texture, bool& premultiplied);
    // `bytes` is set to what the upload takes.
    uint32_t upload(Texture2D& texture, uint32_t existing, size_t& bytes);
    void setBlend(BlendFunc blend);
    TargetRecord* findTarget(RenderTargetHandle handle);
    const TargetRecord* findTarget(RenderTargetHandle handle) const;
    PixelData readBound(int width, int height, bool flipRows);

    uint64_t id_ = 0;
    uint32_t frameFramebuffer_ = 0;
    uint32_t program_ = 0;
    int uProjection_ = -1, uTexture_ = -1, uUnpremultiply_ = -1;
    uint32_t vertexBuffer_ = 0, indexBuffer_ = 0;
    uint32_t whiteTexture_ = 0;
    int maxTextureSize_ = 0, maxRenderbufferSize_ = 0;

    int frameWidth_ = 0, frameHeight_ = 0;
    PixelRect frameViewport_;
    Pass framePass_;
    std::vector<Pass> targetPasses_;
    int drawCalls_ = 0;
    // Drawing into a render target since the last frame began (a pass, a new target's clear
    // included).
    bool targetWorkQueued_ = false;
    bool loggedViewport_ = false;

    std::vector<TargetRecord> targets_;
    std::vector<Uploaded> uploaded_;
    std::vector<Quad> pageQuads_;  // scratch for quads moved onto an atlas page, kept between draws
    std::unordered_set<const Texture2D*> loggedUnusable_;
};

}  // namespace engine
