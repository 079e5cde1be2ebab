#include "Classes/flow/AppDelegate.h"

#include <algorithm>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/platform/Log.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/Trace.h"
#include "engine/runtime/Services.h"
#include "Classes/flow/SceneRegistration.h"
#include "Classes/shell/GameState.h"
#include "Classes/shell/SceneRegistry.h"
#include "Classes/shell/ScreenProfile.h"
#include "Classes/shell/demoClass.h"
#include "Classes/widgets/HelpingHand.h"
#include "host/HostActivity.h"

using namespace engine;

namespace {

// The game only ever stores 1000 here; a larger value comes from a damaged store file and must
// not make the launch spin through millions of keys.
constexpr int kResetLoopLimit = 1100;

void traceLaunch(Size frame) {
    trace().emit({{"ev", "launch"},
                  {"frame", {frame.width, frame.height}},
                  {"design", {Director::getInstance()->getWinSize().width, Director::getInstance()->getWinSize().height}},
                  {"My_ScreenSize", {My_ScreenSize.width, My_ScreenSize.height}},
                  {"isIphone", isIphone},
                  {"isIphone5", isIphone5},
                  {"isIphone5_Dummy", isIphone5_Dummy},
                  {"I5_Width", I5_Width},
                  {"I5_Height", I5_Height},
                  {"ScaleingRatio_Btn", ScaleingRatio_Btn}});
}

void setBoolAndFlush(const std::string& key, bool value) {
    store().setBoolForKey(key, value);
    store().flush();
}

}  // namespace

void writeFirstRunProgress() {
    if (store().getBoolForKey("LevelStatus")) return;
    setBoolAndFlush("LevelStatus", true);
    for (int level = 1; level <= 9; ++level) setBoolAndFlush("Level_" + std::to_string(level) + "_Complete", false);
    setBoolAndFlush("Level_1_Complete", true);
}

void writeLaunchKeys() {
    int last = store().getIntegerForKey("SpineResetData");
    if (last > kResetLoopLimit) {
        log("SpineResetData %d is beyond anything the game writes; resetting up to %d only", last, kResetLoopLimit);
        last = kResetLoopLimit;
    }
    for (int i = 1000; i <= last; ++i) {
        std::string name = store().getStringForKey(std::to_string(i));
        log("%s", name.c_str());
        setBoolAndFlush("SpineDataFlag_" + name, false);
    }
    store().setIntegerForKey("SpineIndex", 1);
    store().flush();
    setBoolAndFlush("IsAppOpenFirsTime_Spine", false);
    store().setIntegerForKey("SpineResetData", 1000);
    store().flush();
    store().setFloatForKey("Scale_Ratio", 1.0f);
    store().flush();
    setBoolAndFlush("Ad_Gravity_Bottom", true);
}

AppDelegate::AppDelegate(HostActivity& host, GrownUpChanges grownUps) : host_(&host), grownUps_(grownUps) {
    registerGameScenes();
}

AppDelegate::~AppDelegate() {
    // A phone's host may outlive the game and call back from its own threads: from now on its
    // calls find no game rather than a director that is gone.
    host_->setGameEntry({});
    if (demoClass::host() == host_) demoClass::setHost(nullptr);
}

bool AppDelegate::applicationDidFinishLaunching() {
    resetGameState();
    demoClass::setHost(host_);
    Director* director = Director::getInstance();
    host_->setGameEntry([director](const std::string& name, const std::string& arg) {
        // Host calls arrive like input: at the start of the next step.
        director->post([name, arg] { demoClass::hostEntry(name, arg); });
    });

    const Size frame = director->getFrameSize();
    applyScreenProfile(screenProfileFor(frame));
    traceLaunch(frame);

    writeFirstRunProgress();

    if (store().getBoolForKey("IsLocalAppLanguage")) LanguageID = store().getIntegerForKey("MyMultiLanguageID");
    demoClass::My_LanguageCodeIs(LanguageID);

    audio().playBackgroundMusic("ZUD_MainScreen.mp3", true);
    audio().setBackgroundMusicVolume(1.0f);

    writeLaunchKeys();
    writeGrownUpChanges(grownUps_);
    applyGrownUpOptions(readGrownUpOptions());

    director->runWithScene(titleScene());

    demoClass::Initialize_AdmobBanner();
    demoClass::LoadZEPPromotion();
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    HelpingHand::stopForBackground();
    Director::getInstance()->stopAnimation();
    audio().setBackgroundMusicVolume(0);
    audio().pauseBackgroundMusic();
}

void AppDelegate::applicationWillEnterForeground() {
    Director::getInstance()->startAnimation();
    audio().resumeBackgroundMusic();
    if (music == 1) audio().setBackgroundMusicVolume(1.0f);
}

bool AppDelegate::hostCallback(const std::string& name, const std::string& arg) { return demoClass::hostEntry(name, arg); }
