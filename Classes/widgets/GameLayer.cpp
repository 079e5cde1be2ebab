#include "Classes/widgets/GameLayer.h"

#include "engine/audio/AudioEngine.h"
#include "engine/platform/SettingsStore.h"
#include "engine/runtime/Services.h"
#include "Classes/shell/GameState.h"
#include "Classes/shell/SceneRegistry.h"
#include "Classes/shell/demoClass.h"

using namespace engine;

void GameLayer::finishInit() {
    setBackKeyEnabled(false);
    scheduleOnce(&GameLayer::EnabledKeyBack, 1.0f);
}

Vec2 GameLayer::touchLocation(const TouchSet& touches) {
    if (touches.empty()) return {};
    return Director::getInstance()->convertToGL(touches.front()->getLocationInView());
}

bool LevelLayer::init() {
    demoClass::ZEPPromotion_HideMoreButton();
    return true;
}

namespace {

void stopActionsOfTree(Node& node) {
    node.stopAllActions();
    for (Node* child : node.getChildren()) stopActionsOfTree(*child);
}

}  // namespace

void LevelLayer::keyBackClicked() {
    setBackKeyEnabled(false);
    setTouchEnabled(false);
    audio().stopAllEffects();
    // The level keeps running through the fade to the map; nothing it still has pending (a
    // completion that writes the progress flag, a prompt, an advertisement) may happen now.
    unscheduleAllCallbacks();
    // Timelines live on many nodes (a signal picture that waits, shows and speaks; a bus that
    // drives off and then calls navigate), so every action in the level's scene stops here.
    stopActionsOfTree(getParent() ? *getParent() : *this);
    Director::getInstance()->replaceScene(levelMapScene(), Transition::fade(1.0f));
}

void LevelLayer::Fullad() { demoClass::ShowFullScreenAd(); }

void LevelLayer::markLevelWon() { LevelButon_Tap = 1; }

void LevelLayer::writeProgressFlag(const std::string& key) {
    store().setBoolForKey(key, true);
    store().flush();
}

void LevelLayer::returnToMap(Transition transition) {
    Director::getInstance()->replaceScene(levelMapScene(), transition);
}
