/*
 * Runs a button's call-back, tests whether a point hits it, and keeps its state pictures in step
 * with its state. In MenuItemImage the pictures are child sprites held in three slots, any of
 * which may be null. Changes of state, colour or picture end in updateImages, which picks the one
 * visible sprite and recolours them all; opacity is passed on separately.
 */
#include "engine/graphics/MenuItem.h"

#include <nlohmann/json.hpp>

namespace engine {
namespace {
// A disabled item without a picture of its own shows its normal picture at this grey.
constexpr Color3B kDimmed{128, 128, 128};
}  // namespace

MenuItem::MenuItem() { setAnchorPoint({0.5f, 0.5f}); }

std::unique_ptr<MenuItem> MenuItem::create(Callback callback) {
    auto item = std::make_unique<MenuItem>();
    item->callback_ = std::move(callback);
    return item;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // A copy: the handler may replace this item's call-back (or the item) while it runs.
    Callback callback = callback_;
    callback(this);
}

bool MenuItem::hitTest(Vec2 windowPoint) const {
    // An item collapsed to nothing (an ancestor at scale 0) covers no point; its singular
    // transform would otherwise map every point onto its origin corner.
    const AffineTransform toWorld = nodeToWorldTransform();
    // The determinant is the factor by which the transform scales area: scale 2 by 3 gives 6,
    // scale 0 by 3 gives 0. Testing it first avoids inverting a matrix that has no inverse.
    if (toWorld.a * toWorld.d - toWorld.b * toWorld.c == 0) return false;
    const Size size = getContentSize();
    return Rect(0, 0, size.width, size.height).containsPoint(convertToNodeSpace(windowPoint));
}

std::unique_ptr<MenuItemImage> MenuItemImage::create(const std::string& normal, const std::string& selected,
                                                     Callback callback) {
    return create(normal, selected, std::string(), std::move(callback));
}

std::unique_ptr<MenuItemImage> MenuItemImage::create(const std::string& normal, const std::string& selected,
                                                     const std::string& disabled, Callback callback) {
    auto item = std::make_unique<MenuItemImage>();
    item->setCallback(std::move(callback));
    item->setNormalImage(normal);
    item->setSelectedImage(selected);
    // With no disabled picture the slot stays null, which is what makes updateImages dim the
    // normal one.
    if (!disabled.empty()) item->setDisabledImage(disabled);
    return item;
}

// Puts a new sprite in a slot, removing the old one first so that two pictures of one state never
// pile up. The slot is a plain pointer to a child the node owns, so it must be overwritten once
// that child is removed. Callers run updateImages afterwards to set visibility and colour.
Sprite* MenuItemImage::makeSprite(Sprite*& slot, std::unique_ptr<Sprite> sprite) {
    if (slot) removeChild(slot);
    // The state pictures lie in the item's box with their lower-left corner at its origin.
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(0, 0);
    // updateImages does not touch opacity, so a picture swapped in during a fade has to take the
    // item's current value here.
    sprite->setOpacity(getOpacity());
    slot = addChild(std::move(sprite));
    return slot;
}

void MenuItemImage::setNormalImage(const std::string& file) {
    makeSprite(normal_, Sprite::create(file));
    // Only the normal picture sets the content size, and with it the area hitTest covers; a larger
    // selected picture does not widen it.
    setContentSize(normal_->getContentSize());
    updateImages();
}

void MenuItemImage::setNormalSpriteFrame(std::shared_ptr<Texture2D> texture) {
    makeSprite(normal_, Sprite::createWithTexture(std::move(texture)));
    setContentSize(normal_->getContentSize());
    updateImages();
}

void MenuItemImage::setSelectedImage(const std::string& file) {
    makeSprite(selected_, Sprite::create(file));
    updateImages();
}

void MenuItemImage::setSelectedSpriteFrame(std::shared_ptr<Texture2D> texture) {
    makeSprite(selected_, Sprite::createWithTexture(std::move(texture)));
    updateImages();
}

void MenuItemImage::setDisabledImage(const std::string& file) {
    makeSprite(disabled_, Sprite::create(file));
    updateImages();
}

void MenuItemImage::selected() {
    MenuItem::selected();
    updateImages();
}

void MenuItemImage::unselected() {
    MenuItem::unselected();
    updateImages();
}

void MenuItemImage::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImages();
}

// Disabled wins over selected: an item disabled while highlighted shows its disabled or dimmed
// picture, and shows the selected one again if enabled before unselected() is called. A missing
// selected picture falls back to the normal one.
void MenuItemImage::updateImages() {
    Sprite* shown = normal_;
    if (!isEnabled()) {
        if (disabled_) shown = disabled_;
    } else if (isSelected() && selected_) {
        shown = selected_;
    }
    for (Sprite* s : {normal_, selected_, disabled_})
        if (s) s->setVisible(s == shown);
    for (Sprite* s : {normal_, selected_, disabled_})
        if (s) s->setColor(getColor());
    // Must follow the loop above, which would overwrite the grey; that same loop brings the item's
    // own colour back once it is enabled again.
    if (normal_ && !isEnabled() && !disabled_) normal_->setColor(kDimmed);
}

void MenuItemImage::setOpacity(uint8_t opacity) {
    MenuItem::setOpacity(opacity);
    for (Sprite* s : {normal_, selected_, disabled_})
        if (s) s->setOpacity(opacity);
}

void MenuItemImage::setColor(Color3B colour) {
    MenuItem::setColor(colour);
    // Goes through updateImages rather than straight to the sprites, so that recolouring a
    // disabled item keeps its dimming.
    updateImages();
}

void MenuItemImage::describe(nlohmann::json& out) const {
    if (normal_ && !normal_->getFileName().empty()) out["file"] = normal_->getFileName();
}

}  // namespace engine
