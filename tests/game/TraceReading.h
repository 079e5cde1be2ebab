#pragma once
// The game's trace as the tests read it, from a mark on. A mark is an index into
// Driver::events() taken before a screen opened or before a step of a test, so that what came
// earlier (the launch's own sounds and store writes) does not count; mark 0 reads the whole trace.
// A TraceSince reads the trace afresh at every call, so one serves a whole test, but it must not
// outlive the driver it reads (a new launch brings a new driver).
#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/runtime/Driver.h"

class TraceSince {
public:
    TraceSince(const engine::Driver& driver, size_t mark) : driver_(driver), mark_(mark) {}

    // The events from the mark on: every one, or those of one kind ("effect", "store", "scene",
    // "bridge", ...).
    std::vector<nlohmann::json> events(const std::string& kind = "") const {
        const auto& all = driver_.events();
        std::vector<nlohmann::json> out;
        for (size_t i = mark_; i < all.size(); ++i)
            if (kind.empty() || all[i].value("ev", std::string()) == kind) out.push_back(all[i]);
        return out;
    }

    // The effects started ("play" events), in order.
    std::vector<nlohmann::json> plays() const {
        std::vector<nlohmann::json> out;
        for (auto& e : events("effect"))
            if (e.value("op", std::string()) == "play") out.push_back(e);
        return out;
    }
    // The files of the effects started, in order.
    std::vector<std::string> effectsPlayed() const {
        std::vector<std::string> out;
        for (auto& e : plays()) out.push_back(e["file"]);
        return out;
    }
    // The same, with "stopAll" where every effect was stopped, for tests of what silences what.
    std::vector<std::string> effectsAndStopAlls() const {
        std::vector<std::string> out;
        for (auto& e : events("effect")) {
            if (e.value("op", std::string()) == "play") out.push_back(e["file"]);
            if (e.value("op", std::string()) == "stopAll") out.push_back("stopAll");
        }
        return out;
    }

    // How many times `file` was started.
    int played(const std::string& file) const {
        auto all = effectsPlayed();
        return int(std::count(all.begin(), all.end(), file));
    }
    // The trace time of every start of `file`, in order.
    std::vector<double> playTimes(const std::string& file) const {
        std::vector<double> out;
        for (auto& e : plays())
            if (e["file"] == file) out.push_back(e["t"].get<double>());
        return out;
    }
    // The trace time of the last start of `file`, -1 if it was not started.
    double lastPlayTime(const std::string& file) const {
        auto times = playTimes(file);
        return times.empty() ? -1 : times.back();
    }

private:
    const engine::Driver& driver_;
    size_t mark_;
};
