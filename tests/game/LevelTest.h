#pragma once
// The fixtures of the level tests. LevelTestBase: a game for the running test and the level's
// own trace, which begins at `firstEvent` (set it where the level is opened; what the launch did
// before does not count). LevelTest<Level>: before each test, a fresh launch straight into the
// level, with no map in between; a fixture that must open its level otherwise (a chosen draw,
// passengers already on board) derives from LevelTestBase and opens it itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameHarness.h"
#include "TraceReading.h"

class LevelTestBase : public ::testing::Test {
protected:
    GameHarness game{::testing::UnitTest::GetInstance()->current_test_info()->name()};
    size_t firstEvent = 0;  // trace events before the level are not its own

    engine::Driver& d() { return game.driver(); }
    std::string runningClass() { return game.runtime().director().getRunningScene()->getClassName(); }

    TraceSince levelTrace() const { return game.trace(firstEvent); }
    // The files of the effects the level played, in order, and how often it played one.
    std::vector<std::string> effectsPlayed() const { return levelTrace().effectsPlayed(); }
    int played(const std::string& file) const { return levelTrace().played(file); }
};

template <class Level>
class LevelTest : public LevelTestBase {
protected:
    Level* level = nullptr;

    void SetUp() override { start(); }

    // A fresh launch straight into the level. The default frame gives a window whose two canvas
    // factors differ, so design and window units cannot be mixed up unnoticed.
    void start(engine::Size frame = {1280, 800}) {
        level = game.open<Level>(frame, &firstEvent);
        ASSERT_NE(level, nullptr);
        opened();
    }
    // Called once the level has opened and taken its first step, for what a fixture notes then
    // (the level's time zero, say).
    virtual void opened() {}
};
