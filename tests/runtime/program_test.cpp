// The program itself, run as a player's machine would: a bad script line stops it before
// anything runs; a good script writes the trace.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Runs the built program in a child process and judges it by its exit status, its error output and
// its trace file. Each test passes a script text to run, which writes it into the test's own
// folder, starts the program headless on it and collects the results; the folder is removed
// afterwards.
class ProgramTest : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() /
                   ("tirimo-program-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }

    int run(const std::string& script, std::string& err) {
        // The temporary stream closes at the end of this statement, so the script is fully on disk
        // before the program starts.
        std::ofstream(dir / "s.txt") << script;
        std::string cmd = std::string("'") + TIRIMO_BINARY + "' --headless --script '" + (dir / "s.txt").string() +
                          "' --trace '" + (dir / "t.jsonl").string() + "' --data-dir '" + (dir / "data").string() +
                          "' 2> '" + (dir / "err.txt").string() + "'";
        int status = std::system(cmd.c_str());
        std::ifstream in(dir / "err.txt");
        err.assign(std::istreambuf_iterator<char>(in), {});
        // A program ended by a signal gives -1, which matches neither expected status.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(ProgramTest, ABadLineExitsWithStatusTwoBeforeAnythingRuns) {
    std::string err;
    EXPECT_EQ(run("wait 1\ntap 10\n", err), 2);
    EXPECT_NE(err.find(":2:"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(dir / "t.jsonl"));  // not even launched
}

TEST_F(ProgramTest, AGoodScriptRunsAndWritesTheTrace) {
    std::string err;
    EXPECT_EQ(run("wait 2\ndump\nquit\nwait 100\n", err), 0) << err;
    std::ifstream in(dir / "t.jsonl");
    std::string line, last;
    bool sawScene = false;
    while (std::getline(in, line)) {
        sawScene |= line.find("\"ev\":\"scene\"") != std::string::npos;
        last = line;
    }
    EXPECT_TRUE(sawScene);
    EXPECT_NE(last.find("\"ev\":\"dump\""), std::string::npos);
    // The dump at 2.0 s must be the last trace line; had the wait after quit run, the program
    // would have gone on for another 100 s.
    EXPECT_NE(last.find("\"t\":2.0"), std::string::npos) << last;  // quit stopped the 100 s wait
}

}  // namespace
