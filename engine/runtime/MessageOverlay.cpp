/*
 * Shows the pending message as a small node tree kept outside the game's scene. The update
 * compares the pending message with the shown one and builds the panel, lets its time run or
 * dismisses it; drawing just visits the finished tree. The panel, its size, the message copy and
 * the elapsed time are reset together, so a null panel means nothing is showing.
 */
#include "engine/runtime/MessageOverlay.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/Label.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/Texture2D.h"

namespace engine {
namespace {

// Laid out for a 768-unit-high design and scaled with it.
constexpr float kReferenceHeight = 768;
constexpr float kTitleSize = 32, kTextSize = 24;
constexpr float kPadding = 28, kGap = 14, kCornerRadius = 18;
constexpr float kMinWidth = 260;
constexpr float kMaxWidthShare = 0.7f;  // of the window width
constexpr uint8_t kPanelRgb[3] = {22, 26, 36};
constexpr float kPanelAlpha = 0.88f;
const Color3B kTitleColour{255, 214, 90};
const Color3B kTextColour{245, 245, 245};

// A dark rectangle with rounded, smoothed corners, one texel a design unit.
std::shared_ptr<Texture2D> roundedPanel(int w, int h, float radius) {
    PixelData p{w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4)};
    // Capped at half of each side so that opposite corners cannot overlap.
    radius = std::min({radius, w * 0.5f, h * 0.5f});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Distance outside the rectangle shrunk by the radius, less the radius.
            float cx = x + 0.5f, cy = y + 0.5f;
            float dx = std::max({radius - cx, cx - (w - radius), 0.0f});
            float dy = std::max({radius - cy, cy - (h - radius), 0.0f});
            // Negative inside the shape. With radius 18 the corner texel has dx = dy = 17.5, so it
            // lies about 6.7 outside and stays clear; a texel halfway along an edge gets -0.5 and
            // is fully covered.
            float outside = std::hypot(dx, dy) - radius;
            float cover = std::clamp(0.5f - outside, 0.0f, 1.0f);
            uint8_t* q = &p.rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            q[0] = kPanelRgb[0];
            q[1] = kPanelRgb[1];
            q[2] = kPanelRgb[2];
            // Only alpha carries the shape, and the colour is not multiplied by it. Full cover
            // gives 224.
            q[3] = uint8_t(std::lround(cover * kPanelAlpha * 255));
        }
    return Texture2D::fromPixels("message box panel", std::move(p));
}

// A label no wider than `maxWidth`: one line when it fits, else wrapped in that width.
std::unique_ptr<Label> fittedLabel(const std::string& text, float size, float maxWidth, Color3B colour) {
    auto label = Label::create(text, MessageOverlay::kFontName, size);
    if (label->getContentSize().width > maxWidth) label->setDimensions({maxWidth, 0});
    label->setColor(colour);
    return label;
}

}  // namespace

MessageOverlay::MessageOverlay() = default;
MessageOverlay::~MessageOverlay() = default;

void MessageOverlay::update(double seconds, Size winSize) {
    std::optional<PendingMessage> pending = MessageBox::pendingMessage();
    if (!pending) {
        clear();
        return;
    }
    // Messages are compared by their words, so the same message posted again while it shows does
    // not restart the time. The layout is not redone either if only the window size changes.
    if (!shown_ || shown_->title != pending->title || shown_->text != pending->text) {
        build(*pending, winSize);
        return;  // its three seconds start now
    }
    // A negative time step counts as zero, so the clock cannot run backwards.
    elapsed_ += std::max(seconds, 0.0);
    if (elapsed_ >= kShowSeconds) {
        // Clearing alone would not do: a message still pending would be built again at the next
        // update.
        MessageBox::dismiss();
        clear();
    }
}

bool MessageOverlay::press() {
    // A message that no update has picked up yet has no panel, so the press is not used up.
    if (!isShowing()) return false;
    MessageBox::dismiss();
    clear();
    return true;
}

void MessageOverlay::clear() {
    shown_.reset();
    panel_.reset();
    panelSize_ = {};
    elapsed_ = 0;
}

void MessageOverlay::build(const PendingMessage& message, Size winSize) {
    clear();
    shown_ = message;
    const float k = winSize.height > 0 ? winSize.height / kReferenceHeight : 1.0f;
    const float pad = kPadding * k, gap = kGap * k;
    // For a 1024×768 window this is 716.8 - 56 = 660.8. The floor of 1 keeps the width positive in
    // tiny windows.
    const float maxText = std::max(winSize.width * kMaxWidthShare - 2 * pad, 1.0f);

    auto title = fittedLabel(message.title, kTitleSize * k, maxText, kTitleColour);
    auto text = fittedLabel(message.text, kTextSize * k, maxText, kTextColour);
    // An empty string counts as no size, whatever the label measures, so it adds neither height
    // nor gap and its label is left out below.
    const Size ts = message.title.empty() ? Size() : title->getContentSize();
    const Size xs = message.text.empty() ? Size() : text->getContentSize();
    const float between = ts.height > 0 && xs.height > 0 ? gap : 0;
    // Two short lines still give 260 + 56 = 316 at scale 1, and the window width is the upper
    // limit.
    const float w = std::min(std::max({ts.width, xs.width, kMinWidth * k}) + 2 * pad, winSize.width);
    const float h = std::min(ts.height + between + xs.height + 2 * pad, winSize.height);
    panelSize_ = {w, h};

    auto root = std::make_unique<Node>();
    root->setPosition(winSize.width / 2, winSize.height / 2);
    auto panel = Sprite::createWithTexture(roundedPanel(std::max(1, int(std::ceil(w))), std::max(1, int(std::ceil(h))),
                                                        kCornerRadius * k));
    root->addChild(std::move(panel));
    // Positions are relative to the panel's centre, with y up. A title 40 high and a text 30 high
    // make h = 140, so they sit at 22 and -27, which leaves the gap of 14 between them.
    title->setPosition(0, h / 2 - pad - ts.height / 2);
    text->setPosition(0, -h / 2 + pad + xs.height / 2);
    if (ts.height > 0) root->addChild(std::move(title));
    if (xs.height > 0) root->addChild(std::move(text));
    panel_ = std::move(root);
}

Rect MessageOverlay::panelRect() const {
    if (!panel_) return {};
    Vec2 c = panel_->getPosition();
    return {c.x - panelSize_.width / 2, c.y - panelSize_.height / 2, panelSize_.width, panelSize_.height};
}

void MessageOverlay::draw(RenderQueue& queue) const {
    // The identity transform keeps the panel in window coordinates, unaffected by any movement of
    // the scene.
    if (panel_) panel_->visit(queue, AffineTransform::identity());
}

}  // namespace engine
