// Random input over every screen. After each seeded stream of events, lifting every finger and
// pressing the back key must bring the game to the map or the title within 2 s, and from there
// a stop on the map must still open its level. The suite runs a bounded set of streams; a long
// run takes its seeds and the events per stream from the environment:
//
//   TIRIMO_RANDOM_SEEDS=1-700 TIRIMO_RANDOM_EVENTS=480 test_robustness --gtest_filter='*RandomEvents*'
//
// (every seed plays one stream from each screen). A failing stream names its screen and seed,
// so it can be replayed alone with TIRIMO_RANDOM_SEEDS=N-N. Every screen is played three times:
// as headless runs load; with pictures decoded and skeletons read ahead on the worker, as a
// window loads (the "_PreparedAhead" cases); and with the grown-ups' helping hand and captions
// on, which read the level at every step and answer its touches (the "_WithTheGrownUpsCorner"
// cases).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <tuple>

#include "RandomPlayer.h"
#include "RobustnessSupport.h"
#include "Screens.h"
#include "engine/core/Node.h"

using namespace robustness;

namespace {

// The level each shown stop opens.
const char* levelOfStop(int stop) {
    switch (stop) {
        case 1: return "Tirimo_Phase_1";
        case 3: return "View3";
        case 4: return "Phase_4Bus";
        case 5: return "Cleaning_View";
        case 6: return "Phase_6";
        case 7: return "Phase_7";
        case 8: return "Phase8";
        case 9: return "Phase9";
    }
    return "";
}

struct Range {
    uint64_t first, last;
};

Range seedsFromEnvironment() {
    Range r{1, 10};
    if (const char* s = std::getenv("TIRIMO_RANDOM_SEEDS")) {
        unsigned long long a = 0, b = 0;
        if (std::sscanf(s, "%llu-%llu", &a, &b) == 2 && a <= b) r = {a, b};
        else if (std::sscanf(s, "%llu", &a) == 1) r = {a, a};
    }
    return r;
}

int eventsFromEnvironment() {
    if (const char* s = std::getenv("TIRIMO_RANDOM_EVENTS")) {
        int n = std::atoi(s);
        if (n > 0) return n;
    }
    return 300;
}

std::string running(Game& g) {
    auto* scene = g.runtime().director().getRunningScene();
    return scene ? scene->getClassName() : std::string();
}

bool onMapOrTitle(Game& g) {
    const std::string s = running(g);
    return s == "Level_Screen" || s == "Zud_Main_Screen";
}

// Lift every finger, then press back every quarter second: within 2 s the map or the title runs
// (during a fade the screen coming in is the running one).
::testing::AssertionResult backReachesMapOrTitle(Game& g, RandomPlayer& player) {
    player.release();
    auto& d = g.driver();
    const double start = d.now();
    while (!onMapOrTitle(g) && d.now() - start < 2.0) {
        d.back();
        d.wait(0.25);
    }
    if (onMapOrTitle(g)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "still on " << running(g) << " 2 s after the back key";
}

// From the map or the title, a stop on the map opens its level.
::testing::AssertionResult aStopOpensItsLevel(Game& g, int stop) {
    auto& d = g.driver();
    // Any fade under way ends and the screen's back-key second passes. A stop tapped just before
    // may still open its level (2 s after the tap): that is the game working, so back out again.
    for (int tries = 0; tries < 3; ++tries) {
        d.wait(3.5);
        if (onMapOrTitle(g)) break;
        d.back();
    }
    if (running(g) == "Zud_Main_Screen") {
        engine::Node* play = d.findByTag(104);
        if (!play) return ::testing::AssertionFailure() << "the title has no play button";
        engine::Vec2 p = d.canvasCentreOf(*play);
        d.tap(p.x, p.y);
        d.wait(1.5);
    }
    if (running(g) != "Level_Screen") return ::testing::AssertionFailure() << "the play button led to " << running(g);
    d.wait(1.1);
    engine::Node* icon = d.findByTag(Level_Screen::kStopTagBase + stop);
    if (!icon) return ::testing::AssertionFailure() << "the map has no icon for stop " << stop;
    engine::Vec2 p = d.canvasCentreOf(*icon);
    d.tap(p.x, p.y);
    d.wait(2.2);
    if (running(g) != levelOfStop(stop))
        return ::testing::AssertionFailure() << "stop " << stop << " opened " << running(g);
    return ::testing::AssertionSuccess();
}

// How a stream's game is launched.
enum class Launch { Plain, PreparedAhead, WithTheGrownUpsCorner };

GrownUpChanges grownUpsFor(Launch launch) {
    GrownUpChanges corner;
    if (launch == Launch::WithTheGrownUpsCorner) corner.helper = corner.captions = true;
    return corner;
}

const char* suffixOf(Launch launch) {
    switch (launch) {
        case Launch::Plain: return "";
        case Launch::PreparedAhead: return "_PreparedAhead";
        case Launch::WithTheGrownUpsCorner: return "_WithTheGrownUpsCorner";
    }
    return "";
}

class RandomEvents : public ::testing::TestWithParam<std::tuple<Screen, Launch>> {};

TEST_P(RandomEvents, TheBackKeyAlwaysLeadsHomeAndTheMapStillOpensItsLevels) {
    const auto& [screen, launch] = GetParam();
    const Range seeds = seedsFromEnvironment();
    const int events = eventsFromEnvironment();
    const int stops[] = {1, 3, 4, 5, 6, 7, 8, 9};
    ScratchFolder dir;
    uint64_t total = 0;
    size_t hints = 0;
    for (uint64_t seed = seeds.first; seed <= seeds.last; ++seed) {
        SCOPED_TRACE(std::string(screen.name) + " seed " + std::to_string(seed));
        Game game(dir / ("data-" + std::to_string(seed)), TIRIMO_ASSETS, seed, launch == Launch::PreparedAhead,
                  grownUpsFor(launch));
        ASSERT_TRUE(game.launched());
        ASSERT_TRUE(screen.open(game));
        RandomPlayer player(game.driver(), seed * 7919 + std::hash<std::string>()(screen.name));
        for (int i = 0; i < events; ++i) player.act();
        total += player.events();
        hints += game.runtime().trace().eventsOfKind("hint").size();
        ASSERT_TRUE(backReachesMapOrTitle(game, player));
        ASSERT_TRUE(aStopOpensItsLevel(game, stops[seed % std::size(stops)]));
    }
    RecordProperty("events", std::to_string(total));
    // The corner took part (a stream wanders into levels and leaves them idle or touched wrongly
    // often enough), and off it left no trace.
    if (launch == Launch::WithTheGrownUpsCorner) EXPECT_GT(hints, 0u) << "the helping hand never did anything";
    else EXPECT_EQ(hints, 0u) << "a hint with the grown-ups' corner off";
    std::printf("%s: %llu random events over seeds %llu-%llu\n", screen.name, (unsigned long long)total,
                (unsigned long long)seeds.first, (unsigned long long)seeds.last);
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, RandomEvents,
                         ::testing::Combine(::testing::ValuesIn(allScreens()),
                                            ::testing::Values(Launch::Plain, Launch::PreparedAhead,
                                                              Launch::WithTheGrownUpsCorner)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + suffixOf(std::get<1>(info.param));
                         });

}  // namespace
