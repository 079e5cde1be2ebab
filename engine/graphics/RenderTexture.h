#pragma once
// An off-screen picture that nodes are drawn into: the paint layer a brush rubs out, and the
// share screenshot. Each texel covers one design unit: a target of w × h pixels records the
// window rectangle (0, 0, w, h), so a target the size of the window holds the whole screen.
// The node shows the target through its sprite child, centred on the node's position.
//
// Drawing: begin() (or beginWithClear) … visitInto(node) … end(). visitInto draws the node
// with its own transform only, as if its parent were the window (a temporary sprite that is in
// no scene, or a brush inside a full-window layer, lands where it would on screen). A
// visitInto outside begin/end is wrapped in one of its own. The visits of a pass are recorded
// as they happen (a brush moved between visits lands at each place) and reach the target
// together at end(), so a stroke of a hundred stamps is one batch for the GPU rather than a
// hundred.
//
// All GPU work goes through the active RenderTargetBackend. Without one (headless runs) the
// render texture logs one line when made and then draws nothing; saveToFile still writes an
// opaque black picture of the target's size, so whoever hands the file on (the share sheet)
// keeps working. A size of 0 (or less) or above 8192 on a side logs one line and the render
// texture stays empty: it draws nothing and saves nothing.
//
// A target lives and dies with the renderer that made it. When that renderer goes and another
// is installed in its place (the web edition's lost WebGL context, given back), the next use of
// the render texture (drawn, drawn into, read) makes its target again on the new renderer,
// transparent: whatever had been drawn into it went with the old one. Without a renderer in its
// place it logs one line and draws nothing.
#include <memory>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/RenderQueue.h"
#include "engine/graphics/ImageWriter.h"
#include "engine/graphics/RenderTargetBackend.h"
#include "engine/graphics/Sprite.h"

namespace engine {

class RenderTexture : public Node {
public:
    static constexpr int kMaxSide = 8192;

    RenderTexture();
    ~RenderTexture() override;
    static std::unique_ptr<RenderTexture> create(int widthPx, int heightPx);
    const char* typeName() const override { return "RenderTexture"; }
    void visit(RenderQueue& queue, const AffineTransform& parentToWindow) override;

    int pixelsWide() const { return width_; }
    int pixelsHigh() const { return height_; }
    // A usable size was given (a backend may still be missing).
    bool hasValidSize() const { return width_ > 0; }
    // Draws reach a GPU target.
    bool isBacked() const;

    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void visitInto(Node& node);
    // Draws the director's running scene.
    void visitRunningScene();
    void end();
    // Fills the whole target with one colour (outside begin/end).
    void clear(float r, float g, float b, float a);
    bool isDrawing() const { return drawing_; }

    // The sprite child that shows the target (null for a refused size).
    Sprite* getSprite() const { return sprite_; }

    // Writes the target into the data folder (FileUtils::dataDir()) under `fileName`, in the
    // given format whatever the name's ending. False, logged, when nothing could be written.
    bool saveToFile(const std::string& fileName, ImageFormat format = ImageFormat::Jpeg);
    // The target's pixels (straight RGBA, rows from the top); opaque black without a backend.
    PixelData readPixels();

private:
    bool startPass(bool clear, Color4F colour);
    // Makes the target again when another renderer has taken the place of the one that made it.
    void followNewRenderer();
    RenderTargetBackend* liveBackend() const;

    int width_ = 0, height_ = 0;
    OffscreenTarget target_;
    uint64_t epoch_ = 0;
    Sprite* sprite_ = nullptr;
    bool drawing_ = false;
    bool lostReported_ = false;
    RenderQueue pass_;  // the visits since begin(), drawn at end()
};

}  // namespace engine
