#pragma once
// (being built) one of the game's levels.
#include "GameLayer.h"

class Cleaning_View : public LevelLayer {
public:
    static std::unique_ptr<engine::Scene> scene();
    bool init() override;
};
