#include "engine/graphics/RenderTexture.h"

#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

namespace engine {

RenderTexture::RenderTexture() { setAnchorPoint({0.5f, 0.5f}); }

// An open pass is closed before its target is destroyed. When the backend has changed the target
// is left alone, because its id means nothing to the new one.
RenderTexture::~RenderTexture() {
    if (RenderTargetBackend* backend = liveBackend()) {
        if (drawing_) end();
        backend->destroyTarget(target_.id);
    }
}

std::unique_ptr<RenderTexture> RenderTexture::create(int widthPx, int heightPx) {
    auto rt = std::make_unique<RenderTexture>();
    if (widthPx <= 0 || heightPx <= 0 || widthPx > kMaxSide || heightPx > kMaxSide) {
        warn("render texture %dx%d refused: each side must be 1 to %d pixels; it draws nothing", widthPx, heightPx,
            kMaxSide);
        return rt;
    }
    rt->width_ = widthPx;
    rt->height_ = heightPx;
    rt->setContentSize({float(widthPx), float(heightPx)});

    std::shared_ptr<Texture2D> texture;
    if (RenderTargetBackend* backend = getRenderTargetBackend()) {
        rt->target_ = backend->createTarget(widthPx, heightPx);
        rt->epoch_ = renderTargetBackendEpoch();
        if (rt->target_.valid()) {
            texture = rt->target_.texture;
        } else {
            warn("render texture %dx%d: the renderer could not make its target; it draws nothing", widthPx, heightPx);
        }
    } else {
        warn("no renderer: render texture %dx%d draws nothing and saves black", widthPx, heightPx);
    }
    if (!texture) texture = Texture2D::gpuOnly("render texture", widthPx, heightPx);
    auto sprite = Sprite::createWithTexture(std::move(texture));
    sprite->setPosition(float(widthPx) * 0.5f, float(heightPx) * 0.5f);
    rt->sprite_ = rt->addChild(std::move(sprite));
    return rt;
}

// A target made in epoch 2 is dead once setRenderTargetBackend() raises the counter to 3, even if
// the same backend is installed again.
RenderTargetBackend* RenderTexture::liveBackend() const {
    if (!target_.valid() || epoch_ != renderTargetBackendEpoch()) return nullptr;
    return getRenderTargetBackend();
}

bool RenderTexture::isBacked() const { return liveBackend() != nullptr; }

void RenderTexture::followNewRenderer() {
    if (!target_.valid() || epoch_ == renderTargetBackendEpoch()) return;
    RenderTargetBackend* backend = getRenderTargetBackend();
    if (!backend) return;  // none in its place: startPass says so once
    // The old target's id means nothing to the new renderer: it is dropped, never destroyed there.
    target_ = backend->createTarget(width_, height_);
    epoch_ = renderTargetBackendEpoch();
    lostReported_ = false;
    if (!target_.valid()) {
        warn("render texture %dx%d: the new renderer could not make its target again; it draws nothing", width_,
            height_);
        return;
    }
    sprite_->setTexture(target_.texture);
}

void RenderTexture::visit(RenderQueue& queue, const AffineTransform& parentToWindow) {
    followNewRenderer();
    Node::visit(queue, parentToWindow);
}

bool RenderTexture::startPass(bool clear, Color4F colour) {
    if (drawing_) {
        warn("render texture: begin while already drawing; ignored");
        return false;
    }
    drawing_ = true;
    followNewRenderer();
    RenderTargetBackend* backend = liveBackend();
    if (!backend) {
        if (target_.valid() && !lostReported_) {
            lostReported_ = true;
            warn("render texture %dx%d: its renderer is gone; it draws nothing", width_, height_);
        }
        return false;
    }
    return backend->begin(target_.id, clear, colour);
}

void RenderTexture::begin() { startPass(false, {}); }

void RenderTexture::beginWithClear(float r, float g, float b, float a) { startPass(true, {r, g, b, a}); }

void RenderTexture::visitInto(Node& node) {
    if (!drawing_) {
        begin();
        visitInto(node);
        end();
        return;
    }
    if (!liveBackend()) return;
    // The identity stands in for the parent's transform, so a node's ancestors do not move it
    // here.
    node.visit(pass_, AffineTransform::identity());
}

void RenderTexture::visitRunningScene() {
    Director* d = Director::getInstance();
    Scene* scene = d ? d->getRunningScene() : nullptr;
    if (!scene) {
        warn("render texture: no running scene to draw");
        return;
    }
    visitInto(*scene);
}

void RenderTexture::end() {
    if (!drawing_) {
        warn("render texture: end without begin; ignored");
        return;
    }
    drawing_ = false;
    if (RenderTargetBackend* backend = liveBackend()) {
        if (!pass_.commands().empty()) backend->draw(target_.id, pass_, Rect(0, 0, float(width_), float(height_)));
        backend->end(target_.id);
    }
    pass_.clear();  // its pictures are let go; the storage stays for the next pass
}

void RenderTexture::clear(float r, float g, float b, float a) {
    if (drawing_) {
        warn("render texture: clear while drawing; ignored");
        return;
    }
    beginWithClear(r, g, b, a);
    end();
}

PixelData RenderTexture::readPixels() {
    PixelData pixels;
    if (!hasValidSize()) return pixels;
    followNewRenderer();
    if (RenderTargetBackend* backend = liveBackend()) return backend->readPixels(target_.id);
    pixels.width = width_;
    pixels.height = height_;
    pixels.rgba.assign(size_t(width_) * size_t(height_) * 4, 0);
    for (size_t i = 3; i < pixels.rgba.size(); i += 4) pixels.rgba[i] = 255;
    return pixels;
}

bool RenderTexture::saveToFile(const std::string& fileName, ImageFormat format) {
    if (!FileUtils::isSafeRelativeName(fileName)) {
        warn("render texture: cannot save to \"%s\": not a plain file name", fileName.c_str());
        return false;
    }
    if (!hasValidSize()) {
        warn("render texture: cannot save \"%s\": it has no size", fileName.c_str());
        return false;
    }
    PixelData pixels = readPixels();
    if (pixels.empty()) {
        warn("render texture: cannot save \"%s\": the renderer gave no pixels", fileName.c_str());
        return false;
    }
    return savePixels(pixels, FileUtils::instance().dataPath(fileName), format);
}

}  // namespace engine
