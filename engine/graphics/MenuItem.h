#pragma once
// Buttons of a menu. An item fires its call-back when activated, but only while enabled; the
// menu highlights it (selected) while a finger is on it. MenuItemImage shows a picture per state:
// the selected picture while highlighted, the disabled picture when disabled (or the normal one
// dimmed when it has none), and the normal picture otherwise. Its content size is the normal
// picture's size and it is anchored at its centre.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Node.h"
#include "engine/graphics/Sprite.h"

namespace engine {

class MenuItem : public Node {
public:
    using Callback = std::function<void(MenuItem*)>;

    MenuItem();
    static std::unique_ptr<MenuItem> create(Callback callback = {});
    const char* typeName() const override { return "MenuItem"; }

    // Runs the call-back when the item is enabled.
    virtual void activate();
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    void setCallback(Callback callback) { callback_ = std::move(callback); }

    // Whether a window point lies on the item: converted into the item's own space and tested
    // against its content rectangle, so scaled and rotated items hit where they are drawn.
    bool hitTest(Vec2 windowPoint) const;

private:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

// Binds a member handler as an item call-back: menuCallback(this, &Level_Screen::menu_action).
// The handler may take the item as MenuItem* or as any base of it (Node*).
template <class Object, class Owner, class Arg>
MenuItem::Callback menuCallback(Object* object, void (Owner::*handler)(Arg*)) {
    static_assert(std::is_base_of_v<Owner, Object>, "the handler must be a member of the object's class");
    static_assert(std::is_convertible_v<MenuItem*, Arg*>, "the handler must take the item");
    return [object, handler](MenuItem* item) { (object->*handler)(item); };
}

class MenuItemImage : public MenuItem {
public:
    static std::unique_ptr<MenuItemImage> create(const std::string& normal, const std::string& selected,
                                                 Callback callback = {});
    static std::unique_ptr<MenuItemImage> create(const std::string& normal, const std::string& selected,
                                                 const std::string& disabled, Callback callback = {});
    const char* typeName() const override { return "MenuItemImage"; }

    // Replace a state's picture (the sound button swaps both to show on or off). The content
    // size follows the normal picture.
    void setNormalImage(const std::string& file);
    void setSelectedImage(const std::string& file);
    void setDisabledImage(const std::string& file);
    void setNormalSpriteFrame(std::shared_ptr<Texture2D> texture);
    void setSelectedSpriteFrame(std::shared_ptr<Texture2D> texture);

    Sprite* getNormalImage() const { return normal_; }
    Sprite* getSelectedImage() const { return selected_; }
    Sprite* getDisabledImage() const { return disabled_; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    // Opacity and colour go to the state pictures (a faded button fades all its states).
    void setOpacity(uint8_t opacity) override;
    void setColor(Color3B colour) override;
    void describe(nlohmann::json& out) const override;

private:
    Sprite* makeSprite(Sprite*& slot, std::unique_ptr<Sprite> sprite);
    void updateImages();

    Sprite* normal_ = nullptr;
    Sprite* selected_ = nullptr;
    Sprite* disabled_ = nullptr;
};

}  // namespace engine
