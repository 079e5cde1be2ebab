// The driver plays like a person: design points become real touches through the view, a tap is
// down-then-up one step apart, and the trace and the scene dump show what happened.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "RecordingGame.h"

using namespace engine;

namespace {

using DriverTest = runtime_test::RecordingGameTest;

// The tapped point is the middle of the canvas and must land in the middle of the window: 512 ×
// 1.25 = 640 and 384 × 0.9375 = 360. The step counts show that press and release fall in two
// consecutive steps, with no idle step before the press.
TEST_F(DriverTest, DesignPointsAreScaledToTheWindowAndATapTakesTwoSteps) {
    start({1280, 720});
    uint64_t before = rt->director().getStepCount();
    driver->tap(512, 384);
    ASSERT_EQ(app.layer->seen.size(), 2u);
    EXPECT_EQ(app.layer->seen[0].phase, 'b');
    EXPECT_EQ(app.layer->seen[1].phase, 'e');
    EXPECT_EQ(app.layer->seen[0].step, before + 1);
    EXPECT_EQ(app.layer->seen[1].step, before + 2);
    // 1280×720: the canvas factors are 1.25 and 0.9375.
    EXPECT_NEAR(app.layer->seen[0].window.x, 640, 1e-3);
    EXPECT_NEAR(app.layer->seen[0].window.y, 360, 1e-3);
}

// Half a second gives 30 moves, so the driver runs 60 steps a second. The last record of the drag,
// whatever its phase, must lie at the end point.
TEST_F(DriverTest, DragMovesOncePerStepOverItsDuration) {
    start({1024, 768});
    driver->drag(100, 100, 400, 100, 0.5);
    size_t moves = 0;
    for (auto& s : app.layer->seen) moves += s.phase == 'm';
    EXPECT_EQ(moves, 30u);
    EXPECT_NEAR(app.layer->seen.back().window.x, 400, 1e-3);
}

TEST_F(DriverTest, BackKeyLifecycleAndHostCallsReachTheGame) {
    start({1024, 768});
    driver->back();
    driver->background();
    driver->foreground();
    driver->host("ScaleMyView", "50");
    driver->host("NoSuchCallback");
    EXPECT_EQ(app.layer->backs, 1);
    EXPECT_EQ(app.calls, (std::vector<std::string>{"background", "foreground", "ScaleMyView:50"}));
    // The unknown callback adds nothing to calls, so the log event naming it is the only sign that
    // it was sent.
    bool loggedUnknown = false;
    for (auto& e : driver->events("log"))
        loggedUnknown |= e["text"].get<std::string>().find("NoSuchCallback") != std::string::npos;
    EXPECT_TRUE(loggedUnknown);
}

TEST_F(DriverTest, DumpDescribesEveryNodeAndTheTraceFileHasOneObjectALine) {
    start({1024, 768});
    driver->wait(0.5);
    driver->dump();
    auto dumps = driver->events("dump");
    ASSERT_EQ(dumps.size(), 1u);
    const auto& nodes = dumps[0]["nodes"];
    ASSERT_EQ(nodes.size(), 2u);  // the layer and its sprite
    const auto& sprite = nodes[1];
    // Paths hold child indexes from the scene down: the sprite is child 0 of the layer, which is
    // child 0 of the scene. The scene itself has no entry, hence two nodes.
    EXPECT_EQ(sprite["path"], nlohmann::json({0, 0}));
    EXPECT_EQ(sprite["type"], "Sprite");
    EXPECT_EQ(sprite["tag"], 77);
    EXPECT_EQ(sprite["file"], "missing-picture.png");
    EXPECT_EQ(sprite["z"], 3);
    EXPECT_EQ(sprite["visible"], true);
    EXPECT_DOUBLE_EQ(sprite["x"].get<double>(), 100);
    EXPECT_EQ(sprite["box"], nlohmann::json({100, 50, 0, 0}));  // a missing picture has size 0
    for (const char* key : {"sx", "sy", "rot", "flip", "opacity", "actions"}) EXPECT_TRUE(sprite.contains(key)) << key;

    // The missing picture was logged once, naming the file.
    int missing = 0;
    // Half a second of steps has passed by now, so a count of one also shows that the message is
    // not repeated while the game runs.
    for (auto& e : driver->events("log"))
        missing += e["text"].get<std::string>().find("missing-picture.png") != std::string::npos;
    EXPECT_EQ(missing, 1);

    // The file is read while the runtime is still open, so its lines must already be written out
    // by then. Each line has to parse alone and start with its time.
    std::ifstream in(dir / "trace.jsonl");
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) {
        auto j = nlohmann::json::parse(line);
        EXPECT_TRUE(j.contains("t") && j.contains("ev")) << line;
        EXPECT_EQ(line.rfind("{\"t\":", 0), 0u) << line;
        ++lines;
    }
    EXPECT_EQ(lines, int(driver->events().size()));
    // The dump's time equals the 0.5 s wait exactly, so launching adds nothing to the trace clock.
    EXPECT_DOUBLE_EQ(dumps[0]["t"].get<double>(), 0.5);
}

// The program's own runs keep nothing of the trace in memory; its file still gets every event.
TEST_F(DriverTest, ATraceNotKeptInMemoryIsStillWrittenInFull) {
    start({1024, 768}, false);
    driver->wait(0.5);
    driver->tap(100, 50);
    driver->dump();
    EXPECT_TRUE(driver->events().empty());
    std::ifstream in(dir / "trace.jsonl");
    std::vector<std::string> kinds;
    for (std::string line; std::getline(in, line);) kinds.push_back(nlohmann::json::parse(line).value("ev", ""));
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), "log"), kinds.end());  // the missing picture
    EXPECT_EQ(kinds.back(), "dump");
}

// The second finger goes down and up while the first is held, and neither event may arrive. The
// two records left are the first finger's press and release, both at x = 100.
TEST_F(DriverTest, MultiTouchOffDeliversOnlyTheFirstFinger) {
    start({1024, 768});
    rt->director().getTouchDispatcher().setMultiTouchEnabled(false);
    driver->down(100, 100, 0);
    driver->down(200, 200, 1);
    driver->up(200, 200, 1);
    driver->up(100, 100, 0);
    ASSERT_EQ(app.layer->seen.size(), 2u);
    EXPECT_NEAR(app.layer->seen[0].window.x, 100, 1e-3);
    EXPECT_NEAR(app.layer->seen[1].window.x, 100, 1e-3);
}

}  // namespace
