/*
 * Turns random draws into input for a running game, one event per call to act(). A roll picks the
 * kind of event, and touches mostly aim at a node found in the scene at that moment, so targets
 * follow whatever screen is up. Fingers left down and the background state carry over between
 * calls, so release() has to end a run to undo them.
 */
#include "RandomPlayer.h"

#include <vector>

#include "engine/core/Node.h"

namespace robustness {
namespace {

using engine::Node;
using engine::Vec2;

// A node's own flag can still be true under a hidden parent, so the whole chain up to the root
// must be visible.
bool shownWithAncestors(const Node& n) {
    for (const Node* p = &n; p; p = p->getParent())
        if (!p->isVisible()) return false;
    return true;
}

const char* const kHostCalls[] = {"ScaleMyView", "isAdColonyAdAvailable", "AdColonyVideoShown", "saveShareCallback",
                                  "NoSuchCallback", ""};
const char* const kHostArgs[] = {"50", "100", "0", "-5", "abc", "", "99999999999999999999", "1e9", " 7", "50x"};

}  // namespace

// Reaches 20 units past each edge of 1024 by 768, so some touches land outside. Braces fix the
// order of the draws, x before y.
Vec2 RandomPlayer::anywhere() { return {uniform(-20, 1044), uniform(-20, 788)}; }

Vec2 RandomPlayer::somewhere() {
    if (below(5) == 0) return anywhere();
    const engine::Size win = d_.runtime().director().getWinSize();
    const float screenArea = win.width * win.height;
    auto targets = d_.findAll([&](const Node& n) {
        if (!shownWithAncestors(n)) return false;
        engine::Rect box = n.getWorldBoundingBox();
        // Backgrounds and full-screen layers are no target; pieces, buttons and characters are.
        return box.size.width > 2 && box.size.height > 2 && box.size.width * box.size.height < 0.4f * screenArea &&
               box.maxX() > 0 && box.maxY() > 0 && box.minX() < win.width && box.minY() < win.height;
    });
    // below(0) would ask for the invalid range 0 to -1, so an empty list must leave here.
    if (targets.empty()) return anywhere();
    Vec2 c = d_.canvasCentreOf(*targets[size_t(below(int(targets.size())))]);
    return {c.x + uniform(-8, 8), c.y + uniform(-8, 8)};
}

void RandomPlayer::act() {
    ++events_;
    // The bounds are cumulative: a roll of 28 to 39 drags, so that branch has a 12% share.
    const int roll = below(100);
    if (roll < 28) {
        Vec2 p = somewhere();
        d_.tap(p.x, p.y);
    } else if (roll < 40) {
        // A drag from something to somewhere, one move a step.
        Vec2 a = somewhere(), b = below(2) ? somewhere() : anywhere();
        d_.drag(a.x, a.y, b.x, b.y, uniform(0.05f, 1.2f));
    } else if (roll < 52) {
        // Another finger goes down, moves a little or lifts; some stay down for later events.
        int finger = below(4);
        Vec2 p = somewhere();
        if (!down_.count(finger)) {
            d_.down(p.x, p.y, finger);
            down_.insert(finger);
        } else if (below(2)) {
            d_.move(p.x, p.y, finger);
        } else {
            d_.up(p.x, p.y, finger);
            down_.erase(finger);
        }
    } else if (roll < 74) {
        d_.wait(uniform(0.02f, 2.5f));
    } else if (roll < 78) {
        d_.wait(uniform(2.5f, 9.0f));
    } else if (roll < 83) {
        d_.back();
    } else if (roll < 87) {
        if (background_) d_.foreground();
        else d_.background();
        background_ = !background_;
    } else if (roll < 93) {
        d_.host(kHostCalls[below(int(std::size(kHostCalls)))], kHostArgs[below(int(std::size(kHostArgs)))]);
    } else {
        // A release of a finger that is not down, or a move of one never pressed.
        Vec2 p = anywhere();
        // Fingers 4 to 9 never overlap the 0 to 3 tracked in down_, so the set stays true.
        if (below(2)) d_.up(p.x, p.y, 4 + below(6));
        else d_.move(p.x, p.y, 4 + below(6));
    }
}

void RandomPlayer::release() {
    for (int finger : down_) d_.up(512, 384, finger);
    down_.clear();
    if (background_) d_.foreground();
    background_ = false;
}

}  // namespace robustness
