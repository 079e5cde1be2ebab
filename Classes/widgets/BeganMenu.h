#pragma once
// A menu for item strips inside scroll views. It never swallows a touch (the strip under it
// scrolls with the same finger) and fires an item only on a release after a horizontal move of
// under 10 points, so a swipe across the strip selects nothing. Presses outside the band from
// design y 158 to 715 are not claimed.
#include <memory>
#include <vector>

#include "engine/core/Node.h"
#include "engine/graphics/Menu.h"

class BeganMenu : public engine::Menu {
public:
    static constexpr int kPriority = 0;

    BeganMenu();
    static std::unique_ptr<BeganMenu> createWithArray(std::vector<std::unique_ptr<engine::MenuItem>> items);
    static std::unique_ptr<BeganMenu> create() { return createWithArray({}); }
    template <class... Items>
    static std::unique_ptr<BeganMenu> create(std::unique_ptr<Items>... items) {
        std::vector<std::unique_ptr<engine::MenuItem>> list;
        (list.push_back(std::move(items)), ...);
        return createWithArray(std::move(list));
    }
    static std::unique_ptr<BeganMenu> createWithItems(std::unique_ptr<engine::MenuItem> first,
                                                       std::vector<std::unique_ptr<engine::MenuItem>> rest);
    // Makes the menu from the items, places it at (x, y) and adds it to `parent`.
    template <class... Items>
    static BeganMenu* btnAdd(engine::Node* parent, float x, float y, std::unique_ptr<Items>... items) {
        auto menu = create(std::move(items)...);
        menu->setPosition(x, y);
        return parent->addChild(std::move(menu));
    }
    const char* typeName() const override { return "BeganMenu"; }

    bool touchBegan(engine::Touch& touch) override;
    void touchMoved(engine::Touch& touch) override;
    void touchEnded(engine::Touch& touch) override;
    void touchCancelled(engine::Touch& touch) override;

private:
    // Whether a release at end x fires, from the direction of the last move.
    bool travelledUnderTenPoints() const;
    bool checkTracking(const char* handler) const;

    engine::Vec2 touchPoint_;
    engine::Vec2 endPoint_;
    float startX_ = 0;
    float endX_ = 0;
    float movedX_ = 0;  // kept from the last move, even across presses
};
