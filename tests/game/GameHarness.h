#pragma once
// A launched game for tests: a headless runtime on the real assets with a fresh data folder,
// the game's launch handler with a host that records every request, a driver, and the trace
// read back (TraceReading.h).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Classes/flow/AppDelegate.h"
#include "Classes/screens/Level_Screen.h"
#include "TraceReading.h"
#include "engine/runtime/Driver.h"
#include "engine/runtime/Runtime.h"
#include "host/HostActivity.h"

struct RecordingHost : HostActivity {
    std::vector<std::string> calls;
    void showInterstitialAd() override { calls.push_back("showInterstitialAd"); }
    void hideMore() override { calls.push_back("hideMore"); }
    void multitouch(bool on) override { calls.push_back(on ? "multitouchon" : "multitouchoff"); }
    void callMultilang(const std::string& code) override { calls.push_back("call_multilang " + code); }
    void saveImageAndShare(const std::string& file) override { calls.push_back("SaveImageAndroidJNI " + file); }
    void getInstance() override { calls.push_back("getInstance"); }
    void answer(const std::string& name, const std::string& arg = "") { callGame(name, arg); }
};

// On the level map, taps the middle of stop n's icon; returns the time of the press (a failure,
// and the time now, when the map shows no such stop). The bus's travel starts with the press,
// so it has run for one step when this returns.
inline double tapStopOnTheMap(engine::Driver& driver, int stop) {
    engine::Node* icon = driver.findByTag(Level_Screen::kStopTagBase + stop);
    EXPECT_NE(icon, nullptr) << "no icon for stop " << stop;
    if (!icon) return driver.now();
    const engine::Vec2 c = driver.canvasCentreOf(*icon);
    driver.down(c.x, c.y);
    const double pressed = driver.now();
    driver.up(c.x, c.y);
    return pressed;
}

// Puts a new `Screen` in place of whatever runs, with no transition, and takes one step so that
// it has entered; hands back the screen's layer, or null when the screen could not be built.
template <class Screen>
Screen* showScreen(engine::Runtime& runtime, engine::Driver& driver) {
    auto scene = Screen::scene();
    if (scene->getChildren().empty()) return nullptr;
    auto* layer = static_cast<Screen*>(scene->getChildren().front());
    runtime.director().replaceScene(std::move(scene));
    driver.steps(1);
    return layer;
}

class GameHarness {
public:
    explicit GameHarness(const std::string& name) {
        dir_ = std::filesystem::temp_directory_path() / ("tirimo-game-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "data");
    }
    ~GameHarness() {
        stop();
        std::filesystem::remove_all(dir_);
    }

    // Starts a process's worth of game on a frame size; the data folder survives stop(). The
    // game talks to `hostInstead` when given (not owned), to the recording host otherwise.
    void launch(engine::Size frame = {1024, 768}, HostActivity* hostInstead = nullptr) {
        stop();
        engine::RuntimeOptions o;
        o.frame = frame;
        o.dataDir = dir_ / "data";
        o.assetsDir = TIRIMO_ASSETS;
        o.logToStderr = false;
        runtime_ = std::make_unique<engine::Runtime>(o);
        app_ = std::make_unique<AppDelegate>(hostInstead ? *hostInstead : host, grownUps);
        ASSERT_TRUE(runtime_->launch(*app_));
        driver_ = std::make_unique<engine::Driver>(*runtime_);
    }
    // A fresh launch straight into one screen (no map in between); hands back the screen's layer
    // and, in `firstEvent`, where the screen's own trace events begin.
    template <class Screen>
    Screen* open(engine::Size frame, size_t* firstEvent = nullptr) {
        launch(frame);
        return show<Screen>(firstEvent);
    }
    // A new screen in place of whatever runs, without a new launch; as open() otherwise.
    template <class Screen>
    Screen* show(size_t* firstEvent = nullptr) {
        if (firstEvent) *firstEvent = driver().events().size();
        Screen* layer = showScreen<Screen>(runtime(), driver());
        if (!layer) ADD_FAILURE() << "the screen could not be built";
        return layer;
    }

    void stop() {
        driver_.reset();
        runtime_.reset();
        app_.reset();
    }

    engine::Driver& driver() { return *driver_; }
    engine::Runtime& runtime() { return *runtime_; }
    // The trace from event `mark` on (0: all of it), until the next launch.
    TraceSince trace(size_t mark = 0) const { return {*driver_, mark}; }
    const std::filesystem::path& dataDir() const { return dir_; }
    RecordingHost host;
    // The grown-ups' options a launch is started with, as the desktop's command line gives them.
    GrownUpChanges grownUps;

    // Store events ("key=value" for sets, "flush") in the order they happened.
    std::vector<std::string> storeLog() const {
        std::vector<std::string> out;
        for (auto& e : runtime_->trace().eventsOfKind("store")) {
            if (e["op"] == "flush") out.push_back("flush");
            else out.push_back(e["key"].get<std::string>() + "=" + e["value"].dump());
        }
        return out;
    }
    bool logged(const std::string& part) const {
        for (auto& e : runtime_->trace().eventsOfKind("log"))
            if (e["text"].get<std::string>().find(part) != std::string::npos) return true;
        return false;
    }

private:
    std::filesystem::path dir_;
    std::unique_ptr<engine::Runtime> runtime_;
    std::unique_ptr<AppDelegate> app_;
    std::unique_ptr<engine::Driver> driver_;
};
