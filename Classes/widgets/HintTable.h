#pragma once
// What a level tells the helping hand (HelpingHand.h): every moment it waits for the child, in a
// table beside its layout table (Classes/levels/<Level>_Hints.h), and two answers about itself.
//
// Adding a level's table:
//   1. In <Level>_Hints.h, name the things the hand can point at (an enum of the level's own,
//      numbered as the level numbers its parts or passengers), then one HintStep a waiting step:
//      its number, the gesture, the thing to touch, where it goes for a drag, the prompt the step
//      already speaks and whether the level ignores a touch that misses the thing.
//   2. Derive the level from HintedLevel as well: waitingStep() says which step waits now (0 while
//      nothing does: a forced wait, the level finished), hintedNode() finds a thing's node.
//      Whatever answers a touch of its own without swallowing it goes in answersTouchAt(): scenery
//      that wiggles, a BeganMenu strip (a plain Menu swallows its touches, so the helper never
//      judges them). A level that turns its layer's touches off while a pop-up of its own waits
//      for a choice (a chooser, a result pop-up) says so in waitsOnItsMenu(); otherwise the
//      helper takes touches off for the level's end and stays quiet.
//   3. At the end of init(), `HelpingHand::attachTo(*this, kHints);` (nothing while the grown-ups'
//      option is off, so the level stays exactly what it was).
//   4. A test with the helper on idles at each step: tests/game/HelperTest.h has idleAtStep(), and
//      level1_helper_test.cpp and level3_helper_test.cpp show the rest (a wrong touch, a forced
//      wait, the back key).
// The contract: waitingStep() only reads the level's state (it is asked every step and after the
// level has handled a touch); every step number it returns has a row; a thing the row names is a
// node of the level's scene while that step waits. The thing's window bounding box is where the
// hand points (its centre) and what a touch must land in to be no wrong one.
#include <span>

#include "engine/core/Geometry.h"

namespace engine {
class Node;
}

// How the child answers a step, and so how the hand shows it.
enum class HintGesture {
    Tap,   // the hand moves onto the thing and taps it
    Drag,  // the hand takes the thing and moves it to its place
    Hold,  // the hand moves onto the thing and presses it for a while (a pedal)
};

// What the level makes of a touch that misses the thing to touch, while the step waits.
enum class WrongTouch {
    Ignored,   // nothing: the helper answers it with a soft sound and the hand at once
    Answered,  // something of the level's own: the helper leaves it to the level
};

// A thing the hand can point at: `kind` is the level's own enum of things (its loose parts, its
// outlines, its passengers), `number` which one, as the level numbers them.
struct HintThing {
    int kind = 0;
    int number = 0;
};

// One moment the level waits for the child.
struct HintStep {
    int step;                 // what waitingStep() returns while this step waits (not 0)
    HintGesture gesture;
    HintThing touch;          // the thing to touch (for a drag, the part to take)
    HintThing place;          // for a drag, where the part goes; unused for a tap or a hold
    const char* instruction;  // the prompt the step already speaks: the reminder says it again;
                              // null for a step that speaks none (the hand alone shows it)
    WrongTouch wrongTouch;
};

using HintTable = std::span<const HintStep>;

// The two answers a level gives the helper.
class HintedLevel {
public:
    virtual ~HintedLevel() = default;
    // The step the level waits for now (a HintStep::step of its table), 0 while it waits for none.
    virtual int waitingStep() const = 0;
    // The node of a thing its table names, null when there is none.
    virtual engine::Node* hintedNode(HintThing thing) const = 0;
    // Whether the level answers a touch at this window point although it misses the step's thing
    // (scenery of its own); such a touch is not a wrong one.
    virtual bool answersTouchAt(engine::Vec2 /*windowPoint*/) const { return false; }
    // Whether the level waits on a pop-up menu of its own (a chooser) while its layer takes no
    // touches: the helper counts then, as it would were the layer taking them.
    virtual bool waitsOnItsMenu() const { return false; }
};
