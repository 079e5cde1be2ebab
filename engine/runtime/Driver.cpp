/*
 * Turns canvas points and script commands into input for a Runtime and looks nodes up in the
 * running scene. A touch point is scaled from canvas to window, converted to view coordinates and
 * posted to the runtime; since posted input waits for the next step, each input method steps once
 * right after posting. Scripts go through the same methods that tests call directly.
 */
#include "engine/runtime/Driver.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Node.h"
#include "engine/runtime/WindowLoop.h"

namespace engine {
namespace {

// Visits a node before its own children, so the results are in depth-first order. The starting
// node itself is not tested.
void collect(Node& node, const std::function<bool(const Node&)>& match, std::vector<Node*>& out) {
    for (Node* child : node.getChildren()) {
        if (match(*child)) out.push_back(child);
        collect(*child, match, out);
    }
}

}  // namespace

// Each axis scales on its own. A 2048×1152 window gives factors 2 and 1.5, so canvas (100, 100)
// becomes (200, 150). A square window divides both sides by 1024.
Vec2 Driver::canvasToWindow(Vec2 p) const {
    Size win = rt_.director().getWinSize();
    float fx = win.width / (win.width < win.height ? 768.f : 1024.f);
    float fy = win.height / (win.width > win.height ? 768.f : 1024.f);
    return {p.x * fx, p.y * fy};
}

// The mapping is a pure scale without an offset, so the image of (1, 1) is the pair of factors to
// divide by.
Vec2 Driver::windowToCanvas(Vec2 p) const {
    Vec2 unit = canvasToWindow({1, 1});
    return {p.x / unit.x, p.y / unit.y};
}

Vec2 Driver::toView(float x, float y) const { return rt_.director().convertToUI(canvasToWindow({x, y})); }

void Driver::steps(int n) {
    for (int i = 0; i < n; ++i) rt_.step();
}

void Driver::tap(float x, float y) {
    down(x, y);
    up(x, y);
}

void Driver::down(float x, float y, int finger) {
    rt_.touch(TouchDispatcher::Phase::Began, finger, toView(x, y));
    rt_.step();
}

void Driver::move(float x, float y, int finger) {
    rt_.touch(TouchDispatcher::Phase::Moved, finger, toView(x, y));
    rt_.step();
}

void Driver::up(float x, float y, int finger) {
    rt_.touch(TouchDispatcher::Phase::Ended, finger, toView(x, y));
    rt_.step();
}

void Driver::drag(float x1, float y1, float x2, float y2, double seconds) {
    down(x1, y1);
    // Sixty moves per second of drag, one step each: 0.5 s gives 30 moves, plus a step each for
    // down and up. A zero duration still makes one move.
    int n = std::max(1, int(std::lround(seconds * 60.0)));
    for (int i = 1; i <= n; ++i) {
        float f = float(i) / float(n);
        move(x1 + (x2 - x1) * f, y1 + (y2 - y1) * f);
    }
    up(x2, y2);
}

void Driver::back() {
    rt_.backKey();
    rt_.step();
}

void Driver::background() {
    rt_.enterBackground();
    rt_.step();
}

void Driver::foreground() {
    rt_.enterForeground();
    rt_.step();
}

void Driver::host(const std::string& name, const std::string& arg) {
    rt_.hostCall(name, arg);
    rt_.step();
}

bool Driver::run(const Script& script) {
    using K = ScriptCommand::Kind;
    for (const ScriptCommand& c : script.commands) {
        switch (c.kind) {
            case K::Wait: wait(c.seconds); break;
            case K::Tap: tap(c.x, c.y); break;
            case K::Down: down(c.x, c.y, c.finger); break;
            case K::Move: move(c.x, c.y, c.finger); break;
            case K::Up: up(c.x, c.y, c.finger); break;
            case K::Drag: drag(c.x, c.y, c.x2, c.y2, c.seconds); break;
            case K::Back: back(); break;
            case K::Background: background(); break;
            case K::Foreground: foreground(); break;
            case K::Host: host(c.name, c.arg); break;
            case K::Dump: dump(); break;
            case K::Screenshot: screenshot(c.name); break;
            case K::Quit: return false;
        }
        // Checked after each command, so a long wait runs to its end before the script stops.
        if (quitRequested()) return false;  // the game asked to close (the title's back key)
    }
    return true;
}

Node* Driver::scene() const { return rt_.director().getRunningScene(); }

std::vector<Node*> Driver::findAll(const std::function<bool(const Node&)>& match) const {
    std::vector<Node*> out;
    // Without a running scene the result is empty, and the finders built on this return null.
    if (Node* s = scene()) collect(*s, match, out);
    return out;
}

Node* Driver::findByTag(int tag) const {
    auto all = findAll([tag](const Node& n) { return n.getTag() == tag; });
    return all.empty() ? nullptr : all.front();
}

Node* Driver::findByFile(const std::string& file) const {
    auto all = findAll([&file](const Node& n) {
        nlohmann::json j;
        n.describe(j);
        // Nodes that describe no file are ruled out first; indexing a missing key would insert a
        // null.
        return j.contains("file") && j["file"] == file;
    });
    return all.empty() ? nullptr : all.front();
}

Vec2 Driver::canvasCentreOf(const Node& node) const {
    Rect box = node.getWorldBoundingBox();
    return windowToCanvas({box.midX(), box.midY()});
}

}  // namespace engine
