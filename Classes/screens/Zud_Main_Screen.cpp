#include "Classes/screens/Zud_Main_Screen.h"

#include <string>
#include <vector>

#include "Classes/shell/DesignSpace.h"
#include "Classes/shell/GameState.h"
#include "Classes/widgets/FrameLoops.h"
#include "Classes/shell/SceneRegistry.h"
#include "Classes/shell/ScreenProfile.h"
#include "Classes/shell/demoClass.h"
#include "engine/audio/AudioEngine.h"
#include "engine/content/ParticleSystemNode.h"
#include "engine/content/SkeletonNode.h"
#include "engine/core/Actions.h"
#include "engine/graphics/Menu.h"
#include "engine/graphics/MenuItem.h"
#include "engine/graphics/Sprite.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/runtime/Services.h"

using namespace engine;

namespace {

// ---- layout (design points) ----
using Point = Vec2;  // a design point

const char* const kBackgroundFrames[] = {"zud_main_screen_BG1.png", "zud_main_screen_BG2.png",
                                         "zud_main_screen_BG3.png"};
constexpr float kBackgroundFrameDelay = 0.1f;
constexpr Point kBackgroundAt{512, 384};

const char* const kBusSkeleton = "phase_2_front_view.json";
const char* const kBusAtlas = "phase_2_front_view.atlas";
constexpr Point kBusAt{512, 72};
constexpr float kBusScale = 0.9f;  // of s̄
constexpr float kBusTimeScale = 0.8f;

const char* const kTitleFile = "Title.png";
constexpr Point kTitleStart{533, 1500};  // above the screen
constexpr Point kTitleRest{533, 622};
constexpr int kTitleZ = 5;
constexpr float kTitleDropDelay = 1.0f;
constexpr float kTitleDropTime = 1.0f;
constexpr float kTitleJumpTime = 5.0f;
constexpr float kTitleJumpHeight = 10.0f;
constexpr unsigned kTitleJumps = 5;

const char* const kSoundOn = "Setting_soundon.png";
const char* const kSoundOff = "Setting_soundof.png";
constexpr Point kSoundMenuAt{57, 700};
constexpr float kSoundMenuPadding = 10;

const char* const kPlayFile = "zud_main_screen_play.png";
constexpr Point kPlayStart{510, -206};  // below the screen
constexpr Point kPlayRest{510, 256};
constexpr float kPlayScale = 0.8f;  // of s̄
constexpr float kPlayRiseDelay = 2.0f;
constexpr float kPlayRiseTime = 1.0f;
constexpr float kPlayPulseTime = 0.5f;

const char* const kPlayParticles = "Play_btn_particale.plist";
constexpr float kParticleBurst = 0.05f;
constexpr int kParticleZ = 1000;

// Menus sit above the title (z 5) and the background layer (z 0), while the play burst at z 1000
// is drawn over them.
constexpr int kMenuZ = 10;
constexpr int kSoundTag = 102;
constexpr int kPlayTag = 104;

// ---- sounds ----
const char* const kTitleSong = "04_The Tirimo.mp3";
const char* const kPlaySound = "particle 2.mp3";
const char* const kButtonSound = "other button.mp3";
const char* const kTitleMusic = "ZUD_MainScreen.mp3";
constexpr float kMusicRestartVolume = 0.4f;

// ---- timings ----
constexpr float kTitleSongDelay = 1.0f;
constexpr float kFirstTitleLock = 10.0f;  // the title ignores taps while its song first plays
constexpr float kTitleLock = 3.0f;
constexpr float kRandomAnimationEvery = 5.0f;
constexpr float kEyeBlinkEvery = 4.0f;
constexpr float kToLevelDelay = 0.5f;
constexpr float kToLevelFade = 1.0f;

// ---- small-phone layout ----
constexpr float kSmallLayerScaleX = 0.95f;
// The background is inside the layer that is narrowed to 0.95, so its net width factor is 0.95 ×
// 1.1 = 1.045 of POSX, and it still spans slightly more than its normal width.
constexpr float kSmallBackgroundScaleX = 1.1f;  // of POSX

// ---- the bus's idle animations ----
const char* const kIdle = "idel_light";
const char* const kEyeBlink = "idel eyeblink";
const char* const kEyeBlinkLight = "idel eyeblink_light";
const char* const kWiper = "idel_wiper_movment";
const char* const kWiperLight = "idel_wiper_movment_light";
constexpr int kIdleTrack = 0;
constexpr int kVariationTrack = 1;


}  // namespace

std::unique_ptr<Scene> Zud_Main_Screen::scene() { return createScene<Zud_Main_Screen>("Zud_Main_Screen"); }

bool Zud_Main_Screen::init() {
    demoClass::setMultiTouchOn(false);
    setTouchEnabled(true);
    play_available = true;

    dropTitle();
    scheduleOnce(&Zud_Main_Screen::title_sound_call, kTitleSongDelay);
    scheduleOnce(&Zud_Main_Screen::single_click_title_true, kFirstTitleLock);

    buildBackground();
    buildBus();
    buildSoundButton();
    buildPlayButton();
    // Has to follow buildSoundButton(), because it changes the pictures through sound_item.
    applySoundState();

    // With periods of 5 s and 4 s the two timers interleave: a variation begun at 5 s is replaced
    // by the blink at 8 s, and that one by the next draw at 10 s. Both fall due together every 20
    // s.
    schedule(&Zud_Main_Screen::random_animation, kRandomAnimationEvery);
    schedule(&Zud_Main_Screen::eye_blinking, kEyeBlinkEvery);

    // Must come after the build steps: it dereferences background, sound_item and play_item, and
    // the scales set while building would overwrite its own.
    applySmallPhoneScales();
    finishInit();
    return true;
}

// ---- set-up ----

void Zud_Main_Screen::dropTitle() {
    auto sprite = Sprite::create(kTitleFile);
    sprite->setPosition(designPoint(kTitleStart));
    sprite->setScale(POSX(), POSY());
    title = addChild(std::move(sprite), kTitleZ);
    // One second of waiting plus one of falling brings the title to rest about 2 s in, just as the
    // play button starts its own rise, which ends at about 3 s.
    title->runAction(Sequence::create(DelayTime::create(kTitleDropDelay),
                                      EaseBounceOut::create(MoveTo::create(kTitleDropTime, designPoint(kTitleRest)))));
}

void Zud_Main_Screen::buildBackground() {
    background_layer = addChild(Layer::create(), 0);
    auto sprite = Sprite::create(kBackgroundFrames[0]);
    sprite->setPosition(designPoint(kBackgroundAt));
    sprite->setScale(POSX(), POSY());
    background = background_layer->addChild(std::move(sprite));
    // Three frames at 0.1 s each make a 0.3 s cycle, which runs until the play button stops it.
    background->runAction(
        repeatFramesForever({std::begin(kBackgroundFrames), std::end(kBackgroundFrames)}, kBackgroundFrameDelay));
}

void Zud_Main_Screen::buildBus() {
    auto skeleton = SkeletonNode::create(kBusSkeleton, kBusAtlas);
    skeleton->setPosition(designPoint(kBusAt));
    skeleton->setScale(POSMEAN() * kBusScale);
    skeleton->setTimeScale(kBusTimeScale);
    skeleton->setAnimation(kIdleTrack, kIdle, true);
    bus = addChild(std::move(skeleton));
}

void Zud_Main_Screen::buildSoundButton() {
    auto item = MenuItemImage::create(kSoundOn, kSoundOff, menuCallback(this, &Zud_Main_Screen::menu_Action));
    item->setTag(kSoundTag);
    item->setScale(POSMEAN());
    // The raw pointer is taken before the move, since `item` is empty afterwards. The menu then
    // owns the button, so sound_item is valid only as long as the menu keeps it.
    sound_item = item.get();
    auto menu = Menu::create(std::move(item));
    menu->setPosition(designPoint(kSoundMenuAt));
    menu->alignItemsHorizontallyWithPadding(kSoundMenuPadding);
    sound_menu = addChild(std::move(menu), kMenuZ);
}

void Zud_Main_Screen::buildPlayButton() {
    auto item = MenuItemImage::create(kPlayFile, kPlayFile, menuCallback(this, &Zud_Main_Screen::menu_Action));
    item->setTag(kPlayTag);
    item->setScale(POSMEAN() * kPlayScale);
    play_item = item.get();
    auto menu = Menu::create(std::move(item));
    menu->setPosition(designPoint(kPlayStart));
    play_menu = addChild(std::move(menu), kMenuZ);
    // The rise moves the menu, whereas the press pulse scales the item inside it, so the two
    // actions work on different nodes and do not disturb each other.
    play_menu->runAction(Sequence::create(DelayTime::create(kPlayRiseDelay),
                                          EaseBounceOut::create(MoveTo::create(kPlayRiseTime, designPoint(kPlayRest)))));
}

void Zud_Main_Screen::applySoundState() {
    // Brings picture and volumes into line with the `music` flag, which may have been changed in a
    // level. The gear panel leaves the effects at 0.3, so coming back here with sound on raises
    // them to 1.0. Background music is merely resumed or paused; no track is started here.
    if (music == 1) {
        showSoundImages(kSoundOn);
        audio().resumeBackgroundMusic();
        audio().setEffectsVolume(1.0f);
    } else {
        showSoundImages(kSoundOff);
        audio().pauseBackgroundMusic();
        audio().setEffectsVolume(0.0f);
    }
}

void Zud_Main_Screen::applySmallPhoneScales() {
    if (!isIphone5_Dummy) return;
    // Narrows the whole layer, children included, so positions inside it no longer match screen
    // positions one to one; touchesBegan converts for that reason.
    setScaleX(kSmallLayerScaleX);
    background->setScaleX(POSX() * kSmallBackgroundScaleX);
    sound_item->setScaleY(POSY() * ScaleingRatio_Btn);
    play_item->setScaleY(POSY() * ScaleingRatio_Btn);
}

void Zud_Main_Screen::showSoundImages(const char* file) {
    // Both states get the same picture, so the button shows the current setting even while it is
    // held down. This replaces the on/off pair it was created with.
    sound_item->setNormalImage(file);
    sound_item->setSelectedImage(file);
}

// ---- timed steps ----

void Zud_Main_Screen::title_sound_call() { audio().playEffect(kTitleSong); }

// Shared by two timers: the 10 s lock started in init() and the 3 s lock started by each accepted
// tap on the title.
void Zud_Main_Screen::single_click_title_true() { title_tappable = true; }

// Every 5 s the bus does one of four things, drawn at random.
void Zud_Main_Screen::random_animation() {
    // The mask keeps the two lowest bits, giving 0 to 3, and adding 1 gives 1 to 4. A draw of 6,
    // for example, yields 2 + 1 = 3, the looping light blink; 4 is handled by the default case.
    animation_choice = int(engine::random().next() & 3) + 1;
    switch (animation_choice) {
        case 1: queueIdle(kWiper, false); break;
        case 2: queueIdle(kWiperLight, false); break;
        case 3: queueIdle(kEyeBlinkLight, true); break;
        default: queueIdle(kEyeBlink, true); break;
    }
}

void Zud_Main_Screen::eye_blinking() { queueIdle(kEyeBlink, false); }

void Zud_Main_Screen::queueIdle(const char* first, bool loopFirst) {
    // Clears every track, including the idle loop that buildBus() put on track 0. From the first
    // call on, the idle therefore lives on track 1, and queueing it after the variation is what
    // keeps the bus moving once a one-shot ends.
    bus->clearTracks();
    bus->addAnimation(kVariationTrack, first, loopFirst);
    bus->addAnimation(kVariationTrack, kIdle, true);
}

void Zud_Main_Screen::Move_To_Level() {
    Director::getInstance()->replaceScene(levelMapScene(), Transition::fade(kToLevelFade));
}

// ---- input ----

void Zud_Main_Screen::menu_Action(Node* item) {
    // Both buttons share this handler and are told apart by the tag given when they were built.
    // `item` must not be null.
    switch (item->getTag()) {
        case kPlayTag: {
            // Ignores repeated presses during the half second before the scene change, so only one
            // burst, sound and transition are started.
            if (!play_available) return;
            audio().playEffect(kPlaySound);
            auto burst = ParticleSystemNode::create(kPlayParticles);
            burst->setPosition(designPoint(kPlayRest));
            burst->setScale(POSX(), POSY());
            // Overrides the duration from the particle file, so emission stops after 0.05 s.
            burst->setDuration(kParticleBurst);
            addChild(std::move(burst), kParticleZ);
            // The pulse takes 1 s in total but the scene change starts after 0.5 s, so the button
            // is at its largest when the fade begins and shrinks back during it.
            play_item->runAction(Sequence::create(ScaleTo::create(kPlayPulseTime, POSMEAN()),
                                                  ScaleTo::create(kPlayPulseTime, POSMEAN() * kPlayScale)));
            background->stopAllActions();
            scheduleOnce(&Zud_Main_Screen::Move_To_Level, kToLevelDelay);
            play_available = false;
            // Keeps the sound setting from being switched while the screen is on its way out.
            sound_menu->setEnabled(false);
            title_tappable = false;
            break;
        }
        case kSoundTag:
            audio().playEffect(kButtonSound);
            // The flag is read first and updated at the end of each branch, so picture, volumes
            // and `music` change together. Levels read the same flag when they build their gear
            // panel.
            if (music == 1) {
                audio().pauseBackgroundMusic();
                audio().setEffectsVolume(0.0f);
                showSoundImages(kSoundOff);
                music = 0;
            } else {
                // The song starts again from its beginning, quieter than at launch.
                audio().resumeBackgroundMusic();
                audio().stopBackgroundMusic();
                audio().playBackgroundMusic(kTitleMusic, true);
                audio().setBackgroundMusicVolume(kMusicRestartVolume);
                showSoundImages(kSoundOn);
                audio().setEffectsVolume(1.0f);
                audio().resumeBackgroundMusic();
                music = 1;
            }
            break;
        default: break;
    }
}

void Zud_Main_Screen::touchesBegan(const TouchSet& touches) {
    touch_point = touchLocation(touches);
    log("Title touch at (%.1f * POSX, %.1f * POSY)", touch_point.x / POSX(), touch_point.y / POSY());
    // The title's bounding box is in this layer's coordinates, so the touch is converted into them
    // first; on small phones the layer's 0.95 scale makes the two differ.
    if (!title_tappable || !title->getBoundingBox().containsPoint(convertToNodeSpace(touch_point))) return;
    audio().playEffect(kTitleSong);
    // A jump with zero displacement ends where it began: five hops of height 10 over 5 s, one per
    // second.
    title->runAction(JumpBy::create(kTitleJumpTime, Vec2{0, 0}, kTitleJumpHeight, kTitleJumps));
    title_tappable = false;
    // The lock counts from the tap, not from the end of the hopping: a tap at 20 s unlocks the
    // title at 23 s, while the hops last until 25 s.
    scheduleOnce(&Zud_Main_Screen::single_click_title_true, kTitleLock);
}

void Zud_Main_Screen::touchesMoved(const TouchSet& touches) { touch_point = touchLocation(touches); }

void Zud_Main_Screen::touchesEnded(const TouchSet& touches) { touch_point = touchLocation(touches); }

// Unlike the level map, where the back key returns to the title, this handler requests no scene
// change itself.
void Zud_Main_Screen::keyBackClicked() { demoClass::getInstance(); }
