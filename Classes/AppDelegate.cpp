/*
 * Sets the design resolution to the frame size at launch, so one design unit equals one frame
 * unit, and runs an empty scene that carries only a class name. Going to the background stops the
 * director's animation and pauses the music; coming back restarts both.
 */
#include "AppDelegate.h"

#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/platform/runtime/Services.h"

using namespace engine;

bool AppDelegate::applicationDidFinishLaunching() {
    Director* director = Director::getInstance();
    Size frame = director->getFrameSize();
    director->setDesignResolutionSize(frame.width, frame.height);
    auto scene = Scene::create();
    scene->setClassName("Scene");
    director->runWithScene(std::move(scene));
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    Director::getInstance()->stopAnimation();
    audio().setBackgroundMusicVolume(0);
    audio().pauseBackgroundMusic();
}

void AppDelegate::applicationWillEnterForeground() {
    Director::getInstance()->startAnimation();
    audio().resumeBackgroundMusic();
}

bool AppDelegate::hostCallback(const std::string&, const std::string&) { return false; }
