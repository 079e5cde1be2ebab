// The console shows warnings always and ordinary lines only when asked; the trace holds every
// line the same way whatever the console shows, so a trace never depends on --verbose.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "engine/platform/Log.h"
#include "engine/platform/Trace.h"

namespace {

struct Case {
    const char* name;
    bool warning;
    bool verbose;
    bool onConsole;
};

class LogLevels : public ::testing::TestWithParam<Case> {
protected:
    void TearDown() override {
        engine::setLogTrace(nullptr);
        engine::setLogVerbose(false);
        engine::setLogToStderr(true);
    }
};

TEST_P(LogLevels, TheConsoleFollowsTheLevelAndTheTraceTakesEveryLine) {
    const Case& c = GetParam();
    engine::Trace trace;
    engine::setLogTrace(&trace);
    engine::setLogToStderr(true);
    engine::setLogVerbose(c.verbose);
    testing::internal::CaptureStderr();
    if (c.warning) engine::warn("picture \"%s\" is missing", "Lvl9.png");
    else engine::log(" POSX --> %d , POSY-->%d", 512, 180);
    const std::string printed = testing::internal::GetCapturedStderr();

    const std::string text = c.warning ? "picture \"Lvl9.png\" is missing" : " POSX --> 512 , POSY-->180";
    EXPECT_EQ(printed, c.onConsole ? text + "\n" : "");
    auto lines = trace.eventsOfKind("log");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], (nlohmann::json{{"ev", "log"}, {"t", lines[0]["t"]}, {"text", text}}));
}

INSTANTIATE_TEST_SUITE_P(Levels, LogLevels,
                         ::testing::Values(Case{"ordinary_quiet", false, false, false},
                                           Case{"ordinary_verbose", false, true, true},
                                           Case{"warning_quiet", true, false, true},
                                           Case{"warning_verbose", true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LogLevels, AWorkersLinesKeepTheirLevelWhenTheMainThreadWritesThem) {
    std::vector<engine::LogLine> kept;
    std::thread worker([&] {
        engine::ThreadLogCapture capture;
        engine::log("read ahead");
        engine::warn("skeleton \"x.json\" rejected");
        kept = capture.take();
    });
    worker.join();
    engine::setLogToStderr(true);
    engine::setLogVerbose(false);
    testing::internal::CaptureStderr();
    for (const auto& line : kept) engine::logLine(line);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "skeleton \"x.json\" rejected\n");
}

}  // namespace
