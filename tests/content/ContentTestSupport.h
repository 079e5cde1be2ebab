#pragma once
// Shared by the content tests: the fixture folder as the assets root, and a log capture that
// keeps the lines the loaders write.
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/platform/Trace.h"

namespace contenttest {

inline std::string fixtureRoot() { return std::string(TIRIMO_FIXTURES) + "/content"; }

inline void useFixturesAsAssets() { engine::FileUtils::instance().setAssetsRoot(fixtureRoot()); }

class LogCapture {
public:
    LogCapture() {
        engine::setLogTrace(&trace_);
        engine::setLogToStderr(false);
    }
    ~LogCapture() {
        engine::setLogTrace(nullptr);
        engine::setLogToStderr(true);
    }
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const auto& e : trace_.eventsOfKind("log")) out.push_back(e.value("text", ""));
        return out;
    }
    std::string joined() const {
        std::string all;
        for (const auto& l : lines()) all += l + "\n";
        return all;
    }
    void clear() { trace_.clear(); }

private:
    engine::Trace trace_;
};

}  // namespace contenttest
