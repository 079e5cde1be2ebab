// Calls posted to the director from other threads (a phone's host calls back from its own
// threads): every one runs, on the thread that steps, at the start of a step, and each poster's
// calls keep their order.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/core/Director.h"

using namespace engine;

namespace {

TEST(DirectorPostTest, CallsPostedFromOtherThreadsWhileSteppingAllRunOnTheSteppingThreadInOrder) {
    constexpr int kPosters = 4;
    constexpr int kCallsEach = 2000;
    Director director;
    const std::thread::id stepper = std::this_thread::get_id();
    std::vector<std::vector<int>> seen(kPosters);  // touched only by the stepping thread
    int offThread = 0;
    std::atomic<int> finished{0};

    std::vector<std::thread> posters;
    for (int p = 0; p < kPosters; ++p) {
        posters.emplace_back([&, p] {
            for (int i = 0; i < kCallsEach; ++i)
                director.post([&, p, i] {
                    if (std::this_thread::get_id() != stepper) ++offThread;
                    seen[p].push_back(i);
                });
            ++finished;
        });
    }
    // Step while the posters are still posting, so the queue is filled and drained at once.
    while (finished.load() < kPosters) director.step();
    for (auto& t : posters) t.join();
    director.step();  // whatever came in after the last drain

    EXPECT_EQ(offThread, 0);
    for (int p = 0; p < kPosters; ++p) {
        SCOPED_TRACE(p);
        ASSERT_EQ(seen[p].size(), size_t(kCallsEach));
        for (int i = 0; i < kCallsEach; ++i) ASSERT_EQ(seen[p][size_t(i)], i);
    }
}

TEST(DirectorPostTest, ACallPostedByAPostedCallWaitsForTheNextStep) {
    Director director;
    int ran = 0;
    director.post([&] {
        ++ran;
        director.post([&] { ++ran; });
    });
    director.step();
    EXPECT_EQ(ran, 1);
    director.step();
    EXPECT_EQ(ran, 2);
}

}  // namespace
