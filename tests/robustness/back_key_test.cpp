// The level back key leaves at once: from the moment it is pressed, nothing the level started
// may still speak, write the store or ask for an advertisement during the fade to the map. The
// level's timelines live on many nodes (the signal pictures, the bus, the children), so the key
// is pressed at moments spread over every level's opening, and in the second before the zebra
// crossing's light turns green.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Classes/levels/Cleaning_View.h"
#include "Classes/levels/Phase8.h"
#include "Classes/levels/Phase9.h"
#include "Classes/levels/Phase_4Bus.h"
#include "Classes/levels/Phase_6.h"
#include "Classes/levels/Phase_7.h"
#include "Classes/levels/Tirimo_Phase_1.h"
#include "Classes/levels/View3.h"
#include "RobustnessSupport.h"

using namespace robustness;

namespace {

struct LevelCase {
    const char* name;
    std::function<bool(Game&)> open;
    std::vector<double> backAt;  // seconds after the level opened
};

void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }

template <class L>
std::function<bool(Game&)> opener() {
    return [](Game& g) { return g.open<L>() != nullptr; };
}

// Every second of the openings, and the zebra crossing's last second before green in steps.
std::vector<double> everySecond(int to) {
    std::vector<double> out;
    for (int t = 2; t <= to; ++t) out.push_back(t - 0.5);
    return out;
}

std::vector<LevelCase> levels() {
    std::vector<double> zebra = everySecond(24);
    for (double t = 19.0; t < 20.0; t += 0.1) zebra.push_back(t);
    return {
        {"Tirimo_Phase_1", opener<Tirimo_Phase_1>(), everySecond(12)},
        {"View3", opener<View3>(), everySecond(12)},
        {"Phase_4Bus", opener<Phase_4Bus>(), everySecond(12)},
        {"Cleaning_View", opener<Cleaning_View>(), everySecond(12)},
        {"Phase_6", opener<Phase_6>(), everySecond(16)},
        {"Phase_7", opener<Phase_7>(), everySecond(6)},
        {"Phase8", opener<Phase8>(), zebra},
        {"Phase9", opener<Phase9>(), everySecond(12)},
    };
}

class BackKey : public ::testing::TestWithParam<LevelCase> {};

TEST_P(BackKey, NothingTheLevelStartedGoesOnAfterIt) {
    ScratchFolder dir;
    const LevelCase& level = GetParam();
    for (double at : level.backAt) {
        SCOPED_TRACE(at);
        Game game(dir / "data");
        ASSERT_TRUE(level.open(game));
        auto& d = game.driver();
        d.wait(at);
        const size_t from = game.eventCount();
        d.back();
        d.wait(2.0);  // through the 1 s fade and a second on the map
        ASSERT_STREQ(game.runtime().director().getRunningScene()->getClassName().c_str(), "Level_Screen");
        EXPECT_EQ(game.effectsPlayed(from), std::vector<std::string>{});
        const auto& events = game.runtime().trace().events();
        for (size_t i = from; i < events.size(); ++i) {
            EXPECT_NE(events[i].value("ev", ""), "store") << events[i].dump();
            EXPECT_NE(events[i].value("op", ""), "ShowFullScreenAd") << events[i].dump();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, BackKey, ::testing::ValuesIn(levels()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
