#pragma once
// The message box as a window build shows it: the pending message (MessageBox::pendingMessage())
// drawn over the frame as a rounded dark panel with its title and text, centred, for three
// seconds of real time or until the next click, then dismissed. It never blocks the loop: the
// game keeps running underneath and the click that dismisses the box goes no further.
//
// Call update() once a display frame with the real time that passed, press() on a mouse or
// finger press, and draw() after the frame's scene. Headless runs make no overlay (the trace
// already carries the message). The text uses the font "Arial", which the font cache replaces
// with the system font when the game ships none of that name.
#include <memory>
#include <optional>

#include "engine/core/Geometry.h"
#include "engine/core/Node.h"
#include "engine/core/RenderQueue.h"
#include "engine/platform/MessageBox.h"

namespace engine {

class Label;

class MessageOverlay {
public:
    static constexpr double kShowSeconds = 3.0;
    static constexpr const char* kFontName = "Arial";

    MessageOverlay();
    ~MessageOverlay();

    // Picks up a new pending message (the three seconds start again) and dismisses the shown
    // one once its time is up. `winSize` is the design size the panel is laid out for.
    void update(double seconds, Size winSize);
    // True when a message was showing: it is dismissed and the press is used up.
    bool press();
    bool isShowing() const { return panel_ != nullptr; }
    // The shown message, if any.
    const std::optional<PendingMessage>& shown() const { return shown_; }
    // The panel's rectangle in window coordinates (empty when nothing shows).
    Rect panelRect() const;

    void draw(RenderQueue& queue) const;

private:
    void build(const PendingMessage& message, Size winSize);
    void clear();

    std::optional<PendingMessage> shown_;
    double elapsed_ = 0;
    std::unique_ptr<Node> panel_;
    Size panelSize_;
};

}  // namespace engine
