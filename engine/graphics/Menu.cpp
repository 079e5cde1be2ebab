/*
 * Builds a menu, lays out its items, and turns one touch at a time into highlighting and
 * activation. The touch methods form a small state machine: touchBegan goes from Waiting to
 * TrackingTouch, touchMoved shifts the highlight, and touchEnded or touchCancelled goes back to
 * Waiting. They share selectedItem_, which is null while a tracked finger is off the items.
 */
#include "engine/graphics/Menu.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/graphics/ScrollView.h"

namespace engine {

Menu::Menu() {
    ignoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    if (Director* d = Director::getInstance()) {
        const Size win = d->getWinSize();
        setContentSize(win);
        setPosition(win.width * 0.5f, win.height * 0.5f);
    }
}

std::unique_ptr<Menu> Menu::create() { return std::make_unique<Menu>(); }

std::unique_ptr<Menu> Menu::createWithArray(std::vector<std::unique_ptr<MenuItem>> items) {
    auto menu = create();
    for (auto& item : items) menu->addChild(std::move(item));
    return menu;
}

std::vector<MenuItem*> Menu::items() const {
    std::vector<MenuItem*> out;
    for (Node* child : getChildren())
        if (auto* item = dynamic_cast<MenuItem*>(child)) out.push_back(item);
    return out;
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    auto list = items();
    if (list.empty()) return;
    // Starting at minus one padding leaves gaps between items only: widths 100 and 60 with padding
    // 5 give 165, so the row runs from -82.5 to 82.5 with centres at -32.5 and 52.5. Placing by
    // centre relies on the items' 0.5 anchor.
    float width = -padding;
    for (MenuItem* item : list) width += item->getContentSize().width * item->getScaleX() + padding;
    float x = -width * 0.5f;
    for (MenuItem* item : list) {
        const float w = item->getContentSize().width * item->getScaleX();
        item->setPosition(x + w * 0.5f, 0);
        x += w + padding;
    }
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    auto list = items();
    if (list.empty()) return;
    float height = -padding;
    for (MenuItem* item : list) height += item->getContentSize().height * item->getScaleY() + padding;
    // The column starts at its top edge and works down: heights 40 and 20 with padding 5 start at
    // 32.5 and put the centres at 12.5 and -22.5.
    float y = height * 0.5f;
    for (MenuItem* item : list) {
        const float h = item->getContentSize().height * item->getScaleY();
        item->setPosition(0, y - h * 0.5f);
        y -= h + padding;
    }
}

MenuItem* Menu::itemForTouch(const Touch& touch) const {
    const Vec2 point = touch.getLocation();
    if (!isInsideClippingAncestors(*this, point)) return nullptr;
    auto list = items();
    // Walking backwards through the drawing order meets the topmost item first; a hidden or
    // disabled item is passed over, so one beneath it can still be hit.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        MenuItem* item = *it;
        if (item->isVisible() && item->isEnabled() && item->hitTest(point)) return item;
    }
    return nullptr;
}

bool Menu::touchBegan(Touch& touch) {
    // A second finger is refused while the first is tracked, so selectedItem_ belongs to one
    // touch.
    if (state_ != State::Waiting || !enabled_ || !isVisibleInTree()) return false;
    MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    selectedItem_ = item;
    selectedItem_->selected();
    state_ = State::TrackingTouch;
    return true;
}

void Menu::touchMoved(Touch& touch) {
    if (state_ != State::TrackingTouch) return;
    MenuItem* item = itemForTouch(touch);
    if (item == selectedItem_) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = item;
    if (selectedItem_) selectedItem_->selected();
}

void Menu::touchEnded(Touch& touch) {
    if (state_ != State::TrackingTouch) return;
    // Reset first: the item's handler may start a scene change or touch this menu again.
    MenuItem* item = selectedItem_;
    selectedItem_ = nullptr;
    state_ = State::Waiting;
    if (!item) return;
    item->unselected();
    // Looked up again because the finger may have left the item since the last move. The call
    // stays last, so nothing here uses the menu after the handler has run.
    if (itemForTouch(touch) == item) item->activate();
}

void Menu::touchCancelled(Touch&) {
    if (state_ != State::TrackingTouch) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = nullptr;
    state_ = State::Waiting;
}

}  // namespace engine
