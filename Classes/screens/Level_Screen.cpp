#include "Classes/screens/Level_Screen.h"

#include <cstdio>
#include <string>
#include <vector>

#include "Classes/shell/DesignSpace.h"
#include "Classes/widgets/FrameLoops.h"
#include "Classes/shell/GameState.h"
#include "Classes/shell/SceneRegistry.h"
#include "Classes/shell/ScreenProfile.h"
#include "Classes/screens/Zud_Main_Screen.h"
#include "Classes/shell/demoClass.h"
#include "engine/audio/AudioEngine.h"
#include "engine/content/ParticleSystemNode.h"
#include "engine/core/Actions.h"
#include "engine/graphics/Animation.h"
#include "engine/graphics/Label.h"
#include "engine/graphics/Menu.h"
#include "engine/graphics/MenuItem.h"
#include "engine/graphics/Sprite.h"
#include "engine/platform/AssetGroups.h"
#include "engine/platform/Log.h"
#include "engine/runtime/Services.h"

using namespace engine;

namespace {

using Point = Vec2;  // a design point

// ---- the map's pictures (design points; children of an icon or a board in its own pixels) ----
const char* const kBackgroundFile = "level_Bgipad.png";
const char* const kRoadFile = "Road_Ipad.png";
constexpr Point kScreenCentre{512, 384};
constexpr float kRoadStretchX = 1.05f;  // of POSX

const char* const kHomeFile = "Setting_pre.png";
constexpr Point kHomeMenuAt{44, 700};
constexpr int kHomeMenuZ = 10;
constexpr int kHomeTag = 102;
constexpr int kHomePressedTag = 110;  // pressed once: a second press does nothing
constexpr int kHomeDeadTag = 10;      // a stop was tapped: home is off for good
constexpr float kHomeBobPause = 2.0f;
constexpr float kHomeBobTime = 5.0f;
constexpr float kHomeBobHeight = 5.0f;
constexpr unsigned kHomeBobJumps = 6;

const char* const kGateFile = "Gate.png";
constexpr Point kGateAt{435, 130};

// A four-frame icon repeats every 1.2 s, the two-frame one every 0.6 s.
constexpr float kStopFrameDelay = 0.3f;

// A part laid on an icon. It inherits the icon's scale, so its point is not converted from design
// space.
struct StopChild {
    const char* file;
    Point at;
};

// What buildStops() needs for one stop. Either frame list may be empty, which means no animation.
// childFrames drives the first entry of children, so the order of that list matters when
// childFrames is filled.
struct StopIcon {
    const char* file;
    Point at;
    std::vector<StopChild> children;
    std::vector<const char*> frames;       // the icon's own frame animation
    std::vector<const char*> childFrames;  // the first child's frame animation
    bool hidden;                           // scale 0: never seen, never tapped
};

// Index = stop number - 1.
const StopIcon kStopIcons[Level_Screen::kStops] = {
    {"Level_1_Back.png", {240, 200}, {{"Body-Parts.png", {88, 35}}, {"Tyre.png", {148, 42}}}, {}, {}, false},
    {"Animation_Rhymes1.png", {238, 425}, {},
     {"Animation_Rhymes1.png", "Animation_Rhymes2.png", "Animation_Rhymes3.png", "Animation_Rhymes4.png"}, {}, true},
    {"Level_3_Back.png", {175, 650}, {{"Bus_Animation1.png", {84, 64}}}, {},
     {"Bus_Animation1.png", "Bus_Animation2.png", "Bus_Animation3.png", "Bus_Animation4.png"}, false},
    {"Level_4_Animation1.png", {425, 555}, {},
     {"Level_4_Animation1.png", "Level_4_Animation2.png", "Level_4_Animation3.png", "Level_4_Animation4.png"}, {},
     false},
    {"Level5_Back.png", {565, 712}, {{"Brush.png", {135, 70}}, {"Color.png", {65, 40}}}, {}, {}, false},
    {"Level_6_Back.png", {840, 690},
     {{"level6_COnductor.png", {92, 68}}, {"level6_Machine.png", {142, 60}}, {"level6_Ticket.png", {53, 60}}}, {}, {},
     false},
    {"Level_7_Back.png", {707, 557},
     {{"level7_Driver.png", {95, 68}}, {"level7_Cap_on_Bus].png", {80, 133}}, {"level7_Goggles.png", {43, 50}},
      {"level7_Goggles2.png", {160, 53}}},
     {}, {}, false},
    {"LEvel8_Animation1.png", {495, 325}, {}, {"LEvel8_Animation1.png", "LEvel8_Animation2.png"}, {}, false},
    {"Lvl9.png", {865, 337}, {}, {}, {}, false},
};

// Trees, numbered by the %d of their file names (index = number - 1).
const char* const kTreeFileFormat = "level_screen_trees_%d.png";
// The position in this list picks the picture: the first point gets file 1 and the seventeenth
// file 17. Inserting a point in the middle gives every later tree another picture, so add new ones
// at the end.
constexpr Point kTrees[] = {{759, 745}, {50, 235},  {567, 396}, {625, 212}, {16, 383},  {977, 395},
                            {687, 132}, {32, 558},  {275, 594}, {1000, 160}, {715, 341}, {273, 704},
                            {696, 691}, {69, 317},  {363, 348}, {774, 196}, {957, 483}};

const char* const kBoardFile = "Map_Board.png";
const char* const kBoardFont = "Felt";
constexpr int kBoardLabelZ = 10;

// A wrap box relative to the board picture: (w + dw) × (h + dh).
struct WrapBox {
    bool wraps;
    float dw, dh;
};

struct Board {
    Point at;
    const char* text;
    float fontSize;
    Point labelAt;
    WrapBox box;
};

constexpr WrapBox kNoBox{false, 0, 0};
// Nothing looks a board up by stop number, so the order of rows sets just the drawing order, and
// stop 5 may stand before stop 4. Stop 2's board is far off the canvas, to go with its hidden
// icon.
const Board kBoards[] = {
    {{120, 188}, "Jigsaw", 15, {51, 39}, kNoBox},                         // stop 1
    {{100000, 100000}, "Puzzle", 30, {0, 0}, kNoBox},                    // stop 2, off screen
    {{268, 660}, "Drop passengers", 14, {47, 29}, {true, 0, 5}},         // stop 3
    {{450, 690}, "Paint the bus", 13, {51, 39}, kNoBox},                 // stop 5
    {{515, 575}, "Pick Passengers", 18, {50, 39}, {true, -20, -20}},     // stop 4
    {{765, 692}, "Travelling", 16, {50, 35}, kNoBox},                    // stop 6
    {{625, 515}, "Dressup", 18, {48, 28}, {true, -20, -20}},             // stop 7
    {{405, 330}, "Zebra crossing", 16, {51, 26}, {true, -20, 10}},       // stop 8
    {{888, 390}, "Bus Race", 18, {51, 39}, kNoBox},                      // stop 9
};

const char* const kCloudFile = "Cloud].png";
// One stretch of a cloud's path; the target is absolute, not an offset.
struct CloudLeg {
    float seconds;
    Point to;
};
struct Cloud {
    Point start;
    CloudLeg legs[4];  // the last takes no time: the jump back to the start
};
// Starts and ends lie outside the 0 to 1024 width, which hides the jump back. That last leg must
// repeat the start point, or later rounds would begin somewhere else. The first cloud takes 9 + 7
// + 7 = 23 s a round. Rows 1, 3 and 5 cross to the right, rows 2 and 4 to the left.
const Cloud kClouds[] = {
    {{-200, 650}, {{9, {345, 650}}, {7, {745, 710}}, {7, {1100, 650}}, {0, {-200, 650}}}},
    {{1100, 580}, {{4, {745, 600}}, {8, {345, 500}}, {8, {-200, 450}}, {0, {1100, 580}}}},
    {{-250, 450}, {{6, {345, 450}}, {6, {745, 570}}, {6, {1100, 400}}, {0, {-250, 450}}}},
    {{1200, 205}, {{10, {800, 205}}, {9, {600, 350}}, {9, {-100, 350}}, {0, {1200, 205}}}},
    {{-300, 160}, {{5, {345, 160}}, {5, {645, 80}}, {5, {1200, 380}}, {0, {-300, 160}}}},
};

// ---- the bus ----
const char* const kBusFile = "main_Bus.png";
constexpr float kBusScale = 1.5f;       // of (POSX, POSY)
constexpr float kBusPulseScale = 1.6f;  // of (POSX, POSY)
constexpr float kBusPulseTime = 1.0f;

// A place and a heading for the bus. The angle is absolute, in degrees, so a leg ends with the
// same heading whatever came before it.
struct Pose {
    Point at;
    float angle;
};
// Where the bus stands when the map is built, by lastPos (index = stop - 1).
constexpr Pose kBusPoses[Level_Screen::kStops] = {
    {{354, 236}, -50}, {{101, 405}, -28}, {{220, 545}, 95},  {{538, 480}, 35}, {{642, 635}, 80},
    {{821, 588}, 130}, {{746, 464}, 240}, {{635, 317}, 160}, {{900, 259}, 80},
};

// One second per step: a move and a turn together.
constexpr float kLegStepTime = 1.0f;
using Leg = std::vector<Pose>;
// kForwardLegs[k - 1]: stop k → k + 1.
const Leg kForwardLegs[Level_Screen::kStops - 1] = {
    {{{185, 330}, -68}, {{123, 370}, -45}, {{101, 405}, -28}},
    {{{96, 468}, 10}, {{128, 512}, 45}, {{220, 545}, 95}},
    {{{295, 505}, 130}, {{378, 438}, 110}, {{468, 428}, 60}, {{538, 480}, 35}},
    {{{563, 547}, 25}, {{589, 610}, 30}, {{642, 635}, 80}},
    {{{748, 622}, 100}, {{821, 588}, 130}},
    {{{823, 568}, 150}, {{830, 540}, 180}, {{830, 510}, 220}, {{746, 464}, 240}},
    {{{652, 406}, 220}, {{629, 330}, 180}, {{635, 317}, 160}},
    {{{690, 261}, 105}, {{740, 255}, 98}, {{835, 250}, 92}, {{900, 259}, 80}},
};
// kBackwardLegs[k - 2]: stop k → k − 1. Routes of their own: they need not end on a stop's pose.
const Leg kBackwardLegs[Level_Screen::kStops - 1] = {
    {{{192, 322}, -60}, {{315, 270}, -55}},                                  // 2 → 1
    {{{120, 515}, 60}, {{100, 450}, 20}, {{112, 378}, -50}},                 // 3 → 2
    {{{365, 450}, 120}, {{285, 515}, 130}, {{205, 545}, 85}},                // 4 → 3
    {{{575, 579}, 30}, {{540, 485}, 35}, {{450, 430}, 85}},                  // 5 → 4
    {{{700, 638}, 100}, {{610, 630}, 80}},                                   // 6 → 5
    {{{828, 572}, 150}, {{800, 600}, 120}},                                  // 7 → 6
    {{{655, 413}, 220}, {{728, 454}, 240}, {{822, 500}, 230}},               // 8 → 7
    {{{773, 248}, 90}, {{675, 270}, 120}, {{628, 335}, 180}},                // 9 → 8
};

// ---- a tap on a stop ----
const char* const kTapSound = "particle 2.mp3";
const char* const kTapParticles = "Play_btn_particale.plist";
constexpr float kParticleBurst = 0.05f;
constexpr float kStopPulseScale = 1.1f;  // of (POSX, POSY)
constexpr float kStopPulseTime = 1.0f;
// Three pulses of 2 s last 6 s, longer than the wait for the level, so the icon is normally still
// pulsing when the map fades out.
constexpr unsigned kStopPulses = 3;
constexpr float kRedirectDelay = 2.0f;  // the level opens this long after the tap, bus or no bus
constexpr float kLevelFade = 1.0f;

// ---- a level whose files are still on their way (the web edition fetches them after the title) ----
const char* const kLevelGroupFormat = "level%d";  // the files of stop n's level
const char* const kLoadingFile = "Tyre.png";       // a wheel turning on the stop while they come
constexpr float kLoadingScale = 2.0f;               // of (POSX, POSY)
constexpr float kLoadingTurnTime = 1.0f;            // one turn
constexpr int kLoadingZ = 20;                       // over the stops and the bus
constexpr float kLevelFilesCheck = 0.1f;            // how often the map looks again

// ---- leaving for the title ----
const char* const kButtonSound = "other button.mp3";
constexpr float kHomeFade = 0.5f;
constexpr float kBackFade = 1.0f;

// ---- small-phone layout ----
constexpr float kSmallLayerScaleX = 0.95f;
constexpr float kSmallBackgroundScaleX = 1.1f;  // of POSX


// Centres a picture on the canvas. The caller supplies the complete scale, canvas factors
// included, because the road is stretched wider than the background.
std::unique_ptr<Sprite> fullScreenPicture(const char* file, float scaleX, float scaleY) {
    auto sprite = Sprite::create(file);
    sprite->setPosition(designPoint(kScreenCentre));
    sprite->setScale(scaleX, scaleY);
    return sprite;
}

std::unique_ptr<Action> framesForever(const std::vector<const char*>& files) {
    return repeatFramesForever({files.begin(), files.end()}, kStopFrameDelay);
}

// Turns a route into one action of one second per pose, moving and turning at the same time. The
// leg from stop 1 to 2 has three poses and so takes 3 s. The first pose is a target too: the bus
// glides to it from wherever it is, which lets a leg start away from a stop's exact pose.
std::unique_ptr<FiniteTimeAction> buildLeg(const Leg& steps) {
    std::vector<std::unique_ptr<FiniteTimeAction>> list;
    for (const Pose& step : steps)
        list.push_back(Spawn::create(MoveTo::create(kLegStepTime, designPoint(step.at)), RotateTo::create(kLegStepTime, step.angle)));
    return Sequence::create(std::move(list));
}

// lastPos is set outside this code as well, so it is checked with this before it serves as an
// index.
bool isStop(int n) { return n >= 1 && n <= Level_Screen::kStops; }

std::string levelGroup(int stop) {
    char group[32];
    std::snprintf(group, sizeof group, kLevelGroupFormat, stop);
    return group;
}

}  // namespace

std::unique_ptr<Scene> Level_Screen::scene() { return createScene<Level_Screen>("Level_Screen"); }

// The order of the build calls is also the drawing order for pictures with equal z: the bus lies
// over the road, while the gate, icons, trees, boards and clouds come over the bus.
// showOpenedStops() needs the icons and applySmallPhoneScales() the background, so both must
// follow the calls that create them.
bool Level_Screen::init() {
    demoClass::setMultiTouchOn(false);
    setTouchEnabled(true);
    Character1_Done = 0;

    buildBackgroundAndRoad();
    buildHomeButton();

    buildBus();
    buildGate();
    buildStops();
    buildTrees();
    buildBoards();
    buildClouds();

    showOpenedStops();
    buildTravelLegs();
    applySmallPhoneScales();
    finishInit();
    return true;
}

// ---- set-up ----

void Level_Screen::buildBackgroundAndRoad() {
    background = addChild(fullScreenPicture(kBackgroundFile, POSX(), POSY()));
    addChild(fullScreenPicture(kRoadFile, POSX() * kRoadStretchX, POSY()));
}

void Level_Screen::buildHomeButton() {
    auto item = MenuItemImage::create(kHomeFile, kHomeFile, menuCallback(this, &Level_Screen::menu_action));
    item->setTag(kHomeTag);
    item->setScale(POSMEAN());
    // Replaces the vertical scale alone; the horizontal one stays at POSMEAN().
    if (isIphone5_Dummy) item->setScaleY(POSY() * ScaleingRatio_Btn);
    // The plain pointer has to be taken before the item moves into the menu, which owns it from
    // then on. touchesBegan() uses it later to lock the button.
    home_item = item.get();
    auto menu = Menu::create(std::move(item));
    menu->setPosition(designPoint(kHomeMenuAt));
    home_menu = addChild(std::move(menu), kHomeMenuZ);
    // The jump has no displacement, so the menu lands where it began and does not creep over time.
    // A round is 2 s of rest and 5 s of six small hops.
    home_menu->runAction(RepeatForever::create(Sequence::create(
        DelayTime::create(kHomeBobPause), JumpBy::create(kHomeBobTime, Vec2{0, 0}, kHomeBobHeight, kHomeBobJumps))));
}

void Level_Screen::buildBus() {
    // A bad value is replaced in this local copy alone. lastPos keeps it, which is why
    // driveBusTo() checks again.
    int stop = lastPos;
    if (!isStop(stop)) {
        log("Level map: lastPos %d is not a stop; the bus stands at stop 1", stop);
        stop = 1;
    }
    const Pose& pose = kBusPoses[stop - 1];
    auto sprite = Sprite::create(kBusFile);
    sprite->setScale(POSX() * kBusScale, POSY() * kBusScale);
    // Keeps the flip of the last trip, so a bus that came backwards still looks the same when the
    // map is rebuilt.
    sprite->setFlippedY(isBusFlip);
    sprite->setPosition(designPoint(pose.at));
    sprite->setRotation(pose.angle);
    bus = addChild(std::move(sprite));
    // This endless pulse can run beside a trip because it changes the scale, while the legs change
    // position and rotation.
    bus->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(kBusPulseTime, POSX() * kBusPulseScale, POSY() * kBusPulseScale),
                         ScaleTo::create(kBusPulseTime, POSX() * kBusScale, POSY() * kBusScale))));
}

void Level_Screen::buildGate() {
    auto gate = Sprite::create(kGateFile);
    gate->setPosition(designPoint(kGateAt));
    gate->setScale(POSX(), POSY());
    addChild(std::move(gate));
}

void Level_Screen::buildStops() {
    // n is the stop number: tags and stop_icons use it directly, the table uses n - 1.
    for (int n = 1; n <= kStops; ++n) {
        const StopIcon& def = kStopIcons[n - 1];
        auto icon = Sprite::create(def.file);
        icon->setPosition(designPoint(def.at));
        if (def.hidden) icon->setScale(0);
        else icon->setScale(POSX(), POSY());
        // The tag is how touchesBegan() finds the icon again. addChild() takes ownership and hands
        // back a plain pointer for the steps below.
        Sprite* placed = addChild(std::move(icon), 0, kStopTagBase + n);
        for (const StopChild& c : def.children) {
            auto child = Sprite::create(c.file);
            child->setPosition(c.at.x, c.at.y);
            placed->addChild(std::move(child));
        }
        if (!def.frames.empty()) placed->runAction(framesForever(def.frames));
        // The second test matters because front() on an empty list is undefined behaviour.
        if (!def.childFrames.empty() && !placed->getChildren().empty())
            placed->getChildren().front()->runAction(framesForever(def.childFrames));
        stop_icons[n] = placed;
    }
}

void Level_Screen::buildTrees() {
    int number = 1;
    for (const Point& p : kTrees) {
        char file[64];
        // The number rises with every tree, starting at 1, and must have a matching file.
        std::snprintf(file, sizeof file, kTreeFileFormat, number++);
        auto tree = Sprite::create(file);
        tree->setPosition(designPoint(p));
        tree->setScale(POSX(), POSY());
        addChild(std::move(tree));
    }
}

void Level_Screen::buildBoards() {
    for (const Board& def : kBoards) {
        auto board = Sprite::create(kBoardFile);
        board->setAnchorPoint({0.5f, 0});
        board->setPosition(designPoint(def.at));
        board->setScale(POSX(), POSY());
        Size picture = board->getContentSize();
        // Made with its text, size and wrap box at once: each change would lay the text out again.
        Size box = def.box.wraps ? Size{picture.width + def.box.dw, picture.height + def.box.dh} : Size{};
        auto label = Label::create(def.text, kBoardFont, def.fontSize, box, TextHAlignment::Center);
        label->setPosition(def.labelAt.x, def.labelAt.y);
        board->addChild(std::move(label), kBoardLabelZ);
        addChild(std::move(board));
    }
}

void Level_Screen::buildClouds() {
    for (const Cloud& def : kClouds) {
        auto cloud = Sprite::create(kCloudFile);
        cloud->setPosition(designPoint(def.start));
        cloud->setScale(POSX(), POSY());
        std::vector<std::unique_ptr<FiniteTimeAction>> legs;
        for (const CloudLeg& leg : def.legs) legs.push_back(MoveTo::create(leg.seconds, designPoint(leg.to)));
        // The list is moved into the sequence, which owns the legs from here on. The loop restarts
        // straight after the zero-second jump.
        cloud->runAction(RepeatForever::create(Sequence::create(std::move(legs))));
        addChild(std::move(cloud));
    }
}

// No stop is locked: opened or not, every icon group is drawn fully opaque.
void Level_Screen::showOpenedStops() {
    for (int n = 1; n <= kStops; ++n) {
        stop_icons[n]->setOpacity(255);
        for (Node* child : stop_icons[n]->getChildren()) child->setOpacity(255);
    }
}

void Level_Screen::buildTravelLegs() {
    // Slot k holds the way out of stop k, forward to k + 1 or backward to k - 1. The last stop has
    // no forward leg and stop 1 no backward one. The stored actions are patterns: driveBusTo()
    // clones them and never runs them itself.
    for (int k = 1; k < kStops; ++k) forward_legs[k] = buildLeg(kForwardLegs[k - 1]);
    for (int k = 2; k <= kStops; ++k) backward_legs[k] = buildLeg(kBackwardLegs[k - 2]);
}

void Level_Screen::applySmallPhoneScales() {
    if (!isIphone5_Dummy) return;
    // Squeezes the whole layer to 95 %, which would uncover the sides. The background's own 1.1
    // makes up for it: 0.95 x 1.1 = 1.045 of the normal width.
    setScaleX(kSmallLayerScaleX);
    background->setScaleX(POSX() * kSmallBackgroundScaleX);
}

// ---- input ----

void Level_Screen::menu_action(Node* item) {
    // The item answers while it has its first tag. One press, or a tap on a stop, changes the tag
    // and turns later presses into no-ops.
    if (item->getTag() != kHomeTag) return;
    audio().playEffect(kButtonSound);
    item->setTag(kHomePressedTag);
    Director::getInstance()->replaceScene(Zud_Main_Screen::scene(), Transition::fade(kHomeFade));
}

void Level_Screen::touchesBegan(const TouchSet& touches) {
    touch_point = touchLocation(touches);
    log("Map touch began at (%.1f * POSX, %.1f * POSY)", touch_point.x / POSX(), touch_point.y / POSY());
    // The icons' boxes are in the layer's space, which a small phone squeezes sideways.
    Vec2 point = convertToNodeSpace(touch_point);
    for (int n = 1; n <= kStops; ++n) {
        Node* icon = getChildByTag(kStopTagBase + n);
        if (!icon) continue;
        Rect box = icon->getBoundingBox();
        // Stop 2's icon has scale 0: an empty box that must not catch a tap on its very point.
        if (box.size.width <= 0 || box.size.height <= 0 || !box.containsPoint(point)) continue;

        setTouchEnabled(false);
        home_item->setTag(kHomeDeadTag);
        prefetchLevel(n);  // its skeletons are read while the bus drives there
        hurryAssetGroup(levelGroup(n));  // and its files, where they are still on their way, come next

        audio().playEffect(kTapSound);
        auto burst = ParticleSystemNode::create(kTapParticles);
        burst->setScale(POSX(), POSY());
        burst->setDuration(kParticleBurst);
        burst->setPosition(point);
        addChild(std::move(burst));

        icon->runAction(Repeat::create(
            Sequence::create(ScaleTo::create(kStopPulseTime, POSX() * kStopPulseScale, POSY() * kStopPulseScale),
                             ScaleTo::create(kStopPulseTime, POSX(), POSY())),
            kStopPulses));

        if (n == lastPos) {
            scheduleOnce(&Level_Screen::level_redirect, kRedirectDelay);
            return;
        }
        driveBusTo(n);
    }
}

// Walks lastPos one stop at a time to the target and collects the leg for each step; at most one
// of the two loops runs. From 2 to 4 it takes forward legs 2 and 3, which is 3 + 4 = 7 s of
// driving. lastPos reaches the target at once, long before the picture does, and that is what
// level_redirect() relies on.
void Level_Screen::driveBusTo(int stop) {
    std::vector<std::unique_ptr<FiniteTimeAction>> legs;
    while (lastPos < stop) {
        isBusFlip = false;
        bus->runAction(FlipY::create(false));
        // A clone, because the sequence takes ownership and the stored leg must survive. With
        // lastPos at 0 and a tap on stop 3, the step from 0 to 1 adds no leg, and the bus, which
        // buildBus() put at stop 1, drives the remaining two.
        if (isStop(lastPos)) legs.push_back(forward_legs[lastPos]->cloneFinite());
        ++lastPos;
    }
    while (lastPos > stop) {
        isBusFlip = true;
        bus->runAction(FlipY::create(true));
        // Going back from 9 to 7 uses slots 9 and 8. Slot 1 is empty, hence the second condition.
        if (isStop(lastPos) && lastPos > 1) legs.push_back(backward_legs[lastPos]->cloneFinite());
        --lastPos;
    }
    // The timer runs beside the trip and does not wait for its end. Even the single leg from 1 to
    // 2 needs 3 s, so the fade to the level begins while the bus is still moving.
    scheduleOnce(&Level_Screen::level_redirect, kRedirectDelay);
    // The list can be empty, for instance when lastPos goes from 0 to 1; the bus then stands at
    // stop 1 already.
    if (!legs.empty()) bus->runAction(Sequence::create(std::move(legs)));
}

void Level_Screen::touchesMoved(const TouchSet& touches) {
    touch_point = touchLocation(touches);
    log("Map touch moved to (%.1f * POSX, %.1f * POSY)", touch_point.x / POSX(), touch_point.y / POSY());
}

void Level_Screen::touchesEnded(const TouchSet& touches) {
    touch_point = touchLocation(touches);
    log("Map touch ended at (%.1f * POSX, %.1f * POSY)", touch_point.x / POSX(), touch_point.y / POSY());
}

void Level_Screen::keyBackClicked() {
    // Keys and touch go off first, so that a second press during the fade does not ask for another
    // scene.
    setBackKeyEnabled(false);
    setTouchEnabled(false);
    audio().stopAllEffects();
    Director::getInstance()->replaceScene(Zud_Main_Screen::scene(), Transition::fade(kBackFade));
}

// ---- the launch ----

void Level_Screen::level_redirect() {
    LevelButon_Tap = 0;
    if (isStop(lastPos) && !assetGroupReady(levelGroup(lastPos))) {
        waitForLevelFiles();
        return;
    }
    openLevel();
}

void Level_Screen::waitForLevelFiles() {
    log("Level map: stop %d waits for its level's files", lastPos);
    auto wheel = Sprite::create(kLoadingFile);
    wheel->setPosition(stop_icons[lastPos]->getPosition());
    wheel->setScale(POSX() * kLoadingScale, POSY() * kLoadingScale);
    wheel->runAction(RepeatForever::create(RotateBy::create(kLoadingTurnTime, 360)));
    loading = addChild(std::move(wheel), kLoadingZ);
    schedule(&Level_Screen::openLevelOnceItsFilesAreIn, kLevelFilesCheck);
}

void Level_Screen::openLevelOnceItsFilesAreIn() {
    if (!assetGroupReady(levelGroup(lastPos))) return;
    unschedule(&Level_Screen::openLevelOnceItsFilesAreIn);
    loading->setVisible(false);
    log("Level map: stop %d's level files are in", lastPos);
    openLevel();
}

void Level_Screen::openLevel() {
    std::unique_ptr<Scene> level = levelSceneForStop(lastPos);
    if (!level) {
        log("Level map: stop %d opens no level", lastPos);
        return;
    }
    Director::getInstance()->replaceScene(std::move(level), Transition::fade(kLevelFade));
}
