#pragma once
// Level 8, the zebra crossing. A street with a traffic light and three children waiting on the
// far pavement. A scripted opening (about 22 s) explains the signal while the bus drives past and
// comes back to wait at the stop line; once the light has changed the player sends the children
// across by tapping them, in a fixed order (the second girl, the first girl, the first boy). When
// the boy has crossed, the light changes back, the bus drives off and the level is marked done
// ("Level_4_Complete") on the way back to the map.
//
// Contract: there is no wrong answer. The layer takes no touches until the bus has stopped; a
// child whose turn it is not, or who is still walking, ignores a tap. Each walking child keeps
// rewriting the turn every 2.5 s until it claps, so the turn a child sees is whichever walker
// spoke last. Nodes are never removed while the scene lives (the hand is parked far away), so
// the pointers below stay valid for the scene's lifetime. The helping hand's steps are in
// Phase8_Hints.h.
#include <array>
#include <memory>

#include "Classes/widgets/GameLayer.h"
#include "Classes/widgets/HintTable.h"
#include "engine/core/Geometry.h"

namespace engine {
class Scene;
class SkeletonNode;
class Sprite;
}  // namespace engine

class Phase8 : public LevelLayer, public HintedLevel {
public:
    using Handler = void (Phase8::*)();

    // The three children, in the order they are built (also the order the taps are tested in).
    enum Child { kFirstBoy = 0, kFirstGirl = 1, kSecondGirl = 2, kChildren = 3 };

    // One child: its skeleton, its idle play and everything about its crossing.
    struct ChildInfo {
        const char* skeleton;
        const char* atlas;
        engine::Vec2 at;           // design point where it waits
        const char* firstIdle;     // track 0 when the scene is built
        bool firstIdleLoops;
        const char* idle;          // the idle it returns to on track 1
        const char* blink;         // the idle with an eye blink, played once
        const char* lookRight;     // the look-arounds, played once (random bit set: right)
        const char* lookLeft;
        float blinkEvery, lookEvery;
        Handler eyeBlink, lookAround;
        // ---- the crossing ----
        int tappableAtTurn;
        int turnWhileWalking;      // what its walk-blink callback sets the turn to
        int walkZ;
        engine::Vec2 firstLeg;     // offsets from where it was tapped, design units
        engine::Vec2 secondLeg;
        const char* walk;
        const char* walkBlink;
        const char* clapLast;      // after "clap_loop" and "clap_end_pose" (none when null)
        Handler walkEyeBlink, arrived, clap;
    };
    static const ChildInfo& child(Child c);

    static std::unique_ptr<engine::Scene> scene();
    bool init() override;

    void touchesBegan(const engine::TouchSet& touches) override;
    void touchesMoved(const engine::TouchSet& touches) override;
    void touchesEnded(const engine::TouchSet& touches) override;

    // ---- the opening ----
    void YellowBusRunning();
    void BusStopAnimation();
    void Touch_Enable();

    // ---- idle behaviour ----
    void Character1_EyeBlink();
    void Character2_EyeBlink();
    void Character4_EyeBlink();
    void Random_Character1_MoveLeftRight();
    void Random_Character2_MoveLeftRight();
    void Random_Character3_MoveLeftRight();

    // ---- crossing ----
    void Character4_WalkEyeBlink();
    void Character4_Idel();
    void Character4_Clap();
    void Character2_WalkEyeBlink();
    void Character2_Idel();
    void Character2_Clap();
    void Character1_WalkEyeBlink();
    void Character1_Idel();  // the boy has crossed: the level ends
    void Character1_Clap();

    // ---- the end of the level ----
    void CompletePartical();
    void navigate();
    void Fullad();

    // ---- looking at the level ----
    int currentTurn() const { return turn; }
    engine::Vec2 touchPoint() const { return touch_point; }
    engine::SkeletonNode* childNode(Child c) const { return children_[c]; }
    engine::SkeletonNode* busNode() const { return bus_; }
    engine::Sprite* walkSignal() const { return walkSignal_; }
    engine::Sprite* stopSignal() const { return stopSignal_; }
    engine::Sprite* pointingHand() const { return hand_; }
    SettingPanel* settingsPanel() const { return panel_; }

    // ---- the helping hand (Phase8_Hints.h) ----
    // The crossing waits for the child whose turn it is while that child stands still, from the
    // bus stopping at the line until the boy has crossed.
    int waitingStep() const override;
    engine::Node* hintedNode(HintThing thing) const override;

private:
    void startOpening();
    void scheduleIdle(Child c);
    void eyeBlink(Child c);
    void lookAround(Child c);
    bool trySend(Child c);
    void send(Child c);
    void walkEyeBlink(Child c);
    void standIdle(Child c);
    void clap(Child c);
    void driveOff();

    // ---- state ----
    int turn = 0;  // the child that may go next: 0 second girl, 1 first girl, 2 first boy, 3 none
    engine::Vec2 touch_point;
    bool boy_crossed = false;  // the level is ending

    // ---- nodes (children of this layer) ----
    engine::Sprite* background_ = nullptr;
    engine::Sprite* lightHousing_ = nullptr;
    engine::Sprite* walkSignal_ = nullptr;
    engine::Sprite* stopSignal_ = nullptr;
    engine::Sprite* hand_ = nullptr;
    std::array<engine::SkeletonNode*, kChildren> children_{};
    engine::SkeletonNode* bus_ = nullptr;
    SettingPanel* panel_ = nullptr;
};
