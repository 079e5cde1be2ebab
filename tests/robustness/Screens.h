#pragma once
// Every screen of the game, each opened straight after a launch (the title is what the launch
// shows), for tests that go over all of them.
#include <functional>
#include <ostream>
#include <vector>

#include "Classes/levels/Cleaning_View.h"
#include "Classes/levels/Phase8.h"
#include "Classes/levels/Phase9.h"
#include "Classes/levels/Phase_4Bus.h"
#include "Classes/levels/Phase_6.h"
#include "Classes/levels/Phase_7.h"
#include "Classes/levels/Tirimo_Phase_1.h"
#include "Classes/levels/View3.h"
#include "Classes/screens/Level_Screen.h"
#include "RobustnessSupport.h"

namespace robustness {

struct Screen {
    const char* name;
    std::function<bool(Game&)> open;
};

inline void PrintTo(const Screen& s, std::ostream* os) { *os << s.name; }

template <class S>
std::function<bool(Game&)> opener() {
    return [](Game& g) { return g.open<S>() != nullptr; };
}

inline const std::vector<Screen>& allScreens() {
    static const std::vector<Screen> screens = {
        {"Zud_Main_Screen", [](Game&) { return true; }},
        {"Level_Screen", opener<Level_Screen>()},
        {"Tirimo_Phase_1", opener<Tirimo_Phase_1>()},
        {"View3", opener<View3>()},
        {"Phase_4Bus", opener<Phase_4Bus>()},
        {"Cleaning_View", opener<Cleaning_View>()},
        {"Phase_6", opener<Phase_6>()},
        {"Phase_7", opener<Phase_7>()},
        {"Phase8", opener<Phase8>()},
        {"Phase9", opener<Phase9>()},
    };
    return screens;
}

}  // namespace robustness
