/*
 * Tracks one finger from press to release over a row of items. touchBegan claims the touch and
 * remembers the item and the start x, touchMoved follows the finger, and touchEnded weighs the end
 * against the start before it fires. state_ and selectedItem_ carry this between calls, and both
 * ending handlers reset them so that the next press can be claimed.
 */
#include "Classes/widgets/BeganMenu.h"

#include "engine/core/Director.h"
#include "engine/platform/Log.h"
#include "Classes/shell/DesignSpace.h"

using namespace engine;

namespace {
constexpr float kBandBottom = 158;
constexpr float kBandTop = 715;
constexpr float kTapTravel = 10;
}  // namespace

BeganMenu::BeganMenu() {
    setTouchPriority(kPriority);
    setSwallowsTouches(false);
}

std::unique_ptr<BeganMenu> BeganMenu::createWithArray(std::vector<std::unique_ptr<MenuItem>> items) {
    auto menu = std::make_unique<BeganMenu>();
    // Null entries are dropped, so a caller may pass an item that was not created.
    for (auto& item : items)
        if (item) menu->addChild(std::move(item));
    return menu;
}

std::unique_ptr<BeganMenu> BeganMenu::createWithItems(std::unique_ptr<MenuItem> first,
                                                       std::vector<std::unique_ptr<MenuItem>> rest) {
    rest.insert(rest.begin(), std::move(first));
    return createWithArray(std::move(rest));
}

bool BeganMenu::checkTracking(const char* handler) const {
    if (state_ == State::TrackingTouch) return true;
    log("[BeganMenu %s] -- invalid state", handler);
    return false;
}

bool BeganMenu::touchBegan(Touch& touch) {
    const Vec2 p = touch.getLocation();
    touchPoint_ = p;
    startX_ = p.x;
    // With a 568×320 window POSY() is 320/768, so the band runs from about y 66 to 298.
    if (p.y < POSY() * kBandBottom || p.y > POSY() * kBandTop) return false;
    if (state_ != State::Waiting || !isVisibleInTree()) return false;
    MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    selectedItem_ = item;  // not highlighted until the finger moves
    state_ = State::TrackingTouch;
    return true;
}

void BeganMenu::touchMoved(Touch& touch) {
    checkTracking("touchMoved");
    const Vec2 p = touch.getLocation();
    touchPoint_ = p;
    movedX_ = p.x;
    MenuItem* current = itemForTouch(touch);
    // The highlight changes only when the finger crosses to another item or leaves. Off the items
    // the selection is null, and a release there fires nothing.
    if (current != selectedItem_) {
        if (selectedItem_) selectedItem_->unselected();
        selectedItem_ = current;
        if (selectedItem_) selectedItem_->selected();
    }
}

// From start 100, a move to 120 and a release there is 20 points and does not fire; a move to 95
// and a release at 93 is 7 and does. A press released where it began fires whichever branch an
// older movedX_ selects.
bool BeganMenu::travelledUnderTenPoints() const {
    if (movedX_ > startX_) return endX_ - startX_ < kTapTravel;
    if (movedX_ < startX_) return endX_ == startX_ || startX_ - endX_ < kTapTravel;
    return true;
}

void BeganMenu::touchEnded(Touch& touch) {
    checkTracking("touchEnded");
    endPoint_ = touch.getLocation();
    endX_ = endPoint_.x;
    if (MenuItem* item = selectedItem_) {
        item->unselected();
        if (travelledUnderTenPoints()) item->activate();
    }
    selectedItem_ = nullptr;
    state_ = State::Waiting;
}

// Resets like a release but activates nothing.
void BeganMenu::touchCancelled(Touch&) {
    checkTracking("touchCancelled");
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = nullptr;
    state_ = State::Waiting;
}
