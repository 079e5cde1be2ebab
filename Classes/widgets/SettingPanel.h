#pragma once
// The gear panel every level embeds: a gear in the top corner that folds out three buttons to its
// left — back to the level map, music on/off, and share a screenshot. The level owns the panel
// (it adds it as a child at its own z and may move it); the panel never runs as a screen.
//
// Contract: create() builds the panel closed, with the three buttons disabled under the gear.
// They come alive 0.5 s after the gear folds them out, and map, sound and share stay silent while
// `LevelButon_Tap` is 1 (the level is finishing); the gear always works. A screenshot hides the
// panel and the embedding layer's tagged children 55555, 55556 and 4444 while it draws, so the
// panel must be a direct child of the level's layer for those to be found.
#include <memory>

#include "Classes/widgets/GameLayer.h"
#include "engine/graphics/Menu.h"
#include "engine/graphics/MenuItem.h"

class SettingPanel : public GameLayer {
public:
    // Tags of the four buttons (the embedding levels look some of them up).
    static constexpr int kGearTag = 1000;
    static constexpr int kMapTag = 1001;
    static constexpr int kSoundTag = 1002;
    static constexpr int kShareTag = 1003;
    // Tags of the embedding layer's children that a screenshot leaves out.
    static constexpr int kLeftPanelTag = 55555;   // the dress-up's clothes panel
    static constexpr int kDoneButtonTag = 55556;  // the dress-up's done button
    static constexpr int kPaintDoneTag = 4444;    // the wash and paint's done button

    // A new, closed panel; null if it could not be built.
    static std::unique_ptr<SettingPanel> create();
    ~SettingPanel() override;
    const char* typeName() const override { return "SettingPanel"; }

    bool init() override;

    // The handler of all four buttons, told apart by tag.
    void ActionOnSettingPanel(engine::Node* item);
    // Map, sound and share take presses again / stop taking them.
    void EnabledPanel();
    void DisabledPanel();
    // All four buttons shown or hidden (the wash and paint hides them while a tool is in use).
    void ShowSettingPanel();
    void HideSettingPanel();

    // Touches are only recorded (converted with the tall-phone offset).
    void touchesBegan(const engine::TouchSet& touches) override;
    void touchesMoved(const engine::TouchSet& touches) override;
    void touchesEnded(const engine::TouchSet& touches) override;

    // ---- for the embedding levels ----
    engine::MenuItemImage* gearButton() const { return gear_; }
    engine::MenuItemImage* mapButton() const { return map_; }
    engine::MenuItemImage* soundButton() const { return sound_; }
    engine::MenuItemImage* shareButton() const { return share_; }
    bool isOpen() const { return open_ != 0; }
    engine::Vec2 lastTouch() const { return touchPoint_; }

private:
    SettingPanel() = default;

    void gearPressed();
    void mapPressed();
    void soundPressed();
    void sharePressed();
    // Stops the previous press's sound, then plays the tap.
    void playButtonSound();
    void showSoundState(bool on);
    void recordTouch(const engine::TouchSet& touches);
    // The map, sound and share buttons, in the order they fold out.
    engine::MenuItemImage* foldingButton(int j) const;

    engine::Menu* menu_ = nullptr;
    engine::MenuItemImage* map_ = nullptr;
    engine::MenuItemImage* sound_ = nullptr;
    engine::MenuItemImage* share_ = nullptr;
    engine::MenuItemImage* gear_ = nullptr;

    int open_ = 0;
    // 1 would fold the buttons out downwards; nothing sets it, so they always go to the left.
    int layoutMode_ = 0;
    unsigned effectId_ = 0;
    engine::Vec2 touchPoint_;
};
