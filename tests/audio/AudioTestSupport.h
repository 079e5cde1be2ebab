#pragma once
// Shared set-up for the audio tests: sounds come from the audio fixtures folder and log lines are
// caught in a trace instead of going to stderr.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/platform/Trace.h"

namespace audio_test {

inline std::filesystem::path fixtures() { return std::filesystem::path(TIRIMO_FIXTURES) / "audio"; }

class AudioFixture : public ::testing::Test {
protected:
    void SetUp() override {
        oldRoot_ = engine::FileUtils::instance().assetsRoot();
        engine::FileUtils::instance().setAssetsRoot(fixtures());
        engine::setLogTrace(&logs_);
        engine::setLogToStderr(false);
    }
    void TearDown() override {
        engine::setLogTrace(nullptr);
        engine::setLogToStderr(true);
        engine::FileUtils::instance().setAssetsRoot(oldRoot_);
    }
    std::vector<std::string> logLines() const {
        std::vector<std::string> out;
        for (auto& e : logs_.eventsOfKind("log")) out.push_back(e["text"].get<std::string>());
        return out;
    }

    engine::Trace logs_;

private:
    std::filesystem::path oldRoot_;
};

}  // namespace audio_test
