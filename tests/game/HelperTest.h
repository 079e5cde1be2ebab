#pragma once
// What the helping hand's tests share: the helper a level attached, its hint events in the
// level's trace, the sounds it plays aside (they leave no effect event, so they are read from the
// recording backend), and the idle test every waiting step of a level gets:
//   at 8 s without a touch the step's instruction is spoken again, at 16 s the hand shows the
//   step's thing (and for a drag, its place), and a touch sends the hand away and cuts the
//   reminder short.
// A fixture launches with `game.grownUps.helper = true` before opening its level.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Classes/shell/DesignSpace.h"
#include "Classes/widgets/HelpingHand.h"
#include "GameHarness.h"
#include "LevelTest.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingBackend.h"
#include "engine/graphics/Sprite.h"

namespace helper_test {

// The times a stuck child waits, as the grown-ups were promised them.
constexpr double kReminderAt = 8, kHandAt = 16;

// The helper the level attached, null when it has none.
inline HelpingHand* helperOf(engine::Node* level) {
    for (engine::Node* child : level->getChildren())
        if (auto* h = dynamic_cast<HelpingHand*>(child)) return h;
    return nullptr;
}

// Whether the helper's sound is sounding now: played aside, with an id of the asides' own.
inline bool soundingAside(engine::Runtime& rt, const std::string& file) {
    auto& rec = dynamic_cast<engine::RecordingBackend&>(rt.audio().backend());
    for (const auto& [id, e] : rec.liveEffects())
        if (e.file == file && id >= engine::AudioEngine::kFirstAsideId) return true;
    return false;
}

// The hint events from `mark` on, of one op ("remind", "hand", "wrong") or all.
inline std::vector<nlohmann::json> hints(const engine::Driver& d, size_t mark, const std::string& op = "") {
    std::vector<nlohmann::json> out;
    for (auto& e : TraceSince(d, mark).events("hint"))
        if (op.empty() || e["op"] == op) out.push_back(e);
    return out;
}

// A design point of the trace's, as a Vec2.
inline engine::Vec2 pointOf(const nlohmann::json& xy) { return {xy[0].get<float>(), xy[1].get<float>()}; }

// Steps until the helper counts for `step` (its count starts then); false after `limit` seconds.
inline bool waitForStep(engine::Driver& d, const HelpingHand& h, int step, double limit = 10) {
    for (double t = 0; t < limit; t += engine::Director::kStep) {
        if (h.step() == step) return true;
        d.steps(1);
    }
    return h.step() == step;
}

// The idle test of one waiting step, from the moment the helper starts counting for it: nothing
// before 8 s, the reminder with the step's instruction then (none for a step without one), the
// hand at 16 s at `thing` (and for a drag going to `place`), both design points within `slack`,
// and the picture's fingertip there a moment later. Leaves the hand showing, 1 to 2 s into its first gesture.
// `thing` and `place` are read when the hand shows, for a thing that moves into place meanwhile.
inline void idleAtStep(engine::Driver& d, engine::Runtime& rt, const HelpingHand& h, const HintStep& s,
                       const std::function<engine::Vec2()>& thingNow, const std::function<engine::Vec2()>& placeNow,
                       float slack = 2) {
    SCOPED_TRACE("step " + std::to_string(s.step));
    ASSERT_TRUE(waitForStep(d, h, s.step)) << "the helper never counted for this step";
    const size_t mark = d.events().size();
    const double from = d.now();
    d.wait(kReminderAt - 0.1);
    EXPECT_TRUE(hints(d, mark).empty()) << "a hint before 8 s";
    d.wait(0.2);
    auto reminders = hints(d, mark, "remind");
    if (s.instruction) {
        ASSERT_EQ(reminders.size(), 1u);
        EXPECT_EQ(reminders[0]["file"], s.instruction);
        EXPECT_EQ(reminders[0]["step"], s.step);
        EXPECT_NEAR(reminders[0]["t"].get<double>() - from, kReminderAt, 0.05);
        EXPECT_TRUE(soundingAside(rt, s.instruction)) << "the reminder is not heard";
    } else {
        EXPECT_TRUE(reminders.empty()) << "a reminder for a step that speaks nothing of its own";
    }

    d.wait(kHandAt - kReminderAt - 0.2);
    EXPECT_TRUE(hints(d, mark, "hand").empty()) << "the hand before 16 s";
    EXPECT_FALSE(h.isHandShowing());
    d.wait(0.2);
    auto hands = hints(d, mark, "hand");
    ASSERT_EQ(hands.size(), 1u);
    const engine::Vec2 thing = thingNow(), place = placeNow ? placeNow() : engine::Vec2{};
    EXPECT_NEAR(hands[0]["t"].get<double>() - from, kHandAt, 0.05);
    EXPECT_NEAR(pointOf(hands[0]["at"]).x, thing.x, slack);
    EXPECT_NEAR(pointOf(hands[0]["at"]).y, thing.y, slack);
    if (s.gesture == HintGesture::Drag) {
        ASSERT_TRUE(hands[0].contains("to"));
        EXPECT_NEAR(pointOf(hands[0]["to"]).x, place.x, slack);
        EXPECT_NEAR(pointOf(hands[0]["to"]).y, place.y, slack);
    } else {
        EXPECT_FALSE(hands[0].contains("to"));
    }
    EXPECT_TRUE(h.isHandShowing());
    EXPECT_TRUE(h.hand()->isVisibleInTree());

    // The picture itself: its fingertip presses the thing (a tap, a hold), or has carried the
    // part to its place (a drag) a little later.
    const bool drag = s.gesture == HintGesture::Drag;
    d.wait(drag ? 1.8 : 1.1);
    ASSERT_TRUE(h.isHandShowing());
    const engine::Vec2 tip = d.windowToCanvas(h.hand()->getParent()->convertToWorldSpace(h.hand()->getPosition()));
    const engine::Vec2 goal = drag ? place : thing;
    EXPECT_NEAR(tip.x, goal.x, slack + 1);
    EXPECT_NEAR(tip.y, goal.y, slack + 1);
    EXPECT_EQ(h.hand()->getOpacity(), 255);
}

// The idle test with the thing (and the place) where they stand from the start.
inline void idleAtStep(engine::Driver& d, engine::Runtime& rt, const HelpingHand& h, const HintStep& s,
                       engine::Vec2 thing, engine::Vec2 place = {}, float slack = 2) {
    idleAtStep(d, rt, h, s, [thing] { return thing; }, [place] { return place; }, slack);
}

// The back key half a second before the reminder would fall due (during the fade to the map):
// no hint follows, over a long while. The caller checks which screen runs then.
inline void expectNoHintAfterTheBackKey(engine::Driver& d) {
    d.wait(7.5);
    const size_t mark = d.events().size();
    d.back();
    d.wait(30);
    EXPECT_TRUE(hints(d, mark).empty());
}

// A level opened straight after launch with the helping hand on, and the helper it attached.
template <class Level>
class HelperLevelTest : public LevelTest<Level> {
protected:
    HelpingHand* helper = nullptr;

    void SetUp() override {
        this->game.grownUps.helper = true;
        this->start();
        if (this->HasFatalFailure()) return;
        helper = helperOf(this->level);
        ASSERT_NE(helper, nullptr);
    }
};

// The row of a level's table for `step`; a test failure (and the first row) when it has none.
inline const HintStep& rowOf(HintTable table, int step) {
    for (const HintStep& s : table)
        if (s.step == step) return s;
    ADD_FAILURE() << "no step " << step;
    return table.front();
}

// With the option off a level attaches no helper, and a long idle, a touch at `miss` (a point
// that hits nothing the level answers) and a while after leave no hint in the trace.
template <class Level>
void expectNoHelperWhenOff(const std::string& name, engine::Vec2 miss, double idle = 60, double after = 20) {
    GameHarness game(name);
    size_t first = 0;
    Level* level = game.open<Level>({1280, 800}, &first);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(helperOf(level), nullptr);
    game.driver().wait(idle);
    game.driver().tap(miss.x, miss.y);
    game.driver().wait(after);
    EXPECT_TRUE(game.trace(first).events("hint").empty());
}

}  // namespace helper_test
