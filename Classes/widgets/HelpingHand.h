#pragma once
// The helping hand: a grown-up's option (GrownUpOptions.h) for a child who does not know what to
// do next. While the level waits for the child (its hint table, HintTable.h, says for what) and
// nobody touches the screen:
//   - after 8 s the step's instruction is spoken again (a step that speaks none gets the hand
//     alone);
//   - after 16 s a pointing hand moves to the thing to touch (for a drag, from the part to its
//     place; for a hold, onto it, pressing a while), and repeats the gesture: twice in all;
//   - then it rests; 20 s after the gestures it tries once more (the instruction and the hand),
//     and rests until the next touch.
// Any touch, wherever it lands (the settings panel's buttons too), starts the count again: a
// finger coming down sends the hand away and cuts a reminder short, and the count starts again
// as the finger moves and as it lifts. Nothing is said while a prompt plays: a reminder that
// falls due waits for it to end (at the hand's time it gives way to the hand). Nothing happens
// while the level waits for nothing (a forced wait such as the bus driving, a count-down or the
// red light, or after the level has finished), after the back key (the level's touches are off),
// during a scene change, in the background, or once the option is turned off. Where the step
// says the level ignores a wrong touch, a touch that misses the thing to touch, which the level
// left as it was, gets a soft, friendly sound and the hand at once.
//
// The hand is a child of the level's layer, drawn above everything in it; the level attaches it
// at the end of its init() (attachTo), which adds nothing while the option is off, so with the
// option off a level and its trace are exactly what they were. It reads the level only through
// HintedLevel, every step.
//
// Trace events of its own kind, so a comparison with the game as it is can leave them out:
//   {"ev":"hint","op":"remind","step":N,"file":F}             the step's instruction said again
//   {"ev":"hint","op":"hand","step":N,"at":[x,y],"to":[x,y]}  the hand shown ("to": a drag's place)
//   {"ev":"hint","op":"wrong","step":N,"at":[x,y]}            a wrong touch answered
// Points are design points with y from the bottom, as in scripts. Its sounds play aside
// (AudioEngine::playAside), so the game's own effect events and ids stay as they were.
#include <limits>
#include <optional>

#include "Classes/widgets/HandGesture.h"
#include "Classes/widgets/HintTable.h"
#include "engine/core/Layer.h"

namespace engine {
class Sprite;
}

class HelpingHand : public engine::Layer, public engine::TouchTarget {
public:
    static constexpr double kRemindAfter = 8;   // seconds without a touch
    static constexpr double kHandAfter = 16;
    static constexpr double kRetryAfter = 20;   // after the hand's gestures
    static constexpr int kGestures = 2;         // the hand shows its gesture this many times
    static constexpr int kZ = 1 << 20;          // above everything a level draws
    static constexpr const char* kHandPicture = "helping_hand.png";
    static constexpr const char* kSoftSound = "helping_hand_soft.mp3";

    enum class Phase {
        Counting,  // the count runs towards the reminder
        Reminded,  // towards the hand
        Showing,   // the hand's gestures
        Resting,   // towards the second try
        Retrying,  // the second try's gestures
        Done,      // until the next touch
    };

    // Adds the helping hand to `level` (a level layer that is a HintedLevel too) when the
    // grown-ups' option is on; null, adding nothing, when it is off.
    template <class Level>
    static HelpingHand* attachTo(Level& level, HintTable table) {
        return attach(level, level, table);
    }
    static HelpingHand* attach(engine::Layer& layer, const HintedLevel& level, HintTable table);
    // The app goes to the background: the hand of the level on screen goes, its reminder stops,
    // and its count starts again when the app comes back.
    static void stopForBackground();

    ~HelpingHand() override;
    const char* typeName() const override { return "HelpingHand"; }

    void update(float dt) override;
    // Wrong touches: the layers' touches come after the level's own layer has handled them.
    void touchesBegan(const engine::TouchSet& touches) override;
    // A finger moving or lifting: the count starts again (a wrong touch's hand stays).
    void touchesMoved(const engine::TouchSet&) override { recount(); }
    void touchesEnded(const engine::TouchSet&) override { recount(); }
    // Every touch-down, before any menu can swallow it: the count starts again. Claims none.
    engine::TouchTarget* touchTarget() override { return this; }
    int touchPriority() const override { return std::numeric_limits<int>::min(); }
    bool swallowsTouches() const override { return false; }
    bool touchBegan(engine::Touch& touch) override;

    // ---- looking at it ----
    int step() const { return step_; }
    Phase phase() const { return phase_; }
    bool isHandShowing() const { return gesture_.has_value(); }
    engine::Sprite* hand() const { return hand_; }

private:
    HelpingHand(engine::Layer& layer, const HintedLevel& level, HintTable table);
    bool quiet() const;
    const HintStep* row(int step) const;
    void restart();
    void recount();
    bool remind(const HintStep& s);
    void showHand(const HintStep& s);
    void moveHand(double dt);
    void hideHand();
    engine::Vec2 centreOf(HintThing thing) const;

    engine::Layer& layer_;
    const HintedLevel& level_;
    HintTable table_;
    int step_ = 0;
    Phase phase_ = Phase::Counting;
    double idle_ = 0;
    double restFrom_ = 0;
    unsigned reminder_ = 0;  // the reminder sounding, 0 when none
    std::optional<HandGesture> gesture_;
    double gestureTime_ = 0;
    int gesturesLeft_ = 0;
    engine::Sprite* hand_ = nullptr;
};
