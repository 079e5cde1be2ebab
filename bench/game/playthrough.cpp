// The whole game played in a row with a frame drawn after every step, as the window program
// draws them at 60 frames a second: launched headless on the real assets with an off-screen GL
// renderer, then every level's headless script (tests/scripts/levelN_play.txt) from its tap on
// the map to its return to the map, one level after the other in the order of the stops. The
// scripts' screenshots are left out (every step is drawn anyway).
//
// It reports, besides the usual time:
//  - the resident memory at each level's start and its peak over the run (goals: peak under
//    160 MB, no level starting more than 20 MB above the first);
//  - after each scene change, once the outgoing scene is gone, the pictures the texture cache
//    holds (count, decoded bytes kept, bytes of all held pictures) against those in use, and
//    what the pictures uploaded so far take on the GPU (a one-colour veil takes one texel);
//  - draw calls per screen, in frames outside transitions: the median and the largest (goal: no
//    screen above 25);
//  - the longest fixed step (scene changes included: building a scene, tearing one down)
//    against the median step (goal: under 4 ms), and the same for the frames (first frames of
//    a scene included), timed apart from the steps as the window program runs them apart.
//
// The per-screen table goes to standard output; the headline figures are benchmark counters.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <vector>

#include "Classes/flow/AppDelegate.h"
#include "host/DesktopHost.h"
#include "GameBench.h"
#include "engine/graphics/TextureCache.h"
#include "engine/graphics/gl/GlRenderer.h"
#include "engine/runtime/GlFrameRenderer.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Script.h"

using namespace engine;

namespace {

// The stops of the map in order; each script is played from its tap on the map.
const char* const kLevelScripts[] = {"level1_play.txt", "level3_play.txt", "level4_play.txt", "level5_play.txt",
                                     "level6_play.txt", "level7_play.txt", "level8_play.txt", "level9_play.txt"};
constexpr const char* kMapScene = "Level_Screen";

double megabytes(size_t bytes) { return double(bytes) / (1024.0 * 1024.0); }

// VmRSS and VmHWM of this process, in bytes.
size_t procStatus(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string key;
    while (in >> key) {
        if (key == field) {
            size_t kb = 0;
            in >> kb;
            return kb * 1024;
        }
        in.ignore(1 << 12, '\n');
    }
    return 0;
}

struct ScreenFigures {
    std::vector<int> drawCalls;  // frames outside transitions
};

// Bytes the C heap hands out at the moment: ours and the GL driver's allocations together.
size_t heapInUse() {
#ifdef __GLIBC__
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
#else
    return 0;
#endif
}

struct SceneChange {
    std::string scene;
    TextureCache::Stats cache;
    size_t rss = 0;
    size_t heap = 0;
    size_t gpu = 0;  // the uploaded pictures' GL copies
};

// A step or frame that took long, and where.
struct SlowMoment {
    double ms = 0;
    size_t index = 0;
    std::string scene;
    bool inTransition = false;
};

class Playthrough {
public:
    explicit Playthrough(Runtime& rt) : rt_(rt), renderer_(dynamic_cast<GlFrameRenderer*>(rt.renderer())) {}

    bool ok() const { return renderer_ != nullptr; }

    // One fixed step, then its frame; each timed.
    void step() {
        auto t0 = std::chrono::steady_clock::now();
        rt_.step();
        auto t1 = std::chrono::steady_clock::now();
        rt_.renderNow();
        glFinish();
        auto t2 = std::chrono::steady_clock::now();
        stepMs_.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        frameMs_.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
        noteIfSlow(slowSteps_, stepMs_);
        noteIfSlow(slowFrames_, frameMs_);
        mostActions_ = std::max(mostActions_, rt_.director().getActionManager().size());
        observe();
    }

    void touch(TouchDispatcher::Phase phase, float x, float y, int finger) {
        Vec2 window{x * rt_.director().getWinSize().width / 1024.f, y * rt_.director().getWinSize().height / 768.f};
        rt_.touch(phase, finger, rt_.director().convertToUI(window));
        step();
    }

    void wait(double seconds) {
        long n = std::lround(seconds / Director::kStep);
        for (long i = 0; i < n; ++i) step();
    }

    // The commands of a script from `first` on, screenshots and quit left out.
    void play(const Script& script, size_t first) {
        using K = ScriptCommand::Kind;
        using P = TouchDispatcher::Phase;
        for (size_t i = first; i < script.commands.size(); ++i) {
            const ScriptCommand& c = script.commands[i];
            switch (c.kind) {
                case K::Wait: wait(c.seconds); break;
                case K::Tap:
                    touch(P::Began, c.x, c.y, 0);
                    touch(P::Ended, c.x, c.y, 0);
                    break;
                case K::Down: touch(P::Began, c.x, c.y, c.finger); break;
                case K::Move: touch(P::Moved, c.x, c.y, c.finger); break;
                case K::Up: touch(P::Ended, c.x, c.y, c.finger); break;
                case K::Drag: {
                    touch(P::Began, c.x, c.y, 0);
                    int n = std::max(1, int(std::lround(c.seconds * 60.0)));
                    for (int k = 1; k <= n; ++k) {
                        float f = float(k) / float(n);
                        touch(P::Moved, c.x + (c.x2 - c.x) * f, c.y + (c.y2 - c.y) * f, 0);
                    }
                    touch(P::Ended, c.x2, c.y2, 0);
                    break;
                }
                case K::Back:
                    rt_.backKey();
                    step();
                    break;
                case K::Background:
                    rt_.enterBackground();
                    step();
                    break;
                case K::Foreground:
                    rt_.enterForeground();
                    step();
                    break;
                case K::Host:
                    rt_.hostCall(c.name, c.arg);
                    step();
                    break;
                case K::Dump: rt_.dump(); break;
                case K::Screenshot:
                case K::Quit: break;
            }
        }
    }

    std::string runningScene() const {
        Scene* s = rt_.director().getRunningScene();
        return s ? s->getClassName() : std::string();
    }

    const std::vector<double>& stepMs() const { return stepMs_; }
    const std::vector<double>& frameMs() const { return frameMs_; }
    // The most actions running at once: what the action benchmarks' counts compare with.
    size_t mostActions() const { return mostActions_; }
    const std::vector<SceneChange>& changes() const { return changes_; }
    const std::map<std::string, ScreenFigures>& screens() const { return screens_; }
    const std::vector<size_t>& levelStartRss() const { return levelStartRss_; }
    const std::vector<SlowMoment>& slowSteps() const { return slowSteps_; }
    const std::vector<SlowMoment>& slowFrames() const { return slowFrames_; }

private:
    static constexpr size_t kSlowKept = 12;

    // Keeps the slowest moments, longest first.
    void noteIfSlow(std::vector<SlowMoment>& slow, const std::vector<double>& times) {
        double ms = times.back();
        if (slow.size() == kSlowKept && ms <= slow.back().ms) return;
        SlowMoment m{ms, times.size() - 1, runningScene(), rt_.director().isInTransition()};
        slow.insert(std::upper_bound(slow.begin(), slow.end(), m,
                                     [](const SlowMoment& a, const SlowMoment& b) { return a.ms > b.ms; }),
                    m);
        if (slow.size() > kSlowKept) slow.pop_back();
    }

    void observe() {
        Director& d = rt_.director();
        Scene* running = d.getRunningScene();
        if (!running || d.isInTransition()) {
            settled_ = nullptr;
            return;
        }
        std::string name = running->getClassName();
        screens_[name].drawCalls.push_back(renderer_->lastDrawCalls());
        if (running == settled_) return;
        settled_ = running;
        SceneChange change{name, TextureCache::instance().stats(), procStatus("VmRSS:"), heapInUse(),
                           renderer_->renderer().textureBytes()};
        if (name != kMapScene && name != "Zud_Main_Screen") levelStartRss_.push_back(change.rss);
        changes_.push_back(change);
    }

    Runtime& rt_;
    GlFrameRenderer* renderer_;
    const Scene* settled_ = nullptr;
    std::vector<double> stepMs_, frameMs_;
    size_t mostActions_ = 0;
    std::vector<SceneChange> changes_;
    std::map<std::string, ScreenFigures> screens_;
    std::vector<size_t> levelStartRss_;
    std::vector<SlowMoment> slowSteps_, slowFrames_;
};

// The first command of a level script after the title: its second tap (the stop on the map).
size_t firstMapCommand(const Script& script) {
    int taps = 0;
    for (size_t i = 0; i < script.commands.size(); ++i)
        if (script.commands[i].kind == ScriptCommand::Kind::Tap && ++taps == 2) return i;
    return script.commands.size();
}

// TIRIMO_PLAYTHROUGH_LEVELS, when set, names the scripts to play (comma-separated), for
// looking at one level under a profiler; otherwise every level is played.
bool chosen(const std::string& script) {
    const char* only = std::getenv("TIRIMO_PLAYTHROUGH_LEVELS");
    if (!only || !*only) return true;
    std::string list = std::string(",") + only + ",";
    return list.find("," + script + ",") != std::string::npos;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

void printReport(const Playthrough& play) {
    std::printf("\nScene changes (figures once the outgoing scene is gone):\n");
    std::printf("  %-18s %8s %8s %10s %10s %8s %8s %8s\n", "scene", "pictures", "in use", "cpu MB", "held MB",
                "GPU MB", "heap MB", "RSS MB");
    for (const auto& c : play.changes())
        std::printf("  %-18s %8zu %8zu %10.1f %10.1f %8.1f %8.1f %8.1f\n", c.scene.c_str(), c.cache.pictures,
                    c.cache.inUse, megabytes(c.cache.cpuBytes), megabytes(c.cache.pixelBytes), megabytes(c.gpu),
                    megabytes(c.heap), megabytes(c.rss));
    std::printf("Draw calls per screen (frames outside transitions):\n");
    for (const auto& [name, s] : play.screens()) {
        std::vector<double> calls(s.drawCalls.begin(), s.drawCalls.end());
        std::printf("  %-18s median %4.0f  largest %4.0f  (%zu frames)\n", name.c_str(), percentile(calls, 0.5),
                    percentile(calls, 1.0), calls.size());
    }
}

void printSlow(const char* what, const std::vector<SlowMoment>& slow) {
    std::printf("Slowest %s:", what);
    for (const auto& m : slow)
        std::printf(" %.1f ms (#%zu %s%s)", m.ms, m.index, m.scene.c_str(), m.inTransition ? ", changing" : "");
    std::printf("\n");
}

void BM_PlaythroughWithFrames(benchmark::State& state) {
    const auto dataDir = std::filesystem::temp_directory_path() / "tirimo-bench-playthrough";
    std::filesystem::remove_all(dataDir);
    for (auto _ : state) {
        RuntimeOptions options = gameBenchOptions(dataDir);
        options.decodeAhead = true;  // as the window program does
        Runtime rt(options);
        rt.attachHeadlessRenderer();
        Playthrough play(rt);
        DesktopHost host(DesktopHost::picturesDirFor(options));
        AppDelegate app(host);
        if (!play.ok()) {
            state.SkipWithError("no headless GL context");
            break;
        }
        if (!rt.launch(app)) {
            state.SkipWithError("the game did not launch");
            break;
        }
        // Title → map, as every script begins.
        play.wait(3.2);
        play.touch(TouchDispatcher::Phase::Began, 510, 256, 0);
        play.touch(TouchDispatcher::Phase::Ended, 510, 256, 0);
        play.wait(2);
        int unfinished = 0;
        for (const char* name : kLevelScripts) {
            if (!chosen(name)) continue;
            auto parsed = Script::load(std::string(TIRIMO_SCRIPTS) + "/" + name);
            auto* script = std::get_if<Script>(&parsed);
            if (!script) {
                state.SkipWithError((std::string("cannot read ") + name).c_str());
                break;
            }
            // Each level's script is timed against the random draws of a fresh launch (the pick-up
            // drive's stops, for one): the levels before it must not shift them.
            rt.random().reseed(options.seed);
            play.play(*script, firstMapCommand(*script));
            // A level that did not come back to the map is left with the back key.
            play.wait(1);
            if (play.runningScene() != kMapScene) {
                ++unfinished;
                std::printf("%s did not end on the map (%s): back key\n", name, play.runningScene().c_str());
                rt.backKey();
                play.wait(2.5);
            }
        }

        const auto& ms = play.stepMs();
        const double median = percentile(ms, 0.5), longest = percentile(ms, 1.0);
        size_t firstLevel = play.levelStartRss().empty() ? 0 : play.levelStartRss().front();
        size_t highestLevel = 0;
        for (size_t r : play.levelStartRss()) highestLevel = std::max(highestLevel, r);
        size_t mostHeld = 0, mostHeldBytes = 0;
        for (const auto& c : play.changes()) {
            mostHeld = std::max(mostHeld, c.cache.pictures);
            mostHeldBytes = std::max(mostHeldBytes, c.cache.pixelBytes);
        }
        int worstScreen = 0;
        for (const auto& [n, s] : play.screens())
            for (int calls : s.drawCalls) worstScreen = std::max(worstScreen, calls);

        printReport(play);
        printSlow("steps", play.slowSteps());
        printSlow("frames", play.slowFrames());
        std::printf("Resident memory at each level's start (MB):");
        for (size_t r : play.levelStartRss()) std::printf(" %.0f", megabytes(r));
        const auto& fm = play.frameMs();
        std::printf("\nPeak resident memory %.1f MB; most actions running at once %zu\n",
                    megabytes(procStatus("VmHWM:")), play.mostActions());
        std::printf("Steps: longest %.2f ms, median %.3f ms, p99 %.3f ms (longest / median %.1f)\n", longest, median,
                    percentile(ms, 0.99), median > 0 ? longest / median : 0);
        std::printf("Frames: longest %.2f ms, median %.3f ms, p99 %.3f ms (longest / median %.1f)\n",
                    percentile(fm, 1.0), percentile(fm, 0.5), percentile(fm, 0.99),
                    percentile(fm, 0.5) > 0 ? percentile(fm, 1.0) / percentile(fm, 0.5) : 0);

        state.counters["peak_rss_mb"] = megabytes(procStatus("VmHWM:"));
        state.counters["level_start_rise_mb"] = megabytes(highestLevel - firstLevel);
        state.counters["most_pictures_held"] = double(mostHeld);
        state.counters["most_held_mb"] = megabytes(mostHeldBytes);
        state.counters["worst_screen_draw_calls"] = worstScreen;
        state.counters["longest_step_ms"] = longest;
        state.counters["median_step_ms"] = median;
        state.counters["longest_over_median"] = median > 0 ? longest / median : 0;
        state.counters["longest_frame_ms"] = percentile(fm, 1.0);
        state.counters["median_frame_ms"] = percentile(fm, 0.5);
        state.counters["levels_unfinished"] = unfinished;
        state.counters["most_actions"] = double(play.mostActions());
    }
    std::filesystem::remove_all(dataDir);
}

}  // namespace

BENCHMARK(BM_PlaythroughWithFrames)->Unit(benchmark::kSecond)->Iterations(1);
