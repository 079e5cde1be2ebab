#pragma once
// Shared by the robustness tests: a scratch folder per test, the real program run as a child
// process, and a launched game in this process on any assets folder with a host that records.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Classes/flow/AppDelegate.h"
#include "engine/runtime/Driver.h"
#include "engine/runtime/Runtime.h"
#include "host/HostActivity.h"
#include "../game/GameHarness.h"  // RecordingHost, showScreen, TraceSince

namespace robustness {

namespace fs = std::filesystem;

inline std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeText(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A folder of its own for the running test, removed afterwards.
class ScratchFolder {
public:
    ScratchFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
        path_ = fs::temp_directory_path() / ("tirimo-robust-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

struct ProgramResult {
    int status = -1;  // exit status; 128 + n when killed by signal n
    std::string err;
};

inline std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs the program with `args` (already quoted where needed); stderr is kept.
inline ProgramResult runProgram(const std::string& args, const fs::path& errFile, const std::string& env = "") {
    std::string cmd = env + " " + quoted(TIRIMO_BINARY) + " " + args + " 2> " + quoted(errFile.string());
    int status = std::system(cmd.c_str());
    ProgramResult r;
    if (WIFEXITED(status)) r.status = WEXITSTATUS(status);
    else if (WIFSIGNALED(status)) r.status = 128 + WTERMSIG(status);
    r.err = readText(errFile);
    return r;
}


// The game launched in this process, headless, on `assets`, with its data in `data`.
class Game {
public:
    // prepareAhead: pictures decoded and skeletons read ahead on the worker, as in a window;
    // grownUps: the grown-ups' options the launch sets, as the desktop's command line does.
    Game(const fs::path& data, const fs::path& assets = TIRIMO_ASSETS, uint64_t seed = 1, bool prepareAhead = false,
         const GrownUpChanges& grownUps = {}) {
        engine::RuntimeOptions o;
        o.dataDir = data;
        o.assetsDir = assets;
        o.logToStderr = false;
        o.seed = seed;
        o.decodeAhead = prepareAhead;
        runtime_ = std::make_unique<engine::Runtime>(o);
        app_ = std::make_unique<AppDelegate>(host, grownUps);
        launched_ = runtime_->launch(*app_);
        driver_ = std::make_unique<engine::Driver>(*runtime_);
    }
    ~Game() {
        driver_.reset();
        runtime_.reset();
        app_.reset();
    }
    bool launched() const { return launched_; }
    engine::Driver& driver() { return *driver_; }
    engine::Runtime& runtime() { return *runtime_; }

    // Straight into a screen (no map in between), as the level tests open a level.
    template <class Screen>
    Screen* open() {
        return showScreen<Screen>(*runtime_, *driver_);
    }

    std::vector<std::string> logLines(size_t from = 0) const {
        std::vector<std::string> out;
        const auto& events = runtime_->trace().events();
        for (size_t i = from; i < events.size(); ++i)
            if (events[i].value("ev", "") == "log") out.push_back(events[i].value("text", ""));
        return out;
    }
    // Files of the effects played from event `from` on.
    std::vector<std::string> effectsPlayed(size_t from = 0) const { return TraceSince(*driver_, from).effectsPlayed(); }
    size_t eventCount() const { return runtime_->trace().events().size(); }

    RecordingHost host;

private:
    std::unique_ptr<engine::Runtime> runtime_;
    std::unique_ptr<AppDelegate> app_;
    std::unique_ptr<engine::Driver> driver_;
    bool launched_ = false;
};

}  // namespace robustness
