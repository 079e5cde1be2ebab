#pragma once
// Shared pieces of the GL tests: one headless context for the whole program, log capture,
// small pictures made in code, quads placed like sprites, and pixel probes.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/ImageWriter.h"
#include "engine/graphics/Texture2D.h"

#include "engine/core/RenderQueue.h"
#include "engine/graphics/Texture2D.h"
#include "engine/graphics/gl/GlContext.h"
#include "engine/graphics/gl/GlRenderer.h"
#include "engine/platform/Log.h"
#include "engine/platform/Trace.h"

namespace gltest {

using namespace engine;

// Big enough for every frame the tests draw; a frame smaller than this uses its lower-left part.
constexpr int kContextSize = 512;

inline GlContext* sharedContext() {
    static std::unique_ptr<GlContext> ctx = GlContext::createHeadless(kContextSize, kContextSize);
    return ctx.get();
}

// Every GL test starts from here: skipped, with the reason, where no headless GL exists.
class GlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ctx = sharedContext();
        if (!ctx)
            GTEST_SKIP() << "no headless OpenGL ES 2 context could be made (SDL offscreen driver over Mesa EGL; "
                            "see the log line above)";
        ctx->makeCurrent();
        renderer = std::make_unique<GlRenderer>(ctx->frameFramebuffer());
    }
    void TearDown() override { renderer.reset(); }

    GlContext* ctx = nullptr;
    std::unique_ptr<GlRenderer> renderer;
};

// Collects the log lines written while it lives.
class LogCapture {
public:
    LogCapture() {
        setLogTrace(&trace_);
        setLogToStderr(false);
    }
    ~LogCapture() {
        setLogTrace(nullptr);
        setLogToStderr(true);
    }
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (auto& e : trace_.eventsOfKind("log")) out.push_back(e["text"].get<std::string>());
        return out;
    }
    size_t count(const std::string& part) const {
        size_t n = 0;
        for (auto& l : lines()) n += l.find(part) != std::string::npos;
        return n;
    }

private:
    Trace trace_;
};

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
};

inline PixelData solidPixels(int w, int h, Rgba c) {
    PixelData p{w, h, std::vector<uint8_t>(size_t(w) * h * 4)};
    for (size_t i = 0; i < p.rgba.size(); i += 4) {
        p.rgba[i] = uint8_t(c.r);
        p.rgba[i + 1] = uint8_t(c.g);
        p.rgba[i + 2] = uint8_t(c.b);
        p.rgba[i + 3] = uint8_t(c.a);
    }
    return p;
}

inline void setPixel(PixelData& p, int x, int y, Rgba c) {
    uint8_t* q = &p.rgba[(size_t(y) * p.width + x) * 4];
    q[0] = uint8_t(c.r);
    q[1] = uint8_t(c.g);
    q[2] = uint8_t(c.b);
    q[3] = uint8_t(c.a);
}

// x from the left, y from the top (the order PixelData rows come in).
inline Rgba pixelAt(const PixelData& p, int x, int y) {
    const uint8_t* q = &p.rgba[(size_t(y) * p.width + x) * 4];
    return {q[0], q[1], q[2], q[3]};
}

inline ::testing::AssertionResult near(Rgba got, Rgba want, int tolerance = 3) {
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance && std::abs(got.a - want.a) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b << "," << got.a
                                         << ") want (" << want.r << "," << want.g << "," << want.b << ","
                                         << want.a << ")";
}

// An axis-aligned quad over `r` showing the whole texture, v = 0 at the top.
inline Quad rectQuad(const Rect& r, Color4F c = {}) {
    Quad q;
    q.v[0] = {{r.minX(), r.minY()}, 0, 1, c};
    q.v[1] = {{r.maxX(), r.minY()}, 1, 1, c};
    q.v[2] = {{r.minX(), r.maxY()}, 0, 0, c};
    q.v[3] = {{r.maxX(), r.maxY()}, 1, 0, c};
    return q;
}

// A quad placed as a sprite is: centred on `centre`, scaled, rotated clockwise in degrees,
// optionally mirrored left to right.
inline Quad spriteQuad(Vec2 centre, Size size, float rotationDeg, float sx, float sy, bool flipX, Color4F c = {}) {
    const float rad = rotationDeg * float(M_PI) / 180.0f;
    const float cs = std::cos(rad), sn = std::sin(rad);
    auto place = [&](float lx, float ly) {
        lx *= sx;
        ly *= sy;
        return Vec2{centre.x + lx * cs + ly * sn, centre.y - lx * sn + ly * cs};
    };
    const float w = size.width / 2, h = size.height / 2;
    const float u0 = flipX ? 1.0f : 0.0f, u1 = flipX ? 0.0f : 1.0f;
    Quad q;
    q.v[0] = {place(-w, -h), u0, 1, c};
    q.v[1] = {place(w, -h), u1, 1, c};
    q.v[2] = {place(-w, h), u0, 0, c};
    q.v[3] = {place(w, h), u1, 0, c};
    return q;
}

// Compares a frame with a stored reference picture: at most `allowedOff` pixels may differ by more
// than `tolerance` levels (rasterisers differ a little along edges; a wrong flip, blend or clip
// changes far more). With TIRIMO_UPDATE_GOLDEN=1 the frame becomes the new reference instead.
// On a mismatch the frame is saved as `actualName` in the working folder.
inline void expectMatchesReference(const PixelData& got, const std::string& reference, const std::string& actualName,
                                   int allowedOff, int tolerance = 8) {
    const char* update = std::getenv("TIRIMO_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        std::filesystem::create_directories(std::filesystem::path(reference).parent_path());
        ASSERT_TRUE(savePixels(got, reference, ImageFormat::Png));
        GTEST_SKIP() << "reference written to " << reference << "; check it by eye";
    }
    auto stored = Texture2D::fromFile(std::filesystem::path(reference).filename().string(), reference);
    const PixelData& want = stored->pixels();
    ASSERT_FALSE(want.empty()) << "no reference picture at " << reference << " (run with TIRIMO_UPDATE_GOLDEN=1)";
    ASSERT_EQ(want.width, got.width);
    ASSERT_EQ(want.height, got.height);
    int off = 0, worst = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < got.height; ++y)
        for (int x = 0; x < got.width; ++x) {
            Rgba a = pixelAt(got, x, y), b = pixelAt(want, x, y);
            int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
            worst = std::max(worst, d);
            if (d > tolerance && off++ == 0) {
                firstX = x;
                firstY = y;
            }
        }
    if (off > allowedOff) savePixels(got, actualName, ImageFormat::Png);
    EXPECT_LE(off, allowedOff) << off << " pixels differ by more than " << tolerance << " (worst " << worst
                               << ", first at " << firstX << "," << firstY << "); the frame is in " << actualName
                               << " in the working folder";
}

}  // namespace gltest
