#pragma once
// The root of what is on screen. A scene is window-sized, and like a layer it scales about its
// anchor (the host-driven view scaling moves the anchor to the top centre).
#include <memory>
#include <string>

#include "engine/core/Node.h"

namespace engine {

class Scene : public Node {
public:
    Scene();
    static std::unique_ptr<Scene> create() { return std::make_unique<Scene>(); }
    const char* typeName() const override { return "Scene"; }

    // The game class shown in this scene, as the trace names it ("Level_Screen").
    const std::string& getClassName() const { return className_; }
    void setClassName(std::string name) { className_ = std::move(name); }

private:
    std::string className_;
};

}  // namespace engine
