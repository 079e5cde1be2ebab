// CPU cost of submitting one frame through GlRenderer, against raw GL doing the same work.
//
// The frame: 2,000 small quads from 20 textures, in 40 runs of 50 same-texture quads (what a
// busy level looks like after batching). The baseline is hand-written GL with no queue: the
// same vertex data, already laid out, uploaded and drawn in 40 draw calls. Both run headless
// (SDL offscreen over Mesa); GPU completion (glFinish) is left out of the timed part, so the
// figures are the submitting thread's cost. BM_RendererVersusBaseline reports the ratio.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/RenderQueue.h"
#include "engine/graphics/gl/GlContext.h"
#include "engine/graphics/gl/GlRenderer.h"

using namespace engine;

namespace {

// Builds one set of quads and feeds it to two drawing paths that share a single GL context. The
// fixture is made on first use and kept for later benchmarks, so its setup stays outside the timed
// loops. Each path submits its frame inside the timed part, then glFinish drains the GPU outside
// it, so that one frame's leftover work is not charged to the next.
constexpr int kFrameW = 1024, kFrameH = 768;
// With 40 runs over 20 textures, run r uses texture r % 20, so each texture serves two runs.
// Neighbouring runs always differ in texture, even from run 19 to run 20, which keeps them from
// merging into fewer draws.
constexpr int kTextures = 20, kRuns = 40, kQuadsPerRun = 50;

// Members are destroyed in reverse order, so the context, declared first, outlives the renderer
// and the textures.
struct Fixture {
    std::unique_ptr<GlContext> ctx;
    std::unique_ptr<GlRenderer> renderer;
    std::vector<std::shared_ptr<Texture2D>> textures;
    RenderQueue queue;
    std::vector<Quad> quads;  // the same quads, flat, for the baseline

    // Baseline GL objects.
    GLuint program = 0, vbo = 0, ibo = 0;
    GLint uProjection = -1;
    std::vector<GLuint> glTextures;
};

// Corners go low-left, low-right, high-left, high-right, the order the baseline's index pattern
// relies on. The v coordinate is 1 at the lower y, so the first image row ends up at the top. An
// alpha of 0.9 gives blending real work.
Quad makeQuad(float x, float y, float size) {
    Color4F c{1, 1, 1, 0.9f};
    Quad q;
    q.v[0] = {{x, y}, 0, 1, c};
    q.v[1] = {{x + size, y}, 1, 1, c};
    q.v[2] = {{x, y + size}, 0, 0, c};
    q.v[3] = {{x + size, y + size}, 1, 0, c};
    return q;
}

GLuint compile(GLenum kind, const char* src) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    return s;
}

void buildBaseline(Fixture& f) {
    // The uniform u packs the projection: xy scales the position and zw shifts it.
    const char* vs = "#version 100\nattribute vec2 p; attribute vec2 t; attribute vec4 c; uniform vec4 u;"
                     "varying vec2 vt; varying vec4 vc;"
                     "void main(){ vt=t; vc=c; gl_Position=vec4(p*u.xy+u.zw,0.0,1.0); }";
    const char* fs = "#version 100\nprecision mediump float; uniform sampler2D s; varying vec2 vt; varying vec4 vc;"
                     "void main(){ gl_FragColor=texture2D(s,vt)*vc; }";
    f.program = glCreateProgram();
    glAttachShader(f.program, compile(GL_VERTEX_SHADER, vs));
    glAttachShader(f.program, compile(GL_FRAGMENT_SHADER, fs));
    // Attribute locations take effect only at linking, so they must be bound before glLinkProgram.
    // baselineFrame uses these same numbers 0, 1 and 2.
    glBindAttribLocation(f.program, 0, "p");
    glBindAttribLocation(f.program, 1, "t");
    glBindAttribLocation(f.program, 2, "c");
    glLinkProgram(f.program);
    f.uProjection = glGetUniformLocation(f.program, "u");
    // The indices cover one run only and are reused by every run, since each run's vertices are
    // uploaded to the start of the buffer. Quad 1 has b = 4 and gives 4, 5, 6 and 6, 5, 7. The
    // highest index is 199, well within 16 bits.
    std::vector<uint16_t> idx(kQuadsPerRun * 6);
    for (int q = 0; q < kQuadsPerRun; ++q) {
        uint16_t b = uint16_t(q * 4);
        uint16_t tri[6] = {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 1), uint16_t(b + 3)};
        std::copy(tri, tri + 6, idx.begin() + q * 6);
    }
    glGenBuffers(1, &f.vbo);
    glGenBuffers(1, &f.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, f.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 2), idx.data(), GL_STATIC_DRAW);
    for (auto& t : f.textures) {
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        // The default minifying filter expects mipmaps; with only level 0 uploaded, the texture
        // would be incomplete without this setting.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        const PixelData& px = t->pixels();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, px.width, px.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.rgba.data());
        f.glTextures.push_back(name);
    }
}

// Returns the shared fixture, or null when no headless context could be made. The static is
// initialised once, so a failure is remembered and later calls return null too.
Fixture* fixture() {
    static std::unique_ptr<Fixture> f = [] {
        auto made = std::make_unique<Fixture>();
        made->ctx = GlContext::createHeadless(kFrameW, kFrameH);
        if (!made->ctx) return made;
        made->renderer = std::make_unique<GlRenderer>(made->ctx->frameFramebuffer());
        for (int t = 0; t < kTextures; ++t) {
            PixelData px{64, 64, std::vector<uint8_t>(64 * 64 * 4)};
            for (size_t i = 0; i < px.rgba.size(); i += 4) {
                // The largest t is 19, so red reaches 228 and green falls to 27, both within a
                // byte.
                px.rgba[i] = uint8_t(t * 12);
                px.rgba[i + 1] = uint8_t(255 - t * 12);
                px.rgba[i + 2] = uint8_t((i / 4) % 256);
                px.rgba[i + 3] = 255;
            }
            made->textures.push_back(Texture2D::fromPixels("bench " + std::to_string(t), std::move(px)));
        }
        uint32_t seed = 12345;
        // A linear congruential generator with a fixed seed, so the layout does not vary from run
        // to run. The shift drops the low bits, which repeat with short periods in such a
        // generator.
        auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
        for (int run = 0; run < kRuns; ++run)
            for (int q = 0; q < kQuadsPerRun; ++q) {
                // Positions stay below 1000 and 740, so a 12-unit quad ends at 1011 and 751 at
                // most, inside the frame.
                Quad quad = makeQuad(float(next() % 1000), float(next() % 740), 12);
                // The queue and the flat list receive the same quads in the same order, so run r
                // starts at index r * 50 in the list.
                made->queue.addQuad(made->textures[run % kTextures], BlendFunc::alphaNormal(), quad);
                made->quads.push_back(quad);
            }
        // Must come after the context and the textures exist, because it makes GL calls and copies
        // each texture's pixels.
        buildBaseline(*made);
        return made;
    }();
    return f->ctx ? f.get() : nullptr;
}

// The queue is filled once in the fixture and not refilled here, so the cost of adding quads is
// not part of the figure.
void rendererFrame(Fixture& f) {
    f.renderer->beginFrame(kFrameW, kFrameH, {1024, 768});
    f.renderer->draw(f.queue);
    f.renderer->endFrame();
}

// Sets its framebuffer, program, blending and buffers anew each frame, because the renderer works
// in the same context and may have changed them.
void baselineFrame(Fixture& f) {
    glBindFramebuffer(GL_FRAMEBUFFER, f.ctx->frameFramebuffer());
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, kFrameW, kFrameH);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(f.program);
    // Maps frame units to clip space: x = 0 gives -1, 512 gives 0 and 1024 gives 1.
    glUniform4f(f.uProjection, 2.0f / 1024, 2.0f / 768, -1, -1);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindBuffer(GL_ARRAY_BUFFER, f.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, f.ibo);
    for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
    for (int run = 0; run < kRuns; ++run) {
        glBindTexture(GL_TEXTURE_2D, f.glTextures[run % kTextures]);
        // Each upload replaces the buffer's whole store, so the driver can supply new memory
        // rather than wait for the previous draw to finish reading.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(kQuadsPerRun * sizeof(Quad)), &f.quads[size_t(run) * kQuadsPerRun],
                     GL_STREAM_DRAW);
        // With a buffer bound, the last argument is a byte offset, so null means the position at
        // the start of QuadVertex.
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), nullptr);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                              reinterpret_cast<const void*>(offsetof(QuadVertex, u)));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                              reinterpret_cast<const void*>(offsetof(QuadVertex, color)));
        glDrawElements(GL_TRIANGLES, kQuadsPerRun * 6, GL_UNSIGNED_SHORT, nullptr);
    }
    // Hands the commands over without waiting for them, which keeps GPU completion out of the
    // timed part.
    glFlush();
}

void BM_GlRendererFrame(benchmark::State& state) {
    Fixture* f = fixture();
    if (!f) {
        state.SkipWithError("no headless OpenGL ES 2 context");
        return;
    }
    rendererFrame(*f);  // first frame uploads the textures
    glFinish();
    // The comparison is fair only if both paths issue the same 40 draws, so any other count stops
    // the benchmark.
    if (f->renderer->drawCallCount() != kRuns) {
        state.SkipWithError("the renderer did not batch the frame into 40 draw calls");
        return;
    }
    for (auto _ : state) {
        rendererFrame(*f);
        state.PauseTiming();
        // Waiting while the clock is paused keeps queued GPU work from slowing the next timed
        // submission.
        glFinish();
        state.ResumeTiming();
    }
    state.counters["draw_calls"] = f->renderer->drawCallCount();
    state.counters["quads"] = double(f->queue.quadCount());
}
BENCHMARK(BM_GlRendererFrame)->Unit(benchmark::kMicrosecond);

void BM_RawGlBaselineFrame(benchmark::State& state) {
    Fixture* f = fixture();
    if (!f) {
        state.SkipWithError("no headless OpenGL ES 2 context");
        return;
    }
    // No warm-up frame is needed for textures here, as buildBaseline has already uploaded them.
    for (auto _ : state) {
        baselineFrame(*f);
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RawGlBaselineFrame)->Unit(benchmark::kMicrosecond);

// Both frames alternately, timed by hand, so the ratio comes out in one line.
void BM_RendererVersusBaseline(benchmark::State& state) {
    Fixture* f = fixture();
    if (!f) {
        state.SkipWithError("no headless OpenGL ES 2 context");
        return;
    }
    using Clock = std::chrono::steady_clock;
    double rendererSeconds = 0, baselineSeconds = 0;
    // The library's own time for this loop includes both frames and both waits; the separate costs
    // are in the counters.
    for (auto _ : state) {
        auto t0 = Clock::now();
        rendererFrame(*f);
        auto t1 = Clock::now();
        // Drains the renderer's work before t2 is taken, so the baseline does not pay for it.
        glFinish();
        auto t2 = Clock::now();
        baselineFrame(*f);
        auto t3 = Clock::now();
        glFinish();
        rendererSeconds += std::chrono::duration<double>(t1 - t0).count();
        baselineSeconds += std::chrono::duration<double>(t3 - t2).count();
    }
    double n = double(state.iterations());
    state.counters["renderer_us"] = rendererSeconds / n * 1e6;
    state.counters["baseline_us"] = baselineSeconds / n * 1e6;
    // A ratio above 1 means the renderer costs more: 300 µs against 200 µs gives 1.5. A zero
    // baseline total reports 0 instead of dividing.
    state.counters["ratio"] = baselineSeconds > 0 ? rendererSeconds / baselineSeconds : 0;
}
BENCHMARK(BM_RendererVersusBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
