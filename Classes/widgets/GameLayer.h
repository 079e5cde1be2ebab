#pragma once
// The skeleton every screen follows: one layer alone in its scene, made by the screen's
// static scene() through createScene<T>(), whose members all start at zero. init() lays the
// screen out and ends with finishInit(), which keeps the back key off for the first second.
// Touch handlers convert the touch they look at into window coordinates with touchLocation().
//
// LevelLayer adds what every level shares: the back key returns to the map without writing
// progress, the promotion button is hidden while the level initialises, and the completion
// steps (won, progress flag, back to the map, the delayed advertisement).
#include <memory>
#include <string>

#include "engine/core/Director.h"
#include "engine/core/Layer.h"

class SettingPanel;

class GameLayer : public engine::Layer {
public:
    // Returns false if the screen cannot be built; the scene is then left empty.
    virtual bool init() { return true; }
    void EnabledKeyBack() { setBackKeyEnabled(true); }

protected:
    // The back key stays off for one second after the screen is shown.
    void finishInit();
    // One touch of the set (the first), in window coordinates (y up).
    static engine::Vec2 touchLocation(const engine::TouchSet& touches);
};

// Builds a screen in a new scene. The layer is value-initialised, so every member a screen
// declares without an initialiser starts at zero.
template <class T>
std::unique_ptr<engine::Scene> createScene(const char* className) {
    auto scene = engine::Scene::create();
    scene->setClassName(className);
    auto layer = std::unique_ptr<T>(new T());
    if (layer->init()) scene->addChild(std::move(layer));
    return scene;
}

class LevelLayer : public GameLayer {
public:
    bool init() override;
    // Back to the map, without progress: back key off, touches off, every effect stopped, the
    // level's pending timers cancelled and every action in its scene stopped.
    void keyBackClicked() override;
    // The full-screen advertisement each level asks for after its completion.
    void Fullad();

protected:
    // The completion steps, in the order a level takes them.
    static void markLevelWon();                        // silences the settings panel's buttons
    static void writeProgressFlag(const std::string& key);  // true, then flush
    static void returnToMap(engine::Transition transition);
};
