/*
 * Maps screens and stop numbers to the code that builds them, and stop numbers to the skeleton
 * files their levels use. The includes of the level classes stay here, behind plain functions. The
 * switch and the skeleton table are separate lists keyed by the same stop number, so a change to a
 * level's stop has to be made in both.
 */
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
#include "engine/content/SkeletonPrefetch.h"

std::unique_ptr<engine::Scene> titleScene() { return Zud_Main_Screen::scene(); }
std::unique_ptr<engine::Scene> levelMapScene() { return Level_Screen::scene(); }

// The stop number on the map is the level number; stop 2 has no level.
std::unique_ptr<engine::Scene> levelSceneForStop(int stop) {
    // A null result is a normal answer here, so callers have to test it before running the scene.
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

namespace {
// The four children who wait by the road in several levels.
const std::vector<SkeletonFiles> kChildren = {
    {"Boy_2.json", "Boy_2.atlas"}, {"Girl_1.json", "Girl_1.atlas"}, {"Girl_2.json", "Girl_2.atlas"}, {"boy_3.json", "boy_3.atlas"}};
}  // namespace

// Returns a reference into function-level statics, so the list stays valid after the call and the
// table is built just once, on first use.
const std::vector<SkeletonFiles>& skeletonFilesForStop(int stop) {
    static const std::vector<SkeletonFiles> none;
    // Every skeleton the level shows, while it is built and later (children who arrive at the end).
    static const std::vector<std::pair<int, std::vector<SkeletonFiles>>> byStop = {
        {1, {{"bus.json", "bus.atlas"}}},
        {3,
         {{"Boy_2.json", "Boy_2.atlas"},
          {"Girl_1.json", "Girl_1.atlas"},
          {"Girl_2.json", "Girl_2.atlas"},
          {"boy_3.json", "boy_3.atlas"},
          {"body_b1.json", "body_b1.atlas"},
          {"body_g2.json", "body_g2.atlas"},
          {"body_patlu.json", "body_patlu.atlas"},
          {"dress.json", "dress.atlas"},
          {"cap_driver.json", "cap_driver.atlas"}}},
        {4, kChildren},
        {5, kChildren},
        {6,
         {{"character_1.json", "character_1.atlas"},
          {"character_2.json", "character_2.atlas"},
          {"character_3.json", "character_3.atlas"},
          {"character_4.json", "character_4.atlas"},
          {"Conductor.json", "Conductor.atlas"},
          {"Waitress.json", "Waitress.atlas"},
          {"girl_gifft.json", "girl_gifft.atlas"}}},
        {7, {}},
        {8, {{"bus.json", "bus.atlas"}, {"Girl_1.json", "Girl_1.atlas"}, {"Girl_2.json", "Girl_2.atlas"}, {"boy_3.json", "boy_3.atlas"}}},
        {9, {{"bus.json", "bus.atlas"}, {"bus_pink.json", "bus_pink.atlas"}}},
    };
    // The binding must stay a reference: a copy would be gone on return and leave the caller with
    // a dangling result. Stop 7 matches an empty list, while stop 2 matches nothing and gets the
    // shared empty one.
    for (const auto& [s, files] : byStop)
        if (s == stop) return files;
    return none;
}

// An empty list makes this do nothing, so stops 2 and 7 need no special case. The names passed on
// are string literals, which last for the whole run.
void prefetchLevel(int stop) {
    for (const auto& f : skeletonFilesForStop(stop)) engine::prefetchSkeleton(f.json, f.atlas);
}
