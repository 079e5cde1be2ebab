#pragma once
// The level map: a road with nine stops, the bus at the stop the player last chose (lastPos),
// and a bobbing home button back to the title. Tapping a stop pulses it, sends the bus along the
// road leg by leg and opens that stop's level two seconds after the tap, whether or not the bus
// has arrived; from then on the map takes no more taps and its home button is dead.
//
// Where the level's files are still on their way (the web edition fetches them after the title:
// engine/platform/AssetGroups.h), the map waits at the two seconds with a wheel turning on the
// stop and opens the level as soon as they are in. Where every file ships with the program it
// never waits, and nothing of this is built.
//
// The sixteen travel legs are built once with the map and kept as prototypes; a tap runs clones
// of them, so the kept legs never run themselves.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Classes/widgets/GameLayer.h"
#include "engine/core/Action.h"
#include "engine/core/Scene.h"

namespace engine {
class Menu;
class MenuItemImage;
class Node;
class Sprite;
}  // namespace engine

class Level_Screen : public GameLayer {
public:
    static constexpr int kStops = 9;
    static constexpr int kStopTagBase = 1000;  // stop n's icon carries tag 1000 + n

    static std::unique_ptr<engine::Scene> scene();
    bool init() override;

    // The home button (tag 102 while it still works).
    void menu_action(engine::Node* item);
    // Opens the level of stop lastPos, or waits for its files first; a stop without a level is
    // left alone.
    void level_redirect();

    void touchesBegan(const engine::TouchSet& touches) override;
    void touchesMoved(const engine::TouchSet& touches) override;
    void touchesEnded(const engine::TouchSet& touches) override;
    // After the first second: back to the title.
    void keyBackClicked() override;

    engine::Sprite* getBus() const { return bus; }
    engine::MenuItemImage* getHomeItem() const { return home_item; }
    // Null until the map has waited for a level's files.
    engine::Sprite* getLoadingWheel() const { return loading; }

private:
    void buildBackgroundAndRoad();
    void buildHomeButton();
    void buildBus();
    void buildGate();
    void buildStops();
    void buildTrees();
    void buildBoards();
    void buildClouds();
    void showOpenedStops();
    void buildTravelLegs();
    void applySmallPhoneScales();
    // Collects the legs from lastPos to `stop` and moves lastPos there at once.
    void driveBusTo(int stop);
    void waitForLevelFiles();
    void openLevelOnceItsFilesAreIn();
    void openLevel();

    engine::Sprite* background;
    engine::Menu* home_menu;
    engine::MenuItemImage* home_item;
    engine::Sprite* bus;
    std::array<engine::Sprite*, kStops + 1> stop_icons{};  // by stop number; [0] unused
    engine::Vec2 touch_point;
    engine::Sprite* loading = nullptr;  // the wheel, while a level's files are on their way

    // Kept for the map's life. forward_legs[k]: stop k → k + 1 (k = 1 … 8);
    // backward_legs[k]: stop k → k − 1 (k = 2 … 9).
    std::array<std::unique_ptr<engine::FiniteTimeAction>, kStops + 1> forward_legs;
    std::array<std::unique_ptr<engine::FiniteTimeAction>, kStops + 1> backward_legs;
};
