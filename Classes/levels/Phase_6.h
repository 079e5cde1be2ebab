#pragma once
// Level 6, the journey. Four passengers (A to D, left to right) sit in the bus and are served in
// four activities that follow each other without a break: the player taps each passenger to
// fasten the seat belt; the conductor walks to the front and, four times, the bag calls the ticket
// machine, its button prints a ticket and the ticket is dragged to the highlighted passenger
// (D, C, B, A); a waitress brings four snacks and each plate goes to the passenger thinking of it;
// a girl brings a gift box whose teddy, giraffe, camera and radio go to A, B, C and D in turn.
// Then the bus arrives, "Level_7_Complete" is written and the map comes back.
//
// Contract: which activity a touch belongs to is told only by the state flags below, tested in
// the order the activities follow each other. Nodes are never removed while the scene lives
// (used ones are hidden and parked far away), so every pointer below stays valid for the scene's
// lifetime; the accessors return null for indices out of range or nodes not built yet.
//
// Files: Phase_6.cpp (set-up, the passengers' reactions, touches), Phase_6_BeltsAndTickets.cpp,
// Phase_6_Snacks.cpp, Phase_6_GiftsAndArrival.cpp; positions, pictures and timings in Phase_6_Layout.h;
// the helping hand's steps in Phase_6_Hints.h.
#include <array>
#include <memory>

#include "Classes/widgets/GameLayer.h"
#include "Classes/widgets/HintTable.h"
#include "engine/core/Geometry.h"

namespace engine {
class Layer;
class Menu;
class MenuItem;
class Node;
class ParticleSystemNode;
class ProgressTimer;
class Scene;
class SkeletonNode;
class Sprite;
}  // namespace engine

class Phase_6 : public LevelLayer, public HintedLevel {
public:
    static constexpr int kPassengers = 4;  // A, B, C, D
    static constexpr int kHands = 6;       // four belt hands, the bag hand, the ticket hand
    using Handler = void (Phase_6::*)();

    // Everything the activities need to know about one passenger (design points).
    struct Passenger {
        const char* skeleton;
        const char* atlas;
        engine::Vec2 at;
        bool mirrored;  // drawn with a negative x scale
        float timeScale;
        const char* startAnimation;  // looped on track 0
        Handler idle;
        float idleEvery;
        engine::Vec2 belt;
        engine::Vec2 handFrom, handTo;  // the belt hand moves between these
        engine::Vec2 beltBurst;
        engine::Vec2 ticketTarget;
        engine::Vec2 thought;
        float blinkTime, blinkPause;  // the thought bubble's blink
        engine::Vec2 snackTarget;
        engine::Vec2 mouth;
        engine::Vec2 giftTarget;
        const char* reaction;
        Handler react;
        Handler eat;
    };
    static const Passenger& passengerData(int k);  // k in 0–3 (clamped)

    static std::unique_ptr<engine::Scene> scene();
    bool init() override;

    void touchesBegan(const engine::TouchSet& touches) override;
    void touchesMoved(const engine::TouchSet& touches) override;
    void touchesEnded(const engine::TouchSet& touches) override;

    // ---- the passengers and the conductor ----
    void ch_1_idle_anim();
    void ch_2_idle_anim();
    void ch_3_idle_anim();
    void ch_4_idle_anim();
    void ch_1_move_anim();
    void ch_2_move_anim();
    void ch_3_move_anim();
    void ch_4_move_anim();
    void ch_1_eating_anim();
    void ch_2_eating_anim();
    void ch_3_eating_anim();
    void ch_4_eating_anim();
    void conductor_common();
    // The star burst: a new one at the screen's centre, kept as the current burst.
    void small_particles();

    // ---- seat belts and tickets ----
    void conductor_idle();
    void tap_on_the_bag();
    void hand_bag_value();
    void menu_action(engine::Node* item);
    void menu_action_helper();
    void click_the_button();
    void paper_out_sound();
    void machine_panel_hide();
    void her_ticket();
    void give_tickect();
    void isticketvisible_value();
    void conductor_hide();
    void snacks_time();

    // ---- snacks ----
    void Eating_layer_method();
    void random_array_check();
    void random_array_set(int i);
    void girl_simple_walk_looking_around();
    void girl_simple_walk_looking_left();
    void girl_simple_walk_looking_right();
    void girl_idle_looking_around_happy();
    void serving_the_food();
    void girl_common();
    void eating_hide();
    void original_plate();
    void eating_parti();
    void eating_sound();
    void eatng_appreciation();
    void iseating_value();
    void enjoy_snack();
    void waitrees_hide();

    // ---- gifts and the arrival ----
    void gift_view_method();
    void gift_girl_simple_walk_looking_around();
    void gift_girl_simple_walk_looking_left();
    void gift_girl_simple_walk_looking_right();
    void gift_girl_idle_looking_around_happy();
    void gift_girl_common();
    void surprise();
    void isgift_value();
    void box_part_visible();
    void tap_open_box();
    void distribute_gifts();
    void toy_put_sound();
    void gift_appreciation();
    void sound_value();
    void they_reached();
    void full_screen_particles();
    void Navigate();

    // ---- looking at the level ----
    int beltsDone() const { return belts_done; }
    bool beltPhase() const { return belt_phase; }
    bool handBag() const { return hand_bag; }
    int ticketsGiven() const { return tickets_given; }
    bool ticketVisible() const { return isticketvisible; }
    bool snackPhase() const { return snack_phase; }
    bool plateHeld() const { return plate_held; }
    int heldPlate() const { return held_plate; }
    int platesEaten() const { return plates_eaten; }
    const std::array<int, kPassengers>& itemOrder() const { return item_order; }
    const std::array<int, kPassengers>& thinkOrder() const { return think_order; }
    bool giftPhase() const { return gift_phase; }
    bool giftHeld() const { return gift_held; }
    int giftTurn() const { return gift_turn; }
    int giftsGiven() const { return gifts_given; }
    bool appreciationPlaying() const { return sound_value_on != 0; }

    engine::SkeletonNode* passenger(int k) const { return at(passenger_, k); }
    engine::SkeletonNode* conductor() const { return conductor_; }
    engine::ProgressTimer* belt(int k) const { return at(belt_, k); }
    engine::Sprite* hand(int i) const { return i >= 1 && i <= kHands ? hand_[i - 1] : nullptr; }  // 1–6
    engine::Sprite* bagTarget() const { return bag_; }
    engine::Layer* ticketMachine() const { return machine_; }
    engine::MenuItem* machineButton() const { return button_; }
    engine::Sprite* machineTicket() const { return machine_ticket_; }
    engine::Sprite* paperStrip(int n) const { return n == 1 ? strip1_ : n == 2 ? strip2_ : nullptr; }
    engine::Sprite* looseTicket() const { return ticket_; }
    engine::Sprite* ticketTarget(int k) const { return at(ticket_target_, k); }  // cycle k: D, C, B, A
    engine::Layer* snackLayer() const { return snack_layer_; }
    engine::SkeletonNode* waitress() const { return waitress_; }
    engine::Sprite* bubble(int k) const { return at(bubble_, k); }
    engine::Sprite* plate(int k) const { return at(plate_, k); }
    engine::Sprite* carriedPlate(int k) const { return at(carried_plate_, k); }
    engine::Sprite* tableTray() const { return table_tray_; }
    engine::Sprite* trayHand() const { return tray_hand_; }
    engine::Sprite* snackTarget(int k) const { return at(snack_target_, k); }
    engine::ParticleSystemNode* crumbs() const { return crumbs_; }
    engine::Layer* giftLayer() const { return gift_layer_; }
    engine::SkeletonNode* giftGirl() const { return gift_girl_; }
    engine::Sprite* gift(int k) const { return at(gift_, k); }  // 0 teddy, 1 giraffe, 2 camera, 3 radio
    engine::Sprite* boxFront() const { return box_front_; }
    engine::Sprite* boxBack() const { return box_back_; }
    engine::Sprite* boxBackPart() const { return box_back_part_; }
    engine::Sprite* boxHand() const { return box_hand_; }
    engine::Sprite* giftTarget(int k) const { return at(gift_target_, k); }
    engine::ParticleSystemNode* currentBurst() const { return burst_; }
    SettingPanel* settingsPanel() const { return panel_; }

    // ---- the helping hand (Phase_6_Hints.h) ----
    int waitingStep() const override;
    engine::Node* hintedNode(HintThing thing) const override;

private:
    template <class T>
    static T* at(const std::array<T*, kPassengers>& a, int k) {
        return k >= 0 && k < kPassengers ? a[size_t(k)] : nullptr;
    }
    engine::Vec2 logTouch(const engine::TouchSet& touches, const char* format);
    void showPanel(bool shown);
    void queueIdle(int k, bool clearFirst, const char* once, const char* loop);
    void react(int k, const char* animation);

    // The touch handlers' shares, one per activity.
    bool buckle(engine::Vec2 t);
    void conductorComesForward();
    bool tapBag(engine::Vec2 t);
    void pickTicket();
    void dragTicket(engine::Vec2 t);
    void deliverTicket(int k);
    void releaseTicket();
    bool pickPlate(engine::Vec2 t);
    void dragPlate(engine::Vec2 t);
    void servePlate(int k);
    void releasePlate();
    bool openBox(engine::Vec2 t);
    bool pickGift(engine::Vec2 t);
    void dragGift(engine::Vec2 t);
    void giveGift(int k);
    void releaseGift();
    void startArrival();

    // The girls' shared walk to the front of the bus.
    void walkIn(engine::SkeletonNode* girl);
    void look(engine::SkeletonNode* girl, const char* animation);
    void idleCycle(engine::SkeletonNode* girl);
    void buildSnacks();
    void buildGifts();

    // ---- state ----
    int belts_done = 0;
    bool belt_phase = true;
    bool hand_bag = false;
    int tickets_given = 0;
    bool isticketvisible = false;
    bool snack_phase = false;
    bool plate_held = true;
    // A plate (gift) is under the finger right now. The clears that follow a serve (a gift)
    // must leave such a one alone: it is the next item, not the one they were meant for.
    bool plate_dragging = false;
    bool gift_dragging = false;
    int held_plate = 0;
    int plates_eaten = 0;
    std::array<int, kPassengers> item_order{};
    std::array<int, kPassengers> think_order{};
    // A served plate stays at its passenger's mouth while it shrinks; it must not be picked again.
    std::array<bool, kPassengers> plate_served{};
    bool gift_phase = false;
    bool gift_held = true;
    int gift_turn = -1;
    int gifts_given = 0;
    int sound_value_on = 0;  // 1 while a gift appreciation is playing (the game's `sound_value`)

    // ---- nodes (children of this layer or of its activity layers) ----
    engine::Sprite* background_ = nullptr;
    std::array<engine::SkeletonNode*, kPassengers> passenger_{};
    engine::SkeletonNode* conductor_ = nullptr;
    std::array<engine::ProgressTimer*, kPassengers> belt_{};
    engine::Sprite* bag_ = nullptr;
    engine::Layer* machine_ = nullptr;
    engine::MenuItem* button_ = nullptr;
    engine::Sprite* strip1_ = nullptr;
    engine::Sprite* strip2_ = nullptr;
    engine::Sprite* machine_ticket_ = nullptr;
    engine::Sprite* ticket_ = nullptr;
    std::array<engine::Sprite*, kPassengers> ticket_target_{};
    std::array<engine::Sprite*, kHands> hand_{};
    engine::ParticleSystemNode* burst_ = nullptr;

    engine::Layer* snack_layer_ = nullptr;
    engine::SkeletonNode* waitress_ = nullptr;
    engine::Layer* carried_tray_layer_ = nullptr;
    engine::Sprite* carried_tray_ = nullptr;
    std::array<engine::Sprite*, kPassengers> carried_plate_{};
    std::array<engine::Sprite*, kPassengers> bubble_{};
    engine::Sprite* tray_hand_ = nullptr;
    std::array<engine::Sprite*, kPassengers> snack_target_{};
    engine::Sprite* table_tray_ = nullptr;
    std::array<engine::Sprite*, kPassengers> plate_{};
    engine::ParticleSystemNode* crumbs_ = nullptr;

    engine::Layer* gift_layer_ = nullptr;
    engine::SkeletonNode* gift_girl_ = nullptr;
    engine::Sprite* box_back_part_ = nullptr;
    std::array<engine::Sprite*, kPassengers> gift_{};
    engine::Sprite* box_back_ = nullptr;
    engine::Sprite* box_front_ = nullptr;
    engine::Sprite* box_hand_ = nullptr;
    std::array<engine::Sprite*, kPassengers> gift_target_{};

    SettingPanel* panel_ = nullptr;
};
