#pragma once
// Level 4, the pick-up drive. The player sits in the driver's seat: a tap on the steering wheel
// starts the bus, dragging the wheel steers, the lever changes gear (the road's speed) and the
// horn honks. Obstacles come down the road and are avoided only by holding the wheel turned left
// beyond 20°; a crash restarts the scene. Between obstacles the bus pulls in at stops by itself
// and the player taps the waiting passenger to take them on board. After the fourth passenger the
// level writes "Level_5_Complete" and returns to the map.
//
// Contract: the passengers picked up live in the global Character1_Done, so a crash restart keeps
// them seated; the map resets it. Nodes are never removed while the scene lives (passengers who
// have boarded are shrunk to scale 0), so the pointers below stay valid for the scene's lifetime.
// Passengers, seats and gears are numbered from 1, as the game numbers them; the accessors
// return null for numbers out of range.
#include <array>
#include <memory>

#include "Classes/widgets/GameLayer.h"
#include "Classes/widgets/HintTable.h"
#include "engine/core/Geometry.h"

namespace engine {
class Layer;
class Menu;
class MenuItemImage;
class Node;
class ParticleSystemNode;
class Scene;
class SkeletonNode;
class Sprite;
}  // namespace engine

class Phase_4Bus : public LevelLayer, public HintedLevel {
public:
    static constexpr int kPassengers = 4;
    static constexpr int kGears = 4;
    using Handler = void (Phase_4Bus::*)();

    // One passenger, in pick-up order: the waving figure at the stop and its animations.
    struct Passenger {
        const char* skeleton;
        const char* atlas;
        const char* start;                  // track 0, looped, from the start
        std::array<const char*, 4> waving;  // queued once each on track 1; null ends the list
        const char* afterWaving;            // then looped on track 1
        const char* blink;
        const char* lookRight;
        const char* lookLeft;
        const char* idle;  // looped after a blink or a look aside
        Handler stopTheBus, eyeBlink, lookAside;
    };
    static const Passenger& passenger(int n);  // n in 1–4 (clamped)

    static std::unique_ptr<engine::Scene> scene();
    bool init() override;

    void touchesBegan(const engine::TouchSet& touches) override;
    void touchesMoved(const engine::TouchSet& touches) override;
    void touchesEnded(const engine::TouchSet& touches) override;

    // ---- cab, controls and road ----
    void roadAnimationMethod();
    void stopBusSound();
    void SoundPlay4(const char* file, bool loop, float gate);
    void soundVariableManage4();
    void menuActionPhase4(engine::Node* item);
    void schdeularForflag403();
    void firstSound();

    // ---- obstacles ----
    void methodForHurdlesCall();
    void methodForHurdles();
    void stopActions1();
    void schdeularForSceneChange();

    // ---- stops and boarding ----
    void busStop();
    void Character1_StopTheBus();
    void Character2_StopTheBus();
    void Character3_StopTheBus();
    void Character4_StopTheBus();
    void Character1_EyeBlink();
    void Character2_EyeBlink();
    void Character3_EyeBlink();
    void Character4_EyeBlink();
    void Character1_Random();
    void Character2_Random();
    void Character3_Random();
    void Character4_Random();
    void stopActions();
    void schdeularForFlagWait();
    void tapOnPassanger();
    void methodForImgBusStopMove();
    void navigate();

    // ---- looking at the level ----
    engine::Sprite* roadPicture() const { return road_; }
    engine::Layer* roadLayer() const { return road_layer_; }
    engine::Sprite* cab() const { return cab_; }
    engine::Sprite* wheel() const { return wheel_; }
    engine::Sprite* lever() const { return lever_; }
    engine::Sprite* gearGate() const { return gear_gate_; }
    engine::Sprite* fingerMarker() const { return finger_; }
    engine::Menu* hornMenu() const { return horn_menu_; }
    engine::MenuItemImage* hornButton() const { return horn_; }
    engine::Sprite* obstacle(int kind) const;
    engine::Sprite* busStopSign() const { return bus_stop_; }
    engine::Sprite* collisionProbe() const { return probe_; }
    engine::SkeletonNode* stopFigure(int n) const;
    engine::Sprite* largePicture(int n) const;
    engine::Sprite* seatPicture(int n) const;
    engine::Sprite* gearSlotPicture(int gear) const;
    engine::ParticleSystemNode* endSparkle() const { return sparkle_; }
    SettingPanel* settingsPanel() const { return panel_; }
    static engine::Vec2 gearSlot(int gear);  // cab-local, gear in 1–4 (clamped)

    bool wheelWaiting() const { return wheel_waiting; }
    bool roadRunning() const { return road_running; }
    int gear() const { return gear_; }
    bool leverArmed() const { return lever_armed; }
    bool hornReady() const { return horn_ready; }
    bool soundGateOpen() const { return sound_gate; }
    int stopIndex() const { return stop_index; }
    int sequenceStep() const { return sequence_step; }
    int obstacleKind() const { return hurdle_kind; }
    int obstacleTicks() const { return hurdle_ticks; }
    bool waved() const { return waved_; }
    bool boardingOpen() const { return boarding_open; }
    int pullAwayCount() const { return pull_away_count; }

    // ---- the helping hand (Phase_4Bus_Hints.h) ----
    int waitingStep() const override;
    engine::Node* hintedNode(HintThing thing) const override;
    bool answersTouchAt(engine::Vec2 windowPoint) const override;

private:
    void buildRoad();
    void buildRoadLayer();
    void buildCab();
    void buildWheel();
    void buildPassengerPictures();
    void restorePassengers();
    void startTap();
    void shiftLever(engine::Vec2 cabTouch);
    void steer(engine::Vec2 previousCab, engine::Vec2 cabTouch);
    void turnWheel(float degrees);
    bool tryBoarding(engine::Vec2 layerTouch);
    void theEnd();
    void takeObstacleStep();
    void takePullAwayStep();
    void stopTheBus(int n);
    void eyeBlink(int n);
    void lookAside(int n);
    engine::Vec2 cabPoint(engine::Vec2 window) const;
    void markWheelRim();

    // ---- controls ----
    bool wheel_waiting = true;
    bool road_running = false;
    int gear_ = 1;
    bool lever_armed = false;
    engine::Vec2 lever_start;  // cab-local
    bool horn_ready = true;
    bool sound_gate = true;
    unsigned engine_sound = 0;
    engine::Vec2 touch_point;  // the last touch, window coordinates

    // ---- obstacles, stops and boarding ----
    int stop_index = 0;
    int sequence_step = 0;
    int hurdle_kind = 1;
    int hurdle_ticks = 0;
    bool hurdle_step_pending = false;
    bool waved_ = false;
    bool boarding_open = true;
    int pull_away_count = 0;

    // ---- nodes (children of this layer, of the cab or of the road layer) ----
    engine::Sprite* road_ = nullptr;
    engine::Layer* road_layer_ = nullptr;
    std::array<engine::Sprite*, 2> hurdle_{};
    engine::Sprite* bus_stop_ = nullptr;
    engine::Sprite* probe_ = nullptr;
    std::array<engine::SkeletonNode*, kPassengers> figure_{};
    engine::Sprite* cab_ = nullptr;
    engine::Sprite* gear_gate_ = nullptr;
    engine::Sprite* lever_ = nullptr;
    std::array<engine::Sprite*, kGears> gear_slot_{};
    engine::Sprite* wheel_ = nullptr;
    engine::Node* wheel_rim_ = nullptr;  // where the helping hand taps the wheel (helper on only)
    engine::Menu* horn_menu_ = nullptr;
    engine::MenuItemImage* horn_ = nullptr;
    engine::Sprite* finger_ = nullptr;
    std::array<engine::Sprite*, kPassengers> large_{};
    std::array<engine::Sprite*, kPassengers> seat_{};
    engine::ParticleSystemNode* sparkle_ = nullptr;
    SettingPanel* panel_ = nullptr;
};
