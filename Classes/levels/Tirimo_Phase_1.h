#pragma once
// Level 1, the bus assembly. Sixteen loose parts come on one at a time from the left; the player
// drags each onto its dark outline on the grey bus, and it snaps in as soon as it touches its
// place, before the finger lifts. The sixteenth part drives the finished bus off and the level is
// marked done ("Level_3_Complete") on the way back to the map.
//
// Contract: only loose part part_step + 1 reacts to touches; every other part is inert. Nodes are
// never removed while the scene lives (fitted parts are hidden and parked above the screen), so
// the pointers below stay valid for the scene's lifetime. Places and parts are numbered from 1,
// as the game's script numbers them; the accessors return null for numbers outside 1–16.
// The helping hand's steps are in Tirimo_Phase_1_Hints.h: part n waits as step n.
#include <array>
#include <memory>
#include <string>

#include "Classes/widgets/GameLayer.h"
#include "Classes/widgets/HintTable.h"
#include "engine/core/Geometry.h"

namespace engine {
class ParticleSystemNode;
class Scene;
class SkeletonNode;
class Sprite;
}  // namespace engine

class Tirimo_Phase_1 : public LevelLayer, public HintedLevel {
public:
    static constexpr int kPlaces = 16;
    static constexpr int kParts = 16;
    using Handler = void (Tirimo_Phase_1::*)();

    // One place of the outline bus: its outline and the fitted part hidden on top of it.
    struct Place {
        const char* outline;
        const char* fitted;
        engine::Vec2 at;  // design point
        int zOutline, zFitted;
        engine::Vec2 burstAt;  // design point of its star burst
        int sharedSlot;        // index into slot_free for the wheel and window places, else -1
    };
    // One loose part, in the order the parts must be fitted.
    struct Part {
        const char* picture;
        engine::Vec2 start;  // design point, off-screen on the left
        int z;
        bool stretched;  // scaled (POSX, POSY) until its first pulse, not the uniform base scale
        Handler slideIn;
        engine::Vec2 target;  // where it slides in to
        float pulse;          // peak of the waiting pulse, times the base scale
        engine::Size snap;    // the target box at the place's centre, in window units
        std::array<int, 4> tries;  // places it may fit, in the order tested; 0 ends the list
        const char* prompt;        // spoken at the pick
        Handler rearm;             // lets the prompt play again, 2 s after it played
    };
    static const Place& place(int p);  // p in 1–16 (clamped)
    static const Part& part(int n);    // n in 1–16 (clamped)

    static std::unique_ptr<engine::Scene> scene();
    ~Tirimo_Phase_1() override;
    bool init() override;

    void touchesBegan(const engine::TouchSet& touches) override;
    void touchesMoved(const engine::TouchSet& touches) override;
    void touchesEnded(const engine::TouchSet& touches) override;

    // ---- slide-in handlers, one per loose part ----
    void main_body_call();
    void front_tayer_part();
    void back_tayer_part();
    void dor_move_call();
    void wheel1_move();
    void wheel2_move();
    void mud_gaurd();
    void front_light_move_call();
    void back_light_move_call();
    void roof_move_call();
    void window_move1_call();
    void window_move2_call();
    void window_move3_call();
    void window_move4_call();
    void head_move_call();
    void mirror_move_call();

    // ---- re-arm handlers: the part's prompt may play again at its next pick ----
    void attach_body_set();
    void attach_front_tayer_call();
    void attach_back_tayer_call();
    void attach_dor_call();
    void attach_wheel1_call();
    void attach_wheel2_call();
    void attach_mud_gard_call();
    void attach_front_light_call();
    void attach_back_light_call();
    void attach_roof_call();
    void attach_window1_call();
    void attach_window2_call();
    void attach_window3_call();
    void attach_window4_call();
    void attach_head_light_call();
    void attach_mirror_call();

    // ---- the completion sequence, after the mirror is fitted ----
    void hide_bus_call();
    void bus_run_animation();
    void bus_rady_sound();
    void eye_blink_animation();
    void hand_shack_animation();
    void Fullad();
    void Navigate();

    // ---- looking at the level ----
    int partStep() const { return part_step; }
    int dragPart() const { return drag_part; }
    engine::Sprite* loosePart(int n) const;
    engine::Sprite* outlineOf(int p) const;
    engine::Sprite* fittedPartOf(int p) const;
    engine::ParticleSystemNode* burstOf(int p) const;
    engine::SkeletonNode* animatedBus() const { return bus_; }
    SettingPanel* settingsPanel() const { return panel_; }
    // The outline part n goes to now: the first of its places still free, null when none is.
    engine::Sprite* placeFor(int n) const;

    // ---- for the helping hand ----
    // Part n waits (step n) from when it starts to come on until the child picks it up.
    int waitingStep() const override;
    engine::Node* hintedNode(HintThing thing) const override;

private:
    void slideIn(int n);
    void rearm(int n) { prompt_ready[n - 1] = true; }
    void pick(int n);
    void dragTo(int n, engine::Vec2 touch);
    bool fitsInto(int n, int p) const;
    void fit(int n, int p);
    void release(int n);
    void startCompletion();
    void showPanel(bool shown);
    engine::Vec2 logTouch(const engine::TouchSet& touches);

    // ---- state ----
    int part_step = 0;   // parts fitted so far
    int drag_part = 0;   // the part the last eligible touch-down picked; 0 after a release
    std::array<bool, kParts> prompt_ready{};
    std::array<bool, kPlaces> snap_sound_ready{};
    std::array<bool, 6> slot_free{};  // P5, P6, P11, P12, P13, P14

    // ---- nodes (children of this layer) ----
    engine::Sprite* background_ = nullptr;
    std::array<engine::Sprite*, kPlaces> outline_{};
    std::array<engine::Sprite*, kPlaces> fitted_{};
    std::array<engine::Sprite*, kParts> loose_{};
    std::array<engine::ParticleSystemNode*, kPlaces> burst_{};
    SettingPanel* panel_ = nullptr;  // also in Setting1 while this scene lives
    engine::SkeletonNode* bus_ = nullptr;
};
