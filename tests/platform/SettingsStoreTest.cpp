#include "engine/platform/SettingsStore.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "SettingsStoreFixture.h"
#include "engine/platform/Log.h"
#include "engine/platform/Trace.h"

using engine::SettingsStore;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

using namespace store_test;

TEST_F(SettingsStoreTest, EveryTypeSurvivesAFlushAndAReload) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    {
        // The inner scope ends this store's life before the second one opens the file, so nothing
        // can be shared in memory.
        SettingsStore store(file_);
        store.setBoolForKey("Level_3_Complete", true);
        store.setBoolForKey("SpineDataFlag_", false);  // the game writes this key with an empty name
        store.setBoolForKey("", true);
        store.setIntegerForKey("SpineResetData", 1000);
        store.setIntegerForKey("min", INT_MIN);
        store.setIntegerForKey("max", INT_MAX);
        store.setFloatForKey("Scale_Ratio", 0.3f);
        // The smallest normal float: it comes back equal only if the file keeps enough digits and
        // the exponent.
        store.setFloatForKey("tiny", 1.17549435e-38f);
        // JSON has no number for NaN or infinity, so these two need a form of their own in the
        // file and still have to come back as floats.
        store.setFloatForKey("nan", nan);
        store.setFloatForKey("-inf", -inf);
        store.setStringForKey("with space and \"quotes\"\n", "line one\nline two\t\"x\"");
        store.setStringForKey("1000", "");
        store.setStringForKey("unicode é", "bus 🚌");
        ASSERT_TRUE(store.flush());
    }
    SettingsStore again(file_);
    // Three bools, three ints, four floats and three strings, all under different keys; the empty
    // key counts as one of them.
    EXPECT_EQ(again.values().size(), 13u);
    EXPECT_TRUE(again.getBoolForKey("Level_3_Complete"));
    // The default is the opposite of the stored value, so a lost key would show. The empty string
    // under "1000" is read with a default for the same reason.
    EXPECT_FALSE(again.getBoolForKey("SpineDataFlag_", true));
    EXPECT_TRUE(again.getBoolForKey(""));
    EXPECT_EQ(again.getIntegerForKey("SpineResetData"), 1000);
    EXPECT_EQ(again.getIntegerForKey("min"), INT_MIN);
    EXPECT_EQ(again.getIntegerForKey("max"), INT_MAX);
    EXPECT_EQ(again.getFloatForKey("Scale_Ratio"), 0.3f);
    EXPECT_EQ(again.getFloatForKey("tiny"), 1.17549435e-38f);
    // NaN is equal to nothing, itself included, so EXPECT_EQ could not pass here.
    EXPECT_TRUE(std::isnan(again.getFloatForKey("nan")));
    EXPECT_EQ(again.getFloatForKey("-inf"), -inf);
    EXPECT_EQ(again.getStringForKey("with space and \"quotes\"\n"), "line one\nline two\t\"x\"");
    EXPECT_EQ(again.getStringForKey("1000", "default"), "");
    EXPECT_EQ(again.getStringForKey("unicode é"), "bus 🚌");
    // The types come back too, not only values that convert.
    EXPECT_EQ(again.typeOfKey("SpineDataFlag_"), SettingsStore::Type::Bool);
    EXPECT_EQ(again.typeOfKey("max"), SettingsStore::Type::Int);
    EXPECT_EQ(again.typeOfKey("Scale_Ratio"), SettingsStore::Type::Float);
    EXPECT_EQ(again.typeOfKey("1000"), SettingsStore::Type::String);
    EXPECT_TRUE(logLines().empty());
    // The temporary file that flush() writes first must be gone again.
    EXPECT_EQ(filesInDir(), std::vector<std::string>{"settings.json"});
}

TEST_F(SettingsStoreTest, TheFileIsTheDocumentedJsonShape) {
    SettingsStore store(file_);
    store.setBoolForKey("Level_3_Complete", true);
    store.setIntegerForKey("SpineIndex", 1);
    store.setFloatForKey("Scale_Ratio", 1.0f);
    store.setStringForKey("", "x");
    ASSERT_TRUE(store.flush());
    // Both sides are parsed before comparing, so key order and spacing are free to change, while
    // the type names and the "type" and "value" layout are fixed: files already saved depend on
    // them.
    EXPECT_EQ(json::parse(readFile(file_)), json::parse(R"({
        "Level_3_Complete": {"type": "bool", "value": true},
        "SpineIndex": {"type": "int", "value": 1},
        "Scale_Ratio": {"type": "float", "value": 1.0},
        "": {"type": "string", "value": "x"}})"));
}

TEST_F(SettingsStoreTest, MissingKeysReadAsTheDefault) {
    SettingsStore store(file_);  // first run: no file, no log line
    EXPECT_FALSE(store.getBoolForKey("LevelStatus"));
    EXPECT_TRUE(store.getBoolForKey("LevelStatus", true));
    EXPECT_EQ(store.getIntegerForKey("SpineResetData"), 0);
    EXPECT_EQ(store.getIntegerForKey("SpineResetData", 7), 7);
    EXPECT_EQ(store.getFloatForKey("Scale_Ratio"), 0.f);
    EXPECT_EQ(store.getFloatForKey("Scale_Ratio", 2.5f), 2.5f);
    EXPECT_EQ(store.getStringForKey("1000"), "");
    EXPECT_EQ(store.getStringForKey("1000", "d"), "d");
    // Asking for a key with a default must not create it.
    EXPECT_FALSE(store.hasKey("1000"));
    EXPECT_TRUE(logLines().empty());
    EXPECT_FALSE(fs::exists(file_));  // reading writes nothing
}

TEST_F(SettingsStoreTest, ReadingAnotherTypeConverts) {
    SettingsStore store(file_);
    store.setBoolForKey("b1", true);
    store.setBoolForKey("b0", false);
    store.setIntegerForKey("i", -3);
    store.setIntegerForKey("i0", 0);
    // Read as an int, a float loses its fraction towards zero (2.75 gives 2 and -2.75 gives -2),
    // and one that is too large stops at the limit, so 1e20f gives INT_MAX.
    store.setFloatForKey("f", 2.75f);
    store.setFloatForKey("fneg", -2.75f);
    store.setFloatForKey("fbig", 1e20f);
    store.setFloatForKey("fnan", std::numeric_limits<float>::quiet_NaN());
    // Text converts if it holds a number, with spaces around it allowed: " 42 " gives 42, and
    // "2.7" gives 2 as an int. "TRUE" counts as a bool whatever its case, but as no number, so its
    // numeric reads fall back to 99.
    store.setStringForKey("s_num", " 42 ");
    store.setStringForKey("s_frac", "2.7");
    store.setStringForKey("s_true", "TRUE");
    store.setStringForKey("s_word", "bus");
    store.setStringForKey("s_zero", "0");

    struct Case {
        const char* key;
        bool asBool;
        int asInt;
        float asFloat;
        const char* asString;
    };
    // Int and float columns read with default 99 so that a failed conversion shows.
    const Case cases[] = {
        {"b1", true, 1, 1.f, "true"},
        {"b0", false, 0, 0.f, "false"},
        {"i", true, -3, -3.f, "-3"},
        {"i0", false, 0, 0.f, "0"},
        {"f", true, 2, 2.75f, "2.75"},
        {"fneg", true, -2, -2.75f, "-2.75"},
        {"fbig", true, INT_MAX, 1e20f, "1e+20"},
        {"s_num", true, 42, 42.f, " 42 "},
        {"s_frac", true, 2, 2.7f, "2.7"},
        {"s_true", true, 99, 99.f, "TRUE"},
        {"s_word", false, 99, 99.f, "bus"},
        {"s_zero", false, 0, 0.f, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The default passed is the opposite of the expected answer. For "bus" that is true, yet
        // false comes back: a word that means nothing reads as false, while the numeric reads of
        // it return their default.
        EXPECT_EQ(store.getBoolForKey(c.key, !c.asBool), c.asBool);  // the default never shows
        EXPECT_EQ(store.getIntegerForKey(c.key, 99), c.asInt);
        EXPECT_EQ(store.getFloatForKey(c.key, 99.f), c.asFloat);
        EXPECT_EQ(store.getStringForKey(c.key, "default"), c.asString);
    }
    EXPECT_FALSE(store.getBoolForKey("fnan"));
    // NaN has no int to convert or clamp to, so the default is returned.
    EXPECT_EQ(store.getIntegerForKey("fnan", 99), 99);
}

TEST_F(SettingsStoreTest, ASetReplacesTheTypeOfTheKey) {
    SettingsStore store(file_);
    // One key holds one entry, so the later float must remove the string along with its type, both
    // in memory and in the file.
    store.setStringForKey("Scale_Ratio", "wide");
    store.setFloatForKey("Scale_Ratio", 0.5f);
    ASSERT_TRUE(store.flush());
    SettingsStore again(file_);
    EXPECT_EQ(again.typeOfKey("Scale_Ratio"), SettingsStore::Type::Float);
    EXPECT_EQ(again.getFloatForKey("Scale_Ratio"), 0.5f);
}

TEST_F(SettingsStoreTest, EverySetAndFlushIsTraced) {
    // Declared before the store that is given its address, so it is destroyed after it.
    engine::Trace trace;
    SettingsStore store(file_, &trace);
    store.setBoolForKey("Level_3_Complete", true);
    store.setIntegerForKey("SpineResetData", 1000);
    store.setFloatForKey("Scale_Ratio", 0.3f);
    store.setStringForKey("", "a");
    store.flush();
    (void)store.getBoolForKey("Level_3_Complete");  // reads are not traced
    std::vector<json> events;
    for (auto e : trace.events()) {
        // Only "t" is removed; the other fields and the order of the events have to match exactly.
        e.erase("t");
        events.push_back(e);
    }
    const std::vector<json> expected = {
        json::parse(R"({"ev":"store","op":"set","key":"Level_3_Complete","type":"bool","value":true})"),
        json::parse(R"({"ev":"store","op":"set","key":"SpineResetData","type":"int","value":1000})"),
        json::parse(R"({"ev":"store","op":"set","key":"Scale_Ratio","type":"float","value":0.3})"),
        json::parse(R"({"ev":"store","op":"set","key":"","type":"string","value":"a"})"),
        json::parse(R"({"ev":"store","op":"flush"})"),
    };
    EXPECT_EQ(events, expected);
    // 0.3f widened to a double would print as 0.30000001192092896. The trace is expected to carry
    // the short decimal form instead, which keeps it readable and equal to the parsed 0.3 above.
    EXPECT_EQ(trace.events()[2]["value"].dump(), "0.3");
}

TEST_F(SettingsStoreTest, ALeftoverTemporaryFileIsIgnoredAndReplaced) {
    {
        SettingsStore store(file_);
        store.setBoolForKey("Level_3_Complete", true);
        ASSERT_TRUE(store.flush());
    }
    // A crash between writing the temporary file and renaming it over the store.
    writeFile(dir_ / "settings.json.tmp", R"({"Level_3_Complete": {"type":"bool","val)");
    // Loading looks at settings.json alone, so the torn temporary file neither changes a value nor
    // causes a log line.
    SettingsStore store(file_);
    EXPECT_TRUE(store.getBoolForKey("Level_3_Complete"));
    EXPECT_TRUE(logLines().empty());
    store.setBoolForKey("Level_8_Complete", true);
    ASSERT_TRUE(store.flush());
    // The flush has to get past the leftover under the same temporary name and leave only the
    // finished file.
    EXPECT_EQ(filesInDir(), std::vector<std::string>{"settings.json"});
    SettingsStore again(file_);
    EXPECT_TRUE(again.getBoolForKey("Level_3_Complete"));
    EXPECT_TRUE(again.getBoolForKey("Level_8_Complete"));
}

TEST_F(SettingsStoreTest, ATruncatedStoreIsSetAsideWithoutOverwritingAnEarlierOne) {
    {
        SettingsStore store(file_);
        store.setBoolForKey("Level_3_Complete", true);
        store.setIntegerForKey("SpineResetData", 1000);
        ASSERT_TRUE(store.flush());
    }
    const std::string whole = readFile(file_);
    // Half of the text lacks the closing brace of the outer object, so it cannot parse, however
    // the file is laid out.
    const std::string torn = whole.substr(0, whole.size() / 2);
    writeFile(file_, torn);
    // Number 1 is taken in advance, so the store has to find the next free number rather than
    // overwrite it.
    writeFile(dir_ / "settings.json.broken-1", "an earlier broken store");

    SettingsStore store(file_);
    EXPECT_FALSE(store.getBoolForKey("Level_3_Complete"));
    EXPECT_TRUE(store.values().empty());
    // The torn file is moved, not copied, which leaves the path free for the next flush.
    EXPECT_FALSE(fs::exists(file_));
    EXPECT_EQ(readFile(dir_ / "settings.json.broken-1"), "an earlier broken store");
    EXPECT_EQ(readFile(dir_ / "settings.json.broken-2"), torn);
    auto lines = logLines();
    // An assertion, because lines[0] is read next.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(file_.string()), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("broken JSON"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("settings.json.broken-2"), std::string::npos) << lines[0];

    // The game goes on from defaults and saves a fresh store.
    store.setBoolForKey("LevelStatus", true);
    ASSERT_TRUE(store.flush());
    EXPECT_TRUE(SettingsStore(file_).getBoolForKey("LevelStatus"));
}

TEST_F(SettingsStoreTest, FilesOfTheWrongShapeAreSetAside) {
    struct Case {
        const char* name;
        std::string text;
        const char* inLog;
    };
    // One bad entry condemns the whole file. 10000000000 is too large for an int (at most
    // 2147483647). 1e300 fits a double but not a float (about 3.4e38), so it fails the type check,
    // while 1e400 is beyond even a double (about 1.8e308) and already fails while the text is
    // being read.
    const Case cases[] = {
        {"empty file", "", "empty file"},
        {"array", "[1, 2]", "not a JSON object"},
        {"null", "null", "not a JSON object"},
        {"bare value", R"({"k": true})", "\"k\""},
        {"no value", R"({"k": {"type": "bool"}})", "\"k\""},
        {"unknown type", R"({"k": {"type": "colour", "value": 1}})", "colour"},
        {"value of the wrong type", R"({"k": {"type": "int", "value": "3"}})", "not a int"},
        {"int out of range", R"({"k": {"type": "int", "value": 10000000000}})", "not a int"},
        {"fractional int", R"({"k": {"type": "int", "value": 1.5}})", "not a int"},
        {"float as text", R"({"k": {"type": "float", "value": "1.5"}})", "not a float"},
        {"invalid UTF-8", "{\"k\xff\": {\"type\": \"bool\", \"value\": true}}", "broken JSON"},
        {"trailing garbage", R"({"k": {"type": "bool", "value": true}} x)", "broken JSON"},
        // Numbers the reader cannot hold are as broken as bad syntax.
        {"float beyond a double", R"({"Scale_Ratio": {"type": "float", "value": 1e400}})", "out of range"},
        {"negative float beyond a double", R"({"k": {"type": "float", "value": -1e400}})", "out of range"},
        {"int beyond a double", R"({"k": {"type": "int", "value": 1e400}})", "out of range"},
        {"float beyond a float", R"({"k": {"type": "float", "value": 1e300}})", "not a float"},
        {"entry inside a list", R"({"k": [{"type": "bool", "value": true}]})", "\"k\""},
        {"type that is not text", R"({"k": {"type": 1, "value": true}})", "\"k\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Log and folder start empty for each row, so that one line is due each time and the file
        // set aside gets number 1 again.
        logs_.clear();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        writeFile(file_, c.text);
        SettingsStore store(file_);
        EXPECT_TRUE(store.values().empty());
        // The bytes set aside must be the original ones, so that nothing a player had saved is
        // lost by the move.
        EXPECT_EQ(readFile(dir_ / "settings.json.broken-1"), c.text);
        EXPECT_FALSE(fs::exists(file_));
        auto lines = logLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.inLog), std::string::npos) << lines[0];
    }
}

TEST_F(SettingsStoreTest, AFailedFlushKeepsTheOldFileAndTheValuesInMemory) {
    SettingsStore store(file_);
    store.setIntegerForKey("SpineIndex", 1);
    ASSERT_TRUE(store.flush());
    const std::string before = readFile(file_);

    // Something that cannot be opened for writing sits where the temporary file goes (a
    // directory, which stops root as well as anyone else).
    fs::create_directory(dir_ / "settings.json.tmp");
    store.setIntegerForKey("SpineIndex", 2);
    // The temporary file is written before the real one is touched, so a failure at that step
    // leaves settings.json as it was.
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(readFile(file_), before);
    EXPECT_EQ(store.getIntegerForKey("SpineIndex"), 2);
    auto lines = logLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(file_.string()), std::string::npos) << lines[0];
    // A second store reads 1 from disk while the first still holds 2 in memory: the two differ
    // until a flush succeeds.
    EXPECT_EQ(SettingsStore(file_).getIntegerForKey("SpineIndex"), 1);

    fs::remove(dir_ / "settings.json.tmp");
    // Nothing is set again before this flush, so a failed one must not have dropped the unsaved
    // value.
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(SettingsStore(file_).getIntegerForKey("SpineIndex"), 2);
}

TEST_F(SettingsStoreTest, FlushCreatesAMissingFolderAndFailsCleanlyUnderAFile) {
    // Neither "a" nor "b" exists yet; flush() has to create both levels.
    SettingsStore nested(dir_ / "a" / "b" / "settings.json");
    nested.setBoolForKey("x", true);
    EXPECT_TRUE(nested.flush());
    EXPECT_TRUE(SettingsStore(dir_ / "a" / "b" / "settings.json").getBoolForKey("x"));
    EXPECT_TRUE(logLines().empty());

    writeFile(dir_ / "plain", "a file, not a folder");
    SettingsStore blocked(dir_ / "plain" / "settings.json");  // cannot be read: no log, defaults
    EXPECT_TRUE(logLines().empty());
    blocked.setBoolForKey("x", true);
    // "plain" is a regular file, so no folder can be made at that path. The flush reports failure
    // with a single log line, and the value stays readable in memory.
    EXPECT_FALSE(blocked.flush());
    EXPECT_EQ(logLines().size(), 1u);
    EXPECT_TRUE(blocked.getBoolForKey("x"));
}

TEST_F(SettingsStoreTest, AStorePathThatIsAFolderStartsFromDefaults) {
    fs::create_directory(file_);
    SettingsStore store(file_);
    EXPECT_TRUE(store.values().empty());
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_NE(logLines()[0].find("not a regular file"), std::string::npos);
    // Unlike a broken file, a folder at the store's path is left where it is and not renamed.
    EXPECT_TRUE(fs::is_directory(file_));
}

}  // namespace
