// The scheduler's rules that scenes rely on: the duplicate one-shot, one firing per step,
// exact due times on the 60 Hz clock, order, repeat counts and re-entrancy.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Director.h"

using namespace engine;

namespace {

// Logs each firing as a handler number and a step, so tests can check both timing and order. The
// step comes from Director::getInstance(), so a director must exist whenever a handler runs.
struct Probe : Node {
    std::vector<std::pair<int, uint64_t>> fired;  // (handler, step)
    uint64_t stepNow() const { return Director::getInstance()->getStepCount(); }
    void a() { fired.push_back({1, stepNow()}); }
    void b() { fired.push_back({2, stepNow()}); }
    void c(float) { fired.push_back({3, stepNow()}); }
    // Logs itself first, then asks for a() while the scheduler is still in the middle of firing
    // this handler.
    void selfRescheduling() {
        fired.push_back({4, stepNow()});
        scheduleOnce(&Probe::a, 0.5f);
    }
};

class SchedulerTest : public ::testing::Test {
protected:
    // Declared before the probe, so the probe is destroyed first and its timers are dropped while
    // the scheduler still exists.
    Director director;
    Probe probe;
    void run(int steps) {
        for (int i = 0; i < steps; ++i) director.step();
    }
    // Picks out one handler's steps in firing order: 1 is a, 2 is b, 3 is c and 4 is
    // selfRescheduling.
    std::vector<uint64_t> stepsOf(int handler) const {
        std::vector<uint64_t> out;
        for (auto& [h, s] : probe.fired)
            if (h == handler) out.push_back(s);
        return out;
    }
};

// One second is 60 steps and the first step counts as 1, so the timer is silent through step 59
// and fires in step 60.
TEST_F(SchedulerTest, OneShotFiresInTheStepItsDelayIsReached) {
    probe.scheduleOnce(&Probe::a, 1.0f);
    run(59);
    EXPECT_TRUE(probe.fired.empty());
    run(1);
    EXPECT_EQ(stepsOf(1), (std::vector<uint64_t>{60}));
    run(120);
    EXPECT_EQ(stepsOf(1).size(), 1u);
}

TEST_F(SchedulerTest, RequestingAPendingOneShotAgainKeepsItsFirstDueTime) {
    probe.scheduleOnce(&Probe::a, 2.0f);
    run(30);
    probe.scheduleOnce(&Probe::a, 2.0f);  // a debounce re-requested on a touch
    probe.scheduleOnce(&Probe::a, 0.1f);
    run(200);
    // The first request stands: 2 s is step 120. Restarting the delay at step 30 would give 150,
    // and taking the shorter one would give 36.
    EXPECT_EQ(stepsOf(1), (std::vector<uint64_t>{120}));
}

TEST_F(SchedulerTest, RepeatCountsFiringsAfterTheFirst) {
    probe.schedule(&Probe::b, 0.5f, 3, 1.0f);  // first at 1 s, then 3 more every 0.5 s
    run(600);
    EXPECT_EQ(stepsOf(2), (std::vector<uint64_t>{60, 90, 120, 150}));
}

// 0.04 s is 2.4 steps, so due times of 2.4, 4.8 and 7.2 fire in steps 3, 5 and 8. Rounding each
// wait up to three steps would give only 400 firings in 1200 steps.
TEST_F(SchedulerTest, RepeatingTimerDoesNotDriftAndFiresAtMostOncePerStep) {
    probe.schedule(&Probe::c, 0.04f);  // shorter than three steps, longer than two
    run(60 * 20);
    auto fired = stepsOf(3);
    EXPECT_EQ(fired.size(), 500u);  // 20 s / 0.04 s, with no lost time
    for (size_t i = 1; i < fired.size(); ++i) EXPECT_GT(fired[i], fired[i - 1]);

    probe.fired.clear();
    // The 0.04 s timer is still running, but stepsOf(2) leaves its firings out.
    probe.schedule(&Probe::b, 0.001f);  // faster than the step: once per step, no backlog
    run(10);
    EXPECT_EQ(stepsOf(2).size(), 10u);
}

TEST_F(SchedulerTest, ZeroIntervalFiresEveryStep) {
    probe.schedule(&Probe::c);
    run(5);
    EXPECT_EQ(stepsOf(3), (std::vector<uint64_t>{1, 2, 3, 4, 5}));
}

TEST_F(SchedulerTest, TimersDueInTheSameStepFireInTheOrderTheyWereScheduled) {
    // b is requested before a, so the expected order can't come from handler numbers or
    // declaration order.
    probe.scheduleOnce(&Probe::b, 1.0f);
    probe.scheduleOnce(&Probe::a, 1.0f);
    run(60);
    ASSERT_EQ(probe.fired.size(), 2u);
    EXPECT_EQ(probe.fired[0].first, 2);
    EXPECT_EQ(probe.fired[1].first, 1);
}

TEST_F(SchedulerTest, AHandlerCanScheduleAgainFromInsideItself) {
    probe.scheduleOnce(&Probe::selfRescheduling, 0.5f);
    run(60);
    EXPECT_EQ(stepsOf(4), (std::vector<uint64_t>{30}));
    // The inner delay counts from the firing at step 30, so 0.5 s more lands on step 60.
    EXPECT_EQ(stepsOf(1), (std::vector<uint64_t>{60}));
}

TEST_F(SchedulerTest, UnschedulingStopsATimerAndUnknownHandlersAreIgnored) {
    probe.unschedule(&Probe::a);  // never scheduled: nothing happens
    probe.schedule(&Probe::b, 0.5f);
    run(30);
    probe.unschedule(&Probe::b);
    EXPECT_FALSE(probe.isScheduled(&Probe::b));
    run(120);
    // The one firing is at step 30; the 120 steps after it would have held four more.
    EXPECT_EQ(stepsOf(2).size(), 1u);
}

TEST_F(SchedulerTest, DestroyingATargetDropsItsTimers) {
    auto doomed = std::make_unique<Probe>();
    doomed->schedule(&Probe::b, 0.1f);
    EXPECT_EQ(director.getScheduler().timerCount(), 1u);
    doomed.reset();
    // Checked without a step in between, so the timers must go with the target and not at the next
    // step.
    EXPECT_EQ(director.getScheduler().timerCount(), 0u);
    run(30);  // and nothing fires on the dead target
}

TEST_F(SchedulerTest, StoppedFrameLoopFreezesTimersButNotPostedCalls) {
    probe.scheduleOnce(&Probe::a, 1.0f);
    run(30);
    director.stopAnimation();
    bool delivered = false;
    director.post([&] { delivered = true; });
    // Five seconds' worth of steps, far past the due time, yet none of it counts towards the
    // delay. The 30 steps before the stop and the 30 after the restart make up the full second.
    run(300);
    EXPECT_TRUE(delivered);
    EXPECT_TRUE(probe.fired.empty());
    director.startAnimation();
    run(30);
    EXPECT_EQ(probe.fired.size(), 1u);
}

}  // namespace
