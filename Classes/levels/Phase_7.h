#pragma once
// Level 7, the dress-up. The bus driver stands in front of the bus; a panel slides down on the
// left with five category icons (shirt, trousers, shoes, cap, goggles), each opening a scrolling
// strip of ten items. Tapping an item puts it on the driver, with a sparkle and a compliment.
// Once something has been chosen in all five categories the done button shows at the next touch
// end; tapping it finishes the level ("Level_9_Complete") and returns to the map under a 3 s fade.
// The driver's eyes lean towards the finger and blink every few seconds.
//
// Contract: categories are numbered 1–5 and items 1–10, as the game numbers them; the accessors
// return null outside those ranges. Nothing is removed while the scene lives (worn items are
// hidden, strips are hidden), so the pointers below stay valid for the scene's lifetime. The open
// category's icon carries the tag 1000 × its number and ignores taps; the others carry their own
// number. The helping hand's steps are in Phase_7_Hints.h.
#include <array>
#include <memory>

#include "Classes/widgets/GameLayer.h"
#include "Classes/widgets/HintTable.h"
#include "engine/core/Action.h"
#include "engine/core/Geometry.h"

namespace engine {
class Layer;
class MenuItemImage;
class ScrollView;
class Sprite;
}  // namespace engine

class BeganMenu;

class Phase_7 : public LevelLayer, public HintedLevel {
public:
    static constexpr int kCategories = 5;
    static constexpr int kItems = 10;
    enum Category { kShirt = 1, kPent = 2, kShoes = 3, kCap = 4, kGoggles = 5 };

    // One clothing category: its icon on the panel, its worn sprites on the driver and its strip.
    struct CategoryInfo {
        const char* icon;
        engine::Vec2 iconAt;  // in the panel, unscaled
        const char* wornFormat;
        engine::Vec2 wornAt;  // design point, in the character layer
        int wornZ;
        int defaultWorn;  // the item worn when the level opens
        const char* itemFormat;
        float itemScaleOfMean;  // item scale as a factor of s̄; 0 keeps the picture's own size
        float itemSpacing;
        float viewWidth;
        engine::Vec2 viewAt;     // in the panel, unscaled
        engine::Vec2 slideFrom;  // where the strip's menu starts when the category opens
        const char* prompt;
        const char* sparkle;
    };
    static const CategoryInfo& category(int c);  // c in 1–5 (clamped)
    // The compliments, in the order the random draw picks them.
    static const char* compliment(int index);  // index in 1–12, null outside

    static std::unique_ptr<engine::Scene> scene();
    bool init() override;

    // ---- the panel ----
    void IsMainMenuClicked(engine::Node* icon);
    void ShirtSelected(engine::Node* item);
    void PentSelected(engine::Node* item);
    void ShoesSelected(engine::Node* item);
    void CapSelected(engine::Node* item);
    void GogleSelected(engine::Node* item);

    // ---- scheduled steps ----
    void appreciation_sound();
    void sound_value();
    void Level_Copmlete_Sound();
    void navigate();

    // ---- helpers of the above ----
    void Scroll_Menu_Move();
    void Stop_All_Actions();
    void fun_eyeRotateStart();
    void fun_eyeRotateStop();

    void touchesBegan(const engine::TouchSet& touches) override;
    void touchesMoved(const engine::TouchSet& touches) override;
    void touchesEnded(const engine::TouchSet& touches) override;

    // ---- looking at the level ----
    engine::Sprite* leftPanel() const { return left_panel; }
    engine::Layer* characterLayer() const { return character_layer; }
    engine::Sprite* doneButton() const { return done_button; }
    SettingPanel* settingsPanel() const { return panel_; }
    engine::MenuItemImage* icon(int c) const;
    engine::Sprite* wornSprite(int c, int n) const;
    engine::MenuItemImage* panelItem(int c, int n) const;
    BeganMenu* itemMenu(int c) const;
    engine::ScrollView* scrollView(int c) const;
    engine::Sprite* leftEyeball() const { return left_eyeball; }
    engine::Sprite* rightEyeball() const { return right_eyeball; }
    engine::Vec2 leftEyeHome() const { return left_eye_home; }
    engine::Vec2 rightEyeHome() const { return right_eye_home; }
    bool isChosen(int c) const { return c >= 1 && c <= kCategories && chosen[c - 1]; }
    int promptGate() const { return prompt_gate; }
    int complimentIndex() const { return compliment_index; }
    bool isLevelActive() const { return level_active; }
    bool isDoneAvailable() const { return done_available; }
    // The category whose strip shows, 0 when none does.
    int openCategory() const;

    // ---- the helping hand (Phase_7_Hints.h) ----
    int waitingStep() const override;
    engine::Node* hintedNode(HintThing thing) const override;
    // The icons and the open strip answer touches of their own.
    bool answersTouchAt(engine::Vec2 windowPoint) const override;

private:
    void buildCharacter();
    void buildIcons();
    void buildCategory(int c);
    void itemSelected(int c, engine::Node* item);
    void openStrip(int c);
    void finishLevel();
    bool allChosen() const;

    // ---- state ----
    std::array<bool, kCategories> chosen{};
    bool level_active = false;
    bool done_available = false;
    int prompt_gate = 0;  // 1 while a prompt or compliment was started recently
    int compliment_index = 0;
    engine::Vec2 left_eye_home, right_eye_home;
    engine::Vec2 touch_point;
    std::unique_ptr<engine::Action> icon_pulse;  // kept to run on the open category's icon

    // ---- nodes (children of this layer, of the panel or of the character layer) ----
    engine::Sprite* left_panel = nullptr;
    engine::Layer* character_layer = nullptr;
    engine::Sprite* left_eyeball = nullptr;
    engine::Sprite* right_eyeball = nullptr;
    engine::Sprite* done_button = nullptr;
    SettingPanel* panel_ = nullptr;
    std::array<engine::MenuItemImage*, kCategories> icons{};
    std::array<std::array<engine::Sprite*, kItems>, kCategories> worn{};
    std::array<std::array<engine::MenuItemImage*, kItems>, kCategories> items{};
    std::array<BeganMenu*, kCategories> menus{};
    std::array<engine::ScrollView*, kCategories> views{};
};
