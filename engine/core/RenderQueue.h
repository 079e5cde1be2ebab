#pragma once
// What the scene graph hands a renderer for one frame: a flat, ordered list of textured quads
// and clip commands, already in window coordinates (design units, y up). A renderer draws them
// in order; consecutive quads that share a texture and blend mode may be batched into one call.
// Nothing here depends on a graphics API, so headless runs can build and inspect a queue.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Geometry.h"

namespace engine {

class Texture2D;

// GL blend factors, by the values GLES2 gives them, so a blend function reads like the game's.
enum class BlendFactor : uint32_t {
    Zero = 0,
    One = 1,
    SrcColor = 0x0300,
    OneMinusSrcColor = 0x0301,
    SrcAlpha = 0x0302,
    OneMinusSrcAlpha = 0x0303,
    DstAlpha = 0x0304,
    OneMinusDstAlpha = 0x0305,
    DstColor = 0x0306,
    OneMinusDstColor = 0x0307,
};

struct BlendFunc {
    BlendFactor src = BlendFactor::SrcAlpha;
    BlendFactor dst = BlendFactor::OneMinusSrcAlpha;
    constexpr bool operator==(const BlendFunc&) const = default;
    static constexpr BlendFunc alphaNormal() { return {BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha}; }
    static constexpr BlendFunc additive() { return {BlendFactor::SrcAlpha, BlendFactor::One}; }
    // What the paint brush uses to rub out: keeps the destination where the brush is clear.
    static constexpr BlendFunc eraser() { return {BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha}; }
};

struct QuadVertex {
    Vec2 pos;            // window coordinates
    float u = 0, v = 0;  // texture coordinates, v = 0 at the top row of the picture
    Color4F color;       // multiplied with the texel; alpha includes the node's opacity
};

// Corners in the order bottom-left, bottom-right, top-left, top-right.
struct Quad {
    QuadVertex v[4];
};

struct RenderCommand {
    enum class Kind : uint8_t { Quads, PushClip, PopClip };
    Kind kind = Kind::Quads;
    std::shared_ptr<Texture2D> texture;  // null draws plain colour (fade to black, bars)
    BlendFunc blend;
    std::vector<Quad> quads;
    Rect clip;  // PushClip: window-space rectangle, intersected with any enclosing clip
};

class RenderQueue {
public:
    // Appends a quad, merging into the previous command when texture and blend match.
    void addQuad(const std::shared_ptr<Texture2D>& texture, BlendFunc blend, const Quad& quad);
    void pushClip(const Rect& windowRect);
    void popClip();
    const std::vector<RenderCommand>& commands() const { return commands_; }
    size_t quadCount() const;
    // Multiplies the alpha of every quad from command `first` on (a cross-fade's new scene).
    void scaleAlphaFrom(size_t first, float factor);
    // Empties the queue for the next frame, keeping the quads' storage for it: a queue reused
    // from frame to frame stops allocating once it has seen the busiest frame.
    void clear();

private:
    RenderCommand& newCommand(RenderCommand::Kind kind);

    std::vector<RenderCommand> commands_;
    std::vector<std::vector<Quad>> spare_;  // emptied quad lists, reused by new commands
};

}  // namespace engine
