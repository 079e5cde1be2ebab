// OpenGL ES 2 backend of the renderer (GLSL ES 1.00, "#version 100").
//
// GLES2 features used:
//  - one program of our own: position, uv and colour attributes; texel × vertex colour. Quads
//    with no texture draw through a 1×1 white texture (fade to black, bars, plain panels).
//  - one dynamic vertex buffer (orphaned with glBufferData each draw, filled straight from the
//    queue's quads, which already have the vertex layout) and one static 16-bit index buffer;
//    consecutive quads that share texture and blend go out in one glDrawElements call.
//  - glBlendFuncSeparate for every command; glScissor for clip rectangles, nested clips
//    intersecting; glViewport for the show-all letterbox.
//  - framebuffer objects with an RGBA texture attachment for render targets (no depth or
//    stencil); glReadPixels for screenshots and target read-back.
//  - RGBA/UNSIGNED_BYTE textures, linear filtering, clamp to edge (no mipmaps, so pictures of
//    any size work without the NPOT extension). Once a picture from a file is uploaded its CPU
//    copy is freed: nothing reads a picture's pixels back but the upload itself.
//  - atlas pages: a picture packed on a page is drawn from the page, its texture coordinates
//    moved onto its part of the page as the vertices go up; consecutive pictures of one page
//    share a draw call. The pages' margins repeat each picture's edge, so clamp-to-edge holds.
//
// Blend modes: any pair of BlendFactor values, including the three named ones: normal alpha
// (src alpha, one minus src alpha), additive (src alpha, one) and the brush's eraser (zero,
// one minus src alpha).
//
// Alpha convention: picture textures are uploaded as they come, straight alpha, and the named
// blend modes are written for straight alpha. What is drawn into a framebuffer, though, is kept
// premultiplied: the alpha channel uses the colour factors except that a src-alpha source factor
// becomes one. So "normal" over a clear target stores (c·a, a) rather than (c·a, a²), the eraser
// scales colour and alpha alike by 1 − brush alpha (alpha 0 where the brush is opaque), and a
// target drawn back as a sprite is un-premultiplied in the shader so every blend mode keeps its
// straight-alpha meaning. Read-backs are un-premultiplied to straight alpha, as PixelData is.
//
// Render targets are stored top row first (their projection flips y), so a target's texture is
// sampled like any picture (v = 0 at the top) and reads back without flipping rows.
#include "engine/graphics/gl/GlRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <utility>

#include "engine/platform/Log.h"

namespace engine {

static_assert(sizeof(QuadVertex) == 8 * sizeof(float), "the vertex buffer is filled straight from QuadVertex");
static_assert(offsetof(QuadVertex, u) == 2 * sizeof(float));
static_assert(offsetof(QuadVertex, color) == 4 * sizeof(float));
static_assert(sizeof(Quad) == 4 * sizeof(QuadVertex));

namespace {

constexpr GLuint kPositionAttrib = 0, kTexCoordAttrib = 1, kColorAttrib = 2;

const char* kVertexShader = R"(#version 100
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform vec4 u_projection;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    v_texCoord = a_texCoord;
    v_color = a_color;
    gl_Position = vec4(a_position * u_projection.xy + u_projection.zw, 0.0, 1.0);
}
)";

const char* kFragmentShader = R"(#version 100
precision mediump float;
uniform sampler2D u_texture;
uniform float u_unpremultiply;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    vec4 t = texture2D(u_texture, v_texCoord);
    t.rgb = mix(t.rgb, t.rgb / max(t.a, 1.0 / 255.0), u_unpremultiply);
    gl_FragColor = t * v_color;
}
)";

std::atomic<uint64_t> g_nextRendererId{1};

std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

void clearGlErrors() {
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

GLuint compile(GLenum kind, const std::string& source, std::string& error) {
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint okay = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &okay);
    if (!okay) {
        char info[512] = {};
        glGetShaderInfoLog(shader, sizeof info, nullptr, info);
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader does not compile: " + info;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// What a command draws from: a picture on an atlas page draws its page (unless the page cannot
// be decoded, when the picture has gone over to its own file).
const std::shared_ptr<Texture2D>& drawnFrom(const RenderCommand& c) {
    if (c.texture && c.texture->pageToDraw() && c.texture->page()->valid()) return c.texture->page();
    return c.texture;
}

void unpremultiply(PixelData& px) {
    for (size_t i = 0; i + 3 < px.rgba.size(); i += 4) {
        unsigned a = px.rgba[i + 3];
        if (a == 255) continue;
        for (int c = 0; c < 3; ++c)
            px.rgba[i + c] = a == 0 ? 0 : uint8_t(std::min(255u, (px.rgba[i + c] * 255u + a / 2) / a));
    }
}

}  // namespace

// ---- Pure viewport and clip maths -------------------------------------------------------------

WindowToPixels frameMapping(const PixelRect& viewport, Size designSize) {
    if (!(designSize.width > 0) || !(designSize.height > 0)) return {0, 0, 0, 0};
    return {float(viewport.x), float(viewport.y), viewport.width / designSize.width,
            viewport.height / designSize.height};
}

WindowToPixels targetMapping(const Rect& windowRect, int targetWidth, int targetHeight) {
    if (!(windowRect.size.width > 0) || !(windowRect.size.height > 0)) return {0, 0, 0, 0};
    float sx = targetWidth / windowRect.size.width;
    float sy = targetHeight / windowRect.size.height;
    return {-windowRect.minX() * sx, windowRect.maxY() * sy, sx, -sy};
}

PixelRect windowRectToPixels(const Rect& windowRect, const WindowToPixels& m) {
    float ax = m.offsetX + m.scaleX * windowRect.minX(), bx = m.offsetX + m.scaleX * windowRect.maxX();
    float ay = m.offsetY + m.scaleY * windowRect.minY(), by = m.offsetY + m.scaleY * windowRect.maxY();
    int x0 = int(std::lround(std::min(ax, bx))), x1 = int(std::lround(std::max(ax, bx)));
    int y0 = int(std::lround(std::min(ay, by))), y1 = int(std::lround(std::max(ay, by)));
    if (!(windowRect.size.width > 0) || !(windowRect.size.height > 0)) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect intersect(const PixelRect& a, const PixelRect& b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// ---- Set-up -----------------------------------------------------------------------------------

GlRenderer::ShaderSource GlRenderer::defaultShader() { return {kVertexShader, kFragmentShader}; }

GlRenderer::GlRenderer(uint32_t frameFramebuffer) : GlRenderer(frameFramebuffer, defaultShader()) {}

GlRenderer::GlRenderer(uint32_t frameFramebuffer, const ShaderSource& shader)
    : id_(g_nextRendererId++), frameFramebuffer_(frameFramebuffer) {
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRenderbufferSize_);
    buildProgram(shader);
    createBuffers();
    framePass_.framebuffer = frameFramebuffer_;
}

void GlRenderer::buildProgram(const ShaderSource& shader) {
    std::string error;
    GLuint vs = compile(GL_VERTEX_SHADER, shader.vertex, error);
    GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, shader.fragment, error) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        warn("GL renderer: the %s; nothing will be drawn", oneLine(error).c_str());
        return;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glBindAttribLocation(program, kPositionAttrib, "a_position");
    glBindAttribLocation(program, kTexCoordAttrib, "a_texCoord");
    glBindAttribLocation(program, kColorAttrib, "a_color");
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        char info[512] = {};
        glGetProgramInfoLog(program, sizeof info, nullptr, info);
        warn("GL renderer: the shader program does not link: %s; nothing will be drawn", oneLine(info).c_str());
        glDeleteProgram(program);
        return;
    }
    program_ = program;
    uProjection_ = glGetUniformLocation(program, "u_projection");
    uTexture_ = glGetUniformLocation(program, "u_texture");
    uUnpremultiply_ = glGetUniformLocation(program, "u_unpremultiply");
}

void GlRenderer::createBuffers() {
    // BL, BR, TL, TR: two triangles per quad, BL-BR-TL and TL-BR-TR.
    std::vector<uint16_t> indices(kMaxQuadsPerBatch * 6);
    for (size_t q = 0; q < kMaxQuadsPerBatch; ++q) {
        uint16_t b = uint16_t(q * 4);
        uint16_t* i = &indices[q * 6];
        i[0] = b; i[1] = uint16_t(b + 1); i[2] = uint16_t(b + 2);
        i[3] = uint16_t(b + 2); i[4] = uint16_t(b + 1); i[5] = uint16_t(b + 3);
    }
    GLuint buffers[2] = {};
    glGenBuffers(2, buffers);
    vertexBuffer_ = buffers[0];
    indexBuffer_ = buffers[1];
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)), indices.data(), GL_STATIC_DRAW);

    GLuint white = 0;
    const uint8_t texel[4] = {255, 255, 255, 255};
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    whiteTexture_ = white;
}

GlRenderer::~GlRenderer() {
    for (auto& u : uploaded_) {
        GLuint name = u.name;
        glDeleteTextures(1, &name);
        if (auto t = u.texture.lock(); t && t->rendererSlot().owner == id_) t->rendererSlot() = {};
    }
    for (auto& t : targets_) {
        if (!t.framebuffer) continue;
        GLuint fbo = t.framebuffer, tex = t.texture;
        glDeleteFramebuffers(1, &fbo);
        glDeleteTextures(1, &tex);
        if (auto s = t.sprite.lock()) s->rendererSlot() = {};
    }
    GLuint buffers[2] = {vertexBuffer_, indexBuffer_};
    glDeleteBuffers(2, buffers);
    GLuint white = whiteTexture_;
    glDeleteTextures(1, &white);
    if (program_) glDeleteProgram(program_);
}

// ---- Frames -----------------------------------------------------------------------------------

void GlRenderer::beginFrame(int framebufferWidth, int framebufferHeight, Size designSize) {
    if (!targetPasses_.empty()) {
        warn("GL renderer: a frame began inside a render target; the target is ended");
        targetPasses_.clear();
    }
    // A render target's pass may still be being drawn when the frame that shows it begins. The
    // frame waits for it, so the driver never has two pieces of work in flight: Mesa's software
    // rasterizer keeps the pictures a queued piece of work used until it reuses that piece's slot,
    // and the slots it added while painting overlapped frames kept the painting level's pictures
    // (17 MB) after the level had gone. The swap at the frame's end waits for the pass anyway.
    if (targetWorkQueued_) {
        glFinish();
        targetWorkQueued_ = false;
    }
    frameWidth_ = std::max(0, framebufferWidth);
    frameHeight_ = std::max(0, framebufferHeight);
    frameViewport_ = showAllViewport(frameWidth_, frameHeight_, designSize);
    if (frameViewport_.width == 0 && !loggedViewport_) {
        loggedViewport_ = true;
        warn("GL renderer: frame %dx%d with design size %gx%g has no viewport; nothing is drawn", framebufferWidth,
            framebufferHeight, double(designSize.width), double(designSize.height));
    }
    Pass& p = framePass_;
    p = Pass{};
    p.framebuffer = frameFramebuffer_;
    p.viewport = frameViewport_;
    p.mapping = frameMapping(frameViewport_, designSize);
    p.discard = frameViewport_.width == 0 || frameViewport_.height == 0;
    if (!p.discard) {
        p.projection[0] = 2.0f / designSize.width;
        p.projection[1] = 2.0f / designSize.height;
        p.projection[2] = -1.0f;
        p.projection[3] = -1.0f;
    }
    drawCalls_ = 0;

    glBindFramebuffer(GL_FRAMEBUFFER, frameFramebuffer_);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, frameWidth_, frameHeight_);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    applyPass();
}

void GlRenderer::endFrame() {
    // Pictures dropped since the last frame give their GPU copies back.
    auto gone = std::remove_if(uploaded_.begin(), uploaded_.end(), [](const Uploaded& u) {
        if (!u.texture.expired()) return false;
        GLuint name = u.name;
        glDeleteTextures(1, &name);
        return true;
    });
    uploaded_.erase(gone, uploaded_.end());
    glFlush();
}

size_t GlRenderer::textureBytes() const {
    size_t total = 0;
    for (const Uploaded& u : uploaded_) total += u.bytes;
    return total;
}

void GlRenderer::applyPass() {
    const Pass& p = targetPasses_.empty() ? framePass_ : targetPasses_.back();
    glBindFramebuffer(GL_FRAMEBUFFER, p.framebuffer);
    glViewport(p.viewport.x, p.viewport.y, p.viewport.width, p.viewport.height);
    applyScissor();
}

void GlRenderer::applyScissor() {
    const Pass& p = targetPasses_.empty() ? framePass_ : targetPasses_.back();
    if (p.clips.empty()) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    const PixelRect& c = p.clips.back();
    glEnable(GL_SCISSOR_TEST);
    glScissor(c.x, c.y, c.width, c.height);
}

void GlRenderer::setBlend(BlendFunc blend) {
    // Framebuffers hold premultiplied colour: a src-alpha source writes its alpha once, not squared.
    GLenum src = GLenum(blend.src), dst = GLenum(blend.dst);
    GLenum srcAlpha = blend.src == BlendFactor::SrcAlpha ? GL_ONE : src;
    glBlendFuncSeparate(src, dst, srcAlpha, dst);
}

// ---- Textures ---------------------------------------------------------------------------------

uint32_t GlRenderer::textureFor(const std::shared_ptr<Texture2D>& texture, bool& premultiplied) {
    premultiplied = false;
    if (!texture) return whiteTexture_;
    Texture2D::RendererSlot& slot = texture->rendererSlot();
    if (texture->isGpuOnly()) {
        const Pass& p = targetPasses_.empty() ? framePass_ : targetPasses_.back();
        if (slot.owner != id_ || slot.handle == 0) {
            if (loggedUnusable_.insert(texture.get()).second)
                warn("GL renderer: render target texture \"%s\" is not (or no longer) one of this renderer's; "
                    "it draws nothing",
                    texture->name().c_str());
            return 0;
        }
        if (const TargetRecord* target = targetWithTexture(slot.handle); target && !target->hasPixels)
            return 0;  // never drawn into: transparent, nothing to draw
        if (slot.handle == p.targetTexture) {
            if (loggedUnusable_.insert(texture.get()).second)
                warn("GL renderer: render target texture \"%s\" cannot be drawn into itself; skipped",
                    texture->name().c_str());
            return 0;
        }
        premultiplied = true;
        return slot.handle;
    }
    if (slot.owner == id_ && slot.version == texture->version()) return slot.handle;
    uint32_t existing = slot.owner == id_ ? slot.handle : 0;
    size_t bytes = 0;
    uint32_t name = upload(*texture, existing, bytes);
    if (name && !existing) uploaded_.push_back({texture, name, bytes});
    if (name && existing)
        for (Uploaded& u : uploaded_)
            if (u.name == name) u.bytes = bytes;
    slot.owner = id_;
    slot.version = texture->version();
    slot.handle = name;
    // The GPU copy is the one drawn from now on; a picture from a file frees its CPU copy (a
    // picture made in memory keeps it, see Texture2D::releasePixels).
    if (name) texture->releasePixels();
    return name;
}

uint32_t GlRenderer::upload(Texture2D& texture, uint32_t existing, size_t& bytes) {
    const PixelData& px = texture.pixelsForUpload();
    // Empty pixels: the picture could not be decoded, which Texture2D has already logged.
    if (px.empty()) return 0;
    if (px.width <= 0 || px.height <= 0 ||
        px.rgba.size() != (px.oneColour ? 4 : size_t(px.width) * size_t(px.height) * 4)) {
        warn("GL renderer: texture \"%s\" has %zu bytes for %dx%d pixels; it draws nothing", texture.name().c_str(),
            px.rgba.size(), px.width, px.height);
        return 0;
    }
    if (px.width > maxTextureSize_ || px.height > maxTextureSize_) {
        warn("GL renderer: texture \"%s\" is %dx%d, larger than the GPU allows (%d); it draws nothing",
            texture.name().c_str(), px.width, px.height, maxTextureSize_);
        return 0;
    }
    clearGlErrors();
    GLuint name = existing;
    if (!name) glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A picture of one colour samples the same everywhere from a single texel (clamped, linear).
    const int w = px.oneColour ? 1 : px.width, h = px.oneColour ? 1 : px.height;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.rgba.data());
    bytes = size_t(w) * size_t(h) * 4;
    if (GLenum err = glGetError(); err != GL_NO_ERROR) {
        warn("GL renderer: texture \"%s\" (%dx%d) failed to upload (GL error 0x%x); it draws nothing",
            texture.name().c_str(), px.width, px.height, unsigned(err));
        if (!existing) glDeleteTextures(1, &name);
        return 0;
    }
    return name;
}

// ---- Drawing ----------------------------------------------------------------------------------

void GlRenderer::draw(const RenderQueue& queue) {
    if (!program_) return;  // the failed build said so once, at creation
    Pass& pass = targetPasses_.empty() ? framePass_ : targetPasses_.back();
    const auto& commands = queue.commands();
    if (pass.discard || commands.empty()) return;

    glUseProgram(program_);
    glUniform4f(uProjection_, pass.projection[0], pass.projection[1], pass.projection[2], pass.projection[3]);
    glUniform1i(uTexture_, 0);
    float unpremultiply = 0;
    glUniform1f(uUnpremultiply_, unpremultiply);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glEnableVertexAttribArray(kPositionAttrib);
    glEnableVertexAttribArray(kTexCoordAttrib);
    glEnableVertexAttribArray(kColorAttrib);

    // Every quad of the queue goes up in one orphaned buffer, in queue order.
    size_t total = queue.quadCount();
    if (total > 0) {
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(total * sizeof(Quad)), nullptr, GL_STREAM_DRAW);
        size_t at = 0;
        for (const auto& c : commands) {
            if (c.kind != RenderCommand::Kind::Quads || c.quads.empty()) continue;
            const Quad* quads = c.quads.data();
            if (drawnFrom(c) != c.texture) {
                // A picture on an atlas page: its texture coordinates move onto the page.
                pageQuads_.assign(c.quads.begin(), c.quads.end());
                for (Quad& q : pageQuads_) c.texture->mapOntoPage(q);
                quads = pageQuads_.data();
            }
            glBufferSubData(GL_ARRAY_BUFFER, GLintptr(at * sizeof(Quad)), GLsizeiptr(c.quads.size() * sizeof(Quad)),
                            quads);
            at += c.quads.size();
        }
    }

    bool haveBlend = false;
    BlendFunc currentBlend;
    size_t base = 0;  // first quad of the current run in the vertex buffer
    bool loggedUnbalanced = false;
    for (size_t i = 0; i < commands.size();) {
        const RenderCommand& c = commands[i];
        if (c.kind == RenderCommand::Kind::PushClip) {
            PixelRect r = windowRectToPixels(c.clip, pass.mapping);
            if (!pass.clips.empty()) r = intersect(r, pass.clips.back());
            r.width = std::max(0, r.width);
            r.height = std::max(0, r.height);
            pass.clips.push_back(r);
            applyScissor();
            ++i;
            continue;
        }
        if (c.kind == RenderCommand::Kind::PopClip) {
            if (pass.clips.empty()) {
                if (!loggedUnbalanced) warn("GL renderer: a clip pop with no clip pushed; ignored");
                loggedUnbalanced = true;
            } else {
                pass.clips.pop_back();
                applyScissor();
            }
            ++i;
            continue;
        }
        // A run: this command and the quad commands right after it with the same texture (or
        // atlas page) and blend.
        const std::shared_ptr<Texture2D>& texture = drawnFrom(c);
        size_t count = c.quads.size();
        size_t j = i + 1;
        while (j < commands.size() && commands[j].kind == RenderCommand::Kind::Quads &&
               drawnFrom(commands[j]) == texture && commands[j].blend == c.blend) {
            count += commands[j].quads.size();
            ++j;
        }
        bool premultiplied = false;
        GLuint tex = count ? textureFor(texture, premultiplied) : 0;
        if (tex) {
            glBindTexture(GL_TEXTURE_2D, tex);
            float want = premultiplied ? 1.0f : 0.0f;
            if (want != unpremultiply) glUniform1f(uUnpremultiply_, unpremultiply = want);
            if (!haveBlend || !(currentBlend == c.blend)) {
                setBlend(c.blend);
                currentBlend = c.blend;
                haveBlend = true;
            }
            for (size_t done = 0; done < count; done += kMaxQuadsPerBatch) {
                size_t n = std::min(kMaxQuadsPerBatch, count - done);
                // Offsets into the bound buffer, made from whole numbers: pointer arithmetic on
                // the null pointer of the first batch would be undefined.
                const uintptr_t at = (base + done) * sizeof(Quad);
                auto offset = [at](size_t field) { return reinterpret_cast<const void*>(at + field); };
                glVertexAttribPointer(kPositionAttrib, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), offset(0));
                glVertexAttribPointer(kTexCoordAttrib, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                                      offset(offsetof(QuadVertex, u)));
                glVertexAttribPointer(kColorAttrib, 4, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                                      offset(offsetof(QuadVertex, color)));
                glDrawElements(GL_TRIANGLES, GLsizei(n * 6), GL_UNSIGNED_SHORT, nullptr);
                ++drawCalls_;
            }
        }
        base += count;
        i = j;
    }
    if (!pass.clips.empty()) {
        // Clips do not outlive their queue: the next draw starts unclipped.
        pass.clips.clear();
        applyScissor();
    }
}

// ---- Render targets ---------------------------------------------------------------------------

const GlRenderer::TargetRecord* GlRenderer::findTarget(RenderTargetHandle handle) const {
    if (!handle.valid() || handle.index >= targets_.size()) return nullptr;
    const TargetRecord& t = targets_[handle.index];
    if (t.generation != handle.generation || t.framebuffer == 0) return nullptr;
    return &t;
}

GlRenderer::TargetRecord* GlRenderer::findTarget(RenderTargetHandle handle) {
    return const_cast<TargetRecord*>(std::as_const(*this).findTarget(handle));
}

bool GlRenderer::hasTarget(RenderTargetHandle handle) const { return findTarget(handle) != nullptr; }

RenderTarget GlRenderer::createTarget(int widthPx, int heightPx) {
    int limit = std::min(maxTextureSize_, maxRenderbufferSize_ > 0 ? maxRenderbufferSize_ : maxTextureSize_);
    if (widthPx <= 0 || heightPx <= 0 || widthPx > limit || heightPx > limit) {
        warn("GL renderer: render target of %dx%d pixels refused (sizes from 1 to %d)", widthPx, heightPx, limit);
        return {};
    }
    clearGlErrors();
    GLuint tex = 0, fbo = 0;
    glGenTextures(1, &tex);
    glGenFramebuffers(1, &fbo);
    if (GLenum err = glGetError(); err != GL_NO_ERROR || !tex || !fbo) {
        warn("GL renderer: render target of %dx%d pixels cannot be made (GL error 0x%x)", widthPx, heightPx,
            unsigned(err));
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (tex) glDeleteTextures(1, &tex);
        return {};
    }

    size_t index = 0;
    while (index < targets_.size() && targets_[index].framebuffer != 0) ++index;
    if (index == targets_.size()) targets_.emplace_back();
    TargetRecord& rec = targets_[index];
    rec.generation = rec.generation + 1 == 0 ? 1 : rec.generation + 1;
    rec.framebuffer = fbo;
    rec.texture = tex;
    rec.hasPixels = rec.broken = false;
    rec.width = widthPx;
    rec.height = heightPx;
    auto sprite = Texture2D::gpuOnly("render target " + std::to_string(widthPx) + "x" + std::to_string(heightPx),
                                     widthPx, heightPx);
    sprite->rendererSlot() = {tex, sprite->version(), id_};
    rec.sprite = sprite;
    return {{uint32_t(index), rec.generation}, sprite};
}

bool GlRenderer::ensureTargetPixels(TargetRecord& rec) {
    if (rec.hasPixels) return true;
    if (rec.broken) return false;
    // Storage made on a 1024 x 768 target takes about 1.5 ms on the software rasterizer, which
    // is why it waits for the first draw instead of the scene's building.
    clearGlErrors();
    glBindTexture(GL_TEXTURE_2D, rec.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, rec.width, rec.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    GLenum err = glGetError();
    GLenum status = 0;
    if (err == GL_NO_ERROR) {
        glBindFramebuffer(GL_FRAMEBUFFER, rec.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, rec.texture, 0);
        status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        err = glGetError();
    }
    if (err != GL_NO_ERROR || status != GL_FRAMEBUFFER_COMPLETE) {
        warn("GL renderer: render target of %dx%d pixels cannot be made (GL error 0x%x, status 0x%x); it draws "
            "nothing",
            rec.width, rec.height, unsigned(err), unsigned(status));
        rec.broken = true;
        applyPass();
        return false;
    }
    // A new target is transparent (beginTarget, the only caller, counts the clear as its pass's work).
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, rec.width, rec.height);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    rec.hasPixels = true;
    applyPass();
    return true;
}

const GlRenderer::TargetRecord* GlRenderer::targetWithTexture(uint32_t texture) const {
    for (const TargetRecord& t : targets_)
        if (t.framebuffer != 0 && t.texture == texture) return &t;
    return nullptr;
}

bool GlRenderer::beginTarget(RenderTargetHandle handle, bool clear, Color4F clearColour, const Rect& windowRect) {
    Pass p;
    p.framebuffer = frameFramebuffer_;  // refused targets draw nowhere, but bind something real
    TargetRecord* rec = findTarget(handle);
    if (!rec) {
        warn("GL renderer: drawing into a render target that does not exist (destroyed or refused); draws are dropped");
        p.discard = true;
        targetPasses_.push_back(std::move(p));
        return false;
    }
    if (!(windowRect.size.width > 0) || !(windowRect.size.height > 0)) {
        warn("GL renderer: render target window rectangle %gx%g is empty; draws are dropped",
            double(windowRect.size.width), double(windowRect.size.height));
        p.discard = true;
        targetPasses_.push_back(std::move(p));
        return false;
    }
    if (!ensureTargetPixels(*rec)) {
        p.discard = true;  // ensureTargetPixels said why, once
        targetPasses_.push_back(std::move(p));
        return false;
    }
    p.framebuffer = rec->framebuffer;
    p.viewport = {0, 0, rec->width, rec->height};
    p.mapping = targetMapping(windowRect, rec->width, rec->height);
    p.targetTexture = rec->texture;
    // y flipped: the top of the window rectangle lands on the target's first row.
    float w = windowRect.size.width, h = windowRect.size.height;
    p.projection[0] = 2.0f / w;
    p.projection[1] = -2.0f / h;
    p.projection[2] = -1.0f - 2.0f * windowRect.minX() / w;
    p.projection[3] = 1.0f + 2.0f * windowRect.minY() / h;
    targetPasses_.push_back(std::move(p));
    targetWorkQueued_ = true;
    applyPass();
    if (clear) {
        glDisable(GL_SCISSOR_TEST);
        float a = std::clamp(clearColour.a, 0.0f, 1.0f);
        glClearColor(clearColour.r * a, clearColour.g * a, clearColour.b * a, a);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    return true;
}

void GlRenderer::endTarget() {
    if (targetPasses_.empty()) {
        warn("GL renderer: endTarget with no target begun; ignored");
        return;
    }
    targetPasses_.pop_back();
    applyPass();
}

PixelData GlRenderer::readBound(int width, int height, bool flipRows) {
    PixelData px;
    px.width = width;
    px.height = height;
    px.rgba.resize(size_t(width) * size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.rgba.data());
    if (flipRows) {
        size_t row = size_t(width) * 4;
        for (int y = 0; y < height / 2; ++y)
            std::swap_ranges(px.rgba.begin() + y * row, px.rgba.begin() + (y + 1) * row,
                             px.rgba.begin() + (height - 1 - y) * row);
    }
    unpremultiply(px);
    return px;
}

PixelData GlRenderer::readPixels(RenderTargetHandle handle) {
    TargetRecord* rec = findTarget(handle);
    if (!rec) {
        warn("GL renderer: reading a render target that does not exist");
        return {};
    }
    if (!rec->hasPixels) {
        // Never drawn into (or its storage could not be made): transparent, as it shows.
        return PixelData{rec->width, rec->height, std::vector<uint8_t>(size_t(rec->width) * size_t(rec->height) * 4)};
    }
    glBindFramebuffer(GL_FRAMEBUFFER, rec->framebuffer);
    PixelData px = readBound(rec->width, rec->height, false);
    applyPass();
    return px;
}

PixelData GlRenderer::readFramebuffer() {
    if (frameWidth_ <= 0 || frameHeight_ <= 0) {
        warn("GL renderer: no frame to read (no frame has begun)");
        return {};
    }
    glBindFramebuffer(GL_FRAMEBUFFER, frameFramebuffer_);
    PixelData px = readBound(frameWidth_, frameHeight_, true);
    applyPass();
    return px;
}

void GlRenderer::destroyTarget(RenderTargetHandle handle) {
    TargetRecord* rec = findTarget(handle);
    if (!rec) return;
    for (auto& p : targetPasses_)
        if (p.framebuffer == rec->framebuffer) {
            p.discard = true;
            p.framebuffer = frameFramebuffer_;  // never bind a deleted name
        }
    GLuint fbo = rec->framebuffer, tex = rec->texture;
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &tex);
    if (auto s = rec->sprite.lock()) s->rendererSlot().handle = 0;
    rec->framebuffer = rec->texture = 0;
    rec->sprite.reset();
    applyPass();
}

}  // namespace engine
