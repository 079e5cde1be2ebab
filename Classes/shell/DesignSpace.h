#pragma once
// Every layout is written for a 1024×768 landscape canvas (768×1024 in portrait) and placed in
// the window by two factors. They read the window size at every use, so a scene built after the
// view changes size lays out right.
#include "engine/core/Director.h"

inline float POSX() {
    engine::Size w = engine::Director::getInstance()->getWinSize();
    return w.width / (w.width < w.height ? 768.f : 1024.f);
}

inline float POSY() {
    engine::Size w = engine::Director::getInstance()->getWinSize();
    return w.height / (w.width > w.height ? 768.f : 1024.f);
}

// The mean factor, for pictures that keep their aspect.
inline float POSMEAN() { return (POSX() + POSY()) / 2; }

// A canvas point in the window.
inline engine::Vec2 designPoint(float x, float y) { return {POSX() * x, POSY() * y}; }
inline engine::Vec2 designPoint(engine::Vec2 p) { return designPoint(p.x, p.y); }
