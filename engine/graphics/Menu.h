#pragma once
// A group of menu items that takes single touches before the layers do. Like a layer it places
// its origin at its position (anchor ignored) and by default sits at the window centre, so
// items at (0, 0) are centred on screen.
//
// Touch rules (a targeted handler, priority -128 and swallowing by default):
// - a press is claimed only when the menu and all its ancestors are visible, the menu is
//   enabled, and an enabled, visible item lies under the finger (topmost first); that item is
//   highlighted. Inside a clipping scroll view, a press outside the view is never claimed.
// - moving highlights whichever item is now under the finger (or none);
// - releasing activates the item still under the finger; cancelling just unhighlights.
// A claimed, swallowed touch reaches no later handler and no layer. Subclasses (the game's
// scrolling-strip menu) may replace the rules: the touch methods are virtual and the tracking
// state is protected.
#include <memory>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Touch.h"
#include "engine/graphics/MenuItem.h"

namespace engine {

class Menu : public Node, public TouchTarget {
public:
    static constexpr int kDefaultPriority = -128;
    static constexpr float kDefaultPadding = 5;

    Menu();
    static std::unique_ptr<Menu> create();
    template <class... Items>
    static std::unique_ptr<Menu> create(std::unique_ptr<Items>... items) {
        auto menu = create();
        (menu->addChild(std::move(items)), ...);
        return menu;
    }
    static std::unique_ptr<Menu> createWithArray(std::vector<std::unique_ptr<MenuItem>> items);
    const char* typeName() const override { return "Menu"; }

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // Lay the items out in a row or a column centred on the menu's origin, in child order
    // (left to right, top to bottom), with `padding` between their scaled boxes.
    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(kDefaultPadding); }
    void alignItemsHorizontallyWithPadding(float padding);
    void alignItemsVertically() { alignItemsVerticallyWithPadding(kDefaultPadding); }
    void alignItemsVerticallyWithPadding(float padding);

    // The items (children that are menu items), in drawing order.
    std::vector<MenuItem*> items() const;

    // ---- targeted touches ----
    TouchTarget* touchTarget() override { return this; }
    int touchPriority() const override { return priority_; }
    bool swallowsTouches() const override { return swallows_; }
    void setTouchPriority(int priority) { priority_ = priority; }
    void setSwallowsTouches(bool swallows) { swallows_ = swallows; }

    bool touchBegan(Touch& touch) override;
    void touchMoved(Touch& touch) override;
    void touchEnded(Touch& touch) override;
    void touchCancelled(Touch& touch) override;

protected:
    enum class State { Waiting, TrackingTouch };

    // The enabled, visible item under the touch (topmost first), or null; none outside the
    // clip of an enclosing scroll view.
    virtual MenuItem* itemForTouch(const Touch& touch) const;

    MenuItem* selectedItem_ = nullptr;
    State state_ = State::Waiting;

private:
    bool enabled_ = true;
    int priority_ = kDefaultPriority;
    bool swallows_ = true;
};

}  // namespace engine
