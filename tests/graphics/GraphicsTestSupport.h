#pragma once
// Shared set-up for the widget tests: a director with a running scene and the log captured,
// pictures made in memory and registered in the texture cache, and touch helpers that speak
// window coordinates (y up) while the dispatcher takes view points (y down).
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/RenderQueue.h"
#include "engine/graphics/TextureCache.h"
#include "engine/platform/Log.h"
#include "engine/platform/Trace.h"

namespace graphics_test {

// A solid picture of w × h pixels under `name`, so sprites can load it by file name.
inline std::shared_ptr<engine::Texture2D> registerPicture(const std::string& name, int w, int h,
                                                          uint8_t r = 255, uint8_t g = 255, uint8_t b = 255) {
    engine::PixelData pixels;
    pixels.width = w;
    pixels.height = h;
    pixels.rgba.resize(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < pixels.rgba.size(); i += 4) {
        pixels.rgba[i] = r;
        pixels.rgba[i + 1] = g;
        pixels.rgba[i + 2] = b;
        pixels.rgba[i + 3] = 255;
    }
    auto texture = engine::Texture2D::fromPixels(name, std::move(pixels));
    engine::TextureCache::instance().addTexture(name, texture);
    return texture;
}

// A layer that counts the touches that reach it.
struct CountingLayer : engine::Layer {
    int began = 0, moved = 0, ended = 0;
    void touchesBegan(const engine::TouchSet& t) override { began += int(t.size()); }
    void touchesMoved(const engine::TouchSet& t) override { moved += int(t.size()); }
    void touchesEnded(const engine::TouchSet& t) override { ended += int(t.size()); }
};

class SceneFixture : public ::testing::Test {
protected:
    engine::Director director;
    engine::Trace trace{[this] { return director.getRunTime(); }};
    engine::Scene* scene = nullptr;

    void SetUp() override {
        engine::setLogTrace(&trace);
        engine::setLogToStderr(false);
        director.setDesignResolutionSize(1024, 768);
        auto s = engine::Scene::create();
        scene = s.get();
        director.runWithScene(std::move(s));
        director.step();  // the scene takes over at the end of a step
    }
    void TearDown() override {
        engine::setLogTrace(nullptr);
        engine::setLogToStderr(true);
        engine::TextureCache::instance().removeAllTextures();
    }

    void steps(int n) {
        for (int i = 0; i < n; ++i) director.step();
    }

    // Touch phases at window points (design units, y up).
    engine::Vec2 toView(engine::Vec2 window) const { return director.convertToUI(window); }
    void touch(engine::TouchDispatcher::Phase phase, engine::Vec2 window, int finger = 0) {
        director.getTouchDispatcher().dispatch(scene, phase, {{finger, toView(window)}});
    }
    void press(engine::Vec2 w, int finger = 0) { touch(engine::TouchDispatcher::Phase::Began, w, finger); }
    void move(engine::Vec2 w, int finger = 0) { touch(engine::TouchDispatcher::Phase::Moved, w, finger); }
    void release(engine::Vec2 w, int finger = 0) { touch(engine::TouchDispatcher::Phase::Ended, w, finger); }
    void cancel(engine::Vec2 w, int finger = 0) { touch(engine::TouchDispatcher::Phase::Cancelled, w, finger); }

    // Log lines containing `part`.
    int logLinesWith(const std::string& part) const {
        int n = 0;
        for (const auto& e : trace.eventsOfKind("log"))
            if (e["text"].get<std::string>().find(part) != std::string::npos) ++n;
        return n;
    }
    size_t logCount() const { return trace.eventsOfKind("log").size(); }
};

// The quads of a queue, in order, across commands.
inline std::vector<engine::Quad> allQuads(const engine::RenderQueue& queue) {
    std::vector<engine::Quad> out;
    for (const auto& c : queue.commands())
        if (c.kind == engine::RenderCommand::Kind::Quads) out.insert(out.end(), c.quads.begin(), c.quads.end());
    return out;
}

}  // namespace graphics_test
