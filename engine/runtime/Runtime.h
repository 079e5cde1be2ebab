#pragma once
// One run of the game: the director, the trace, the audio engine, the settings store, the random
// source and (when one can be had) a renderer, wired together and installed as the process's
// services. Headless runs drive it with a manual clock, one fixed step at a time; the window
// program drives the same steps from real time. Tests use it through TestDriver.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Director.h"
#include "engine/platform/Random.h"
#include "engine/platform/Trace.h"
#include "engine/runtime/Services.h"

namespace engine {

class Application;
class AudioEngine;
class Captions;
class SettingsStore;
struct PixelData;

// Draws frames and reads them back; the GL renderer implements it. Null in runs without one.
class FrameRenderer {
public:
    virtual ~FrameRenderer() = default;
    virtual void renderFrame(Director& director) = 0;
    // The last frame at the frame size, rows from the top; nullopt when it cannot be read.
    virtual std::optional<PixelData> readFrame() = 0;
};

struct RuntimeOptions {
    Size frame{1024, 768};          // the drawing surface in pixels, handed to the launch handler
    bool headless = true;           // no window, no audio device
    uint64_t seed = 1;
    std::filesystem::path dataDir;  // settings store and saved pictures; empty = the user's data folder
    std::filesystem::path assetsDir = "assets";
    std::filesystem::path tracePath;  // JSON lines; empty = no file
    // Keep every trace event in memory, for tests to read back. The program turns it off: a child
    // playing for an hour would otherwise hold every sound, write and log line of that hour.
    bool keepTraceInMemory = true;
    bool logToStderr = true;
    bool tryRenderer = true;          // headless: try an off-screen GL context
    // Pictures are decoded on a worker as soon as a scene loads them, not in the frame that
    // first draws them, and skeletons are prefetched on it. Always on in windowed runs; headless
    // runs seldom draw, and turn it on (the program's --prepare-ahead) to run those paths too.
    bool decodeAhead = false;
};

class Runtime {
public:
    explicit Runtime(const RuntimeOptions& options);
    ~Runtime();

    Director& director() { return *director_; }
    Trace& trace() { return trace_; }
    AudioEngine& audio() { return *audio_; }
    SettingsStore& store() { return *store_; }
    Random& random() { return random_; }
    Captions& captions() { return *captions_; }
    const RuntimeOptions& options() const { return options_; }

    void setRenderer(std::unique_ptr<FrameRenderer> renderer) { renderer_ = std::move(renderer); }
    // Headless runs: an off-screen GL renderer of the frame size, or none (said once in the log).
    void attachHeadlessRenderer();
    FrameRenderer* renderer() { return renderer_.get(); }

    // Hands the game the surface and calls its launch handler.
    bool launch(Application& app);
    Application* application() { return app_; }

    // One fixed step: posted input, scheduler, actions, scene replacement, audio bookkeeping,
    // the captions; once a scene has gone, the texture cache forgets the pictures only it used.
    void step();
    // Steps until `seconds` more game time has passed (rounded to whole steps).
    void advance(double seconds);

    // Input, queued for the next step (view points: design units, y down).
    void touch(TouchDispatcher::Phase phase, int finger, Vec2 viewPoint);
    void backKey();
    void enterBackground();
    void enterForeground();
    // False when the game does not know the callback.
    bool hostCall(const std::string& name, const std::string& arg);

    // Trace events the runner itself produces.
    void dump();
    // Draws the current frame (headless runs draw only when asked).
    void renderNow();
    // Writes a PNG of the current frame; false (logged) without a renderer.
    bool screenshot(const std::filesystem::path& file);

private:
    void forgetPicturesOfGoneScenes();

    RuntimeOptions options_;
    Trace trace_;
    std::unique_ptr<Director> director_;
    Random random_;
    // Particles draw from their own stream, so a burst never shifts the game's own draws.
    Random particleRandom_;
    std::unique_ptr<SettingsStore> store_;
    std::unique_ptr<AudioEngine> audio_;
    std::unique_ptr<Captions> captions_;
    std::unique_ptr<FrameRenderer> renderer_;
    Application* app_ = nullptr;
    ServiceSet previous_;
    const Scene* settledScene_ = nullptr;  // the scene last seen running alone
    static constexpr int kOwnMappingFrom = 256 * 1024;  // bytes: heap blocks this large are mapped alone
};

}  // namespace engine
