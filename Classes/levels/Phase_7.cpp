#include "Classes/levels/Phase_7.h"
#include "Classes/levels/Phase_7_Hints.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Classes/widgets/BeganMenu.h"
#include "Classes/widgets/HelpingHand.h"
#include "Classes/shell/DesignSpace.h"
#include "Classes/shell/GameState.h"
#include "Classes/widgets/SettingPanel.h"
#include "engine/audio/AudioEngine.h"
#include "engine/content/ParticleSystemNode.h"
#include "engine/core/Actions.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/graphics/Animation.h"
#include "engine/graphics/Menu.h"
#include "engine/graphics/MenuItem.h"
#include "engine/graphics/ScrollView.h"
#include "engine/graphics/Sprite.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/runtime/Services.h"

using namespace engine;

using P7 = Phase_7;

namespace {

// ---- the scene ----
const char* const kBackground = "Ph-7_I-Pad.png";
constexpr Vec2 kBackgroundAt{512, 384};
constexpr int kBackgroundZ = 1;
const char* const kBus = "Ph-7_BUs.png";
constexpr Vec2 kBusAt{496, 480};
constexpr int kBusZ = 2;
const char* const kLeftPanel = "Ph7_Panel_1.png";
constexpr Vec2 kPanelStart{154, 1000};  // above the screen
// The panel drops 567 design units, from 1000 to 433, in 0.8 seconds.
constexpr Vec2 kPanelAt{154, 433};
constexpr float kPanelSlideTime = 0.8f;
constexpr int kPanelZ = 3;
// The driver stands a little higher and squeezed, so his shoes clear the bottom edge.
constexpr float kCharacterRaise = 45, kCharacterScaleY = 0.9f;
constexpr int kCharacterZ = 10;
const char* const kDone = "phase_5_Done.png";
constexpr Vec2 kDoneAt{970, 615};
constexpr int kDoneZ = 10;
constexpr float kDonePulseHalf = 1.0f, kDonePulse = 1.05f;
// This is higher than the driver, the done button and the particles, all at 10, so the settings
// stay on top of the level.
constexpr int kSettingsZ = 100;
constexpr float kSettingsX = 770;

// ---- the driver: every part is a child of the character layer ----
enum class Role { Plain, LeftEyelid, RightEyelid, LeftEyeball, RightEyeball };
// One row for each picture of the driver. The role marks the few parts that need more than
// placing: eyelids get a blink, and eyeballs are remembered so they can follow the finger.
struct CharacterPart {
    const char* file;
    Vec2 at;         // design point
    bool stretched;  // scaled (POSX, POSY); otherwise uniformly by s̄
    int z;
    Role role;
};
// Each eyeball shares z 3 with its white part and is listed after it, so that it is added later
// and lies on top. The eyelids use z 4 and can cover both when they blink.
const CharacterPart kCharacter[] = {
    {"Ph7_Body.png", {530, 249}, true, 3, Role::Plain},
    {"Ph7_face.png", {530, 550}, true, 3, Role::Plain},
    {"Ph7_hair.png", {524, 597}, true, 3, Role::Plain},
    {"Ph7_normle.png", {533, 471}, false, 3, Role::Plain},
    {"Ph7_lips_2.png", {533, 471}, false, 3, Role::Plain},
    {"Ph7_nose.png", {532, 505}, false, 3, Role::Plain},
    {"Ph7_left_ear.png", {428, 526}, false, 2, Role::Plain},
    {"Ph7_right_ear.png", {633, 526}, false, 2, Role::Plain},
    {"Ph7_left_eye_part.png", {485, 539}, false, 4, Role::LeftEyelid},
    {"Ph7_right_eye_part.png", {575, 539}, false, 4, Role::RightEyelid},
    {"Ph7_left_eye_white_part.png", {484, 540}, false, 3, Role::Plain},
    {"Ph7_left_eyeball.png", {484, 540}, false, 3, Role::LeftEyeball},
    {"Ph7_right_eye_white_part.png", {576, 536}, false, 3, Role::Plain},
    {"Ph7_right_eyeball.png", {576, 540}, false, 3, Role::RightEyeball},
    {"Ph7_eyebrow.png", {533, 571}, false, 4, Role::Plain},
};
// The frames run open, closed, open. At 0.2 seconds each, plus the pause of 3, one blink cycle
// lasts 3.6 seconds.
const std::vector<std::string> kLeftBlink{"Ph7_left_eye_part.png", "Ph7_left_blink.png", "Ph7_left_eye_part.png"};
const std::vector<std::string> kRightBlink{"Ph7_right_eye_part.png", "Ph7_right_blink.png", "Ph7_right_eye_part.png"};
constexpr float kBlinkFrame = 0.2f, kBlinkPause = 3.0f;
// The eyes lean this fraction of the way towards the finger, and settle back when it lifts.
constexpr float kEyeLean = 0.01f, kEyeReturnTime = 0.3f;

// ---- the clothing categories, numbered as the icons' tags ----
constexpr Vec2 kStripRest{70, 575};  // the strip's menu in its scroll view
// Category numbers start at 1, so category c is row c - 1. The row order must match the category
// constants and the handler table in buildCategory. Each picture pattern takes one whole number,
// filled in by numbered.
const P7::CategoryInfo kCategoryTable[P7::kCategories] = {
    {"Ph7_Dress-icon.png", {65, 520}, "Ph7_Shirts_%d.png", {530, 323}, 6, 10, "Ph7_Pnl_Shirts_%d.png", 0, 30, 110,
     {130, 20}, {70, -300}, "choose a dress.mp3", "1.sparkle for dress.mp3"},
    {"Ph7_Pant-icon.png", {65, 415}, "Ph7_Pents_%d.png", {532, 171}, 5, 10, "Ph7_Pnl_Pent_%d.png", 0.83f, 30, 135,
     {130, 20}, {70, -300}, "select the bottoms .mp3", "2.sparkle for pant.mp3"},
    {"Ph7_shoes-icon.png", {65, 313}, "Ph7_Shoes_%d.png", {535, 63}, 6, 10, "Ph7_Pnl_Shoes_%d.png", 0, 70, 135,
     {130, 20}, {60, -300}, "pick 1 good pair of shoes .mp3", "3. sparkle for shoe.mp3"},
    {"Ph7_cap-icon.png", {65, 209}, "Ph7_Cap_%d.png", {500, 656}, 6, 1, "Ph7_Pnl_Cap_%d.png", 0, 50, 135,
     {130, 10}, {60, -300}, "it's time to choose the cap .mp3", "4. sparkle for cap.mp3"},
    {"Ph7_goggles-icon.png", {67, 103}, "Ph7_Goggles_%d.png", {529, 546}, 6, 9, "Ph7_Pnl_Goggles_%d.png", 0, 55, 135,
     {130, 20}, {60, -300}, "now choose the glares .mp3", "5. sparkle for glares.mp3"},
};
// The content is 590 units taller than the window, and that difference is how far a strip can
// scroll.
constexpr float kViewHeight = 560, kContentHeight = 1150;
constexpr int kViewZ = 4, kStripMenuZ = 5;
constexpr float kStripSlideTime = 0.5f;
constexpr float kIconPulseHalf = 0.5f, kIconPulse = 1.2f;
// Opening category 3 changes its icon's tag from 3 to 3000. IsMainMenuClicked ignores tags of 1000
// and up, so tapping the open icon again does nothing.
constexpr int kOpenIconTag = 1000;  // the open category's icon: 1000 × its number
constexpr float kItemWobbleTime = 0.3f, kItemWobble = 30;

// ---- sounds and their gate ----
const char* const kWelcome = "it's dress up time.mp3";
const char* const kTapSound = "tap button.mp3";
const char* const kStars = "Stars3_Particles.plist";
constexpr int kStarsZ = 10;
// A spoken prompt or compliment closes the gate for at most this long; a finger lifted earlier
// opens it again in touchesEnded.
constexpr float kPromptGateTime = 3.0f;
constexpr float kComplimentDelay = 0.5f;
const char* const kCompliments[] = {
    "wow .mp3",       "awesome .mp3",  "fantastic .mp3", "interesting.mp3", "looking so good.mp3", "weldone .mp3",
    "great job .mp3", "nice job .mp3", "good 1.mp3",     "good .mp3",       "mind blowing .mp3",   "amazing .mp3",
};
// Counted from the table, so a file added there joins the random choice without further changes.
constexpr int kComplimentCount = int(std::size(kCompliments));

// ---- completion: times from the done tap (the advertisement comes 1 s after the thanks) ----
const char* const kDoneSound = "particle 3.mp3";
const char* const kCompleteParticles = "Complete_Phase.plist";
constexpr Vec2 kCompleteParticlesAt{512, 768};
constexpr int kCompleteParticlesZ = 10;
const char* const kThanks = "thank you for the dress up .mp3";
constexpr float kThanksAt = 1, kFulladAfterThanks = 1, kNavigateAt = 2;
constexpr float kMapFade = 3.0f;
const char* const kProgressKey = "Level_9_Complete";

// A pattern such as Ph7_Cap_%d.png with 2 gives Ph7_Cap_2.png. snprintf cuts a result longer than
// 127 characters instead of writing past the buffer, and the pattern must hold a single int
// conversion.
std::string numbered(const char* format, int n) {
    char name[128];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

// Both tests count from 1, so the tag 0 and the large tag of an open icon are refused.
bool validCategory(int c) { return c >= 1 && c <= P7::kCategories; }
bool validItem(int n) { return n >= 1 && n <= P7::kItems; }

}  // namespace

// A number out of range is moved to the nearest row, so 0 gives the first category and the
// reference returned is valid for any argument.
const P7::CategoryInfo& Phase_7::category(int c) { return kCategoryTable[std::clamp(c, 1, kCategories) - 1]; }

// Counts from 1, as compliment_index does, and gives null for anything outside the table.
const char* Phase_7::compliment(int index) {
    return index >= 1 && index <= kComplimentCount ? kCompliments[index - 1] : nullptr;
}

std::unique_ptr<Scene> Phase_7::scene() { return createScene<Phase_7>("Phase_7"); }

bool Phase_7::init() {
    done_available = false;
    if (!LevelLayer::init()) return false;
    setTouchEnabled(true);

    auto background = Sprite::create(kBackground);
    background->setPosition(designPoint(kBackgroundAt.x, kBackgroundAt.y));
    background->setScale(POSX(), POSY());
    addChild(std::move(background), kBackgroundZ);

    auto bus = Sprite::create(kBus);
    bus->setPosition(designPoint(kBusAt.x, kBusAt.y));
    bus->setScale(POSX(), POSY());
    addChild(std::move(bus), kBusZ);

    auto panel = Sprite::create(kLeftPanel);
    panel->setPosition(designPoint(kPanelStart.x, kPanelStart.y));
    panel->setScale(POSMEAN());
    left_panel = addChild(std::move(panel), kPanelZ, SettingPanel::kLeftPanelTag);

    buildCharacter();
    buildIcons();
    for (int c = 1; c <= kCategories; ++c) buildCategory(c);

    left_panel->runAction(MoveTo::create(kPanelSlideTime, designPoint(kPanelAt.x, kPanelAt.y)));
    audio().playEffect(kWelcome);
    level_active = true;

    auto done = Sprite::create(kDone);
    done->setPosition(designPoint(kDoneAt.x, kDoneAt.y));
    done->setScale(POSMEAN());
    done->setVisible(false);
    done_button = addChild(std::move(done), kDoneZ, SettingPanel::kDoneButtonTag);
    done_button->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(kDonePulseHalf, POSMEAN() * kDonePulse),
                                                                  ScaleTo::create(kDonePulseHalf, POSMEAN()))));

    auto settings = SettingPanel::create();
    if (!settings) {
        log("Phase_7: the settings panel could not be built; the level cannot open");
        return false;
    }
    settings->setPositionX(POSX() * kSettingsX);
    panel_ = addChild(std::move(settings), kSettingsZ);

    finishInit();
    HelpingHand::attachTo(*this, phase_7_hints::kHints);
    return true;
}

void Phase_7::buildCharacter() {
    auto layer = Layer::create();
    // Raise and squeeze apply to the whole layer, so garments added later by buildCategory follow
    // the body without corrections of their own.
    layer->setPositionY(layer->getPositionY() + kCharacterRaise);
    layer->setScaleY(kCharacterScaleY);
    character_layer = addChild(std::move(layer), kCharacterZ);

    for (const CharacterPart& part : kCharacter) {
        auto sprite = Sprite::create(part.file);
        sprite->setPosition(designPoint(part.at.x, part.at.y));
        if (part.stretched) sprite->setScale(POSX(), POSY());
        else sprite->setScale(POSMEAN());
        Sprite* s = character_layer->addChild(std::move(sprite), part.z);
        switch (part.role) {
            case Role::LeftEyelid:
            case Role::RightEyelid: {
                const auto& frames = part.role == Role::LeftEyelid ? kLeftBlink : kRightBlink;
                s->runAction(RepeatForever::create(Sequence::create(
                    Animate::create(Animation::createWithFiles(frames, kBlinkFrame)), DelayTime::create(kBlinkPause))));
                break;
            }
            case Role::LeftEyeball: left_eyeball = s; break;
            case Role::RightEyeball: right_eyeball = s; break;
            case Role::Plain: break;
        }
    }
    // The homes are read once, before any lean. Later leans are worked out from them and not from
    // the current position, so the eyes cannot drift.
    left_eye_home = left_eyeball->getPosition();
    right_eye_home = right_eyeball->getPosition();
}

void Phase_7::buildIcons() {
    for (int c = 1; c <= kCategories; ++c) {
        const CategoryInfo& info = category(c);
        auto item = MenuItemImage::create(info.icon, info.icon, menuCallback(this, &Phase_7::IsMainMenuClicked));
        item->setPosition(info.iconAt);
        // The tag carries the category number to IsMainMenuClicked, which is the only way the
        // shared handler tells the icons apart.
        item->setTag(c);
        // The pointer is taken before the item is moved into its menu; moving the owner does not
        // move the object itself.
        icons[c - 1] = item.get();
        auto menu = Menu::create(std::move(item));
        // With the menu at the panel's origin, iconAt can be read directly as a position on the
        // panel.
        menu->setPosition(0, 0);
        // The level must see the icon's touch end too: that is where the prompt gate opens, so
        // a second icon or an item tapped straight after still speaks.
        menu->setSwallowsTouches(false);
        left_panel->addChild(std::move(menu));
    }
    // The shirt strip is open at the start, and its icon invites the first tap.
    icons[kShirt - 1]->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(kIconPulseHalf, kIconPulse), ScaleTo::create(kIconPulseHalf, 1.0f))));
}

// Creates all garments of the category on the driver at once, then the strip to choose them from.
// Choosing is later just a matter of showing one sprite and hiding the rest.
void Phase_7::buildCategory(int c) {
    const CategoryInfo& info = category(c);
    auto& wornSprites = worn[c - 1];
    for (int n = 1; n <= kItems; ++n) {
        auto sprite = Sprite::create(numbered(info.wornFormat, n));
        sprite->setPosition(designPoint(info.wornAt.x, info.wornAt.y));
        sprite->setScale(POSX(), POSY());
        // A garment shown by default does not count as a choice: only itemSelected sets chosen, so
        // the player still has to tap something in this category.
        sprite->setVisible(n == info.defaultWorn);
        wornSprites[n - 1] = character_layer->addChild(std::move(sprite), info.wornZ);
    }

    using Handler = void (Phase_7::*)(Node*);
    // Indexed by c - 1, so the handlers must stay in the same order as the rows of kCategoryTable.
    static constexpr Handler kSelected[kCategories] = {&Phase_7::ShirtSelected, &Phase_7::PentSelected,
                                                       &Phase_7::ShoesSelected, &Phase_7::CapSelected,
                                                       &Phase_7::GogleSelected};
    std::vector<std::unique_ptr<MenuItem>> strip;
    for (int n = 1; n <= kItems; ++n) {
        const std::string file = numbered(info.itemFormat, n);
        auto item = MenuItemImage::create(file, file, menuCallback(this, kSelected[c - 1]));
        // itemSelected reads this tag back to find the matching garment, so item n and garment n
        // must belong together.
        item->setTag(n);
        // Zero means that the picture keeps its own scale; 0.83 gives 83 percent of POSMEAN.
        if (info.itemScaleOfMean > 0) item->setScale(POSMEAN() * info.itemScaleOfMean);
        items[c - 1][n - 1] = item.get();
        strip.push_back(std::move(item));
    }
    auto menu = BeganMenu::createWithArray(std::move(strip));
    if (!menu) {
        log("Phase_7: the strip of category %d could not be built", c);
        // The category is left without menu and view here; openStrip and Scroll_Menu_Move test for
        // that before using them.
        return;
    }
    menu->alignItemsVerticallyWithPadding(info.itemSpacing);
    menu->setPosition(kStripRest);

    auto view = ScrollView::create(Size(POSX() * info.viewWidth, POSY() * kViewHeight));
    view->setContentSize(Size(info.viewWidth, kContentHeight));
    // The view lies inside the scaled left_panel, so its window and content are given in the
    // panel's own units.
    view->setViewSize(Size(info.viewWidth, kViewHeight));
    view->setDirection(ScrollDirection::Vertical);
    view->setPosition(info.viewAt);
    menus[c - 1] = view->addChild(std::move(menu), kStripMenuZ);
    view->setVisible(c == kShirt);
    views[c - 1] = left_panel->addChild(std::move(view), kViewZ);
}

// ---- the category icons ----

void Phase_7::IsMainMenuClicked(Node* icon) {
    if (!icon || icon->getTag() >= kOpenIconTag) return;
    // The number is read before the loop below changes the tags, since afterwards this icon holds
    // 1000 times its number.
    const int c = icon->getTag();
    if (!validCategory(c)) return;

    icon_pulse = RepeatForever::create(
        Sequence::create(ScaleTo::create(kIconPulseHalf, kIconPulse), ScaleTo::create(kIconPulseHalf, 1.0f)));
    audio().playEffect(kTapSound);
    // This has to come before the new pulse starts, or it would stop that one too. It also ends
    // the opening pulse of the shirt icon.
    Stop_All_Actions();
    Scroll_Menu_Move();
    icon->runAction(*icon_pulse);
    // While the gate is closed the strip still changes, only the spoken prompt is left out.
    if (prompt_gate == 0) {
        prompt_gate = 1;
        audio().playEffect(category(c).prompt);
        scheduleOnce(&Phase_7::sound_value, kPromptGateTime);
    }
    // Rewriting every tag also gives the previously open icon its plain number back. Going from 1
    // to 2 turns 1000 into 1 and 2 into 2000, so icon 1 can be tapped again.
    for (int k = 1; k <= kCategories; ++k) icons[k - 1]->setTag(k == c ? kOpenIconTag * k : k);
    // Each flag is assigned on every change, so exactly one of the five is true afterwards.
    Panle_Shirt = c == kShirt;
    Panel_Pent = c == kPent;
    Panel_shoes = c == kShoes;
    Panel_Cap = c == kCap;
    Panel_Gogglas = c == kGoggles;
    openStrip(c);
}

// Shows the category's strip alone and slides its items in from below.
void Phase_7::openStrip(int c) {
    for (int k = 1; k <= kCategories; ++k)
        if (views[k - 1]) views[k - 1]->setVisible(k == c);
    BeganMenu* menu = menus[c - 1];
    if (!menu) return;
    // Moves stack in this engine: the rest move Scroll_Menu_Move just started must not add to
    // the slide, or the strip would come to rest away from its place.
    menu->stopAllActions();
    // A shirt strip starts at y -300 and rises to 575, which is 875 units in half a second.
    menu->setPosition(category(c).slideFrom);
    menu->runAction(MoveTo::create(kStripSlideTime, kStripRest));
}

void Phase_7::Stop_All_Actions() {
    for (MenuItemImage* icon : icons) {
        icon->stopAllActions();
        // A pulse stopped halfway leaves the icon at some scale between 1 and 1.2, so the size is
        // put back by hand.
        icon->setScaleX(1);
        icon->setScaleY(1);
    }
}

void Phase_7::Scroll_Menu_Move() {
    for (BeganMenu* menu : menus) {
        if (!menu) continue;
        // A strip still sliding in would otherwise carry both moves and overshoot its place.
        menu->stopAllActions();
        menu->runAction(MoveTo::create(kStripSlideTime, kStripRest));
    }
}

// ---- the items ----

void Phase_7::ShirtSelected(Node* item) { itemSelected(kShirt, item); }
void Phase_7::PentSelected(Node* item) { itemSelected(kPent, item); }
void Phase_7::ShoesSelected(Node* item) { itemSelected(kShoes, item); }
void Phase_7::CapSelected(Node* item) { itemSelected(kCap, item); }
void Phase_7::GogleSelected(Node* item) { itemSelected(kGoggles, item); }

// All five item handlers end here with their category number. The stars and the sparkle sound come
// with every call, while the compliment depends on the gate.
void Phase_7::itemSelected(int c, Node* item) {
    auto stars = ParticleSystemNode::create(kStars);
    stars->setScale(POSMEAN());
    ParticleSystemNode* sparkle = addChild(std::move(stars), kStarsZ);
    audio().playEffect(category(c).sparkle);

    // This is the same gate the category prompts use, so a compliment is skipped while a prompt is
    // still being spoken. The half-second delay lets the sparkle sound begin first.
    if (prompt_gate == 0) {
        prompt_gate = 1;
        scheduleOnce(&Phase_7::appreciation_sound, kComplimentDelay);
        scheduleOnce(&Phase_7::sound_value, kPromptGateTime);
    }

    auto& wornSprites = worn[c - 1];
    // Everything in the category is hidden first, so at most one garment shows. Without a valid
    // item number the method then stops, with none shown and chosen unchanged.
    for (Sprite* s : wornSprites) s->setVisible(false);
    const int n = item ? item->getTag() : 0;
    if (!validItem(n)) return;
    sparkle->setPosition(wornSprites[n - 1]->getPosition());
    // The item tilts to -30, then to 30, and ends at 0 after 0.9 seconds.
    items[c - 1][n - 1]->runAction(Sequence::create(RotateTo::create(kItemWobbleTime, -kItemWobble),
                                                    RotateTo::create(kItemWobbleTime, kItemWobble),
                                                    RotateTo::create(kItemWobbleTime, 0)));
    wornSprites[n - 1]->setVisible(true);
    // Nothing here sets this back to false, so changing to another garment keeps the category
    // complete.
    chosen[c - 1] = true;
}

void Phase_7::appreciation_sound() {
    // The remainder keeps r inside the table of twelve: a draw of 25 gives 1, which plays awesome
    // .mp3 and stores 2 as compliment_index.
    const int r = int(engine::random().next() % kComplimentCount);
    compliment_index = r + 1;
    audio().playEffect(kCompliments[r]);
}

void Phase_7::sound_value() { prompt_gate = 0; }

// ---- touches: the eyes follow the finger; the done button ----

void Phase_7::fun_eyeRotateStart() {
    // Each eye moves one hundredth of its distance to the finger: a touch 200 units right and 100
    // below shifts it 2 right and 1 down. Measuring from the home position keeps repeated moves
    // from adding up.
    left_eyeball->setPosition(left_eye_home + (touch_point - left_eye_home) * kEyeLean);
    right_eyeball->setPosition(right_eye_home + (touch_point - right_eye_home) * kEyeLean);
}

void Phase_7::fun_eyeRotateStop() {
    // Moves stack in this engine, so a return still running from an earlier lift must end before a
    // new one begins.
    left_eyeball->stopAllActions();
    right_eyeball->stopAllActions();
    left_eyeball->runAction(MoveTo::create(kEyeReturnTime, left_eye_home));
    right_eyeball->runAction(MoveTo::create(kEyeReturnTime, right_eye_home));
}

void Phase_7::touchesBegan(const TouchSet& touches) {
    if (touches.empty()) return;
    touch_point = touchLocation(touches);
    log(" POSX --> %3.0f , POSY-->%3.0f  ", touch_point.x / POSX(), touch_point.y / POSY());
    fun_eyeRotateStart();
}

void Phase_7::touchesMoved(const TouchSet& touches) {
    if (touches.empty()) return;
    touch_point = touchLocation(touches);
    fun_eyeRotateStart();
}

void Phase_7::touchesEnded(const TouchSet& touches) {
    if (touches.empty()) return;
    touch_point = touchLocation(touches);
    fun_eyeRotateStop();
    // Opens the gate ahead of its timer, so the next tap can speak even within the three seconds.
    prompt_gate = 0;
    // level_active keeps the button from being offered again once the ending has begun.
    if (allChosen() && level_active) {
        done_button->setVisible(true);
        done_available = true;
    }
    // The flag is needed beside the box test, because the hidden button has a box as well.
    if (done_button->getBoundingBox().containsPoint(touch_point) && done_available) finishLevel();
}

bool Phase_7::allChosen() const {
    return std::all_of(chosen.begin(), chosen.end(), [](bool b) { return b; });
}

// ---- completion ----

void Phase_7::finishLevel() {
    // Touches go off and done_available is cleared before anything is scheduled, so a second tap
    // cannot start the ending twice.
    setTouchEnabled(false);
    done_available = false;
    Stop_All_Actions();
    audio().playEffect(kDoneSound);
    auto particles = ParticleSystemNode::create(kCompleteParticles);
    particles->setScale(POSMEAN());
    particles->setPosition(designPoint(kCompleteParticlesAt.x, kCompleteParticlesAt.y));
    addChild(std::move(particles), kCompleteParticlesZ);
    // Counted from the done tap, the thanks come after 1 second and navigate after 2.
    scheduleOnce(&Phase_7::Level_Copmlete_Sound, kThanksAt);
    scheduleOnce(&Phase_7::navigate, kNavigateAt);
    level_active = false;
}

void Phase_7::Level_Copmlete_Sound() {
    audio().playEffect(kThanks);
    // The delay counts from the thanks, so Fullad is due 2 seconds after the tap, the same moment
    // as navigate.
    scheduleOnce(&LevelLayer::Fullad, kFulladAfterThanks);
}

// The win and the progress flag are recorded before the map is asked for. The settings panel is
// hidden first so that it does not linger during the three-second fade.
void Phase_7::navigate() {
    markLevelWon();
    if (panel_) panel_->setVisible(false);
    writeProgressFlag(kProgressKey);
    returnToMap(Transition::fade(kMapFade));
}

// ---- accessors ----

MenuItemImage* Phase_7::icon(int c) const { return validCategory(c) ? icons[c - 1] : nullptr; }
// Both numbers count from 1 and are tested before indexing; otherwise a 0 would reach in front of
// the array.
Sprite* Phase_7::wornSprite(int c, int n) const {
    return validCategory(c) && validItem(n) ? worn[c - 1][n - 1] : nullptr;
}
MenuItemImage* Phase_7::panelItem(int c, int n) const {
    return validCategory(c) && validItem(n) ? items[c - 1][n - 1] : nullptr;
}
// Null may mean a number out of range or a strip that could not be built, so callers should test
// the result.
BeganMenu* Phase_7::itemMenu(int c) const { return validCategory(c) ? menus[c - 1] : nullptr; }
ScrollView* Phase_7::scrollView(int c) const { return validCategory(c) ? views[c - 1] : nullptr; }

// ---- the helping hand ----

namespace {
// Whether the window point lies in what the strip's view shows, `margin` points in from its top
// and bottom edges.
bool shows(const ScrollView& view, Vec2 windowPoint, float margin = 0) {
    const Rect r = view.viewRectInWindow();
    return r.containsPoint(windowPoint) && windowPoint.y >= r.minY() + margin && windowPoint.y <= r.maxY() - margin;
}
// An item the hand points at sits this far inside the view, so a tap on it reaches the strip.
constexpr float kShownMargin = 20;
}  // namespace

int Phase_7::openCategory() const {
    for (int c = 1; c <= kCategories; ++c)
        if (views[c - 1] && views[c - 1]->isVisible()) return c;
    return 0;
}

int Phase_7::waitingStep() const {
    if (!level_active || !isTouchEnabled()) return 0;
    if (allChosen()) return done_available ? phase_7_hints::kDoneStep : 0;
    const int open = openCategory();
    if (open != 0 && !chosen[open - 1]) return open;
    for (int c = 1; c <= kCategories; ++c)
        if (!chosen[c - 1]) return phase_7_hints::kIconStep + c;
    return 0;
}

Node* Phase_7::hintedNode(HintThing thing) const {
    switch (thing.kind) {
        case phase_7_hints::kIcon: return icon(thing.number);
        case phase_7_hints::kDone: return done_button;
        case phase_7_hints::kItem: {
            // The first item whose centre the strip's window shows: the strip scrolls.
            const ScrollView* view = scrollView(thing.number);
            if (!view) return nullptr;
            for (MenuItemImage* item : items[thing.number - 1]) {
                const Rect box = item->getBoundingBox();
                const Vec2 centre = item->getParent()->convertToWorldSpace({box.midX(), box.midY()});
                if (shows(*view, centre, kShownMargin)) return item;
            }
            return items[thing.number - 1][0];
        }
        default: return nullptr;
    }
}

bool Phase_7::answersTouchAt(Vec2 windowPoint) const {
    const Vec2 inPanel = left_panel->convertToNodeSpace(windowPoint);
    for (const MenuItemImage* i : icons)
        if (i->getBoundingBox().containsPoint(inPanel)) return true;
    const int open = openCategory();
    return open != 0 && shows(*views[open - 1], windowPoint);
}
