// The drop-off ride: set-up, touches, the end of the ride and the scenery along the route.
#include "Classes/levels/View3.h"

#include "Classes/levels/View3_Hints.h"
#include "Classes/levels/View3_Layout.h"
#include "Classes/widgets/HelpingHand.h"

using namespace view3;

// Builds the ride's screen and handles what happens around the driving. init() resets the state,
// creates the route layer and hangs the scenery on it, then adds the bus, pedal and cars to the
// scene itself, so that sliding the route makes the bus seem to drive. Timers start last, once the
// nodes they use exist. Touches are converted into the space of whichever parent holds the target
// and handed to trees, sun, pedal or passengers. The ending runs in two steps: the fourth drop
// starts it and schedules navigate(), and the next stop check replaces the route's slide.
const V3::Destination& View3::destination(int k) { return kDestinationTable[std::clamp(k, 1, kDestinations) - 1]; }
// Numbers are clamped, not rejected: 0 reads the first row and 5 the fourth, so a bad number still
// gives a valid reference.
const V3::Passenger& View3::passenger(int p) { return kPassengerTable[std::clamp(p, 1, kPassengers) - 1]; }

std::unique_ptr<Scene> View3::scene() { return createScene<View3>("View3"); }

// Clears the global only if it still holds this scene's panel; if another scene has put its own
// panel there meanwhile, that one is kept.
View3::~View3() {
    // The global outlives the scene; it must not point at a destroyed panel.
    if (setting == panel_) setting = nullptr;
}

bool View3::init() {
    if (!LevelLayer::init()) return false;
    setTouchEnabled(true);

    destination_.fill(0);
    stop_handled.fill(false);
    waiting_at_stop = false;
    drive_input = false;
    pressed_watch = pressed_pedal = false;
    pedal_ready = boost_ready = true;
    engine_sound = 0;
    dropped_count = 0;
    end_started = false;
    tree_busy = false;

    route_ = addChild(Layer::create(), kRouteZ);
    route_->setPosition(0, 0);

    buildBackground();
    buildTree1();
    buildSun();
    buildTree2();
    buildTower();
    buildClouds();
    buildPlanes();
    buildParachutists();
    buildBoards();
    buildBigWheel();
    buildPlates();
    buildStandingPassengers();
    buildBus();
    buildSeatedPassengers();
    buildAccelerator();
    buildCars();
    assignDestinations();

    schedule(&View3::stop_automatic, kStopCheckEvery);
    for (int p = 1; p <= kPassengers; ++p) scheduleOnce(passenger(p).idle, kIdleStart);
    scheduleOnce(&View3::rand_animation5, kIdleStart);
    scheduleOnce(&View3::starting_sound, kStartingSoundAt);

    buildSettingPanel();
    finishInit();
    HelpingHand::attachTo(*this, view3_hints::kHints);
    return true;
}

// ---- set-up ----

// Nine tiles side by side, each overlapping the one before by 10 window units. The landscape
// has to reach past the end of the road: a full-screen tile spans only about nine thousand
// units, so more of the same tiles follow until it does.
void View3::buildBackground() {
    const bool tall = isIphone5;
    const float y = POSY() * kBackgroundY;
    // The centre of the first tile; each later centre is derived from the one before.
    float x = -static_cast<float>(I5_Height);
    float width = 0;
    for (int i = 0; i < kMaxBackgroundTiles; ++i) {
        auto tile = Sprite::create(tall ? kTallBackground : kBackground);
        if (!tall) tile->setScale(POSX(), POSY());
        // Here width is still that of the previous tile. Centres lie one width less the overlap
        // apart: tiles 1000 wide with an overlap of 10 have centres 990 apart. This relies on all
        // tiles being equally wide.
        if (i > 0) x += width - kTileOverlap;
        tile->setPosition(x, y);
        // Measured after scaling, since the step and the coverage test both need the size as
        // shown.
        width = tile->getBoundingBox().size.width;
        tiles_.push_back(route_->addChild(std::move(tile), 0));
        // x is the tile's centre, so half a width further is its right edge, compared with the end
        // of the scenery in the same scaled units.
        const bool covered = x + width / 2 >= POSX() * kSceneryEnd;
        // A missing picture (logged by the cache) covers nothing: nine tiles, as planned.
        if (i + 1 >= kBackgroundTiles && (covered || width <= kTileOverlap)) break;
    }
}

// Adds an endless action without removing an earlier one, so a tree that already sways must have
// its actions stopped first.
void View3::sway(Sprite* tree, float halfPeriod) { tree->runAction(swingForever(halfPeriod, kSway)); }

// A tree standing on the road's edge, swaying for ever.
Sprite* View3::plantTree(const char* picture, Vec2 design, float halfPeriod) {
    auto tree = Sprite::create(picture);
    tree->setScale(POSX(), POSY());
    // Anchored at the foot, so the tree turns about its base and the trunk stays on the ground.
    tree->setAnchorPoint({0.5f, 0});
    tree->setPosition(designPoint(design));
    Sprite* planted = route_->addChild(std::move(tree), 0);
    sway(planted, halfPeriod);
    return planted;
}

void View3::buildTree1() {
    // This half-period lasts only until the first tree tap; treeTouchFun() then restarts these
    // trees with kTreeHalf.
    for (int i = 0; i < kTree1; ++i) tree1_[i] = plantTree(kTree1Picture, kTree1At[i], kTree1FirstHalf);
}

void View3::buildSun() {
    auto sun = Sprite::create(kSunPicture);
    sun->setPosition(designPoint(kSunAt));
    // One mean factor for both axes keeps the disc round where the two canvas factors differ.
    sun->setScale(POSMEAN());
    // The tag is the sun's lock: tapSun() answers only while it is kSunTappable.
    sun_ = route_->addChild(std::move(sun), 0, kSunTappable);
    sun_->runAction(swingForever(kSunSwayHalf, kSunSway));
}

void View3::buildTree2() {
    for (int i = 0; i < kTree2; ++i) tree2_[i] = plantTree(kTree2Picture, kTree2At[i], kTreeHalf);
}

void View3::buildTower() {
    auto tower = Sprite::create(kTowerPicture);
    tower->setPosition(designPoint(kTowerAt));
    tower->setScale(POSX(), POSY());
    route_->addChild(std::move(tower), 0);
}

void View3::buildClouds() {
    for (int i = 0; i < kClouds; ++i) {
        const Drift& c = kCloudTable[i];
        auto cloud = Sprite::create(kCloudPicture);
        cloud->setScale(POSX(), POSY());
        cloud->setPosition(designPoint(c.from));
        cloud_[i] = route_->addChild(std::move(cloud), 0);
        // The drift is the cloud's own action inside the route, so it adds to the route's slide
        // and goes on while the bus stands. It runs once and ends at the target.
        cloud_[i]->runAction(MoveTo::create(c.over, designPoint(c.to)));
    }
}

void View3::buildPlanes() {
    for (const Drift& d : kPlaneTable) {
        auto plane = Sprite::create(kPlanePicture);
        plane->setScale(POSX(), POSY());
        plane->setFlippedX(true);
        plane->setRotation(kPlaneTilt);
        plane->setPosition(designPoint(d.from));
        route_->addChild(std::move(plane), 0)->runAction(MoveTo::create(d.over, designPoint(d.to)));
    }
}

void View3::buildParachutists() {
    for (const Drift& d : kParachuteTable) {
        auto chute = Sprite::create(kParachutePicture);
        chute->setScale(POSX(), POSY());
        chute->setPosition(designPoint(d.from));
        Sprite* placed = route_->addChild(std::move(chute), 0);
        placed->runAction(MoveTo::create(d.over, designPoint(d.to)));
        // A separate action beside the move, so the swinging continues after the parachutist has
        // arrived.
        placed->runAction(swingForever(kParachuteSwingHalf, kParachuteSwing));
    }
}

// Boards and plates are plain pictures: they take no touches.
void View3::buildBoards() {
    for (int k = 1; k <= kDestinations; ++k) {
        auto board = Sprite::create(numbered(kBoardPicture, k));
        board->setScale(POSMEAN());
        board->setPosition(designPoint(destination(k).board));
        board_[k - 1] = route_->addChild(std::move(board), 0);
    }
}

void View3::buildBigWheel() {
    auto wheel = Sprite::create(kBigWheelPicture);
    wheel->setPosition(designPoint(kBigWheelAt));
    wheel->setScale(POSX(), POSY());
    big_wheel_ = route_->addChild(std::move(wheel), 0);
    big_wheel_->runAction(spinForever(kBigWheelTurn, 360));
    // The cabins turn back as fast as the wheel turns, so they hang upright.
    for (int i = 0; i < 4; ++i) {
        // The four cabin pictures are numbered 2 to 5, hence the offset.
        auto cabin = Sprite::create(numbered(kCabinPicture, i + 2));
        cabin->setPosition(kCabinAt[i]);
        // As a child the cabin inherits the wheel's rotation: when the wheel has turned 90
        // degrees, the cabin has turned -90 within it, which leaves 0 on screen. Both must keep
        // the same period.
        big_wheel_->addChild(std::move(cabin), 0)->runAction(spinForever(kBigWheelTurn, -360));
    }
}

void View3::buildPlates() {
    for (int k = 1; k <= kDestinations; ++k) {
        auto plate = Sprite::create(numbered(kPlatePicture, k));
        plate->setScale(POSX(), POSY());
        plate->setPosition(designPoint(destination(k).plate));
        plate_[k - 1] = route_->addChild(std::move(plate), 0);
    }
}

void View3::buildStandingPassengers() {
    for (int p = 1; p <= kPassengers; ++p) {
        const Passenger& def = passenger(p);
        auto figure = SkeletonNode::create(def.standingJson, def.standingAtlas, 1);
        figure->setScale(def.standingScale * POSMEAN());
        figure->setTimeScale(def.standingTimeScale);
        figure->setAnimation(0, def.standingAnimation, true);
        // All four wait at one shared point; the place where each finally stands depends on the
        // destination drawn.
        figure->setPosition(designPoint(kStandingStart));
        standing_[p - 1] = route_->addChild(std::move(figure), 0);
    }
}

void View3::buildBus() {
    auto bus = Sprite::create(kBusPicture);
    bus->setScale(POSX(), POSY());
    // With the anchor at the bottom edge, the bounce, which scales the height, stretches the bus
    // upwards and leaves its foot on the road.
    bus->setAnchorPoint({0.5f, 0});
    bus->setPosition(designPoint(kBusAt));
    bus_ = addChild(std::move(bus), kBusZ);
    // Parts are placed in the bus's own unscaled coordinates, so the centre comes from the content
    // size and not from the scaled bounding box.
    const Size size = bus_->getContentSize();
    const Vec2 centre{size.width / 2, size.height / 2};

    auto part = [this](const char* file, Vec2 where, int z) {
        auto s = Sprite::create(file);
        s->setPosition(where);
        return bus_->addChild(std::move(s), z);
    };
    part(kBusOverlay, centre, 1);
    part(kBusBack, centre, -1);
    part(kBusShadow, kShadowAt, -1);
    // The two tyres are kept because driving starts and stops their spin; the other parts simply
    // move with the bus.
    front_wheel_ = part(kTyre, kFrontWheelAt, 1);
    rear_wheel_ = part(kTyre, kRearWheelAt, 1);
    for (Vec2 arch : kWheelArchAt) part(kWheelArch, arch, 0);
}

void View3::buildSeatedPassengers() {
    auto seat = [this](const char* json, const char* atlas, Vec2 where, float scale) {
        auto figure = SkeletonNode::create(json, atlas, 1);
        figure->setScale(scale);
        figure->setTimeScale(kSeatedTimeScale);
        figure->setAnimation(0, kSeatedAnimation, true);
        figure->setPosition(where);
        // Tag 1 marks an occupied seat. stop_automatic() takes tag 0 to mean that the passenger
        // has gone and does not wait at that destination.
        return bus_->addChild(std::move(figure), 0, 1);
    };
    for (int p = 1; p <= kPassengers; ++p) {
        const Passenger& def = passenger(p);
        seated_[p - 1] = seat(def.seatedJson, def.seatedAtlas, def.seat, def.seatScale);
    }
    // Kept out of seated_, so loops over the passengers, such as the one that makes them sad, pass
    // the driver by.
    driver_ = seat(kDriverJson, kDriverAtlas, kDriverSeat, kDriverScale);

    for (int p = 1; p <= kPassengers; ++p) {
        auto bubble = Sprite::create(kEmptyBubble);
        bubble->setScale(kBubbleScale);
        bubble->setPosition(passenger(p).bubble);
        bubble_[p - 1] = bus_->addChild(std::move(bubble), kBubbleZ);
    }
    // Each pane fills its passenger's window once the seat is empty.
    for (int p = 1; p <= kPassengers; ++p) {
        auto pane = Sprite::create(kPanePicture);
        pane->setScale(kPaneScale);
        pane->setPosition(passenger(p).pane);
        pane->setVisible(false);
        pane_[p - 1] = bus_->addChild(std::move(pane), kPaneZ);
    }
}

void View3::buildAccelerator() {
    auto pedal = Sprite::create(kAcceleratorPicture);
    pedal->setScale(POSX(), POSY());
    pedal->setAnchorPoint({0.5f, 0});
    pedal->setPosition(designPoint(kAcceleratorAt));
    // The tag is the pedal's switch: press() refuses unless it is kPedalOn.
    accelerator_ = addChild(std::move(pedal), kAcceleratorZ, kPedalOn);
}

// The cars belong to the scene layer, so they cross the screen whether or not the bus drives.
void View3::buildCars() {
    for (int i = 0; i < kCars; ++i) {
        const Car& def = kCarTable[i];
        auto body = Sprite::create(def.body);
        body->setScale(POSX(), POSY());
        body->setPosition(designPoint(def.drive.from));
        Sprite* car = addChild(std::move(body), kCarZ);
        for (Vec2 w : def.wheels) {
            auto tyre = Sprite::create(def.tyre);
            tyre->setPosition(w);
            // Tyres are children of the body, so they travel with the car and need only a spin of
            // their own.
            car->addChild(std::move(tyre), 0)->runAction(spinForever(kWheelTurn, 360));
        }
        if (def.shadow) {
            auto shadow = Sprite::create(def.shadow);
            shadow->setPosition(def.shadowAt);
            car->addChild(std::move(shadow), -1);
        }
        if (def.flipped) car->runAction(FlipX::create(true));
        car->runAction(MoveTo::create(def.drive.over, designPoint(def.drive.to)));
        car_[i] = car;
    }
}

// Four distinct numbers 1–10, drawn until each differs from those already stored.
void View3::assignDestinations() {
    destination_.fill(0);
    for (int stored = 0; stored < kPassengers; ++stored) {
        int r;
        do {
            r = static_cast<int>(engine::random().next() % kDestinations) + 1;
        } while (std::find(destination_.begin(), destination_.end(), r) != destination_.end());
        *std::find(destination_.begin(), destination_.end(), 0) = r;
    }
    for (int p = 1; p <= kPassengers; ++p) bubble_[p - 1]->setTexture(numbered(kNumberBubble, destination_[p - 1]));
}

void View3::buildSettingPanel() {
    if (auto panel = SettingPanel::create()) {
        panel->setPositionX(POSX() * kPanelX);
        panel_ = addChild(std::move(panel), kPanelZ);
        // Set only when the panel was built, so the global never receives a null from here.
        setting = panel_;
    } else {
        log("View3: the settings panel could not be built; the level goes on without it");
    }
}

void View3::starting_sound() { audio().playEffect(kStartingSound); }

// ---- touches ----

void View3::touchesBegan(const TouchSet& touches) {
    if (touches.empty()) return;
    const Vec2 t = touchLocation(touches);
    log(" POSX --> %3.0f , POSY-->%3.0f  ", t.x, t.y);
    // The trees and the sun answer first and never end the handling.
    const Vec2 inRoute = route_->convertToNodeSpace(t);
    tapTree(inRoute);
    tapSun(inRoute);
    // Bounding boxes are in the parent's space, here the scene layer. A refused press falls
    // through, so the same touch may still reach a passenger.
    if (accelerator_->getBoundingBox().containsPoint(convertToNodeSpace(t)) && press()) return;
    tapPassenger(bus_->convertToNodeSpace(t));
}

void View3::touchesMoved(const TouchSet& touches) {
    if (touches.empty() || !drive_input) return;
    boost(convertToNodeSpace(touchLocation(touches)));
}

// Not gated by drive_input as moves are: a press must be able to end whenever the finger lifts.
void View3::touchesEnded(const TouchSet& touches) {
    if (touches.empty()) return;
    release(convertToNodeSpace(touchLocation(touches)));
}

// ---- the end of the ride ----

void View3::Particle() {
    auto sparkle = ParticleSystemNode::create(kEndSparkle);
    sparkle->setScale(POSX(), POSY());
    sparkle->setPosition(designPoint(kEndSparkleAt));
    addChild(std::move(sparkle), kEndSparkleZ);
    audio().playEffect(kEndSound);
    scheduleOnce(&LevelLayer::Fullad, kFulladAfter);
}

// In the touch of the fourth drop: the bus drives off to the right.
void View3::dropEndBranch() {
    Particle();
    audio().stopAllEffects();
    // The wheels and the bounce were stopped when the bus halted at the destination, so they are
    // started again for the departure.
    startWheels();
    startBounce();
    // With the pedal off, press() refuses, so the player cannot disturb the departure.
    accelerator_->setTag(kPedalOff);
    route_->stopAllActions();
    // Relative to wherever the route stands, since the last stop can be at any destination.
    // Earlier slides are stopped first because simultaneous moves would add up.
    route_->runAction(MoveBy::create(kRouteLeaveTime, {-kRouteLeaveBy * POSX(), 0}));
    bus_->runAction(MoveTo::create(kBusLeaveTime, designPoint(kBusLeavesTo)));
    scheduleOnce(&View3::navigate, kNavigateAfter);
}

// At the next stop check: a second sparkle (its advertisement request finds the first pending)
// and the route's last, shorter slide in place of the first.
void View3::stopCheckEndBranch() {
    Particle();
    startWheels();
    startBounce();
    accelerator_->setTag(kPedalOff);
    route_->stopAllActions();
    route_->runAction(MoveBy::create(kRouteLastTime, {-kRouteLastBy * POSX(), 0}));
}

void View3::navigate() {
    // The flag is written before the change of scene begins, so the progress is already stored
    // when the map appears.
    writeProgressFlag(kProgressKey);
    returnToMap(Transition::fade(kMapFade));
}

// ---- scenery ----

void View3::tapTree(Vec2 inRoute) {
    if (tree_busy) return;
    auto wiggle = [this, inRoute](Sprite* tree) {
        if (!tree->getBoundingBox().containsPoint(inRoute)) return false;
        scheduleOnce(&View3::treeTouchFun, kTreeRearm);
        tree_busy = true;
        // The sway has to stop first, or two actions would set the same rotation.
        tree->stopAllActions();
        // Ends upright at 0, and the tree rests there until treeTouchFun() gives it its sway back.
        tree->runAction(Sequence::create(RotateTo::create(kWiggleStep, kWiggle), RotateTo::create(kWiggleStep, -kWiggle),
                                         RotateTo::create(kWiggleStep, 0)));
        return true;
    };
    // This group is tested first, so where the boxes of two trees from different groups overlap,
    // the one in tree2_ answers.
    for (Sprite* tree : tree2_)
        if (wiggle(tree)) return;
    for (Sprite* tree : tree1_)
        if (wiggle(tree)) return;
}

// Restarts every tree, not just the tapped one, which spares remembering which it was. Stopping
// each first keeps a second sway from piling onto the first.
void View3::treeTouchFun() {
    tree_busy = false;
    for (Sprite* tree : tree1_) {
        tree->stopAllActions();
        sway(tree, kTreeHalf);
    }
    for (Sprite* tree : tree2_) {
        tree->stopAllActions();
        sway(tree, kTreeHalf);
    }
}

void View3::tapSun(Vec2 inRoute) {
    if (sun_->getTag() != kSunTappable || !sun_->getBoundingBox().containsPoint(inRoute)) return;
    sun_->setTag(kSunBusy);
    // The sway is left running, since the pulse changes only the scale and does not compete with
    // it.
    sun_->runAction(Sequence::create(ScaleTo::create(kSunPulseHalf, kSunPulse * POSX(), kSunPulse * POSY()),
                                     ScaleTo::create(kSunPulseHalf, POSX(), POSY())));
    // The lock is released by this timer and not by the end of the pulse, so the two durations
    // must be kept in step.
    scheduleOnce(&View3::Sun_tap, kSunRearm);
}

void View3::Sun_tap() { sun_->setTag(kSunTappable); }

// ---- the helping hand ----

// The lowest destination reached whose passenger is still on board: the stop the bus stands at.
int View3::passengerAtStop() const {
    if (!waiting_at_stop) return 0;
    for (int k = 1; k <= kDestinations; ++k) {
        auto it = std::find(destination_.begin(), destination_.end(), k);
        if (it == destination_.end() || route_->getPositionX() > -POSX() * destination(k).threshold) continue;
        if (const int p = int(it - destination_.begin()) + 1; seated_[p - 1]->getTag() == 1) return p;
    }
    return 0;
}

int View3::waitingStep() const {
    if (end_started || dropped_count >= kPassengers || !isTouchEnabled()) return 0;
    if (waiting_at_stop) return passengerAtStop();
    // Driving, or the pedal not free: a forced wait.
    if (accelerator_->getTag() != kPedalOn || pressed_watch || route_->getNumberOfRunningActions() > 0) return 0;
    return view3_hints::kDriveOn;
}

Node* View3::hintedNode(HintThing thing) const {
    switch (thing.kind) {
        case view3_hints::kPedal: return accelerator_;
        case view3_hints::kPassenger: return seatedFigure(thing.number);
        default: return nullptr;
    }
}

bool View3::answersTouchAt(Vec2 windowPoint) const {
    const Vec2 inRoute = route_->convertToNodeSpace(windowPoint);
    auto under = [inRoute](const Sprite* s) { return s->getBoundingBox().containsPoint(inRoute); };
    return under(sun_) || std::any_of(tree1_.begin(), tree1_.end(), under) ||
           std::any_of(tree2_.begin(), tree2_.end(), under);
}
