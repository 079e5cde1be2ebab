#include "engine/runtime/PointerInput.h"

#include <algorithm>

#include "engine/core/ShowAll.h"
#include "engine/platform/Log.h"
#include "engine/runtime/MessageOverlay.h"
#include "engine/runtime/Runtime.h"

namespace engine {

namespace {
constexpr int kMouseFinger = 0;
}

PointerInput::PointerInput(Runtime& runtime, MessageOverlay& overlay, LogNames names)
    : rt_(runtime), overlay_(overlay), names_(names) {}

void PointerInput::mouseDown(SurfacePoint p) {
    if (pressDismissesMessage()) return;
    mouseDown_ = true;
    began(kMouseFinger, view(p));
}

bool PointerInput::mouseMove(SurfacePoint p) {
    if (!mouseDown_) return false;
    rt_.touch(TouchDispatcher::Phase::Moved, kMouseFinger, view(p));
    return true;
}

bool PointerInput::mouseUp(SurfacePoint p) {
    if (!mouseDown_) return false;
    mouseDown_ = false;
    rt_.touch(TouchDispatcher::Phase::Ended, kMouseFinger, view(p));
    return true;
}

void PointerInput::fingerDown(int64_t platformId, SurfacePoint p) {
    if (pressDismissesMessage()) return;
    int finger = kMouseFinger + 1;
    while (std::any_of(fingers_.begin(), fingers_.end(), [finger](auto& kv) { return kv.second == finger; }))
        ++finger;
    fingers_[platformId] = finger;
    began(finger, view(p));
}

void PointerInput::fingerMove(int64_t platformId, SurfacePoint p) {
    auto it = fingers_.find(platformId);
    if (it == fingers_.end()) return;
    rt_.touch(TouchDispatcher::Phase::Moved, it->second, view(p));
}

void PointerInput::fingerUp(int64_t platformId, SurfacePoint p) {
    auto it = fingers_.find(platformId);
    if (it == fingers_.end()) return;
    rt_.touch(TouchDispatcher::Phase::Ended, it->second, view(p));
    fingers_.erase(it);
}

void PointerInput::backKey() { rt_.backKey(); }

Vec2 PointerInput::view(SurfacePoint p) const {
    return surfaceToView(p.at, p.surface, rt_.director().getWinSize());
}

bool PointerInput::pressDismissesMessage() {
    if (!overlay_.press()) return false;
    log("%s: message box dismissed by %s", names_.loop, names_.press);
    return true;
}

void PointerInput::began(int finger, Vec2 viewPoint) {
    if (!touchedOnce_) {
        touchedOnce_ = true;
        log("%s: first touch at %.0f,%.0f (finger %d)", names_.loop, viewPoint.x, viewPoint.y, finger);
    }
    rt_.touch(TouchDispatcher::Phase::Began, finger, viewPoint);
}

}  // namespace engine
