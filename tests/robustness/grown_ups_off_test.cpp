// The grown-ups' options are a choice: with every one of them off, each shipped script plays as
// it always did. A store that holds them off (the volumes at full) gives the same trace, byte for
// byte, and the same screenshots as a store that never heard of them, and neither has a hint or a
// caption in it. Turned on from the command line, they are kept for the runs after.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RobustnessSupport.h"

using namespace robustness;

namespace {

const char* const kOptionsOff =
    R"({"GrownUps_Helper": {"type": "bool", "value": false},)"
    R"( "GrownUps_Captions": {"type": "bool", "value": false},)"
    R"( "GrownUps_VoiceVolume": {"type": "int", "value": 100},)"
    R"( "GrownUps_EffectsVolume": {"type": "int", "value": 100},)"
    R"( "GrownUps_MusicVolume": {"type": "int", "value": 100}})";

// Plays `script` in `folder` (its screenshots land there) with the data folder inside it.
ProgramResult play(const fs::path& script, const fs::path& folder, const std::string& extra = "") {
    return runProgram("--headless --script " + quoted(script.string()) + " --trace " +
                          quoted((folder / "trace.jsonl").string()) + " --data-dir " +
                          quoted((folder / "data").string()) + extra,
                      folder / "err.txt", "cd " + quoted(folder.string()) + " &&");
}

std::vector<fs::path> picturesIn(const fs::path& folder) {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(folder))
        if (e.path().extension() == ".png") out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(GrownUpsOff, EveryShippedScriptPlaysExactlyAsWithoutTheOptions) {
    ScratchFolder dir;
    std::vector<fs::path> scripts;
    for (auto& e : fs::directory_iterator(fs::path(TIRIMO_SOURCE_DIR) / "tests" / "scripts"))
        if (e.path().extension() == ".txt") scripts.push_back(e.path());
    std::sort(scripts.begin(), scripts.end());
    ASSERT_GE(scripts.size(), 10u);
    size_t pictures = 0;
    for (const fs::path& script : scripts) {
        const std::string name = script.stem().string();
        SCOPED_TRACE(name);
        const fs::path absent = dir / (name + "-absent"), off = dir / (name + "-off");
        fs::create_directories(absent);
        fs::create_directories(off / "data");
        writeText(off / "data" / "settings.json", kOptionsOff);
        ASSERT_EQ(play(script, absent).status, 0) << readText(absent / "err.txt");
        ASSERT_EQ(play(script, off).status, 0) << readText(off / "err.txt");

        const std::string trace = readText(absent / "trace.jsonl");
        EXPECT_FALSE(trace.empty());
        EXPECT_TRUE(trace == readText(off / "trace.jsonl")) << "the traces differ";
        EXPECT_EQ(trace.find("\"ev\":\"hint\""), std::string::npos);
        EXPECT_EQ(trace.find("\"ev\":\"caption\""), std::string::npos);
        EXPECT_EQ(picturesIn(absent), picturesIn(off));
        for (const fs::path& picture : picturesIn(absent))
            EXPECT_TRUE(readText(absent / picture) == readText(off / picture)) << picture << " differs";
        pictures += picturesIn(absent).size();
    }
    EXPECT_GT(pictures, 10u) << "the scripts' screenshots were not compared";
}

TEST(GrownUpsOn, OptionsGivenOnTheCommandLineAreKeptForTheRunsAfter) {
    ScratchFolder dir;
    // The title, the map, the bus assembly, and a long wait there without a touch.
    const fs::path idle = dir / "idle.txt";
    writeText(idle, "wait 3.2\ntap 510 256\nwait 2\ntap 240 200\nwait 30\nquit\n");
    ASSERT_EQ(play(idle, dir.path(), " --helper --captions --volume-voice 30").status, 0) << readText(dir / "err.txt");
    const std::string store = readText(dir / "data" / "settings.json");
    for (const char* key : {"\"GrownUps_Helper\"", "\"GrownUps_Captions\"", "\"GrownUps_VoiceVolume\""})
        EXPECT_NE(store.find(key), std::string::npos) << key;
    EXPECT_EQ(store.find("GrownUps_MusicVolume"), std::string::npos) << "only the options given are written";

    // The next run names none of them, and the helper and the captions are on.
    ASSERT_EQ(play(idle, dir.path()).status, 0) << readText(dir / "err.txt");
    const std::string trace = readText(dir / "trace.jsonl");
    EXPECT_NE(trace.find("\"ev\":\"hint\""), std::string::npos);
    EXPECT_NE(trace.find("\"ev\":\"caption\""), std::string::npos);
    EXPECT_EQ(trace.find("GrownUps_"), std::string::npos) << "a run without the options writes none";

    // Turned off again from the command line.
    ASSERT_EQ(play(idle, dir.path(), " --no-helper --no-captions").status, 0) << readText(dir / "err.txt");
    const std::string quiet = readText(dir / "trace.jsonl");
    EXPECT_EQ(quiet.find("\"ev\":\"hint\""), std::string::npos);
    EXPECT_EQ(quiet.find("\"ev\":\"caption\""), std::string::npos);
}

}  // namespace
