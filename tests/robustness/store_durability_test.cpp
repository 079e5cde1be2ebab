// The settings store survives the program being killed while it writes it. The program plays
// level 1 from launch (the launch-time writes, then the completion flag) under strace, which
// kills it with SIGKILL at the n-th fsync, rename or write: exactly between the steps of a save.
// Afterwards the store reads without being set aside, every key holds its old or its new value,
// and the next launch works. The suite kills it a few dozen times; the long form:
//
//   TIRIMO_STORE_KILLS=200 test_robustness --gtest_filter='StoreDurability*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>
#include <string>

#include "RobustnessSupport.h"
#include "engine/platform/Log.h"
#include "engine/platform/SettingsStore.h"

using namespace robustness;
using engine::SettingsStore;

namespace {

const char* const kSyscalls[] = {"fsync", "rename", "write"};

int killsFromEnvironment() {
    if (const char* s = std::getenv("TIRIMO_STORE_KILLS")) {
        int n = std::atoi(s);
        if (n > 0) return n;
    }
    return 20;
}

class StoreDurability : public ::testing::Test {
protected:
    ScratchFolder dir;
    const std::string script = std::string(TIRIMO_SOURCE_DIR) + "/tests/scripts/level1_play.txt";

    // The program on `data`, under strace when `strace` is given; the exit status.
    int play(const fs::path& data, const std::string& scriptFile, const std::string& strace = "") {
        std::string cmd = "cd " + quoted(dir.path().string()) + " && " + strace + " " + quoted(TIRIMO_BINARY) +
                          " --headless --script " + quoted(scriptFile) + " --data-dir " + quoted(data.string()) +
                          " > /dev/null 2>&1";
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    // How often a full run makes the syscall.
    int countOf(const std::string& syscall, const fs::path& data) {
        const fs::path log = dir / ("count-" + syscall + ".txt");
        play(data, script, "strace -f -qq -e trace=" + syscall + " -o " + quoted(log.string()));
        std::ifstream in(log);
        int n = 0;
        for (std::string line; std::getline(in, line);) n += line.find(syscall + "(") != std::string::npos;
        return n;
    }
};

// A key's value, or nullopt when the store does not hold it.
std::optional<SettingsStore::Value> valueOf(const SettingsStore& store, const std::string& key) {
    auto it = store.values().find(key);
    if (it == store.values().end()) return std::nullopt;
    return it->second;
}

TEST_F(StoreDurability, AKillAtAnyStepOfASaveLeavesOldOrNewValuesAndTheNextLaunchWorks) {
    if (std::system("strace -V > /dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
    engine::setLogToStderr(false);
    // The old store: what a first launch leaves. The new one: after level 1 is played on it.
    writeText(dir / "launch.txt", "wait 1\nquit\n");
    const fs::path oldData = dir / "old";
    ASSERT_EQ(play(oldData, (dir / "launch.txt").string()), 0);
    const std::string oldBytes = readText(oldData / "settings.json");
    const fs::path newData = dir / "new";
    fs::create_directories(newData);
    writeText(newData / "settings.json", oldBytes);
    ASSERT_EQ(play(newData, script), 0);
    const SettingsStore before(oldData / "settings.json"), after(newData / "settings.json");
    ASSERT_TRUE(after.getBoolForKey("Level_3_Complete"));
    ASSERT_FALSE(before.getBoolForKey("Level_3_Complete"));

    std::map<std::string, int> counts;
    for (const char* s : kSyscalls) {
        fs::path data = dir / (std::string("count-") + s);
        fs::create_directories(data);
        writeText(data / "settings.json", oldBytes);
        counts[s] = countOf(s, data);
        ASSERT_GT(counts[s], 0) << s;
    }

    std::mt19937 rng(2024);
    const int kills = killsFromEnvironment();
    int killed = 0;
    for (int trial = 0; trial < kills; ++trial) {
        const char* syscall = kSyscalls[trial % 3];
        const int nth = std::uniform_int_distribution<int>(1, counts[syscall])(rng);
        SCOPED_TRACE(std::string(syscall) + " #" + std::to_string(nth));
        const fs::path data = dir / "trial";
        fs::remove_all(data);
        fs::create_directories(data);
        writeText(data / "settings.json", oldBytes);
        const int status = play(data, script,
                                "strace -f -qq -o /dev/null -e trace=" + std::string(syscall) + " -e inject=" + syscall +
                                    ":signal=KILL:when=" + std::to_string(nth));
        killed += status != 0;

        SettingsStore store(data / "settings.json");
        EXPECT_FALSE(fs::exists(data / "settings.json.broken-1")) << "the store was torn";
        for (const auto& [key, value] : after.values()) {
            auto now = valueOf(store, key);
            auto old = valueOf(before, key);
            EXPECT_TRUE(now == value || now == old) << key;
        }
        EXPECT_GE(store.values().size(), before.values().size());
        // The next launch works and saves a whole store again.
        EXPECT_EQ(play(data, (dir / "launch.txt").string()), 0);
        EXPECT_FALSE(fs::exists(data / "settings.json.broken-1"));
        EXPECT_TRUE(SettingsStore(data / "settings.json").getBoolForKey("LevelStatus"));
    }
    // Most kills land before the end of the run; a late one may miss a finished program.
    EXPECT_GT(killed, kills / 2);
    std::printf("%d runs killed of %d\n", killed, kills);
}

}  // namespace
