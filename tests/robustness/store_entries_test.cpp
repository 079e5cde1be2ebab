// The program launched on a store with one entry it cannot read keeps the child's progress: the
// odd entry is named on stderr and dropped, the file as it was is kept beside the store, and what
// the launch saves still holds every level won.
#include <gtest/gtest.h>

#include <string>

#include "RobustnessSupport.h"
#include "engine/platform/SettingsStore.h"

using namespace robustness;

namespace {

TEST(StoreEntries, OneOddEntryCostsOnlyItselfAndTheLevelsWonSurviveALaunch) {
    ScratchFolder dir;
    fs::create_directories(dir / "data");
    // As a launch leaves it (LevelStatus: the first run's progress was written), three levels on.
    const std::string store = R"({"LevelStatus": {"type": "bool", "value": true},)"
                              R"( "Level_1_Complete": {"type": "bool", "value": true},)"
                              R"( "Level_3_Complete": {"type": "bool", "value": true},)"
                              R"( "Scale_Ratio": {"type": "float", "value": 1e308},)"
                              R"( "Level_9_Complete": {"type": "bool", "value": true}})";
    writeText(dir / "data" / "settings.json", store);
    writeText(dir / "s.txt", "wait 2\nquit\n");
    for (int launch = 1; launch <= 2; ++launch) {
        SCOPED_TRACE(launch);
        auto r = runProgram("--headless --script " + quoted((dir / "s.txt").string()) + " --data-dir " +
                                quoted((dir / "data").string()),
                            dir / "err.txt");
        EXPECT_EQ(r.status, 0) << r.err;
        // Named once, on the launch that found it.
        EXPECT_EQ(r.err.find("\"Scale_Ratio\"") != std::string::npos, launch == 1) << r.err;
        engine::SettingsStore saved(dir / "data" / "settings.json");
        for (const char* level : {"Level_1_Complete", "Level_3_Complete", "Level_9_Complete"})
            EXPECT_TRUE(saved.getBoolForKey(level)) << level;
        EXPECT_FALSE(saved.getBoolForKey("Level_4_Complete"));
        EXPECT_EQ(saved.getFloatForKey("Scale_Ratio"), 1.0f);  // the launch's own write, in its place
    }
    EXPECT_EQ(readText(dir / "data" / "settings.json.broken-1"), store);
    EXPECT_FALSE(fs::exists(dir / "data" / "settings.json.broken-2"));
}

}  // namespace
