#include "Classes/shell/SceneFlow.h"

#include "Classes/levels/Cleaning_View.h"
#include "Classes/screens/Level_Screen.h"
#include "Classes/levels/Phase8.h"
#include "Classes/levels/Phase9.h"
#include "Classes/levels/Phase_4Bus.h"
#include "Classes/levels/Phase_6.h"
#include "Classes/levels/Phase_7.h"
#include "Classes/levels/Tirimo_Phase_1.h"
#include "Classes/levels/View3.h"
#include "Classes/screens/Zud_Main_Screen.h"

std::unique_ptr<engine::Scene> titleScene() { return Zud_Main_Screen::scene(); }
std::unique_ptr<engine::Scene> levelMapScene() { return Level_Screen::scene(); }

// The stop number on the map is the level number; stop 2 has no level.
std::unique_ptr<engine::Scene> levelSceneForStop(int stop) {
    switch (stop) {
        case 1: return Tirimo_Phase_1::scene();
        case 3: return View3::scene();
        case 4: return Phase_4Bus::scene();
        case 5: return Cleaning_View::scene();
        case 6: return Phase_6::scene();
        case 7: return Phase_7::scene();
        case 8: return Phase8::scene();
        case 9: return Phase9::scene();
        default: return nullptr;
    }
}
