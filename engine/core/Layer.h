#pragma once
// A full-window node that can take touches and the back key. Its origin sits at its position
// (anchor ignored for position) and it scales and rotates about its centre.
//
// Touches arrive as a set: every layer whose touches are enabled receives, in scene-graph order,
// the touches that no targeted handler (a menu) swallowed. The back key goes to every layer of the
// running scene whose back key is enabled.
#include "engine/core/Node.h"
#include "engine/core/Touch.h"

namespace engine {

class Layer : public Node {
public:
    Layer();
    static std::unique_ptr<Layer> create() { return std::make_unique<Layer>(); }
    const char* typeName() const override { return "Layer"; }

    void setTouchEnabled(bool on) { touchEnabled_ = on; }
    bool isTouchEnabled() const { return touchEnabled_; }
    void setBackKeyEnabled(bool on) { backKeyEnabled_ = on; }
    bool isBackKeyEnabled() const { return backKeyEnabled_; }

    virtual void touchesBegan(const TouchSet&) {}
    virtual void touchesMoved(const TouchSet&) {}
    virtual void touchesEnded(const TouchSet&) {}
    virtual void touchesCancelled(const TouchSet& touches) { touchesEnded(touches); }
    virtual void keyBackClicked() {}

private:
    bool touchEnabled_ = false;
    bool backKeyEnabled_ = false;
};

}  // namespace engine
