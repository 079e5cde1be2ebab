// The wash and paint level: set-up, the opening, touches and the completion.
#include "Classes/levels/Cleaning_View.h"

#include "Classes/levels/Cleaning_View_Hints.h"
#include "Classes/levels/Cleaning_View_Layout.h"
#include "Classes/widgets/HelpingHand.h"

using namespace cleaning_view;

// Clamps the index instead of failing: -1 gives entry 0 and 11 gives entry 10, so the table is not
// read outside its bounds.
Vec2 Cleaning_View::checkpointAt(int i) { return kCheckpointTable[i < 0 ? 0 : i >= kCheckpoints ? kCheckpoints - 1 : i]; }

std::unique_ptr<Scene> Cleaning_View::scene() { return createScene<Cleaning_View>("Cleaning_View"); }

bool Cleaning_View::init() {
    if (!LevelLayer::init()) return false;
    st = State{};
    st.sticker_tag = kFirstStickerTag;

    buildBackground();
    scheduleOnce(&CV::view_start, kViewStartAt);
    buildChildren();
    st.default_bus = 1;
    buildBus();
    buildDustDropsAndPuddles();
    buildTopPanel();
    buildTools();
    buildShowerAndTowel();
    buildChoosers();
    buildBusDecorations();
    buildBrushes();
    buildNewTyres();
    buildDoneButton();
    buildSprayProbe();
    buildSettingsPanel();
    buildPaintLayer();

    finishInit();
    HelpingHand::attachTo(*this, cleaning_view_hints::kHints);
    return true;
}

// ---- set-up ----

void Cleaning_View::buildBackground() {
    // A tall screen has its own picture, shown unscaled at the window's centre. Other screens
    // stretch the ordinary picture on each axis separately, so it fills the screen whatever its
    // proportions.
    if (isIphone5) {
        Size win = Director::getInstance()->getWinSize();
        background_ = addChild(picture(kTallBackground, {win.width / 2, win.height / 2}, 1), 0);
    } else {
        auto bg = picture(kBackground, designPoint(kCentre), 1);
        bg->setScale(POSX(), POSY());
        background_ = addChild(std::move(bg), 0);
    }
}

// The children wait hidden at their starting points with the idle animation looping on track 0.
// animation() later shows them, walks them in and queues their other animations on track 1.
void Cleaning_View::buildChildren() {
    for (int i = 0; i < kChildren; ++i) {
        const ChildDef& def = kChildDefs[i];
        auto c = SkeletonNode::create(def.json, def.atlas, 1.0f);
        c->setScale(k() * kChildScale);
        c->setTimeScale(kChildTimeScale);
        c->setAnimation(0, def.idle, true);
        c->setPosition(designPoint(def.start));
        c->setVisible(false);
        child_[i] = addChild(std::move(c), kChildZ);
    }
}

void Cleaning_View::buildBus() {
    bus_ = addChild(picture(kBusPicture, designPoint(kCentre), k()), kBusZ);
    // Parts hung on the bus use the bus's own coordinates and scale 1, because the bus already
    // carries k(). Giving them k() as well would apply it twice.
    for (const BusPart& p : {kPlainWindows, kBusShadow}) bus_->addChild(picture(p.picture, p.at, 1), p.z);
}

void Cleaning_View::buildDustDropsAndPuddles() {
    dust_ = addChild(picture(kDust, designPoint(kCentre), k()), kDustZ);
    for (int i = 0; i < kFirstKindDrops; ++i) {
        auto d = picture(kFirstKindDrop, designPoint(kFirstKindDropTable[i].at), k() * kFirstKindDropTable[i].scale);
        d->setVisible(false);
        drop1_[i] = addChild(std::move(d), kDropZ);
    }
    for (int i = 0; i < kSecondKindDrops; ++i) {
        auto d = picture(kSecondKindDrop, designPoint(kSecondKindDropTable[i]), k());
        d->setVisible(false);
        drop2_[i] = addChild(std::move(d), kDropZ);
    }
    for (int i = 0; i < kPuddles; ++i) {
        auto p = picture(kPuddleTable[i].picture, designPoint(kPuddleTable[i].at), k());
        p->setVisible(false);
        puddle_[i] = addChild(std::move(p), kPuddleTable[i].z);
    }
    // The plain tyres are children of the bus, so they move with it. tyre_use hides them when a
    // new pair is chosen.
    for (int i = 0; i < 2; ++i) plain_tyre_[i] = bus_->addChild(picture(kPlainTyre, kTyreAt[i], 1), kTyreZ);
}

void Cleaning_View::buildTopPanel() {
    auto panel = picture(kTopPanel, designPoint(kTopPanelAt), 1);
    // Replaces the scale of 1 given to picture(). Only the height takes the extra button ratio,
    // and only when isIphone5_Dummy is set.
    panel->setScale(POSX(), isIphone5_Dummy ? POSY() * ScaleingRatio_Btn : POSY());
    top_panel_ = addChild(std::move(panel), 0);
}

void Cleaning_View::buildTools() {
    shower_tool_ = addChild(picture(kShowerTool, designPoint(kShowerToolAt), k()), kToolZ);
    auto towel = picture(kTowelTool, designPoint(kTowelToolAt), k());
    towel->setOpacity(kDimmed);
    towel_tool_ = addChild(std::move(towel), kToolZ);

    using Handler = void (Cleaning_View::*)(Node*);
    // Must stay in the order of the Tool enum: the same index picks the handler, the definition,
    // the item, the menu and the chooser.
    const Handler open[kTools] = {&CV::color_paint, &CV::brush, &CV::sticker, &CV::tyre};
    for (int t = 0; t < kTools; ++t) {
        const ToolDef& def = kToolDefs[t];
        auto item = MenuItemImage::create(def.picture, def.picture, menuCallback(this, open[t]));
        item->setOpacity(kDimmed);
        item->setScale(k());
        // The plain pointer is taken before the item is moved into its menu. After the move the
        // local unique_ptr is empty, and the menu owns the item.
        tool_item_[t] = item.get();
        auto menu = Menu::create(std::move(item));
        menu->setPosition(designPoint(def.menuAt));
        // The tools start dimmed and dead; Touch_enable lights them and enables their menus.
        menu->setEnabled(false);
        tool_menu_[t] = addChild(std::move(menu), kToolMenuZ);
    }
}

void Cleaning_View::buildShowerAndTowel() {
    // Scale 0 keeps the shower head out of sight while the node itself stays in place.
    auto head = picture(kShowerHead, designPoint(kShowerHeadAt), 0);
    head->setAnchorPoint(kShowerHeadAnchor);
    shower_head_ = addChild(std::move(head), kHandZ);

    auto spray = ParticleSystemNode::create(kSpray);
    spray->setStartSize(kSprayStartSize);
    spray->setEndSize(kSprayEndSize);
    spray->setPosition(designPoint(kSprayAt));
    spray_ = addChild(std::move(spray), kHandZ);
    // The spray node exists from the start but emits nothing until it is started again.
    spray_->stopSystem();

    auto hand = picture(kTowelInHand, designPoint(kTowelAt), 0);
    hand->setAnchorPoint(kTowelAnchor);
    towel_hand_ = addChild(std::move(hand), kHandZ);
    // The towel in hand starts at scale 0, so its bounding box is empty. The probe has the same
    // picture and anchor but a size of its own.
    auto probe = picture(kTowelInHand, designPoint(kTowelAt), k() * kTowelProbeScale);
    probe->setAnchorPoint(kTowelAnchor);
    towel_probe_ = addChild(std::move(probe), kProbeZ);
}

void Cleaning_View::buildChoosers() {
    using Handler = void (Cleaning_View::*)(Node*);
    // These handlers follow the Tool enum too, so option n of tool t reaches the method that
    // subtracts that tool's tag base.
    const Handler choose[kTools] = {&CV::color, &CV::Pattern, &CV::Sticker_use, &CV::tyre_use};
    const char* bgFile = isIphone5 ? kTallChooserBackground : kChooserBackground;
    for (int t = 0; t < kTools; ++t) {
        Chooser& c = chooser_[t];
        // The background is itself a menu item: a tap on it runs popup_menu, which closes the
        // chooser without a choice. Its tag tells popup_menu which chooser that is, for example
        // 104 for the tyres.
        auto bg = MenuItemImage::create(bgFile, bgFile, menuCallback(this, &CV::popup_menu));
        bg->setTag(chooserTag(Tool(t)));
        if (!isIphone5) bg->setScale(POSX(), POSY());
        bg->setVisible(false);
        c.background = bg.get();

        Size size = c.background->getContentSize();
        // The box starts at scale 0, and openChooser grows it. closeChooser sets it back to 0 so
        // that the next opening can grow it again.
        auto box = picture(kChooserBox, {size.width / 2, size.height / 2}, 0);
        c.box = c.background->addChild(std::move(box), kBoxZ);

        for (int n = 1; n <= kOptions; ++n) {
            std::string file = numbered(kToolDefs[t].optionPicture, n);
            auto item = MenuItemImage::create(file, file, menuCallback(this, choose[t]));
            // Option numbers start at 1, which keeps the tags of neighbouring tools apart: sticker
            // option 10 is 1030 and tyre option 1 is 1031.
            item->setTag(optionTag(Tool(t), n));
            c.option[n - 1] = item.get();
            auto menu = Menu::create(std::move(item));
            // Two rows of five. Option 7 gives (7 - 1) % 5 = 1, the second column, and goes to the
            // bottom row because it is above 5.
            menu->setPosition(kOptionX[(n - 1) % 5], n <= 5 ? kOptionTopY : kOptionBottomY);
            menu->setTouchPriority(kOptionMenuPriority);
            c.box->addChild(std::move(menu), kOptionZ);
        }

        // The background goes into its menu last. From here on bg is empty, so any later use has
        // to go through c.background.
        auto menu = Menu::create(std::move(bg));
        menu->setPosition(designPoint(kCentre));
        addChild(std::move(menu), kChooserZ);
    }
}

// All three overlays start hidden with a placeholder texture. color() and Pattern() put in the
// numbered picture of the choice and then show them.
void Cleaning_View::buildBusDecorations() {
    auto overlay = picture(kColourOverlay.picture, kColourOverlay.at, 1);
    overlay->setVisible(false);
    colour_overlay_ = bus_->addChild(std::move(overlay), kColourOverlay.z);
    auto windows = picture(kColouredWindows.picture, kColouredWindows.at, 1);
    windows->setVisible(false);
    coloured_windows_ = bus_->addChild(std::move(windows), kColouredWindows.z);
    auto pattern = picture(kPatternOverlay.picture, kPatternOverlay.at, 1);
    pattern->setVisible(false);
    pattern_overlay_ = bus_->addChild(std::move(pattern), kPatternOverlay.z);
}

void Cleaning_View::buildBrushes() {
    // Two brushes share one picture and one place. The hand brush is the one tested for touches
    // and checkpoints; the stamp brush is the one drawn into the paint layer. placeBrushes moves
    // them together, so the rubbing happens where the visible brush is.
    for (Sprite** slot : {&stamp_brush_, &hand_brush_}) {
        auto b = picture(kBrushPicture, designPoint(kBrushStart), k());
        if (slot == &stamp_brush_) b->setBlendFunc(BlendFunc::eraser());  // rubs out what it is drawn over
        *slot = addChild(std::move(b), kBrushZ);
        (*slot)->runAction(EaseBounceOut::create(MoveTo::create(kBrushArrive, designPoint(kBrushRest))));
        (*slot)->setVisible(false);
    }
}

// The new tyres sit hidden at the same points and depth as the plain ones, so tyre_use only has to
// swap which pair is visible.
void Cleaning_View::buildNewTyres() {
    for (int i = 0; i < 2; ++i) {
        auto t = picture(kNewTyre, kTyreAt[i], 1);
        t->setVisible(false);
        new_tyre_[i] = bus_->addChild(std::move(t), kTyreZ);
    }
}

void Cleaning_View::buildDoneButton() {
    auto done = picture(kDonePicture, designPoint(kDoneAt), k());
    if (isIphone5_Dummy) done->setScaleY(POSY() * ScaleingRatio_Btn);
    done->setVisible(false);
    done_ = addChild(std::move(done), kDoneZ, kDoneTag);
}

void Cleaning_View::buildSprayProbe() {
    spray_probe_ = addChild(picture(kSprayProbe, designPoint(kSprayProbeAt), k() * kSprayProbeScale), kProbeZ);
}

void Cleaning_View::buildSettingsPanel() {
    // A missing panel is not fatal: panel_ stays null, and showPanelButtons and level_page check
    // it before use. New code that touches the panel needs the same check.
    if (auto panel = SettingPanel::create()) {
        panel->setPosition(designPoint(kPanelAt));
        panel_ = addChild(std::move(panel), kPanelZ);
    } else {
        log("Cleaning_View: the settings panel could not be built; the level goes on without it");
    }
}

void Cleaning_View::buildPaintLayer() {
    // The target covers the 1024 by 768 design area at the screen's scale, cut to whole units.
    // With POSX() at 0.5 it is 512 wide.
    auto paint = RenderTexture::create(int(1024 * POSX()), int(768 * POSY()));
    paint->setPosition(designPoint(kCentre));
    paint_layer_ = addChild(std::move(paint), kPaintZ);
}

// ---- the opening ----

void Cleaning_View::view_start() {
    audio().playEffect(kOpeningPrompt);
    // The wait is a fixed length, not the end of the sound, so kPromptLength has to match the
    // recording if the prompt is ever replaced.
    runAction(Sequence::create(DelayTime::create(kPromptLength), CallFunc::create(this, &CV::isclick)));
}

// Runs when the prompt's time is up: touches come on, and the pulsing shower marks the first thing
// to use.
void Cleaning_View::isclick() {
    setTouchEnabled(true);
    pulse(shower_tool_, kShowerPulse);
}

// Undoes what openChooser switched off. The choices and popup_menu schedule it with a delay, so
// the tools come back a moment after a chooser closes. tapDone cancels it if it is still pending.
void Cleaning_View::Touch_enable() {
    for (int t = 0; t < kTools; ++t) {
        tool_item_[t]->setOpacity(kLit);
        tool_menu_[t]->setEnabled(true);
    }
    setTouchEnabled(true);
}

// Brings back touches alone. releaseBrush needs no more, since it leaves the tool menus as they
// were.
void Cleaning_View::settouch() { setTouchEnabled(true); }

void Cleaning_View::do_navigation() {
    // The range check guards the index into kVoices; 0, the starting value, stays silent. The line
    // is chosen when this runs, so a change to st.voice before the timer fires changes what is
    // heard.
    if (st.voice >= 1 && st.voice <= 5) audio().playEffect(kVoices[st.voice]);
}

// ---- touches ----

void Cleaning_View::readTouch(const TouchSet& touches, bool began) {
    Vec2 world = touchLocation(touches);
    st.touch = convertToNodeSpace(world);
    if (began) {
        // The bus-local point is taken only when a touch begins and then stays put. dragSticker
        // therefore converts the current touch for itself.
        st.bus_touch = bus_->convertToNodeSpace(world);
        log(" POSX --> %3.0f , POSY-->%3.0f  ", st.touch.x / POSX(), st.touch.y / POSY());
    }
}

void Cleaning_View::touchesBegan(const TouchSet& touches) {
    // An empty set is dropped here and in the two handlers below, so the steps they call may read
    // the first touch without checking.
    if (touches.empty()) return;
    readTouch(touches, true);
    // The rub reference starts from the bus-local point, though strokes are then measured in
    // layer units: the first stroke of every grab is judged against that point.
    st.rub_reference = st.bus_touch;
    grabBrush();
    grabShower();
    grabTowel();
    tapDone();
    pickSticker();
}

void Cleaning_View::touchesMoved(const TouchSet& touches) {
    if (touches.empty()) return;
    // Refreshes st.touch first, because the drag steps take the finger's position from it.
    readTouch(touches, false);
    dragSticker();
    paintMove(touches);
    dragShower();
    dragTowel();
}

void Cleaning_View::touchesEnded(const TouchSet& touches) {
    if (touches.empty()) return;
    readTouch(touches, false);
    // Every release step runs on every touch end; each has to decide for itself whether its tool
    // was in use.
    releaseSticker();
    releaseShower();
    releaseTowel();
    releaseBrush();
}

// ---- the completion ----

// Done counts wherever its button stands, shown or not, once tyres have been chosen.
void Cleaning_View::tapDone() {
    if (!st.done_armed || !done_->getBoundingBox().containsPoint(st.touch)) return;
    audio().playEffect(kOtherButton);
    done_->setVisible(false);
    // Disarming makes Done work once per arming, so a second tap cannot start the drive-off again.
    st.done_armed = false;
    stamp_brush_->setVisible(false);
    hand_brush_->setVisible(false);
    setTouchEnabled(false);
    // A re-enable still pending from the last choice must not bring touches back.
    unschedule(&CV::Touch_enable);
    unschedule(&CV::settouch);
    for (MenuItemImage* item : tool_item_) item->setEnabled(false);
    // Ends the pulse that tyre_use started on Done; the loop below does the same for the tool
    // items.
    done_->stopAllActions();
    for (MenuItemImage* item : tool_item_) item->stopAllActions();
    scheduleOnce(&CV::animation, kAnimationAfterDone);
}

void Cleaning_View::animation() {
    // tapDone disabled the items; this disables their menus too, so no chooser can open during the
    // ending.
    setDecoratingMenus(false);
    for (MenuItemImage* item : tool_item_) item->setOpacity(kDimmed);
    audio().playEffect(kWellDone);
    // Everything on the bus drives off to the right, and the cover with it.
    for (Node* n : {static_cast<Node*>(bus_), static_cast<Node*>(paint_layer_)}) {
        // The target is measured from each node's own position. The cover is not a child of the
        // bus and may be parked elsewhere, so both travel the same distance and keep their
        // spacing.
        Vec2 to{n->getPositionX() + POSX() * kBusDriveDistance, n->getPositionY()};
        n->runAction(Sequence::create(DelayTime::create(kBusLeavesAfter), MoveTo::create(kBusDriveTime, to)));
    }
    scheduleOnce(&CV::tyre_animation, kTyresTurnAfter);
    setTouchEnabled(false);

    for (int i = 0; i < kChildren; ++i) {
        const ChildDef& def = kChildDefs[i];
        // Show takes effect at once, so a child stands visible at its starting point for its own
        // wait before walking in.
        child_[i]->runAction(Sequence::create(Show::create(), DelayTime::create(def.wait),
                                              MoveTo::create(kWalkInTime, designPoint(def.place))));
        // The queue plays in order on track 1 over the idle on track 0. Only the last entry may
        // loop: with three entries and lastLoops set, 0 and 1 play once and 2 repeats.
        for (size_t j = 0; j < def.queue.size(); ++j)
            child_[i]->addAnimation(1, def.queue[j], def.lastLoops && j + 1 == def.queue.size());
    }

    scheduleOnce(&CV::animation_schedule, kScheduleAfterAnimation);
    markLevelWon();
    growBurst(kCompleteBurst, designPoint(kCompleteBurstAt), kCompleteBurstZ, false);
    scheduleOnce(&LevelLayer::Fullad, kFulladAfterAnimation);
    audio().playEffect(kParticle3);
}

// Turning the new pair is enough, because Done is armed only by tyre_use, which has already hidden
// the plain pair.
void Cleaning_View::tyre_animation() {
    for (Sprite* t : new_tyre_) t->runAction(RepeatForever::create(RotateBy::create(kTyreTurnTime, 360)));
}

void Cleaning_View::animation_schedule() {
    for (int g : kGirls) {
        // The pose is reset and all tracks are emptied first, so nothing left from the earlier
        // queue mixes with the resting loop.
        child_[g]->setToSetupPose();
        child_[g]->clearTracks();
        child_[g]->addAnimation(1, kGirlsRest, true);
    }
    // This drops every callback still pending on the layer, so level_page must be scheduled after
    // it. Swapping the two lines would leave the level without its way back to the map.
    unscheduleAllCallbacks();
    scheduleOnce(&CV::level_page, kLevelPageAfter);
}

void Cleaning_View::level_page() {
    if (panel_) panel_->setVisible(false);
    // The progress flag is written before the return to the map begins, so it is already set when
    // the transition starts.
    writeProgressFlag(kProgressKey);
    returnToMap(Transition::crossFade(kMapCrossFade));
}

// ---- small shared steps ----

void Cleaning_View::showPanelButtons(bool shown) {
    // Without a panel this does nothing, so callers need no check of their own.
    if (!panel_) return;
    if (shown) panel_->ShowSettingPanel();
    else panel_->HideSettingPanel();
}

// Shows the burst at its full scale straight away, unlike growBurst. The layer owns the node and
// nothing here removes it.
void Cleaning_View::addBurst(const char* file, Vec2 where, float scale, float rotation, int z) {
    auto burst = ParticleSystemNode::create(file);
    burst->setPosition(where);
    burst->setScale(scale);
    burst->setRotation(rotation);
    addChild(std::move(burst), z);
}

// A burst that starts at scale 0 and grows to k (after a moment, for the choices' sparkles).
void Cleaning_View::growBurst(const char* file, Vec2 where, int z, bool afterAMoment) {
    auto burst = ParticleSystemNode::create(file);
    burst->setPosition(where);
    burst->setScale(0);
    // addChild takes ownership, so the returned pointer is the one to run the growing action on.
    Node* b = addChild(std::move(burst), z);
    if (afterAMoment)
        b->runAction(Sequence::create(DelayTime::create(kBurstGrowDelay), ScaleTo::create(kBurstGrowTime, k())));
    else
        b->runAction(ScaleTo::create(kBurstGrowTime, k()));
}

// ---- the helping hand ----

namespace hints5 = cleaning_view_hints;

int Cleaning_View::chooserOpen() const {
    for (int t = 0; t < kTools; ++t)
        if (chooser_[t].background->isVisible()) return t;
    return -1;
}

// Washing and drying wait for their tool while it lies in its place. Decorating waits for a
// choice while a chooser is open, for the brush while a pattern's cover lies on the bus, then for
// the first tool not used yet (once the tools take touches again), then for Done. The opening
// prompt, a held tool or brush, the pause after a brush stroke and the completion wait for
// nothing the table names.
int Cleaning_View::waitingStep() const {
    const int chooser = chooserOpen();
    if (!isTouchEnabled() && chooser < 0) return 0;
    if (st.stage == 0) return st.shower_held ? 0 : hints5::kWash;
    if (st.stage == 1) return st.towel_held ? 0 : hints5::kDry;
    if (chooser >= 0) return hints5::chooserStep(Tool(chooser));
    if (st.brush_held == 1) return 0;
    if (st.brush_mode == 1 && hand_brush_->isVisible()) return hints5::kPaint;
    if (!tool_menu_[kColour]->isEnabled()) return 0;
    const bool used[kTools] = {st.color_chosen, st.pattern_chosen, st.sticker_placed, st.tyre_chosen};
    for (int t = 0; t < kTools; ++t)
        if (!used[t]) return hints5::toolStep(Tool(t));
    return st.done_armed && done_->isVisible() ? hints5::kFinish : 0;
}

bool Cleaning_View::waitsOnItsMenu() const { return chooserOpen() >= 0; }

engine::Node* Cleaning_View::hintedNode(HintThing thing) const {
    const bool isTool = thing.number >= 0 && thing.number < kTools;
    switch (thing.kind) {
        case hints5::kShower: return shower_tool_;
        case hints5::kTowel: return towel_tool_;
        case hints5::kBus: return bus_;
        case hints5::kTool: return isTool ? tool_item_[thing.number] : nullptr;
        case hints5::kFirstOption: return isTool ? chooser_[thing.number].option[0] : nullptr;
        case hints5::kBrush: return hand_brush_;
        case hints5::kDone: return done_;
        default: return nullptr;
    }
}

// A sticker on the bus is picked up and dragged about.
bool Cleaning_View::answersTouchAt(Vec2 windowPoint) const {
    for (int tag = kFirstStickerTag; tag < st.sticker_tag; ++tag)
        if (const Node* s = bus_->getChildByTag(tag); s && s->containsWorldPoint(windowPoint)) return true;
    return false;
}
