#pragma once
// Level 9, the bus race. Two spoken prompts and a four-step count-down, then a pink rival bus
// sets off at a steady 350 design units a second along a long road while the player's yellow
// bus moves only while the accelerator pedal is held, 10 design units a frame per gear of the
// four-position gear handle. The road scrolls so that the player's bus stays in the middle of
// the screen; two bars at the top left show how far each bus has come. The first bus past the
// finish decides the race: a win returns to the map by itself, a loss waits on the result
// pop-up for the menu or replay button (or the back key). The level writes no progress flag.
//
// Contract: nothing is removed while the scene lives (the count-down picture and the pop-up are
// parked far away when not shown), so the node accessors stay valid for the scene's lifetime.
// Touches are off until the count-down has ended and off again once the race is decided. The
// helping hand's step is in Phase9_Hints.h.
#include <array>
#include <memory>

#include "Classes/widgets/GameLayer.h"
#include "Classes/widgets/HintTable.h"
#include "engine/core/Geometry.h"

namespace engine {
class Label;
class Layer;
class MenuItem;
class ProgressTimer;
class Scene;
class SkeletonNode;
class Sprite;
}  // namespace engine

class Phase9 : public LevelLayer, public HintedLevel {
public:
    // Road x (design units) of the finish line, and the length the progress bars count as full.
    static constexpr float kFinishX = 13984;
    static constexpr float kBarLength = 13384;
    static constexpr int kGears = 4;
    // The speed sound state once the loop of the current gear has been started.
    static constexpr int kSpeedLoopStarted = 10;

    static std::unique_ptr<engine::Scene> scene();
    bool init() override;

    // ---- the count-down ----
    void fun_CallCountDown_Once();
    void fun_CallCountDown();
    void Touch_Enable();

    // ---- the race ----
    void PinkBusProgress();
    void EyeBlink();
    void run_eyeblink();
    void stopsound();
    void update(float dt) override;
    void touchesBegan(const engine::TouchSet& touches) override;
    void touchesMoved(const engine::TouchSet& touches) override;
    void touchesEnded(const engine::TouchSet& touches) override;

    // ---- the result ----
    void Complete_Popup();
    void PopUp_Opne();
    void SoundYouWon();
    void SoundYouLost();
    void navigate();
    void Fullad();
    void LevelCall(engine::Node* item);
    void ReplayCall(engine::Node* item);
    void keyBackClicked() override;

    // ---- looking at the level ----
    // Where a node of the road layer is along the road, in design units.
    static float roadX(const engine::Node* node);
    int gear() const { return gear_; }
    bool pedalHeld() const { return pedal_held; }
    int speedSoundState() const { return speed_sound_state; }
    int countDownStep() const { return count_down_step; }
    int touchCount() const { return touch_count; }
    bool handleDragActive() const { return handle_drag; }
    float rivalProgress() const { return rival_progress; }
    float playerProgress() const { return player_progress; }
    engine::Layer* roadLayer() const { return road_; }
    engine::SkeletonNode* rivalBus() const { return rival_; }
    engine::SkeletonNode* playerBus() const { return bus_; }
    engine::Sprite* marker() const { return marker_; }
    engine::Sprite* pedal() const { return pedal_; }
    engine::Sprite* gearHandle() const { return handle_; }
    engine::Sprite* countDownPicture() const { return count_down_; }
    engine::ProgressTimer* rivalBar() const { return rival_bar_; }
    engine::ProgressTimer* playerBar() const { return player_bar_; }
    engine::Layer* resultPopup() const { return popup_; }
    engine::MenuItem* replayButton() const { return replay_button_; }
    engine::Label* resultLabel() const { return result_label_; }
    SettingPanel* settingsPanel() const { return panel_; }

    // ---- the helping hand (Phase9_Hints.h) ----
    // The race waits for the pedal while it is up, from the end of the count-down until the race
    // is decided; the gear handle answers touches of its own. A lost race's pop-up waits for a
    // button.
    int waitingStep() const override;
    engine::Node* hintedNode(HintThing thing) const override;
    bool answersTouchAt(engine::Vec2 windowPoint) const override;
    bool waitsOnItsMenu() const override;

private:
    void buildRoad();
    void buildControls();
    void buildProgressBars();
    engine::Vec2 layerPoint(const engine::TouchSet& touches) const;
    bool onPedal(engine::Vec2 p) const;
    bool onHandle(engine::Vec2 p) const;
    // Pedal down, and the pedal let go by sliding the finger off it or by lifting it on it.
    void pressPedal();
    void slideOffPedal();
    void liftOffPedal();
    void shiftTo(int gear);
    void checkPlayerFinish();
    void checkRivalFinish();
    void win();
    void lose();
    // Stops the timers and motions of the race, so that nothing sounds or decides on the way out.
    void stopRace();

    // ---- state ----
    int count_down_step = 0;
    bool pedal_held = false;
    int gear_ = 0;  // 1–4; 0 once the race is decided
    int speed_sound_state = 0;
    std::array<unsigned, kGears> speed_loop_ids{};
    bool handle_grabbed = false;
    bool handle_drag = false;
    engine::Vec2 drag_start;
    int touch_count = 0;
    float rival_progress = 0;
    float player_progress = 0;
    bool won_once = false;
    bool lost_once = false;
    bool win_effects_once = false;
    engine::Size win_size;

    // ---- nodes ----
    engine::Layer* road_ = nullptr;
    engine::SkeletonNode* rival_ = nullptr;
    engine::SkeletonNode* bus_ = nullptr;
    engine::Sprite* marker_ = nullptr;
    engine::Sprite* pedal_ = nullptr;
    engine::Sprite* handle_ = nullptr;
    engine::Sprite* count_down_ = nullptr;
    SettingPanel* panel_ = nullptr;
    engine::ProgressTimer* rival_bar_ = nullptr;
    engine::ProgressTimer* player_bar_ = nullptr;
    engine::Layer* popup_ = nullptr;
    engine::MenuItem* replay_button_ = nullptr;
    engine::Label* result_label_ = nullptr;
};
