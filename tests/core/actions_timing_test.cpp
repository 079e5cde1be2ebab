// Exact time through sequences, spawns, repeats and speed: when call-backs fire, how left-over
// time is carried, when composites are done, and what a call-back may safely do to its target.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/core/actions_support.h"

using namespace engine;
using actions_test::ActionsTest;

namespace {

using Call = std::function<void()>;
using Builder = std::function<std::unique_ptr<Action>(Call)>;

// One row of the firing table. The action is built inside the test, since the call-back has to
// capture that test's own list of firings.
struct FiringCase {
    const char* name;
    Builder build;
    uint64_t step;  // counted from the step the action was started in (step 0)
};

class FiringStep : public ActionsTest, public ::testing::WithParamInterface<FiringCase> {};

TEST_P(FiringStep, CallBackFiresOnceInExactlyItsStep) {
    const FiringCase& c = GetParam();
    Node* node = addNode();
    std::vector<uint64_t> fired;
    // Worked out before start(), because start() takes one step itself and a call-back at the
    // front of an action fires during that step. Such a firing is then recorded as 0.
    const uint64_t step0 = director.getStepCount() + 1;
    start(node, c.build([&] { fired.push_back(director.getStepCount() - step0); }));
    // Running 120 steps past the expected one shows up a call that comes late or fires a second
    // time.
    stepTo(step0 + c.step + 120);
    // Must be an ASSERT, as the next line reads the first element and an empty list has none.
    ASSERT_EQ(fired.size(), 1u) << c.name;
    EXPECT_EQ(fired[0], c.step) << c.name;
}

std::unique_ptr<CallFunc> callOf(Call c) { return CallFunc::create(std::move(c)); }

// The expected step is the call's time in seconds × 60, rounded up to a whole step. A delay of
// 0.71 s is 42.6 steps, so its call fires in step 43. Times that fall on a whole step, such as 60,
// must not slip to the next one through rounding.
const FiringCase kFiringCases[] = {
    {"delay 1 s then call", [](Call c) { return Sequence::create(DelayTime::create(1), callOf(c)); }, 60},
    {"call first", [](Call c) { return Sequence::create(callOf(c), DelayTime::create(1)); }, 0},
    {"lone call", [](Call c) { return callOf(c); }, 0},
    {"0.5 + 0.25 + 0.25 then call",
     [](Call c) {
         return Sequence::create(DelayTime::create(0.5), DelayTime::create(0.25), DelayTime::create(0.25), callOf(c));
     },
     60},
    {"nested sequences",
     [](Call c) {
         // Nesting must not cost a step at either level: 0.5 and 0.25 inside plus 0.25 outside
         // still make 1 s. The innermost sequence has a single child, which is allowed.
         return Sequence::create(Sequence::create(DelayTime::create(0.5), Sequence::create(DelayTime::create(0.25))),
                                 DelayTime::create(0.25), callOf(c));
     },
     60},
    {"call inside a nested sequence",
     [](Call c) {
         // The call comes at 0.75 s, step 45, while its own sequence still has a second to run, so
         // it must not wait for its parent to finish.
         return Sequence::create(DelayTime::create(0.5),
                                 Sequence::create(DelayTime::create(0.25), callOf(c), DelayTime::create(1)));
     },
     45},
    {"zero-length steps before the call",
     [](Call c) { return Sequence::create(DelayTime::create(1), Place::create({5, 5}), Show::create(), callOf(c)); }, 60},
    {"spawn lasts as long as its longest action",
     [](Call c) { return Sequence::create(Spawn::create(DelayTime::create(0.5), DelayTime::create(1)), callOf(c)); }, 60},
    {"call inside a spawn", [](Call c) { return Spawn::create(DelayTime::create(1), callOf(c)); }, 0},
    {"repeat of quarter seconds",
     [](Call c) { return Sequence::create(Repeat::create(DelayTime::create(0.25), 4), callOf(c)); }, 60},
    {"repeat of sequences of tenths",
     [](Call c) {
         // A tenth has no exact binary form and ten of them are added here, so this checks that
         // the small errors don't move the call off step 60.
         return Sequence::create(Repeat::create(Sequence::create(DelayTime::create(0.1), DelayTime::create(0.1)), 5),
                                 callOf(c));
     },
     60},
    {"delay not on a step boundary fires in the first step past it",
     [](Call c) { return Sequence::create(DelayTime::create(0.71), callOf(c)); }, 43},
    {"uneven delays add up exactly",
     [](Call c) {
         // 3 × 0.71 s is 2.13 s, or 127.8 steps, so the call is due in step 128. If each delay
         // were rounded up to whole steps by itself, it would come at 3 × 43 = 129.
         return Sequence::create(DelayTime::create(0.71), DelayTime::create(0.71), DelayTime::create(0.71), callOf(c));
     },
     128},
    {"uneven loops add up exactly",
     [](Call c) { return Sequence::create(Repeat::create(DelayTime::create(0.71), 3), callOf(c)); }, 128},
    {"long timeline", [](Call c) { return Sequence::create(DelayTime::create(59.5), callOf(c)); }, 3570},
    {"long repeat of uneven sequences",
     [](Call c) {
         // One loop is 21 + 24 = 45 steps, and 40 loops make 1800. An error of even a tiny part of
         // a step per loop could push the call over that boundary.
         return Sequence::create(Repeat::create(Sequence::create(DelayTime::create(0.35), DelayTime::create(0.4)), 40),
                                 callOf(c));
     },
     1800},
    {"speed doubles the pace",
     [](Call c) { return Speed::create(Sequence::create(DelayTime::create(2), callOf(c)), 2); }, 60},
    {"eased sequence fires at the eased time",
     [](Call c) {
         // Ease-in rate 2: the call at 0.36 of the way comes when t² reaches 0.36, at t = 0.6.
         return EaseIn::create(Sequence::create(DelayTime::create(0.36), callOf(c), DelayTime::create(0.64)), 2);
     },
     36},
};

INSTANTIATE_TEST_SUITE_P(Actions, FiringStep, ::testing::ValuesIn(kFiringCases), actions_test::CaseName());

// ---- left-over time ----

TEST_F(ActionsTest, MoveEndingMidStepHandsTheRestOfTheStepToTheNextMove) {
    Node* node = addNode();
    // 0.025 s ends halfway through step 2; the second move then has 1/120 s of that step.
    start(node, Sequence::create(MoveTo::create(0.025, {100, 0}), MoveTo::create(0.1, {200, 0})));
    steps(1);
    // One step is 1/60 s of a 0.025 s move, two thirds of the way, so x is about 66.7.
    EXPECT_NEAR(node->getPositionX(), 100 * (1.0 / 60) / 0.025, 1e-3);
    steps(1);
    // 2/60 s less 0.025 s leaves 1/120 s for the second move, a twelfth of its 0.1 s, so x is
    // about 108.3. Had the second move waited for the next step, x would still be 100.
    EXPECT_NEAR(node->getPositionX(), 100 + 100 * (2.0 / 60 - 0.025) / 0.1, 1e-3);
    steps(5);  // step 7: 7/60 s in
    EXPECT_NEAR(node->getPositionX(), 100 + 100 * (7.0 / 60 - 0.025) / 0.1, 1e-3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    // Both moves last 0.125 s together, which is 7.5 steps. The last step overshoots the end, so
    // the final position is compared without a tolerance.
    steps(1);  // step 8 passes 0.125 s: done, exactly at the end point
    EXPECT_EQ(node->getPositionX(), 200.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RepeatLoopGivesItsUnusedTimeToTheNextLoop) {
    Node* node = addNode();
    start(node, Repeat::create(MoveBy::create(0.025, {10, 0}), 4));
    steps(2);  // 2/60 s: loop 0 done, loop 1 is 1/120 s in
    // The second loop has a third of its 0.025 s behind it, so x is about 13.3.
    EXPECT_NEAR(node->getPositionX(), 10 + 10 * (2.0 / 60 - 0.025) / 0.025, 1e-3);
    steps(4);  // 6/60 s = 4 × 0.025 s exactly
    // The four loops end exactly on step 6, and the repeat must be done in that step rather than
    // one later.
    EXPECT_NEAR(node->getPositionX(), 40, 1e-4);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RepeatThreeTimesRunsThreeLoopsAndEndsAtThreeDurations) {
    Node* node = addNode();
    int calls = 0;
    start(node, Repeat::create(Sequence::create(MoveBy::create(0.5, {10, 0}), CallFunc::create([&] { ++calls; })), 3));
    // The loops end at steps 30, 60 and 90, so after 89 steps two calls have been made and the
    // third is one step away.
    steps(89);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    steps(1);
    EXPECT_EQ(calls, 3);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-4);  // each loop moved on from where the last ended
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // Another second with no further call shows that no fourth loop begins.
    steps(60);
    EXPECT_EQ(calls, 3);
}

TEST_F(ActionsTest, RepeatOfZeroTimesDoesNothingAndEndsAtOnce) {
    Node* node = addNode();
    int calls = 0;
    // The count of zero has to be checked before the child is first run, since the call would fire
    // in the very step that starts it.
    start(node, Repeat::create(CallFunc::create([&] { ++calls; }), 0));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RepeatOfZeroLengthActionRunsAllLoopsInOneStep) {
    Node* node = addNode();
    int calls = 0;
    // A loop without length uses up no time, so the repeat can't wait for time to pass between
    // loops. The three of them run in step 30, when the delay ends.
    start(node, Sequence::create(DelayTime::create(0.5), Repeat::create(CallFunc::create([&] { ++calls; }), 3)));
    steps(29);
    EXPECT_EQ(calls, 0);
    steps(1);
    EXPECT_EQ(calls, 3);
}

struct PhaseCase {
    const char* name;
    double there, back;  // the two moves of one loop, in seconds
};

class RepeatForeverPhase : public ActionsTest, public ::testing::WithParamInterface<PhaseCase> {};

// Errors too small to see in one loop add up over a thousand, so this compares the step of each
// firing with one worked out directly from the loop number.
TEST_P(RepeatForeverPhase, StaysInPhaseOverAThousandLoops) {
    const PhaseCase& c = GetParam();
    const double loop = c.there + c.back;
    Node* node = addNode();
    std::vector<uint64_t> marks;
    // Fixed before start() for the same reason as in the firing test: the marks count from the
    // step that starts the action.
    const uint64_t step0 = director.getStepCount() + 1;
    start(node, RepeatForever::create(Sequence::create(
                    MoveTo::create(c.there, {100, 0}),
                    CallFunc::create([&] { marks.push_back(director.getStepCount() - step0); }),
                    MoveTo::create(c.back, {0, 0}))));
    // The first step at or past each loop's halfway mark.
    auto markStep = [&](size_t k) { return uint64_t(std::ceil((c.there + loop * double(k)) * 60 - 1e-6)); };
    // Loops are numbered from 0, so loop 1000 begins after a thousand complete ones. The 1e-6
    // taken off before rounding up, above and below, keeps a product just over a whole number from
    // counting as one step more.
    const double lastStart = loop * 1000;
    // Stopping halfway along the first move of loop 1000 comes before that loop's own call, so
    // exactly the marks of loops 0 to 999 exist. With 0.35 and 0.405 s the loop is 0.755 s, and
    // the stop is at 755.175 s, 45310.5 steps, so step 45311.
    stepTo(step0 + uint64_t(std::ceil((lastStart + c.there / 2) * 60 - 1e-6)));
    ASSERT_EQ(marks.size(), 1000u);
    for (size_t k = 0; k < marks.size(); ++k) ASSERT_EQ(marks[k], markStep(k)) << "loop " << k;
    // Halfway along the first move of loop 1000 (give or take the part of a step).
    const double into = double(director.getStepCount() - step0) / 60 - lastStart;
    // The expected position uses the time really reached, as the stop is rounded up to a step. In
    // the uneven case that is 0.1833 s into a 0.35 s move, so x is about 52.4.
    EXPECT_NEAR(node->getPositionX(), 100 * into / c.there, 0.05);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Actions, RepeatForeverPhase,
                         ::testing::Values(PhaseCase{"loops on step boundaries", 0.5, 0.5},
                                           PhaseCase{"loops of 45.3 steps", 0.35, 0.405}),
                         actions_test::CaseName());

TEST_F(ActionsTest, RepeatForeverOfZeroLengthActionRunsOncePerStep) {
    Node* node = addNode();
    int a = 0, b = 0;
    // Nothing in the loop takes time, so an endless repeat that carried on until the step was used
    // up would hang. It runs one loop per step: one in start() and ten more below.
    start(node, RepeatForever::create(Sequence::create(CallFunc::create([&] { ++a; }), CallFunc::create([&] { ++b; }))));
    EXPECT_EQ(a, 1);
    steps(10);
    EXPECT_EQ(a, 11);
    EXPECT_EQ(b, 11);
}

TEST_F(ActionsTest, SpawnRunsTogetherAndMovesStack) {
    Node* node = addNode();
    // The two moves write to the same position, so each must add its own part and leave the
    // other's alone. Halfway, x has 50 of its 100 while y and the angle are complete.
    start(node, Spawn::create(MoveBy::create(1, {100, 0}), MoveBy::create(0.5, {0, 40}), RotateBy::create(0.5, 90)));
    steps(30);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 40, 1e-3);
    EXPECT_FLOAT_EQ(node->getRotation(), 90);
    // The spawn lasts as long as its one-second move, though its two shorter children are done.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    steps(30);
    EXPECT_NEAR(node->getPositionX(), 100, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 40, 1e-3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, SequenceStepsStartWhenTheirTurnComes) {
    // The second move starts from where the first left the node, not from where it was at first.
    Node* node = addNode({10, 10});
    start(node, Sequence::create(MoveBy::create(0.5, {90, 0}), DelayTime::create(0.25), MoveTo::create(0.5, {100, 100})));
    // The first move takes the node to {100, 10} at step 30 and the delay lasts until step 45. The
    // 15 steps after that are half of the last move, so y is midway between 10 and 100, at 55.
    steps(45 + 15);
    EXPECT_NEAR(node->getPositionX(), 100, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 55, 1e-3);
}

TEST_F(ActionsTest, ReversedSequenceRunsReversedStepsInOppositeOrder) {
    Node* node = addNode();
    // Reversed, this moves by {0, -50}, then shows the node, then moves by {-100, 0}. The
    // intermediate position checked at step 30 tells the order apart; the end point alone would
    // not.
    auto forward = Sequence::create(MoveBy::create(0.5, {100, 0}), Hide::create(), MoveBy::create(0.5, {0, 50}));
    start(node, forward->reverse());
    EXPECT_TRUE(node->isVisible());
    steps(30);
    EXPECT_NEAR(node->getPositionX(), 0, 1e-3);
    EXPECT_NEAR(node->getPositionY(), -50, 1e-3);
    EXPECT_TRUE(node->isVisible());  // the hide became a show
    steps(30);
    EXPECT_NEAR(node->getPositionX(), -100, 1e-3);
    EXPECT_NEAR(node->getPositionY(), -50, 1e-3);
}

TEST_F(ActionsTest, SpeedEndsWhenItsActionEnds) {
    Node* node = addNode();
    // At double speed the one-second move takes 30 steps, so 15 steps are its halfway point.
    start(node, Speed::create(MoveBy::create(1, {60, 0}), 2));
    steps(15);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    steps(15);
    EXPECT_NEAR(node->getPositionX(), 60, 1e-3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// ---- call-backs that act on their own target ----

struct Wrapper {
    const char* name;
    // Takes ownership of the action under test and returns it inside another one. The result is a
    // plain Action, so that endless repeats and speeds fit the same type.
    std::function<std::unique_ptr<Action>(std::unique_ptr<FiniteTimeAction>)> wrap;
};

class StopFromCallBack : public ActionsTest, public ::testing::WithParamInterface<Wrapper> {};

TEST_P(StopFromCallBack, NothingElseOfTheActionRuns) {
    const Wrapper& w = GetParam();
    Node* node = addNode();
    Node* other = addNode();
    bool after = false;
    int othersMoves = 0;
    // A bystander that calls once in 6 steps, so 20 times in the 120 steps below. It shows that
    // stopping one node's actions leaves the manager's other entries running.
    other->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.1), CallFunc::create([&] { ++othersMoves; }))));
    // The call-back stops the very action that is calling it, from inside that action's update.
    // The call and the move after it are what must not run once it returns.
    auto inner = Sequence::create(DelayTime::create(0.5), CallFunc::create([&] { node->stopAllActions(); }),
                                  CallFunc::create([&] { after = true; }), MoveBy::create(0.5, {100, 0}));
    start(node, w.wrap(std::move(inner)));
    // A second, separate action on the same node, due at 0.75 s. The stop at 0.5 s has to remove
    // it as well, and it shares the `after` flag with the first.
    node->runAction(Sequence::create(DelayTime::create(0.75), CallFunc::create([&] { after = true; })));
    steps(120);
    EXPECT_FALSE(after) << w.name;
    // Compared exactly: the move must not have begun, so not even a rounding error is allowed.
    EXPECT_EQ(node->getPositionX(), 0.0f) << w.name;
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << w.name;
    EXPECT_EQ(other->getNumberOfRunningActions(), 1u) << w.name;  // other nodes are not touched
    EXPECT_EQ(othersMoves, 20) << w.name;
}

const Wrapper kWrappers[] = {
    {"plain", [](std::unique_ptr<FiniteTimeAction> a) -> std::unique_ptr<Action> { return a; }},
    {"in a sequence",
     [](std::unique_ptr<FiniteTimeAction> a) -> std::unique_ptr<Action> {
         // The zero-length delay puts the tested action second, so the stop comes from a child
         // that is not the first. The delay behind it would still have time to run.
         return Sequence::create(DelayTime::create(0), std::move(a), DelayTime::create(1));
     }},
    {"in a spawn",
     [](std::unique_ptr<FiniteTimeAction> a) -> std::unique_ptr<Action> {
         // The sibling lasts longer than the tested action, so the spawn is in the middle of its
         // run when it is stopped.
         return Spawn::create(std::move(a), DelayTime::create(2));
     }},
    {"in a repeat",
     [](std::unique_ptr<FiniteTimeAction> a) -> std::unique_ptr<Action> { return Repeat::create(std::move(a), 3); }},
    {"in a repeat for ever",
     [](std::unique_ptr<FiniteTimeAction> a) -> std::unique_ptr<Action> { return RepeatForever::create(std::move(a)); }},
    {"in a speed",
     [](std::unique_ptr<FiniteTimeAction> a) -> std::unique_ptr<Action> { return Speed::create(std::move(a), 1); }},
    {"in an ease",
     [](std::unique_ptr<FiniteTimeAction> a) -> std::unique_ptr<Action> {
         // The ease needs an ActionInterval but the wrapper gets the base type. The cast is
         // unchecked and relies on the test passing in a Sequence; release() hands the ownership
         // over, so there is one owner throughout.
         return EaseSineInOut::create(std::unique_ptr<ActionInterval>(static_cast<ActionInterval*>(a.release())));
     }},
};

INSTANTIATE_TEST_SUITE_P(Actions, StopFromCallBack, ::testing::ValuesIn(kWrappers), actions_test::CaseName());

TEST_F(ActionsTest, CallBackMayStopEverythingAndStartANewAction) {
    Node* node = addNode();
    bool after = false;
    start(node, Sequence::create(DelayTime::create(0.5), CallFunc::create([&] {
                                     // The order matters: stopping second would take the new move
                                     // away too. The stop must also not reach forward to an action
                                     // added after it, even though both happen within one update
                                     // of the old sequence.
                                     node->stopAllActions();
                                     node->runAction(MoveBy::create(0.5, {100, 0}));
                                 }),
                                 CallFunc::create([&] { after = true; })));
    steps(30);
    EXPECT_FALSE(after);
    // The one action left is the new move, as the old sequence has gone.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(node->getPositionX(), 0.0f);  // the new move had its zero-length first step
    steps(30);
    EXPECT_NEAR(node->getPositionX(), 100, 1e-3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, CallBackRunningANewActionLetsTheSequenceGoOn) {
    Node* node = addNode();
    int later = 0;
    start(node, Sequence::create(DelayTime::create(0.5),
                                 CallFunc::create([&] { node->runAction(RotateBy::create(0.5, 90)); }),
                                 MoveBy::create(0.5, {100, 0}), CallFunc::create([&] { ++later; })));
    // The rotation is added at step 30 and takes its zero-length first step then, so it ends at
    // step 60 together with the move. Adding an action during an update must not disturb the
    // sequence being updated.
    steps(60);
    EXPECT_EQ(later, 1);
    EXPECT_NEAR(node->getPositionX(), 100, 1e-3);
    EXPECT_FLOAT_EQ(node->getRotation(), 90);
}

TEST_F(ActionsTest, RemoveSelfEndsTheSequenceAndTheNodeGoesAtTheEndOfTheStep) {
    Node* node = addNode();
    // A weak handle, since `node` dangles after the removal. It turns false when the node is
    // destroyed, and nothing below touches the raw pointer after that step.
    NodeRef ref(node);
    bool after = false;
    start(node, Sequence::create(DelayTime::create(0.5), RemoveSelf::create(), CallFunc::create([&] { after = true; })));
    steps(29);
    EXPECT_TRUE(ref);
    steps(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(after);
    // The manager must not keep an entry for a node that no longer exists.
    EXPECT_EQ(director.getActionManager().size(), 0u);
}

// ---- prototypes ----

TEST_F(ActionsTest, KeptPrototypeRunsTwiceIndependently) {
    Node* a = addNode();
    Node* b = addNode({0, 50});
    std::vector<Node*> called;
    // The call-back receives the node that runs the copy, which is how one prototype can report
    // two different targets.
    auto prototype = Sequence::create(MoveBy::create(1, {100, 0}), CallFuncN::create([&](Node* n) { called.push_back(n); }));
    start(a, *prototype);
    steps(29);
    // The prototype has been copied once already and that copy is at step 30. Any progress shared
    // between the copies would show in b's position, which should be 50 when a reaches 100.
    start(b, *prototype);  // step 30 for a, step 0 for b
    steps(30);             // a: 60
    EXPECT_NEAR(a->getPositionX(), 100, 1e-3);
    EXPECT_NEAR(b->getPositionX(), 50, 1e-3);
    EXPECT_NEAR(b->getPositionY(), 50, 1e-3);
    ASSERT_EQ(called, std::vector<Node*>{a});
    steps(30);
    EXPECT_NEAR(b->getPositionX(), 100, 1e-3);
    EXPECT_EQ(called, (std::vector<Node*>{a, b}));
    EXPECT_EQ(prototype->getTarget(), nullptr);  // never run itself

    // Still as good as new: runs a third time from the start.
    Node* c = addNode();
    // Checked halfway: a prototype that had kept progress or a start position from the earlier
    // runs would not give 50 here.
    start(c, *prototype);
    steps(30);
    EXPECT_NEAR(c->getPositionX(), 50, 1e-3);
}

TEST_F(ActionsTest, CloneOfEveryCompositeCopiesTheWholeTree) {
    Node* node = addNode();
    int calls = 0;
    // One loop lasts a second: two moves of 10 along x in the first half, then an eased move of 10
    // along y in the second. Three loops give {60, 30}.
    auto tree = RepeatForever::create(Sequence::create(
        Spawn::create(Repeat::create(MoveBy::create(0.25, {10, 0}), 2), CallFunc::create([&] { ++calls; })),
        EaseBounceOut::create(MoveBy::create(0.5, {0, 10}))));
    auto copy = tree->clone();
    tree.reset();  // the copy must not lean on the original
    start(node, std::move(copy));
    // Step 180 is both the end of the third loop and the start of the fourth. The fourth has no
    // time yet, so its call fires but its move adds nothing.
    steps(60 * 3);
    EXPECT_EQ(calls, 4);  // loop starts at steps 0, 60, 120 and 180
    EXPECT_NEAR(node->getPositionX(), 60, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 30, 1e-3);
}

TEST_F(ActionsTest, NullChildrenAreLeftOut) {
    Node* node = addNode();
    int calls = 0;
    // The list form of create() can carry a null, which must be dropped when the sequence is built
    // and not met later while it runs. Two children and 0.5 s remain.
    std::vector<std::unique_ptr<FiniteTimeAction>> list;
    list.push_back(DelayTime::create(0.5));
    list.push_back(nullptr);
    list.push_back(CallFunc::create([&] { ++calls; }));
    auto seq = Sequence::create(std::move(list));
    EXPECT_EQ(seq->size(), 2u);
    EXPECT_DOUBLE_EQ(seq->getDuration(), 0.5);
    start(node, std::move(seq));
    steps(30);
    EXPECT_EQ(calls, 1);
}

}  // namespace

namespace {

// ---- reverses of composites ----

struct CompositeReverse {
    const char* name;
    std::function<std::unique_ptr<Action>()> make;
    // Steps for one direction. The test uses the same number for the way there and the way back.
    int steps;
    Vec2 forward;  // where the forward action leaves the node
    float rotation;
};

class CompositeReverseTest : public ActionsTest, public ::testing::WithParamInterface<CompositeReverse> {};

TEST_P(CompositeReverseTest, ReverseUndoesTheForwardMotion) {
    const CompositeReverse& c = GetParam();
    Node* node = addNode();
    auto forward = c.make();
    start(node, *forward);
    steps(c.steps);
    EXPECT_NEAR(node->getPositionX(), c.forward.x, 1e-3) << c.name;
    EXPECT_NEAR(node->getPositionY(), c.forward.y, 1e-3) << c.name;
    EXPECT_NEAR(node->getRotation(), c.rotation, 1e-3) << c.name;
    // Needed for the endless repeat, which would otherwise go on moving the node forwards against
    // its own reverse. The finite cases have ended by now.
    node->stopAllActions();
    // The reverse starts from where the forward action left the node, so getting back to zero
    // needs the reversed children as well as their opposite order.
    start(node, forward->reverse());
    steps(c.steps);
    EXPECT_NEAR(node->getPositionX(), 0, 1e-3) << c.name;
    EXPECT_NEAR(node->getPositionY(), 0, 1e-3) << c.name;
    EXPECT_NEAR(node->getRotation(), 0, 1e-3) << c.name;
}

// Steps are duration × 60. The endless repeat has no end, so its row takes 60 steps, two loops of
// 0.5 s, and the node stands at y = 20. The speed row turns 90 degrees in half a second, 30 steps.
const CompositeReverse kCompositeReverses[] = {
    {"repeat", [] { return std::unique_ptr<Action>(Repeat::create(MoveBy::create(0.25, {10, 0}), 2)); }, 30, {20, 0}, 0},
    {"spawn",
     [] { return std::unique_ptr<Action>(Spawn::create(MoveBy::create(0.5, {10, 5}), RotateBy::create(0.25, 30))); },
     30, {10, 5}, 30},
    {"repeat for ever",
     [] { return std::unique_ptr<Action>(RepeatForever::create(MoveBy::create(0.5, {0, 10}))); }, 60, {0, 20}, 0},
    {"speed", [] { return std::unique_ptr<Action>(Speed::create(RotateBy::create(1, 90), 2)); }, 30, {0, 0}, 90},
    {"nested",
     [] {
         // Two loops of 0.5 s and a move of 0.5 s make 1.5 s, or 90 steps. The loops give x = 10
         // and 20 degrees, and the eased move gives y = 7.
         return std::unique_ptr<Action>(Sequence::create(
             Repeat::create(Sequence::create(MoveBy::create(0.25, {5, 0}), RotateBy::create(0.25, 10)), 2),
             EaseBackIn::create(MoveBy::create(0.5, {0, 7}))));
     },
     90, {10, 7}, 20},
};

INSTANTIATE_TEST_SUITE_P(Actions, CompositeReverseTest, ::testing::ValuesIn(kCompositeReverses),
                         actions_test::CaseName());

// ---- each child is stopped once ----

TEST_F(ActionsTest, FinishedChildIsNotStoppedAgainWhenItsParentEnds) {
    // The blink ends (restoring visibility) at 0.5 s; the game then hides the node. When the
    // composite itself ends, the blink must not restore anything a second time.
    Node* inSpawn = addNode();
    Node* inSequence = addNode();
    // Queued before start() takes its step, so both composites begin in the same step and their
    // blinks end together at step 30.
    inSequence->runAction(Sequence::create(Blink::create(0.5, 1), DelayTime::create(0.5)));
    start(inSpawn, Spawn::create(Blink::create(0.5, 1), DelayTime::create(1)));
    steps(30);
    EXPECT_TRUE(inSpawn->isVisible());
    EXPECT_TRUE(inSequence->isVisible());
    // Step 45 lies between the end of the blinks at 30 and the end of the composites at 60, so the
    // nodes are hidden while the parents still run.
    steps(15);
    inSpawn->setVisible(false);
    inSequence->setVisible(false);
    // These steps reach 75, past the end of both composites. A parent that stopped its finished
    // blink again would set the node visible, the state the blink had saved at its start.
    steps(30);
    EXPECT_EQ(director.getActionManager().size(), 0u);
    EXPECT_FALSE(inSpawn->isVisible());
    EXPECT_FALSE(inSequence->isVisible());
}

}  // namespace
