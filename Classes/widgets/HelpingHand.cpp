#include "Classes/widgets/HelpingHand.h"

#include <algorithm>
#include <cmath>

#include "Classes/shell/DesignSpace.h"
#include "Classes/shell/GrownUpOptions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/graphics/Sprite.h"
#include "engine/platform/Trace.h"
#include "engine/runtime/Services.h"

using namespace engine;

namespace {

// The fingertip of the hand picture, as a fraction of it from its bottom-left corner
// (tools/assetgen/pictures/helper.py draws the finger pointing up and to the left).
constexpr Vec2 kFingertip{0.16f, 0.93f};
// A tap or a hold comes in from below and to the right of the thing (design units), kept this
// far inside the screen's edges. Towards the right edge the hand comes from the left instead,
// mirrored, so that it stays on the screen.
constexpr Vec2 kApproach{120, -130};
constexpr float kEdge = 60;
constexpr float kMirrorFrom = 0.6f;  // of the screen's width

HelpingHand* g_onScreen = nullptr;  // the newest hand, for the background

// A window point as a design point (y from the bottom), rounded for the trace.
nlohmann::json designJson(Vec2 window) {
    auto r = [](double v) { return std::round(v * 10) / 10; };
    return {r(window.x / POSX()), r(window.y / POSY())};
}

}  // namespace

HelpingHand* HelpingHand::attach(Layer& layer, const HintedLevel& level, HintTable table) {
    if (!currentGrownUpOptions().helper) return nullptr;
    return layer.addChild(std::unique_ptr<HelpingHand>(new HelpingHand(layer, level, table)), kZ);
}

void HelpingHand::stopForBackground() {
    if (g_onScreen) g_onScreen->restart();
}

HelpingHand::HelpingHand(Layer& layer, const HintedLevel& level, HintTable table)
    : layer_(layer), level_(level), table_(table) {
    setTouchEnabled(true);
    auto hand = Sprite::create(kHandPicture);
    hand->setAnchorPoint(kFingertip);
    hand->setVisible(false);
    hand_ = addChild(std::move(hand));
    scheduleUpdate();
    g_onScreen = this;
}

HelpingHand::~HelpingHand() {
    if (g_onScreen == this) g_onScreen = nullptr;
}

const HintStep* HelpingHand::row(int step) const {
    auto it = std::find_if(table_.begin(), table_.end(), [step](const HintStep& s) { return s.step == step; });
    return it == table_.end() ? nullptr : &*it;
}

// The level is not there for the child: the option went off, the back key or the level's end
// turned its touches off (a chooser of its own open is still there), or another scene is coming.
bool HelpingHand::quiet() const {
    if (!currentGrownUpOptions().helper) return true;
    if (!layer_.isTouchEnabled() && !level_.waitsOnItsMenu()) return true;
    Director* director = Director::getInstance();
    if (!director || director->isInTransition()) return true;
    const Node* root = this;
    while (root->getParent()) root = root->getParent();
    return director->getRunningScene() != root;
}

void HelpingHand::restart() {
    recount();
    hideHand();
    if (reminder_ != 0) audio().stopAside(reminder_);
    reminder_ = 0;
}

void HelpingHand::recount() {
    idle_ = 0;
    phase_ = Phase::Counting;
}

void HelpingHand::update(float dt) {
    const int waiting = quiet() ? 0 : level_.waitingStep();
    if (waiting != step_) {
        step_ = waiting;
        restart();
    }
    const HintStep* s = row(step_);
    if (!s) return;
    idle_ += dt;
    moveHand(dt);
    if (reminder_ != 0 && !audio().isEffectPlaying(reminder_)) reminder_ = 0;

    switch (phase_) {
        case Phase::Counting:
            if (idle_ >= kRemindAfter && remind(*s)) phase_ = Phase::Reminded;
            else if (idle_ >= kHandAfter) phase_ = Phase::Reminded;  // a prompt talked through it
            break;
        case Phase::Reminded:
            if (idle_ >= kHandAfter) {
                showHand(*s);
                phase_ = Phase::Showing;
            }
            break;
        case Phase::Showing:
        case Phase::Retrying:
            if (!gesture_) {
                restFrom_ = idle_;
                phase_ = phase_ == Phase::Showing ? Phase::Resting : Phase::Done;
            }
            break;
        case Phase::Resting:
            if (idle_ >= restFrom_ + kRetryAfter && remind(*s)) {
                showHand(*s);
                phase_ = Phase::Retrying;
            }
            break;
        case Phase::Done: break;
    }
}

// A step that speaks nothing of its own has nothing to say again: it counts as said.
bool HelpingHand::remind(const HintStep& s) {
    if (!s.instruction) return true;
    if (audio().isSpeaking()) return false;
    reminder_ = audio().playAside(s.instruction);
    trace().emit({{"ev", "hint"}, {"op", "remind"}, {"step", s.step}, {"file", s.instruction}});
    return true;
}

Vec2 HelpingHand::centreOf(HintThing thing) const {
    Node* node = level_.hintedNode(thing);
    if (!node) return {};
    const Rect box = node->getWorldBoundingBox();
    return {box.midX(), box.midY()};
}

void HelpingHand::showHand(const HintStep& s) {
    const Vec2 thing = centreOf(s.touch);
    const Vec2 place = s.gesture == HintGesture::Drag ? centreOf(s.place) : thing;
    const Size win = Director::getInstance()->getWinSize();
    const bool mirrored = thing.x > win.width * kMirrorFrom;
    const float side = mirrored ? -1.f : 1.f;
    const Vec2 approach{std::clamp(thing.x + side * kApproach.x * POSX(), kEdge * POSX(), win.width - kEdge * POSX()),
                        std::clamp(thing.y + kApproach.y * POSY(), kEdge * POSY(), win.height - kEdge * POSY())};
    hand_->setFlippedX(mirrored);
    hand_->setAnchorPoint({mirrored ? 1 - kFingertip.x : kFingertip.x, kFingertip.y});
    nlohmann::json event = {{"ev", "hint"}, {"op", "hand"}, {"step", s.step}, {"at", designJson(thing)}};
    if (s.gesture == HintGesture::Drag) event["to"] = designJson(place);
    trace().emit(std::move(event));
    // The gesture runs in this node's space, so a squeezed level moves the hand with it.
    gesture_.emplace(s.gesture, convertToNodeSpace(thing), convertToNodeSpace(place), convertToNodeSpace(approach));
    gestureTime_ = 0;
    gesturesLeft_ = kGestures;
    hand_->setVisible(true);
    moveHand(0);
}

void HelpingHand::moveHand(double dt) {
    if (!gesture_) return;
    gestureTime_ += dt;
    if (gestureTime_ >= gesture_->duration()) {
        if (--gesturesLeft_ <= 0) {
            hideHand();
            return;
        }
        gestureTime_ = 0;
    }
    const HandGesture::Pose pose = gesture_->at(gestureTime_);
    hand_->setPosition(pose.at);
    hand_->setScale(POSMEAN() * pose.press);
    hand_->setOpacity(pose.opacity);
}

void HelpingHand::hideHand() {
    gesture_.reset();
    if (hand_) hand_->setVisible(false);
}

bool HelpingHand::touchBegan(Touch&) {
    restart();
    return false;
}

void HelpingHand::touchesBegan(const TouchSet& touches) {
    const HintStep* s = row(step_);
    if (touches.empty() || !s || s->wrongTouch != WrongTouch::Ignored || quiet()) return;
    // The level has handled the touch by now: one that took the step on is no wrong one.
    if (level_.waitingStep() != step_) return;
    const Vec2 at = Director::getInstance()->convertToGL(touches.front()->getLocationInView());
    Node* thing = level_.hintedNode(s->touch);
    if ((thing && thing->containsWorldPoint(at)) || level_.answersTouchAt(at)) return;
    audio().playAside(kSoftSound);
    trace().emit({{"ev", "hint"}, {"op", "wrong"}, {"step", s->step}, {"at", designJson(at)}});
    showHand(*s);
}
