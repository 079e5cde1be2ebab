#pragma once
// (being built) one of the game's levels.
#include "GameLayer.h"

class Phase_7 : public LevelLayer {
public:
    static std::unique_ptr<engine::Scene> scene();
    bool init() override;
};
