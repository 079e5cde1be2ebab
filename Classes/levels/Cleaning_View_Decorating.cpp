// The wash and paint level: the four choosers and what each choice puts on the bus.
#include "Classes/levels/Cleaning_View.h"

#include "Classes/levels/Cleaning_View_Layout.h"

using namespace cleaning_view;

// ---- the choosers ----

void Cleaning_View::color_paint(Node*) { openChooser(kColour); }
// The handlers ignore the item they are given, because each one belongs to a single tool.
void Cleaning_View::brush(Node*) { openChooser(kPattern); }
void Cleaning_View::sticker(Node*) { openChooser(kSticker); }
void Cleaning_View::tyre(Node*) { openChooser(kTyre); }

// Clears the screen for one chooser: the panel buttons, Done and both brushes are hidden and the
// tool menus are switched off. Whichever way the chooser closes, the closing method must show the
// panel again, reconsider Done and schedule Touch_enable, or the tools stay dead.
void Cleaning_View::openChooser(Tool t) {
    const ToolDef& def = kToolDefs[t];
    Chooser& c = chooser_[t];
    showPanelButtons(false);
    done_->setVisible(false);
    c.background->setVisible(true);
    stamp_brush_->setVisible(false);
    hand_brush_->setVisible(false);

    // An earlier choice may have left this tool pulsing. The pulse has to end before the pop at
    // the bottom, or two actions would set the same scale.
    tool_item_[t]->stopAllActions();
    // Has to come before the tap sound, which it would otherwise cut off.
    if (t == kColour) audio().stopAllEffects();
    audio().playEffect(kTapButton);

    // Each tool speaks its prompt only the first time it is opened; the flag is kept per tool.
    bool first = !st.prompt_played[t];
    if (first) {
        st.prompt_played[t] = true;
        if (t == kPattern) {
            st.voice = kDesignVoice;
            // The pattern's prompt goes through do_navigation, so st.voice has to be set before
            // the callback runs.
            scheduleOnce(&CV::do_navigation, kNextFrame);
        } else {
            audio().playEffect(def.firstPrompt);
        }
    }

    // All four menus go off, not just this tool's, so a second chooser cannot open over the first.
    setDecoratingMenus(false);
    // Resets the brush to free and painting. After a finished pattern both values are 3, which
    // blocks grabbing and painting, so this is what lets the player paint another one. Touches are
    // left as they are for this tool alone.
    if (t == kPattern) {
        st.brush_held = 0;
        st.brush_mode = 1;
    } else {
        setTouchEnabled(false);
    }

    // The box stands at the centre already, so of the grow-and-settle only the growing shows.
    Size size = c.background->getContentSize();
    Vec2 centre{size.width / 2, size.height / 2};
    auto appear = [&](float delay, float scale) {
        std::unique_ptr<FiniteTimeAction> settle;
        if (t == kColour) settle = EaseElasticInOut::create(MoveTo::create(kBoxSettleTime, centre));
        else settle = EaseElasticOut::create(MoveTo::create(kBoxSettleTime, centre));
        c.box->runAction(
            Sequence::create(DelayTime::create(delay), ScaleTo::create(kBoxGrowTime, scale), std::move(settle)));
    };
    // A tall screen gets a second run with the same delay but k() as its target scale, playing
    // alongside the first.
    auto appearOnEveryScreen = [&](float delay) {
        appear(delay, 1.0f);
        if (isIphone5) appear(delay, k());
    };
    appearOnEveryScreen(def.boxDelay);
    // A tool with a second delay grows its box once more, on its first opening only; a delay of 0
    // means no second run.
    if (first && def.secondBoxDelay > 0) appearOnEveryScreen(def.secondBoxDelay);

    tool_item_[t]->runAction(
        Sequence::create(ScaleTo::create(kPopHalf, k() * kPopLow), ScaleTo::create(kPopHalf, k())));
}

void Cleaning_View::closeChooser(Tool t) {
    // Back to scale 0, so the next openChooser has something to grow from.
    chooser_[t].box->setScale(0);
    chooser_[t].background->setVisible(false);
}

// Closes a chooser without a choice. The tool is worked out from the tag: 101 gives 0, the
// colours, and 104 gives 3, the tyres. Anything outside 0 to 3 is logged and ignored, which
// protects the index into chooser_.
void Cleaning_View::popup_menu(Node* item) {
    int t = item->getTag() - chooserTag(kColour);
    if (t < 0 || t >= kTools) {
        log("Cleaning_View: popup_menu from an item tagged %d, which is no chooser", item->getTag());
        return;
    }
    showPanelButtons(true);
    closeChooser(Tool(t));
    scheduleOnce(&CV::Touch_enable, kToolsAfterClosing);
    // openChooser hid Done, so it has to be shown again here if every choice was already made.
    applyDoneRule();
}

void Cleaning_View::setDecoratingMenus(bool on) {
    for (Menu* m : tool_menu_) m->setEnabled(on);
}

// Done shows once every choice has been made; it is armed by the tyres alone.
void Cleaning_View::applyDoneRule() {
    // This can only show Done, never hide it; hiding is left to openChooser and tapDone.
    if (st.color_chosen && st.pattern_chosen && st.tyre_chosen && st.sticker_placed) done_->setVisible(true);
}

// ---- colour ----

void Cleaning_View::sendStickersAway() {
    // st.sticker_tag is the next free tag, so the newest sticker is one below it. With two
    // stickers the tags are 9999 and 10000, and the walk starts from 10001 - 1. With none the loop
    // does not run. Stickers are moved, not removed, so their tags stay taken.
    for (int tag = st.sticker_tag - 1; tag >= kFirstStickerTag; --tag)
        if (Node* s = bus_->getChildByTag(tag)) s->setPosition(kStickersAway);
}

void Cleaning_View::color(Node* item) {
    // A new colour clears the bus: stickers go away, the cover is parked and the pattern is
    // hidden. The flags for those choices stay set, so the Done rule still counts them.
    if (st.sticker_placed) sendStickersAway();
    paint_layer_->setPosition(kPaintAway);
    pattern_overlay_->setVisible(false);
    // Stops whatever is still playing before the new sounds start; placed any later it would
    // silence them.
    audio().stopAllEffects();
    audio().playEffect(kTapButton);
    st.color_chosen = true;
    setTouchEnabled(true);

    // The colour base is 1000, so an item tagged 1007 gives number 7. That is odd, so kNiceColour
    // plays.
    st.color_number = item->getTag() - optionTag(kColour, 0);
    audio().playEffect(kColourSparkle);
    audio().playEffect(isOdd(st.color_number) ? kNiceColour : kGoodChoice);
    applyDoneRule();

    Vec2 centre = designPoint(kCentre);
    growBurst(kWashBurst, {centre.x + kColourBurstOffset.x, centre.y + kColourBurstOffset.y}, kBurstZ, true);

    // This is the same numbered picture that rendertexture uses for the cover, so the cover
    // matches the bus beneath it.
    colour_overlay_->setTexture(numbered(kColouredBus, st.color_number));
    colour_overlay_->setVisible(true);
    coloured_windows_->setTexture(numbered(kColouredWindowsPicture, st.color_number));
    coloured_windows_->setVisible(true);

    closeChooser(kColour);
    showPanelButtons(true);
    applyDoneRule();

    // Touches are already on, but the tool menus wait for this delay.
    scheduleOnce(&CV::Touch_enable, kToolsAfterColour);
    pulse(tool_item_[kPattern], kBrushToolPulse);
}

// ---- pattern ----

void Cleaning_View::placeBrushes(Vec2 windowPoint) {
    // Both brushes must always move together: one is tested against the touch and the checkpoints,
    // the other does the erasing.
    stamp_brush_->setPosition(windowPoint);
    hand_brush_->setPosition(windowPoint);
}

void Cleaning_View::pulseBrushes() {
    pulse(stamp_brush_, kBrushPulse);
    pulse(hand_brush_, kBrushPulse);
}

void Cleaning_View::Pattern(Node* item) {
    // The cover may be parked far away after a colour, a sticker, a tyre or a finished pattern. It
    // has to be back at the centre to lie over the bus again.
    paint_layer_->setPosition(designPoint(kCentre));
    if (st.sticker_placed) sendStickersAway();
    audio().playEffect(kTapButton);
    placeBrushes(designPoint(kBrushRest));

    st.pattern_chosen = true;
    st.brush_mode = 1;
    // The pattern base is 1010, so tag 1020 gives pattern 10.
    st.pattern_number = item->getTag() - optionTag(kPattern, 0);
    pattern_overlay_->setTexture(numbered(kPatternPicture, st.pattern_number));
    // The pattern is shown whole straight away; it is the cover drawn by rendertexture that hides
    // it until the brush rubs through.
    pattern_overlay_->setVisible(true);
    setTouchEnabled(true);

    closeChooser(kPattern);
    stamp_brush_->setVisible(true);
    hand_brush_->setVisible(true);
    showPanelButtons(true);
    // The pattern's own test leaves the stickers out.
    if (st.color_chosen && st.pattern_chosen && st.tyre_chosen) done_->setVisible(true);

    scheduleOnce(&CV::Touch_enable, kToolsAfterPattern);
    rendertexture();
}

// Lays a picture of the bus in its present colour over it, for the brush to rub away.
void Cleaning_View::rendertexture() {
    pulseBrushes();
    // A visited checkpoint holds its own index. The unvisited mark therefore has to be -1, since 0
    // would count checkpoint 0 as already rubbed.
    st.checkpoint.fill(-1);

    std::string cover;
    // Colours 1 to 10 give the coloured bus. With color_number still 0 the plain bus is used if
    // default_bus is 1; otherwise nothing is drawn into the layer.
    if (st.color_number >= 1 && st.color_number <= kOptions) cover = numbered(kColouredBus, st.color_number);
    else if (st.default_bus == 1) cover = kBusPicture;

    paint_layer_->begin();
    if (!cover.empty()) {
        auto s = picture(cover, designPoint(kCentre), k());
        paint_layer_->visitInto(*s);
    }
    paint_layer_->end();
}

void Cleaning_View::grabBrush() {
    // Only a free brush can be taken: 1 is already in hand and 3 is a finished pattern. The test
    // uses the hand brush's box in layer space, whether or not the brush is visible.
    if (st.brush_held != 0 || !hand_brush_->getBoundingBox().containsPoint(st.touch)) return;
    st.brush_held = 1;
    // The brushes keep the size their pulse had reached: that is the size of the eraser.
    stamp_brush_->stopAllActions();
    hand_brush_->stopAllActions();
}

void Cleaning_View::paintMove(const TouchSet& touches) {
    // Both values must be 1, so moves that follow a finished pattern under the same finger do
    // nothing.
    if (st.brush_held != 1 || st.brush_mode != 1) return;
    showPanelButtons(false);
    // Counts moves, not strokes, and is not reset here; releaseBrush uses whether it is odd or
    // even.
    ++st.paint_moves;

    Director* director = Director::getInstance();
    Vec2 c = director->convertToGL(touches.front()->getLocationInView());
    Vec2 p = director->convertToGL(touches.front()->getPreviousLocationInView());
    float d = std::hypot(p.x - c.x, p.y - c.y);
    // Stamps one unit apart from the previous point to this one, ending here; a move that went
    // nowhere stamps once where it is.
    paint_layer_->begin();
    // For a distance of 3.6, n runs 3, 2, 1, 0 and f is about 0.83, 0.56, 0.28 and 0. That makes
    // four stamps, the last exactly on the current point. At distance 0 there is one stamp and no
    // division.
    for (int n = int(d); n >= 0; --n) {
        float f = d > 0 ? float(n) / d : 0;
        placeBrushes({c.x + (p.x - c.x) * f, c.y + (p.y - c.y) * f});
        paint_layer_->visitInto(*stamp_brush_);
    }
    paint_layer_->end();

    st.voice = kPaintVoice;
    // The painting sound comes after a delay; releaseBrush and patternFinished cancel it if the
    // rubbing ends first.
    scheduleOnce(&CV::do_navigation, kPaintSoundAfter);

    Rect brushBox = hand_brush_->getBoundingBox();
    for (int i = 0; i < kCheckpoints; ++i) {
        // The corner is scaled to the screen while the side is used as it stands. The box compared
        // with it is the brush's at the end of the move, not along its whole path.
        Rect cp(POSX() * kCheckpointTable[i].x, POSY() * kCheckpointTable[i].y, kCheckpointSide, kCheckpointSide);
        if (cp.intersectsRect(brushBox)) {
            // One move marks at most one checkpoint, the lowest-numbered one it touches, because
            // the method returns here.
            st.checkpoint[i] = i;
            return;
        }
    }
    // Only a move that touches no checkpoint can finish the pattern.
    for (int i = 0; i < kCheckpoints; ++i)
        if (st.checkpoint[i] != i) return;
    patternFinished();
}

void Cleaning_View::patternFinished() {
    addBurst(kCleanBurst, designPoint(kCentre), k() * kBurstScale, kBurstRotation, kBurstZ);
    audio().playEffect(kParticle2);
    // The value 3 in both fields shuts out grabBrush, paintMove and releaseBrush until openChooser
    // resets them for another pattern. Lifting the finger after this therefore brings no praise
    // and no pause in touches.
    st.brush_held = 3;
    st.brush_mode = 3;
    // Hiding alone would leave their boxes in place for grabBrush, which does not look at
    // visibility, so the brushes are moved off as well.
    placeBrushes(kBrushesAway);
    stamp_brush_->setVisible(false);
    hand_brush_->setVisible(false);
    paint_layer_->setPosition(kPaintAwayAfterPattern);  // the whole pattern shows
    pulse(tool_item_[kSticker], kStickerToolPulse);
    showPanelButtons(true);
    st.voice = kPaintVoice;
    unschedule(&CV::do_navigation);
}

void Cleaning_View::releaseBrush() {
    // Every touch end arrives here, so anything but a brush in use is ignored.
    if (st.brush_held != 1 || st.brush_mode != 1) return;
    st.brush_held = 0;
    showPanelButtons(true);
    // Touches stay off while the praise is heard; settouch brings them back after a delay chosen
    // to go with the line.
    setTouchEnabled(false);
    // The running total of moves picks the line: 7 gives kAwesome, 8 gives kVeryGood.
    if (isOdd(st.paint_moves)) {
        audio().playEffect(kAwesome);
        scheduleOnce(&CV::settouch, kTouchAfterOddPaint);
    } else {
        audio().playEffect(kVeryGood);
        scheduleOnce(&CV::settouch, kTouchAfterEvenPaint);
    }
    placeBrushes(designPoint(kBrushRest));
    // Starts the pulse again, which grabBrush had stopped.
    pulseBrushes();
    st.voice = kPaintVoice;
    unschedule(&CV::do_navigation);
}

// ---- stickers ----

void Cleaning_View::Sticker_use(Node* item) {
    paint_layer_->setPosition(kPaintAway);  // an unfinished cover goes: the pattern shows whole
    audio().playEffect(kTapButton);
    st.sticker_placed = true;
    // Must be set before sticker_select, which builds the picture's name from it. The base is
    // 1020, so tag 1024 gives sticker 4.
    st.sticker_number = item->getTag() - optionTag(kSticker, 0);
    audio().playEffect(kStickerSparkle);
    // The whole tag can be tested here, because the base 1020 is even and leaves odd and even
    // unchanged.
    audio().playEffect(isOdd(item->getTag()) ? kSuperCool : kLovely);
    growBurst(kBlush, designPoint(kCentre), kStickerBurstZ, true);
    sticker_select();
    showPanelButtons(true);
    applyDoneRule();
    closeChooser(kSticker);
    setTouchEnabled(true);
    scheduleOnce(&CV::Touch_enable, kToolsAfterSticker);
    pulse(tool_item_[kTyre], kTyreToolPulse);
}

void Cleaning_View::sticker_select() {
    auto s = picture(numbered(kStickerPicture, st.sticker_number), kStickerAt, 1);
    if (isIphone5) s->setAnchorPoint(kTallStickerAnchor);
    // The sticker hangs on the bus, so it drives off with it. Each choice adds another sticker
    // under a fresh tag and leaves the earlier ones where they are.
    bus_->addChild(std::move(s), kStickerZ, st.sticker_tag);
    ++st.sticker_tag;
}

void Cleaning_View::pickSticker() {
    if (!st.sticker_placed) return;
    // Goes from the newest sticker to the oldest, so the latest one under the finger wins. The
    // first tag tried is the next free one; it has no node and is skipped.
    for (int tag = st.sticker_tag; tag >= kFirstStickerTag; --tag) {
        Node* s = bus_->getChildByTag(tag);
        if (!s || !s->getBoundingBox().containsPoint(st.bus_touch)) continue;
        Vec2 t = st.touch;
        // The touch must also lie inside the picking area. If it does not, nothing is picked, and
        // older stickers under the same point are not tried.
        if (t.x > POSX() * kPickMinX && t.x < POSX() * kPickMaxX && t.y > POSY() * kPickMinY &&
            t.y < POSY() * kPickMaxY) {
            // Lifts the sticker one level above the rest until dragSticker puts it back at
            // kStickerZ.
            s->setZOrder(s->getZOrder() + 1);
            s->setPosition(st.bus_touch);
            st.selected_sticker = tag;
        }
        return;
    }
}

void Cleaning_View::dragSticker() {
    // Also covers the case of nothing being held, since 0 is below the first sticker tag.
    if (st.selected_sticker < kFirstStickerTag || st.selected_sticker > st.sticker_tag) return;
    Node* s = bus_->getChildByTag(st.selected_sticker);
    if (!s) return;
    const bool tiny = My_ScreenSize.width == 480 && My_ScreenSize.height == 320;
    // The first matching case wins: the small phone box, then the one for a 480 by 320 screen,
    // then the ordinary one.
    const DragBox& box = isIphone5_Dummy && !isIphone ? kDragSmallPhone : tiny ? kDragTiny : kDragOrdinary;
    // The limits are tested in layer space, but the sticker lives in the bus's space, so the
    // current touch is converted by way of world space.
    Vec2 local = bus_->convertToNodeSpace(convertToWorldSpace(st.touch));
    // The axes are tested apart: a sticker slides along one while the other is out of range.
    if (st.touch.x > POSX() * box.minX && st.touch.x < POSX() * box.maxX) {
        s->setZOrder(kStickerZ);
        s->setPositionX(local.x);
    }
    if (st.touch.y > POSY() * box.minY && st.touch.y < POSY() * box.maxY) {
        s->setZOrder(kStickerZ);
        // Only the height gets the box's lift, so the sticker is offset from the finger vertically
        // and not sideways.
        s->setPositionY(local.y + POSY() * box.lift);
    }
}

// Zero lies below every sticker tag, so later moves leave the stickers alone.
void Cleaning_View::releaseSticker() { st.selected_sticker = 0; }

// ---- tyres ----

void Cleaning_View::tyre_use(Node* item) {
    paint_layer_->setPosition(kPaintAwayForTyres);
    audio().playEffect(kTapButton);
    st.tyre_chosen = true;
    setTouchEnabled(true);

    st.tyre_number = item->getTag() - optionTag(kTyre, 0);
    // The tyre line is spoken only for the first choice; later choices play just the sparkle and
    // the praise.
    if (!st.tyre_voice_played) {
        st.tyre_voice_played = true;
        st.voice = kTyreVoice;
        scheduleOnce(&CV::do_navigation, kStylishTyreAfter);
    }
    for (Vec2 p : kTyreBurstAt) addBurst(kBlush, designPoint(p), k(), 0, kBurstZ);
    audio().playEffect(kTyreSparkle);
    audio().playEffect(isOdd(item->getTag()) ? kGoodChoice : kSoSmart);

    // Front and back always change together. The plain pair is hidden because both pairs share the
    // same points and depth.
    for (int i = 0; i < 2; ++i) {
        new_tyre_[i]->setTexture(numbered(kTyrePicture, st.tyre_number));
        new_tyre_[i]->setVisible(true);
        plain_tyre_[i]->setVisible(false);
    }

    closeChooser(kTyre);
    showPanelButtons(true);
    applyDoneRule();

    pulse(done_, kDonePulse);
    scheduleOnce(&CV::Touch_enable, kToolsAfterTyre);
    // From now on tapDone answers a touch on the button; it clears this flag once it has.
    st.done_armed = true;
}

