#pragma once
// Plays the game like a person would, on a Runtime's manual clock: the operations of the
// headless script, usable directly from tests. Points are in the 1024×768 design canvas (768×1024
// when the window is portrait); they are scaled to the window by the canvas factors (window width
// / 1024 and window height / 768 in landscape) and delivered as real touches through the view.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/runtime/Runtime.h"
#include "engine/runtime/Script.h"

namespace engine {

class Node;

class Driver {
public:
    explicit Driver(Runtime& runtime) : rt_(runtime) {}

    // ---- the script's commands ----
    void wait(double seconds) { rt_.advance(seconds); }
    void steps(int n);
    void tap(float x, float y);
    void down(float x, float y, int finger = 0);
    void move(float x, float y, int finger = 0);
    void up(float x, float y, int finger = 0);
    void drag(float x1, float y1, float x2, float y2, double seconds);
    void back();
    void background();
    void foreground();
    void host(const std::string& name, const std::string& arg = "");
    void dump() { rt_.dump(); }
    bool screenshot(const std::string& file) { return rt_.screenshot(file); }

    // Runs a parsed script; returns false if it stopped at `quit`.
    bool run(const Script& script);

    // ---- looking at the game ----
    // Design canvas point → window point, and the window point of a node's anchor → canvas.
    Vec2 canvasToWindow(Vec2 canvasPoint) const;
    Vec2 windowToCanvas(Vec2 windowPoint) const;
    Node* scene() const;
    Node* findByTag(int tag) const;
    // The first node (depth first) whose picture/skeleton/particle file is `file`.
    Node* findByFile(const std::string& file) const;
    std::vector<Node*> findAll(const std::function<bool(const Node&)>& match) const;
    // The centre of a node's window bounding box, as a canvas point (to tap it).
    Vec2 canvasCentreOf(const Node& node) const;
    const std::vector<nlohmann::json>& events() const { return rt_.trace().events(); }
    std::vector<nlohmann::json> events(const std::string& ev) const { return rt_.trace().eventsOfKind(ev); }
    double now() const { return rt_.director().getRunTime(); }
    Runtime& runtime() { return rt_; }

private:
    Vec2 toView(float x, float y) const;
    Runtime& rt_;
};

}  // namespace engine
