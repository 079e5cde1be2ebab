#pragma once
// Level 3, the drop-off ride. The bus stands still on screen while one long route layer (road,
// scenery, ten numbered destinations) slides to the left under it as long as the player holds
// the accelerator. Four passengers each think of a destination number; when the bus reaches one,
// it stops by itself, that passenger's bubble pulses, and tapping the passenger sets them down
// beside the board. After the fourth drop the bus drives off and the level is marked done
// ("Level_8_Complete") on the way back to the map.
//
// Contract: the pedal is pressed only while its tag is 1, it is not debouncing and the bus is not
// waiting at a stop; a passenger is dropped only once the route has reached their destination.
// Nodes are never removed while the scene lives (dropped passengers are hidden and parked out of
// the bus), so the pointers below stay valid for the scene's lifetime. Passengers are numbered
// 1–4 and destinations 1–10, as the game numbers them; the accessors return null outside that.
//
// Files: View3.cpp (set-up, touches, the end of the ride, scenery), View3_Driving.cpp (driving and
// the stop check), View3_Passengers.cpp (bubbles and drops); the route and layout tables in
// View3_Layout.h, the helping hand's steps in View3_Hints.h.
#include <array>
#include <memory>
#include <vector>

#include "Classes/widgets/GameLayer.h"
#include "Classes/widgets/HintTable.h"
#include "engine/core/Geometry.h"

namespace engine {
class Layer;
class Scene;
class SkeletonNode;
class Sprite;
}  // namespace engine

class View3 : public LevelLayer, public HintedLevel {
public:
    static constexpr int kPassengers = 4;
    static constexpr int kDestinations = 10;
    static constexpr int kTree1 = 5, kTree2 = 6;
    static constexpr int kClouds = 14;
    static constexpr int kCars = 3;
    // Beyond this slide of the route layer (design units) the road has run out.
    static constexpr float kRoadEnd = 14800;
    using Handler = void (View3::*)();

    // One numbered destination beside the road (route-layer design points).
    struct Destination {
        engine::Vec2 board;
        engine::Vec2 plate;
        float threshold;    // how far the route layer must slide left for the bus to be there
        engine::Vec2 drop;  // where the passenger stands once dropped
    };
    // One passenger: the seated figure in the bus (bus-local points) and the standing one.
    struct Passenger {
        const char* seatedJson;
        const char* seatedAtlas;
        engine::Vec2 seat;
        float seatScale;
        const char* standingJson;
        const char* standingAtlas;
        float standingScale;  // times the mean canvas factor
        float standingTimeScale;
        const char* standingAnimation;
        engine::Vec2 bubble;
        engine::Vec2 pane;
        float bubblePulse;  // the bubble pulses between this and its resting 0.8 at a stop
        Handler drop;
        Handler afterDrop;  // null: the standing figure keeps its first animation
        float afterDropDelay;
        Handler idle;  // the seated figure's idle loop
    };
    static const Destination& destination(int k);  // k in 1–10 (clamped)
    static const Passenger& passenger(int p);      // p in 1–4 (clamped)

    static std::unique_ptr<engine::Scene> scene();
    ~View3() override;
    bool init() override;

    void touchesBegan(const engine::TouchSet& touches) override;
    void touchesMoved(const engine::TouchSet& touches) override;
    void touchesEnded(const engine::TouchSet& touches) override;

    // ---- driving and stops ----
    void stop_automatic();
    void fun_backGround_Stop();
    void animation_busStop();
    void acc_tap();
    void speedmanage();
    void starting_sound();

    // ---- passengers ----
    void Boy1_drop();
    void Boy2_drop();
    void Girl1_drop();
    void Girl2_drop();
    void rand_animation1();
    void rand_animation2();
    void rand_animation3();
    void rand_animation4();
    void rand_animation5();
    void boy2_animation();
    void boy2_animation1();
    void boy2_animation2();
    void boy2_animation3();
    void boy2_animation4();
    void girl1_animation();
    void girl1_animation1();
    void girl1_animation2();
    void girl1_animation3();
    void girl1_animation4();
    void girl1_animation5();
    void girl2_animation();
    void girl2_animation1();
    void girl2_animation2();
    void girl2_animation3();
    void smallParticle();
    void Particle();
    void navigate();

    // ---- scenery ----
    void treeTouchFun();
    void Sun_tap();

    // ---- looking at the level ----
    int destinationOf(int p) const { return valid(p) ? destination_[p - 1] : 0; }
    int droppedCount() const { return dropped_count; }
    bool isWaitingAtStop() const { return waiting_at_stop; }
    bool isDriveInputOn() const { return drive_input; }
    bool isPedalReady() const { return pedal_ready; }
    bool stopHandled(int k) const { return k >= 1 && k <= kDestinations && stop_handled[k - 1]; }
    bool endStarted() const { return end_started; }
    bool treeBusy() const { return tree_busy; }
    engine::Layer* routeLayer() const { return route_; }
    engine::Sprite* bus() const { return bus_; }
    engine::Sprite* accelerator() const { return accelerator_; }
    engine::Sprite* frontWheel() const { return front_wheel_; }
    engine::Sprite* rearWheel() const { return rear_wheel_; }
    engine::SkeletonNode* seatedFigure(int p) const { return valid(p) ? seated_[p - 1] : nullptr; }
    engine::SkeletonNode* driver() const { return driver_; }
    engine::SkeletonNode* standingFigure(int p) const { return valid(p) ? standing_[p - 1] : nullptr; }
    engine::Sprite* bubble(int p) const { return valid(p) ? bubble_[p - 1] : nullptr; }
    engine::Sprite* pane(int p) const { return valid(p) ? pane_[p - 1] : nullptr; }
    engine::Sprite* board(int k) const { return k >= 1 && k <= kDestinations ? board_[k - 1] : nullptr; }
    engine::Sprite* plate(int k) const { return k >= 1 && k <= kDestinations ? plate_[k - 1] : nullptr; }
    engine::Sprite* tree1(int i) const { return i >= 1 && i <= kTree1 ? tree1_[i - 1] : nullptr; }
    engine::Sprite* tree2(int i) const { return i >= 1 && i <= kTree2 ? tree2_[i - 1] : nullptr; }
    engine::Sprite* sun() const { return sun_; }
    engine::Sprite* cloud(int i) const { return i >= 1 && i <= kClouds ? cloud_[i - 1] : nullptr; }
    engine::Sprite* car(int i) const { return i >= 1 && i <= kCars ? car_[i - 1] : nullptr; }
    engine::Sprite* bigWheel() const { return big_wheel_; }
    const std::vector<engine::Sprite*>& backgroundTiles() const { return tiles_; }
    SettingPanel* settingsPanel() const { return panel_; }
    // The passenger whose stop the bus stands at (1-4), 0 when it stands at none.
    int passengerAtStop() const;

    // ---- for the helping hand ----
    // At passenger p's stop, step p; standing between stops with the pedal free, the drive-on step.
    int waitingStep() const override;
    engine::Node* hintedNode(HintThing thing) const override;
    // The trees and the sun answer taps of their own.
    bool answersTouchAt(engine::Vec2 windowPoint) const override;

private:
    static bool valid(int p) { return p >= 1 && p <= kPassengers; }

    // ---- set-up, in the order the screen is built ----
    void buildBackground();
    void buildTree1();
    void buildSun();
    void buildTree2();
    void buildTower();
    void buildClouds();
    void buildPlanes();
    void buildParachutists();
    void buildBoards();
    void buildBigWheel();
    void buildPlates();
    void buildStandingPassengers();
    void buildBus();
    void buildSeatedPassengers();
    void buildAccelerator();
    void buildCars();
    void assignDestinations();
    void buildSettingPanel();

    // ---- driving ----
    bool press();
    void boost(engine::Vec2 inLayer);
    void release(engine::Vec2 inLayer);
    bool roadLeft() const;
    void startWheels();
    void startBounce();
    void stopEngineSound();
    void stopAllMotion();
    void handleStop(int k);
    void idleLoop(engine::SkeletonNode* figure, Handler self);

    // ---- passengers ----
    bool tapPassenger(engine::Vec2 inBus);
    void drop(int p);
    // The standing figure's next step: clear its tracks, queue one looped animation on track 1
    // and call `next` after `after` seconds.
    void standingStep(int p, const char* animation, Handler next, float after);
    void dropEndBranch();
    void stopCheckEndBranch();

    // ---- scenery ----
    void sway(engine::Sprite* tree, float halfPeriod);
    engine::Sprite* plantTree(const char* picture, engine::Vec2 design, float halfPeriod);
    void tapTree(engine::Vec2 inRoute);
    void tapSun(engine::Vec2 inRoute);

    // ---- state ----
    std::array<int, kPassengers> destination_{};
    std::array<bool, kDestinations> stop_handled{};
    bool waiting_at_stop = false;
    bool drive_input = false;    // finger moves count (boost and slide-off)
    bool pressed_watch = false;  // a press is in progress; any release or slide-off ends it
    bool pressed_pedal = false;  // a press is in progress; releasing on the pedal or boosting needs it
    bool pedal_ready = true;     // false for 1 s after each press
    bool boost_ready = true;     // false for 0.5 s after each boost
    unsigned engine_sound = 0;   // the looping engine effect while driving, 0 when none
    int dropped_count = 0;
    bool end_started = false;
    int drop_destination = 1;  // where the sparkle of the drop under way goes
    bool tree_busy = false;

    // ---- nodes ----
    engine::Layer* route_ = nullptr;
    std::vector<engine::Sprite*> tiles_;
    std::array<engine::Sprite*, kTree1> tree1_{};
    std::array<engine::Sprite*, kTree2> tree2_{};
    engine::Sprite* sun_ = nullptr;
    std::array<engine::Sprite*, kClouds> cloud_{};
    std::array<engine::Sprite*, kDestinations> board_{};
    std::array<engine::Sprite*, kDestinations> plate_{};
    engine::Sprite* big_wheel_ = nullptr;
    std::array<engine::SkeletonNode*, kPassengers> standing_{};
    engine::Sprite* bus_ = nullptr;
    engine::Sprite* front_wheel_ = nullptr;
    engine::Sprite* rear_wheel_ = nullptr;
    std::array<engine::SkeletonNode*, kPassengers> seated_{};
    engine::SkeletonNode* driver_ = nullptr;
    std::array<engine::Sprite*, kPassengers> bubble_{};
    std::array<engine::Sprite*, kPassengers> pane_{};
    engine::Sprite* accelerator_ = nullptr;
    std::array<engine::Sprite*, kCars> car_{};
    SettingPanel* panel_ = nullptr;  // also in `setting` while this scene lives
};
