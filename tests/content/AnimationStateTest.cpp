#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ContentTestSupport.h"
#include "engine/content/AnimationState.h"
#include "engine/content/Skeleton.h"

using namespace engine;
using contenttest::LogCapture;

namespace {

// Steps are powers of two or simple sums of them, so times add up exactly.
class AnimationStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        contenttest::useFixturesAsAssets();
        data = SkeletonData::load("figure.json", "simple.atlas");
        // A failed ASSERT in SetUp also stops googletest from running the test body, so the
        // helpers below can use skeleton and state without null checks.
        ASSERT_TRUE(data);
        skeleton = std::make_unique<Skeleton>(data);
        state = std::make_unique<AnimationState>(data);
    }
    // The order matters: tracks advance and hand over first, then the pose is written into the
    // bones, and world transforms are computed last from those new values.
    void step(float dt) {
        state->update(dt);
        state->apply(*skeleton);
        skeleton->updateWorldTransform();
    }
    // Gives -1 for a track with nothing playing, so a check against 0 fails instead of
    // dereferencing null.
    float trackTime(int track) const { return state->current(track) ? state->current(track)->trackTime : -1; }
    // Bones are reached by index, so these three depend on the bone order in figure.json.
    Bone& root() { return skeleton->bones()[0]; }
    Bone& body() { return skeleton->bones()[1]; }
    Bone& head() { return skeleton->bones()[2]; }

    std::shared_ptr<const SkeletonData> data;
    std::unique_ptr<Skeleton> skeleton;
    std::unique_ptr<AnimationState> state;
};

TEST_F(AnimationStateTest, QueuedAnimationStartsExactlyWhenTheOneBeforeEnds) {
    ASSERT_TRUE(state->setAnimation(0, "move", false));
    ASSERT_TRUE(state->addAnimation(0, "lift", false, 0));
    EXPECT_TRUE(state->hasQueued(0));
    // Three steps stop at 0.75, short of move's end at 1.0, so x is 75 and lift must still be
    // waiting.
    for (int i = 0; i < 3; ++i) step(0.25f);
    EXPECT_EQ(state->currentAnimationName(0), "move");
    EXPECT_NEAR(root().x, 75, 1e-4);
    step(0.25f);  // t = 1.0: move is over, lift takes over at its time 0
    EXPECT_EQ(state->currentAnimationName(0), "lift");
    EXPECT_FALSE(state->hasQueued(0));
    EXPECT_FLOAT_EQ(trackTime(0), 0);
    step(0.5f);
    EXPECT_NEAR(root().y, 25, 1e-4);
}

TEST_F(AnimationStateTest, TimePastTheEndCarriesIntoTheNextEntry) {
    state->setAnimation(0, "move", false);
    state->addAnimation(0, "lift", false);
    state->addAnimation(0, "walk", true);
    step(0.75f);
    step(0.5f);  // 0.25 past the end of move
    EXPECT_EQ(state->currentAnimationName(0), "lift");
    EXPECT_FLOAT_EQ(trackTime(0), 0.25f);
    EXPECT_NEAR(root().y, 12.5f, 1e-4);
    step(1.5f);  // lift ends at 0.75 of this step; walk has played 0.75 (one loop and a half)
    EXPECT_EQ(state->currentAnimationName(0), "walk");
    EXPECT_FLOAT_EQ(trackTime(0), 0.75f);
    // 0.75 s of a 0.5 s loop leaves a phase of 0.25, the half-way point, hence 45°.
    EXPECT_NEAR(body().rotation, 45, 1e-3);
}

struct LoopHandOver {
    const char* name;   // the case as its test's name
    float queuedAt;     // time on the looping entry when the next one is queued
    float handsOverAt;  // the end of the loop that was playing then
};

// Combines the existing fixture with WithParamInterface, since TestWithParam would bring in a
// second Test base.
class LoopingHandOver : public AnimationStateTest, public ::testing::WithParamInterface<LoopHandOver> {};

TEST_P(LoopingHandOver, HappensAtTheEndOfTheCurrentLoop) {
    const LoopHandOver c = GetParam();
    state->setAnimation(0, "walk", true);  // 0.5 s a loop
    if (c.queuedAt > 0) step(c.queuedAt);
    state->addAnimation(0, "lift", false);
    const float dt = 0.125f;
    float t = c.queuedAt;
    // Stops one step short of the hand-over, so walk can be asserted after each step before it.
    // Queued at 0.75 with a hand-over at 1.0, t reaches 0.875 and the loop ends because 1.0 is not
    // below 1.0. The step after it lands on the hand-over, and lift's time is 0.875 + 0.125 - 1.0
    // = 0.
    while (t + dt < c.handsOverAt) {
        step(dt);
        t += dt;
        ASSERT_EQ(state->currentAnimationName(0), "walk") << "at " << t;
    }
    step(dt);
    EXPECT_EQ(state->currentAnimationName(0), "lift");
    EXPECT_FLOAT_EQ(trackTime(0), t + dt - c.handsOverAt);
}

INSTANTIATE_TEST_SUITE_P(Cases, LoopingHandOver,
                         ::testing::Values(LoopHandOver{"queued_at_the_start", 0, 0.5f},
                                           LoopHandOver{"queued_in_the_first_loop", 0.25f, 0.5f},
                                           LoopHandOver{"queued_in_the_second_loop", 0.75f, 1.0f},
                                           LoopHandOver{"queued_as_the_third_loop_begins", 1.0f, 1.5f},
                                           LoopHandOver{"queued_late_in_the_third_loop", 1.375f, 1.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimationStateTest, SecondQueuedEntryWaitsAFullLoopOfTheOneBefore) {
    state->setAnimation(0, "move", false);
    state->addAnimation(0, "walk", true);
    state->addAnimation(0, "lift", false);  // after one loop of walk
    step(1.0f);
    EXPECT_EQ(state->currentAnimationName(0), "walk");
    // The first step ended move exactly, so walk began at 0. Now 0.375 stays inside its first loop
    // and the next 0.125 completes it; the wait counts from walk's own start, not from when lift
    // was queued.
    step(0.375f);
    EXPECT_EQ(state->currentAnimationName(0), "walk");
    step(0.125f);
    EXPECT_EQ(state->currentAnimationName(0), "lift");
}

TEST_F(AnimationStateTest, AddOnAnEmptyTrackStartsAtOnceOrAfterItsDelay) {
    // With nothing to wait for, the entry becomes current within the call itself, before any
    // update.
    state->addAnimation(1, "move", false);
    EXPECT_EQ(state->currentAnimationName(1), "move");
    EXPECT_FALSE(state->hasQueued(1));
    state->addAnimation(2, "lift", false, 0.5f);
    step(0.25f);
    EXPECT_NEAR(root().y, 0, 1e-4) << "still waiting";
    // 0.75 s in all is 0.25 past the delay of 0.5; the surplus goes to lift, so y is 0.25 × 50 =
    // 12.5.
    step(0.5f);
    EXPECT_FLOAT_EQ(trackTime(2), 0.25f);
    EXPECT_NEAR(root().y, 12.5f, 1e-4);
}

TEST_F(AnimationStateTest, SetAnimationReplacesTheQueue) {
    state->setAnimation(0, "move", false);
    state->addAnimation(0, "lift", false);
    state->setAnimation(0, "walk", true);
    EXPECT_FALSE(state->hasQueued(0));
    // Long enough for four loops of walk; a lift left in the queue would have taken over by then.
    step(2.0f);
    EXPECT_EQ(state->currentAnimationName(0), "walk");
}

TEST_F(AnimationStateTest, ClearTracksKeepsThePose) {
    state->setAnimation(0, "move", false);
    state->setAnimation(1, "walk", true);
    step(0.25f);
    const float x = root().x, turn = body().rotation;
    ASSERT_NEAR(x, 25, 1e-4);
    state->clearTracks();
    EXPECT_EQ(state->currentAnimationName(0), "");
    EXPECT_EQ(state->currentAnimationName(1), "");
    // With no tracks left, apply must leave the bones at their last values rather than send them
    // back to the setup pose.
    step(0.25f);
    EXPECT_FLOAT_EQ(root().x, x);
    EXPECT_FLOAT_EQ(body().rotation, turn);
}

TEST_F(AnimationStateTest, ClearTrackStopsOnlyThatTrack) {
    state->setAnimation(0, "move", false);
    state->setAnimation(1, "walk", true);
    step(0.25f);
    state->clearTrack(1);
    const float turn = body().rotation;
    step(0.25f);
    EXPECT_NEAR(root().x, 50, 1e-4);
    EXPECT_FLOAT_EQ(body().rotation, turn);
    EXPECT_EQ(state->currentAnimationName(1), "");
}

TEST_F(AnimationStateTest, SetupPoseRestoresBonesSlotsAndDrawOrder) {
    state->setAnimation(0, "move", false);
    state->setAnimation(1, "tint", false);
    state->setAnimation(2, "blink", false);
    state->setAnimation(3, "reorder", false);
    // By 0.75 move has shifted the root, blink has hidden the head and reorder has changed the
    // draw order. The asserts confirm this, so the resets have something to undo.
    step(0.75f);
    ASSERT_NE(root().x, 0);
    ASSERT_EQ(skeleton->findSlot("head")->attachment, nullptr);
    ASSERT_NE(skeleton->drawOrder()[0], 0);
    skeleton->setBonesToSetupPose();
    EXPECT_EQ(root().x, 0);
    EXPECT_EQ(head().rotation, 0);
    EXPECT_EQ(skeleton->findSlot("head")->attachment, nullptr) << "bones only";
    skeleton->setSlotsToSetupPose();
    EXPECT_EQ(skeleton->findSlot("head")->attachmentName, "head");
    EXPECT_FLOAT_EQ(skeleton->findSlot("hat")->color.r, 1);
    EXPECT_NEAR(skeleton->findSlot("hat")->color.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(skeleton->drawOrder(), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(AnimationStateTest, TimeScaleTwoPlaysTwiceAsFast) {
    state->setTimeScale(2);
    state->setAnimation(0, "move", false);
    state->addAnimation(0, "lift", false);
    step(0.25f);
    EXPECT_NEAR(root().x, 50, 1e-4);
    step(0.25f);
    EXPECT_EQ(state->currentAnimationName(0), "lift") << "the hand-over comes at half the time too";
}

TEST_F(AnimationStateTest, HigherTrackOverridesWhereBothAnimateTheSameBone) {
    state->setAnimation(0, "move", false);      // root x and head rotation
    state->setAnimation(1, "override", false);  // root x only
    step(0.5f);
    EXPECT_NEAR(root().x, 500, 1e-4);
    EXPECT_NEAR(head().rotation, 20, 1e-4) << "what only the lower track animates still plays";

    // The same pair with the tracks swapped: move is now on top and gives 50, so the track number
    // decides, not the animation.
    state->clearTracks();
    state->setAnimation(0, "override", false);
    state->setAnimation(1, "move", false);
    step(0.5f);
    EXPECT_NEAR(root().x, 50, 1e-4);
}

struct CurveCase {
    const char* animation;
    float time;
    float x;  // the root bone's x at that time (0 → 100 over 1 s)
    // Zero demands an exact value, which stepped keys must give; the Bezier cases allow a small
    // error.
    float tolerance;
};

class Curves : public AnimationStateTest, public ::testing::WithParamInterface<CurveCase> {};

TEST_P(Curves, ShapeTheMotionBetweenKeys) {
    const CurveCase c = GetParam();
    state->setAnimation(0, c.animation, false);
    step(c.time);
    EXPECT_NEAR(root().x, c.x, c.tolerance) << c.animation << " at " << c.time;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Curves,
    ::testing::Values(CurveCase{"move", 0.25f, 25, 1e-4f}, CurveCase{"stepped", 0.5f, 0, 0},
                      CurveCase{"stepped", 0.999f, 0, 0}, CurveCase{"stepped", 1.0f, 100, 0},
                      // A symmetric ease in and out is half way at half time, slow at the ends.
                      CurveCase{"bezier", 0.5f, 50, 0.01f}, CurveCase{"bezier", 0.1f, 3.98f, 0.05f},
                      CurveCase{"bezier", 0.9f, 96.02f, 0.05f},
                      // The older four-number array gives the same curve.
                      CurveCase{"bezierArray", 0.1f, 3.98f, 0.05f}, CurveCase{"bezierArray", 0.5f, 50, 0.01f},
                      // Control points (0.9, 0) and (1, 1): almost nothing happens until late.
                      CurveCase{"easeIn", 0.5f, 13.28f, 0.05f}),
    [](const ::testing::TestParamInfo<CurveCase>& info) {  // "bezier_at_100ms"
        return std::string(info.param.animation) + "_at_" + std::to_string(std::lround(info.param.time * 1000)) + "ms";
    });

TEST_F(AnimationStateTest, RotationTurnsTheShortWayAndScaleMultiplies) {
    state->setAnimation(0, "shortTurn", false);  // 350° → 10°: through 0, not back round
    step(0.5f);
    // Half way the angle may come out as 0 or 360, and the remainder folds both to 0. The long way
    // round would give 180.
    float r = std::fmod(body().rotation + 360.0f, 360.0f);
    EXPECT_NEAR(r, 0, 1e-3);
    state->setAnimation(0, "grow", false);
    step(0.5f);
    EXPECT_NEAR(body().scaleX, 1.5f, 1e-4);
    EXPECT_NEAR(body().scaleY, 2.0f, 1e-4);
}

TEST_F(AnimationStateTest, SlotTimelinesSetColourAttachmentAndDrawOrder) {
    state->setAnimation(0, "tint", false);
    state->setAnimation(1, "blink", true);
    state->setAnimation(2, "reorder", false);
    step(0.25f);
    EXPECT_NEAR(skeleton->findSlot("hat")->color.g, 0.75f, 1e-4);
    EXPECT_EQ(skeleton->findSlot("head")->attachmentName, "head_closed");
    EXPECT_EQ(skeleton->drawOrder(), (std::vector<int>{1, 2, 0, 3}));
    const Rect closed = skeleton->boundingBox();
    step(0.5f);  // 0.75: the head is hidden
    EXPECT_EQ(skeleton->findSlot("head")->attachment, nullptr);
    EXPECT_EQ(skeleton->findSlot("head")->attachmentName, "");
    step(0.5f);  // 1.25: the draw order is back to setup; blink loops back to its first key
    EXPECT_EQ(skeleton->drawOrder(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(skeleton->findSlot("head")->attachmentName, "head_closed");
    EXPECT_EQ(skeleton->boundingBox(), closed);
}

TEST_F(AnimationStateTest, UnknownAnimationLogsAndChangesNothing) {
    state->setAnimation(0, "move", false);
    // Capture starts after the valid call, so the three lines come from the failing ones: an
    // unknown name to set, the same name to add, and a track number out of range.
    LogCapture logs;
    EXPECT_FALSE(state->setAnimation(0, "fly", true));
    EXPECT_FALSE(state->addAnimation(0, "fly", true));
    EXPECT_FALSE(state->setAnimation(99, "move", true));
    EXPECT_EQ(logs.lines().size(), 3u) << logs.joined();
    EXPECT_NE(logs.lines()[0].find("fly"), std::string::npos);
    EXPECT_NE(logs.lines()[0].find("figure.json"), std::string::npos);
    EXPECT_EQ(state->currentAnimationName(0), "move");
    EXPECT_FALSE(state->hasQueued(0));
}

TEST_F(AnimationStateTest, LoopLeftRunningForHoursKeepsItsPhaseAndHandOver) {
    state->setAnimation(0, "walk", true);  // 0.5 s a loop
    // 14400 s are 28800 whole loops, so the phase is back at 0 and the extra 0.125 s gives a
    // quarter loop, 22.5°.
    for (int i = 0; i < 4 * 3600; ++i) step(1.0f);
    step(0.125f);
    // Track time has to be folded back as the loop runs: the limit is 513.5 s although 14400.125 s
    // have been played.
    EXPECT_LT(trackTime(0), 1024 * 0.5f + 1.5f);
    EXPECT_NEAR(body().rotation, 22.5f, 1e-3);
    // Queued at phase 0.125, lift has 0.375 s to wait: the first 0.25 stays in the loop, the
    // second ends 0.125 past it.
    state->addAnimation(0, "lift", false);
    step(0.25f);
    EXPECT_EQ(state->currentAnimationName(0), "walk");
    step(0.25f);
    EXPECT_EQ(state->currentAnimationName(0), "lift");
    EXPECT_NEAR(trackTime(0), 0.125f, 1e-4);
}

TEST_F(AnimationStateTest, QueueIsBounded) {
    state->setAnimation(0, "walk", true);
    LogCapture logs;
    size_t accepted = 0;
    // Each true adds 1, so the sum is the number of entries taken. The walk already playing does
    // not count towards the limit.
    for (int i = 0; i < 1000; ++i) accepted += state->addAnimation(0, "lift", false);
    EXPECT_EQ(accepted, AnimationState::kMaxQueued);
    EXPECT_FALSE(logs.lines().empty());
}

}  // namespace
