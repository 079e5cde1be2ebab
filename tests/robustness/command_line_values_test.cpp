// Every value on the program's command line is taken whole or refused: "--seed 12abc" is not
// seed 12, an empty name is not "no file", and an option standing where a value should be is a
// forgotten value. A refused value stops the program before anything runs, with status 2 and one
// line on stderr that names the option.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RobustnessSupport.h"

using namespace robustness;

namespace {

class CommandLineValues : public ::testing::Test {
protected:
    ScratchFolder dir;
    const fs::path script = dir / "s.txt";
    const fs::path trace = dir / "t.jsonl";
    const fs::path data = dir / "data";
    // Where the program would put the user's own data: it must stay untouched.
    const fs::path userData = dir / "xdg-data";

    void SetUp() override { writeText(script, "wait 0.5\nquit\n"); }

    // A headless run of the script with its own trace and data folder, then `extra`.
    ProgramResult run(const std::string& extra) {
        return runProgram("--headless --script " + quoted(script.string()) + " --trace " + quoted(trace.string()) +
                              " --data-dir " + quoted(data.string()) + " " + extra,
                          dir / "err.txt", "XDG_DATA_HOME=" + quoted(userData.string()));
    }
};

size_t linesStartingWith(const std::string& text, const std::string& start) {
    size_t n = 0;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        n += text.compare(at, start.size(), start) == 0;
        at = end + 1;
    }
    return n;
}

TEST_F(CommandLineValues, AValueThatIsNotWholeOrIsEmptyIsRefusedBeforeAnythingRuns) {
    struct Case {
        const char* name;
        std::string args;  // after a good command line, so each one also overrides a good value
        const char* says;
    };
    const Case cases[] = {
        {"a seed with letters after it", "--seed 12abc", "--seed needs a whole number"},
        {"a seed with a fraction", "--seed 1.5", "--seed needs a whole number"},
        {"a seed with words after it", "--seed '7 junk'", "not \"7 junk\""},
        {"a seed with a space before it", "--seed ' 7'", "--seed needs a whole number"},
        {"a negative seed", "--seed -1", "--seed needs a whole number"},
        {"a seed past 64 bits", "--seed 18446744073709551616", "--seed needs a whole number"},
        {"a hexadecimal seed", "--seed 0x10", "--seed needs a whole number"},
        {"an empty seed", "--seed ''", "--seed needs a whole number"},
        {"no seed", "--seed", "--seed needs a whole number"},
        {"an empty script name", "--script ''", "--script needs a file, not an empty name"},
        {"no script name", "--script", "--script needs a file"},
        {"an option for a script", "--script --headless", "--script needs a file, not the option --headless"},
        {"an empty data folder", "--data-dir ''", "--data-dir needs a folder, not an empty name"},
        {"no data folder", "--data-dir", "--data-dir needs a folder"},
        {"an option for a data folder", "--data-dir --headless", "--data-dir needs a folder, not the option"},
        {"an empty trace name", "--trace ''", "--trace needs a file, not an empty name"},
        {"no trace name", "--trace", "--trace needs a file"},
        {"an option for a trace", "--trace --seed 3", "--trace needs a file, not the option --seed"},
        {"an empty assets folder", "--assets ''", "--assets needs a folder, not an empty name"},
        {"an option for an assets folder", "--assets --headless", "--assets needs a folder, not the option"},
        {"an empty frame", "--frame ''", "--frame needs WxH"},
        {"a frame without its height", "--frame 1024x", "not \"1024x\""},
        {"a frame with more after it", "--frame 1024x768x2", "not \"1024x768x2\""},
        {"a frame with words after it", "--frame '1024x768 tall'", "--frame needs WxH"},
        {"a frame with spaces inside", "--frame '1024 x 768'", "--frame needs WxH"},
        {"a frame with a fraction", "--frame 1024.5x768", "--frame needs WxH"},
        {"a frame with a plus sign", "--frame +1024x768", "--frame needs WxH"},
        {"a frame of no width", "--frame 0x768", "--frame needs WxH"},
        {"a frame past what GL draws", "--frame 99999x768", "--frame needs WxH"},
        {"a frame with a capital X", "--frame 1024X768", "--frame needs WxH"},
        {"no frame", "--frame", "--frame needs WxH"},
        {"a voice volume past 100", "--volume-voice 101", "--volume-voice needs a whole number from 0 to 100"},
        {"a negative music volume", "--volume-music -5", "--volume-music needs a whole number from 0 to 100"},
        {"an effects volume in percent", "--volume-effects 50%", "not \"50%\""},
        {"a voice volume with a fraction", "--volume-voice 12.5", "--volume-voice needs a whole number"},
        {"no voice volume", "--volume-voice", "--volume-voice needs a whole number from 0 to 100"},
        {"an option for a music volume", "--volume-music --helper", "not \"--helper\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(trace);
        fs::remove_all(data);
        const ProgramResult r = run(c.args);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(linesStartingWith(r.err, "tirimo:"), 1u) << r.err;
        // Nothing ran: no trace, no store, and the user's own data folder untouched.
        EXPECT_FALSE(fs::exists(trace));
        EXPECT_FALSE(fs::exists(data));
        EXPECT_FALSE(fs::exists(userData));
    }
}

TEST_F(CommandLineValues, WholeValuesAtTheEdgesAreTaken) {
    const std::string cases[] = {
        "--seed 0", "--seed 18446744073709551615", "--seed 007", "--frame 1x1", "--frame 16384x2", "--frame 1136x640",
        "--prepare-ahead", "--volume-voice 0", "--volume-music 100 --volume-effects 007", "--helper --captions",
        "--no-helper --no-captions",
        // A folder whose name starts with "--" is named by its path.
        "--data-dir " + quoted((dir / "--data").string()),
    };
    for (const std::string& args : cases) {
        SCOPED_TRACE(args);
        fs::remove(trace);
        const ProgramResult r = run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(linesStartingWith(r.err, "tirimo:"), 0u) << r.err;
        EXPECT_NE(readText(trace).find("Zud_Main_Screen"), std::string::npos);
    }
    EXPECT_FALSE(fs::exists(userData));
}

// The worker only changes when a picture is decoded or a skeleton read, never what is played.
TEST_F(CommandLineValues, PreparingAheadLeavesTheTraceAsItWas) {
    for (const char* name : {"title_to_map", "level1_play", "level5_play"}) {
        SCOPED_TRACE(name);
        const std::string played = std::string(TIRIMO_SOURCE_DIR) + "/tests/scripts/" + name + ".txt";
        std::vector<std::string> traces;
        for (const char* extra : {"", " --prepare-ahead"}) {
            const fs::path own = dir / (std::string("data-") + name + (*extra ? "-ahead" : ""));
            const ProgramResult r = runProgram("--headless --script " + quoted(played) + " --trace " +
                                                   quoted(trace.string()) + " --data-dir " + quoted(own.string()) +
                                                   extra,
                                               dir / "err.txt");
            ASSERT_EQ(r.status, 0) << r.err;
            traces.push_back(readText(trace));
        }
        EXPECT_FALSE(traces[0].empty());
        EXPECT_TRUE(traces[0] == traces[1]) << "the traces differ";
    }
}

}  // namespace
