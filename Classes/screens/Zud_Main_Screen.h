#pragma once
// The title screen: the animated background, the title dropping in, the bus seen from the front,
// the sound switch and the play button that leads to the level map. The title plays its song
// when tapped, but only from ten seconds after the screen opens, and then at most once every
// three seconds. Play works once: a second press finds it unavailable.
#include <memory>

#include "Classes/widgets/GameLayer.h"
#include "engine/core/Scene.h"

namespace engine {
class Layer;
class Menu;
class MenuItem;
class MenuItemImage;
class Node;
class SkeletonNode;
class Sprite;
}  // namespace engine

class Zud_Main_Screen : public GameLayer {
public:
    static std::unique_ptr<engine::Scene> scene();
    bool init() override;

    // Both menu items, told apart by tag (102 sound, 104 play).
    void menu_Action(engine::Node* item);

    // ---- timed steps ----
    void title_sound_call();
    void single_click_title_true();
    void random_animation();
    void eye_blinking();
    void Move_To_Level();

    void touchesBegan(const engine::TouchSet& touches) override;
    void touchesMoved(const engine::TouchSet& touches) override;
    void touchesEnded(const engine::TouchSet& touches) override;
    // After the first second: asks the host (which may offer to close the game); nothing else.
    void keyBackClicked() override;

    int animationChoice() const { return animation_choice; }

private:
    void dropTitle();
    void buildBackground();
    void buildBus();
    void buildSoundButton();
    void buildPlayButton();
    void applySoundState();
    void applySmallPhoneScales();
    void showSoundImages(const char* file);
    void queueIdle(const char* first, bool loopFirst);

    engine::Layer* background_layer;
    engine::Sprite* background;
    engine::SkeletonNode* bus;
    engine::Sprite* title;
    engine::Menu* sound_menu;
    engine::MenuItemImage* sound_item;
    engine::Menu* play_menu;
    engine::MenuItemImage* play_item;
    engine::Vec2 touch_point;

    bool title_tappable;
    bool play_available;
    int animation_choice;
};
