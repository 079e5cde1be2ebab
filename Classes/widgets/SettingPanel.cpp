#include "Classes/widgets/SettingPanel.h"

#include "Classes/shell/DesignSpace.h"
#include "Classes/shell/GameState.h"
#include "Classes/shell/SceneRegistry.h"
#include "Classes/shell/ScreenProfile.h"
#include "Classes/shell/demoClass.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/graphics/RenderTexture.h"
#include "engine/graphics/TextureCache.h"
#include "engine/platform/Log.h"
#include "engine/runtime/Services.h"

using namespace engine;

namespace {

// ---- layout (design points) ----
constexpr Vec2 kFoldedAt{199, 711};  // all four buttons start here, the three under the gear

// ---- pictures ----
constexpr const char* kGearImage = "Setting_setting.png";
constexpr const char* kMapImage = "Setting_menu.png";
constexpr const char* kSoundOnImage = "Setting_soundon.png";
constexpr const char* kSoundOffImage = "Setting_soundof.png";
constexpr const char* kShareImage = "Setting_share.png";

// ---- sounds ----
constexpr const char* kTapSound = "tap button.mp3";
constexpr const char* kTitleMusic = "ZUD_MainScreen.mp3";
constexpr float kEffectsVolumeOn = 0.3f;
constexpr float kMusicVolumeRestart = 0.4f;

// ---- timings (seconds) ----
constexpr float kFoldTime = 1.0f;
// The buttons wait half the fold before they take presses, so a quick double tap on the gear
// cannot land on a button still flying out.
constexpr float kEnableDelay = 0.5f;

// ---- screenshot ----
constexpr const char* kShotFile = "Image_Save.png";  // JPEG inside, as the host expects
constexpr int kTallPhoneShotWidth = 568;
constexpr int kTallPhoneShotHeight = 320;
// Rotation given to a hidden node as a mark that the screenshot hid it (and must show it again).
constexpr float kHiddenMark = 5;
// Touch locations on the tall phone are shifted by this before conversion (view y, downwards).
constexpr float kTallPhoneTouchOffset = 44;

}  // namespace

std::unique_ptr<SettingPanel> SettingPanel::create() {
    auto panel = std::unique_ptr<SettingPanel>(new SettingPanel());
    if (!panel->init()) {
        log("SettingPanel: could not be built");
        return nullptr;
    }
    return panel;
}

SettingPanel::~SettingPanel() {
    // The levels keep their panel in a global; it must not outlive the scene that owns the panel.
    if (Setting1 == this) Setting1 = nullptr;
    if (setting == this) setting = nullptr;
}

bool SettingPanel::init() {
    setTouchEnabled(true);

    auto onPress = menuCallback(this, &SettingPanel::ActionOnSettingPanel);
    auto makeButton = [&](const char* image, int tag) {
        auto item = MenuItemImage::create(image, image, onPress);
        item->setTag(tag);
        item->setPosition(designPoint(kFoldedAt.x, kFoldedAt.y));
        item->setScale(POSMEAN());
        return item;
    };
    auto menu = Menu::create();
    menu->setPosition(0, 0);
    map_ = menu->addChild(makeButton(kMapImage, kMapTag));
    sound_ = menu->addChild(makeButton(music == 1 ? kSoundOnImage : kSoundOffImage, kSoundTag));
    share_ = menu->addChild(makeButton(kShareImage, kShareTag));
    gear_ = menu->addChild(makeButton(kGearImage, kGearTag));
    menu_ = addChild(std::move(menu));

    if (music == 1) {
        audio().resumeBackgroundMusic();
        audio().setEffectsVolume(kEffectsVolumeOn);
    } else {
        audio().pauseBackgroundMusic();
        audio().setEffectsVolume(0);
    }

    DisabledPanel();
    open_ = 0;
    return true;
}

// ---- the buttons ----

void SettingPanel::ActionOnSettingPanel(Node* item) {
    if (!item) return;
    switch (item->getTag()) {
        case kGearTag: gearPressed(); break;
        case kMapTag: mapPressed(); break;
        case kSoundTag: soundPressed(); break;
        case kShareTag: sharePressed(); break;
        default: log("SettingPanel: no button has tag %d", item->getTag()); break;
    }
}

MenuItemImage* SettingPanel::foldingButton(int j) const {
    switch (j) {
        case 1: return map_;
        case 2: return sound_;
        case 3: return share_;
        default: return nullptr;
    }
}

void SettingPanel::gearPressed() {
    if (open_) {
        unschedule(&SettingPanel::EnabledPanel);
        playButtonSound();
        open_ = 0;
        for (int j = 1; j <= 3; ++j) {
            MenuItemImage* button = foldingButton(j);
            button->stopAllActions();
            button->setEnabled(false);
            button->runAction(MoveTo::create(kFoldTime, designPoint(kFoldedAt.x, kFoldedAt.y)));
        }
        return;
    }

    playButtonSound();
    open_ = 1;
    DisabledPanel();
    unschedule(&SettingPanel::EnabledPanel);
    scheduleOnce(&SettingPanel::EnabledPanel, kEnableDelay);
    const Vec2 gearAt = gear_->getPosition();
    for (int j = 1; j <= 3; ++j) {
        MenuItemImage* button = foldingButton(j);
        const Rect box = button->getBoundingBox();
        const Vec2 target = layoutMode_ == 1 ? Vec2{gearAt.x, gearAt.y - float(j) * box.size.height}
                                             : Vec2{gearAt.x - float(j) * box.size.width, gearAt.y};
        button->stopAllActions();
        button->runAction(EaseBackOut::create(MoveTo::create(kFoldTime, target)));
    }
}

void SettingPanel::mapPressed() {
    if (LevelButon_Tap != 0) return;
    LevelButon_Tap = 1;
    audio().stopAllEffects();
    effectId_ = audio().playEffect(kTapSound);
    // Straight to the map, no fade; leaving this way writes no progress.
    Director::getInstance()->replaceScene(levelMapScene(), Transition::none());
}

void SettingPanel::soundPressed() {
    if (LevelButon_Tap != 0) return;
    playButtonSound();
    if (music == 1) {
        music = 0;
        audio().pauseBackgroundMusic();
        audio().setEffectsVolume(0);
        showSoundState(false);
    } else {
        music = 1;
        // The title music starts over from its beginning, softer than at launch; the effects come
        // back at the panel's own 0.3.
        audio().resumeBackgroundMusic();
        audio().stopBackgroundMusic();
        audio().playBackgroundMusic(kTitleMusic, true);
        audio().setBackgroundMusicVolume(kMusicVolumeRestart);
        audio().setEffectsVolume(kEffectsVolumeOn);
        showSoundState(true);
    }
}

void SettingPanel::sharePressed() {
    if (LevelButon_Tap != 0) return;
    playButtonSound();
    TextureCache::instance().removeAllTextures();

    const Size win = Director::getInstance()->getWinSize();
    const int width = isIphone5 ? kTallPhoneShotWidth : int(POSX() * 1024);
    const int height = isIphone5 ? kTallPhoneShotHeight : int(POSY() * 768);
    auto shot = RenderTexture::create(width, height);
    shot->setPosition(win.width / 2, win.height / 2);

    // The picture shows the level itself: no panel, no level-side buttons.
    setVisible(false);
    Node* level = getParent();
    Node* leftPanel = level ? level->getChildByTag(kLeftPanelTag) : nullptr;
    if (leftPanel) leftPanel->setVisible(false);
    for (int tag : {kDoneButtonTag, kPaintDoneTag}) {
        Node* node = level ? level->getChildByTag(tag) : nullptr;
        if (node && node->isVisible()) {
            node->setVisible(false);
            node->setRotation(kHiddenMark);
        }
    }

    shot->begin();
    shot->visitRunningScene();
    shot->end();

    if (leftPanel) leftPanel->setVisible(true);
    for (int tag : {kDoneButtonTag, kPaintDoneTag}) {
        Node* node = level ? level->getChildByTag(tag) : nullptr;
        if (node && node->getRotation() == kHiddenMark) {
            node->setVisible(true);
            node->setRotation(0);
        }
    }

    // A failed save is logged by the render texture; the host is asked to share all the same,
    // as the game never reports an error to the player.
    shot->saveToFile(kShotFile, ImageFormat::Jpeg);
    setVisible(true);
    demoClass::Open_Share_Sheet();
}

void SettingPanel::playButtonSound() {
    audio().stopEffect(effectId_);
    effectId_ = audio().playEffect(kTapSound);
}

void SettingPanel::showSoundState(bool on) {
    const char* image = on ? kSoundOnImage : kSoundOffImage;
    sound_->setNormalImage(image);
    sound_->setSelectedImage(image);
}

// ---- enabling and showing ----

void SettingPanel::EnabledPanel() {
    map_->setEnabled(true);
    sound_->setEnabled(true);
    share_->setEnabled(true);
}

void SettingPanel::DisabledPanel() {
    map_->setEnabled(false);
    sound_->setEnabled(false);
    share_->setEnabled(false);
}

void SettingPanel::ShowSettingPanel() {
    for (MenuItemImage* button : {map_, sound_, share_, gear_}) button->setVisible(true);
}

void SettingPanel::HideSettingPanel() {
    for (MenuItemImage* button : {map_, sound_, share_, gear_}) button->setVisible(false);
}

// ---- touches ----

void SettingPanel::recordTouch(const TouchSet& touches) {
    if (touches.empty()) return;
    Vec2 inView = touches.front()->getLocationInView();
    if (isIphone5) inView.y += kTallPhoneTouchOffset;
    touchPoint_ = Director::getInstance()->convertToGL(inView);
}

void SettingPanel::touchesBegan(const TouchSet& touches) { recordTouch(touches); }
void SettingPanel::touchesMoved(const TouchSet& touches) { recordTouch(touches); }
void SettingPanel::touchesEnded(const TouchSet& touches) { recordTouch(touches); }
