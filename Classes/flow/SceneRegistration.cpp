#include "Classes/flow/SceneRegistration.h"

#include "Classes/levels/Cleaning_View.h"
#include "Classes/levels/Phase8.h"
#include "Classes/levels/Phase9.h"
#include "Classes/levels/Phase_4Bus.h"
#include "Classes/levels/Phase_6.h"
#include "Classes/levels/Phase_7.h"
#include "Classes/levels/Tirimo_Phase_1.h"
#include "Classes/levels/View3.h"
#include "Classes/screens/Level_Screen.h"
#include "Classes/screens/Zud_Main_Screen.h"
#include "Classes/shell/SceneRegistry.h"

namespace {

// The four children who wait by the road in several levels.
const std::vector<SkeletonFiles> kChildren = {
    {"Boy_2.json", "Boy_2.atlas"}, {"Girl_1.json", "Girl_1.atlas"}, {"Girl_2.json", "Girl_2.atlas"}, {"boy_3.json", "boy_3.atlas"}};

}  // namespace

// The stop number on the map is the level number; stop 2 has no level.
void registerGameScenes() {
    SceneCatalogue scenes;
    scenes.title = &Zud_Main_Screen::scene;
    scenes.levelMap = &Level_Screen::scene;
    scenes.levels = {
        {1, &Tirimo_Phase_1::scene, {{"bus.json", "bus.atlas"}}},
        {3,
         &View3::scene,
         {{"Boy_2.json", "Boy_2.atlas"},
          {"Girl_1.json", "Girl_1.atlas"},
          {"Girl_2.json", "Girl_2.atlas"},
          {"boy_3.json", "boy_3.atlas"},
          {"body_b1.json", "body_b1.atlas"},
          {"body_g2.json", "body_g2.atlas"},
          {"body_patlu.json", "body_patlu.atlas"},
          {"dress.json", "dress.atlas"},
          {"cap_driver.json", "cap_driver.atlas"}}},
        {4, &Phase_4Bus::scene, kChildren},
        {5, &Cleaning_View::scene, kChildren},
        {6,
         &Phase_6::scene,
         {{"character_1.json", "character_1.atlas"},
          {"character_2.json", "character_2.atlas"},
          {"character_3.json", "character_3.atlas"},
          {"character_4.json", "character_4.atlas"},
          {"Conductor.json", "Conductor.atlas"},
          {"Waitress.json", "Waitress.atlas"},
          {"girl_gifft.json", "girl_gifft.atlas"}}},
        {7, &Phase_7::scene, {}},
        {8, &Phase8::scene, {{"bus.json", "bus.atlas"}, {"Girl_1.json", "Girl_1.atlas"}, {"Girl_2.json", "Girl_2.atlas"}, {"boy_3.json", "boy_3.atlas"}}},
        {9, &Phase9::scene, {{"bus.json", "bus.atlas"}, {"bus_pink.json", "bus_pink.atlas"}}},
    };
    registerScenes(std::move(scenes));
}
