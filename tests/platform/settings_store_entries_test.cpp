// One entry the store cannot read must not cost the child every level won: it is dropped with
// a log line naming its key, the file as it was is kept beside the store, and every other entry
// survives. Only a file that is not a JSON object of entries is set aside whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "SettingsStoreFixture.h"
#include "engine/platform/SettingsStore.h"

using engine::SettingsStore;
using namespace store_test;

namespace {

// The progress a child has earned, as the game stores it, with `odd` written among it.
const char* const kLevels[] = {"Level_1_Complete", "Level_3_Complete", "Level_4_Complete", "Level_9_Complete"};

std::string storeWith(const std::string& odd) {
    return std::string("{\n") + " \"Level_1_Complete\": {\"type\": \"bool\", \"value\": true},\n" +
           " \"Level_3_Complete\": {\"type\": \"bool\", \"value\": true},\n " + odd + ",\n" +
           " \"Level_4_Complete\": {\"type\": \"bool\", \"value\": true},\n" +
           " \"Level_9_Complete\": {\"type\": \"bool\", \"value\": true}\n}\n";
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class SettingsStoreEntries : public SettingsStoreTest {
protected:
    void expectEveryLevelKept(const SettingsStore& store) {
        for (const char* level : kLevels) EXPECT_TRUE(store.getBoolForKey(level)) << level;
    }
};

TEST_F(SettingsStoreEntries, AnEntryThatCannotBeReadIsDroppedAndTheRestKept) {
    struct Case {
        const char* name;
        std::string entry;  // the odd one, as it stands in the file
        std::string key;    // as the log line quotes it
        const char* why;
    };
    const Case cases[] = {
        {"text for a bool", R"("Level_5_Complete": {"type": "bool", "value": "yes"})", R"("Level_5_Complete")",
         "not a bool"},
        {"a number for a bool", R"("Level_5_Complete": {"type": "bool", "value": 1})", R"("Level_5_Complete")",
         "not a bool"},
        {"an int past 32 bits", R"("SpineResetData": {"type": "int", "value": 4294967296})", R"("SpineResetData")",
         "not a int"},
        {"an int below 32 bits", R"("SpineResetData": {"type": "int", "value": -2147483649})", R"("SpineResetData")",
         "not a int"},
        {"an int past 64 bits", R"("SpineResetData": {"type": "int", "value": 18446744073709551616})",
         R"("SpineResetData")", "not a int"},
        {"a fraction for an int", R"("SpineIndex": {"type": "int", "value": 1.5})", R"("SpineIndex")", "not a int"},
        {"a float beyond a float", R"("Scale_Ratio": {"type": "float", "value": 1e308})", R"("Scale_Ratio")",
         "not a float"},
        {"a negative float beyond a float", R"("Scale_Ratio": {"type": "float", "value": -1e39})",
         R"("Scale_Ratio")", "not a float"},
        // JSON has no NaN or infinity: the store writes them as "nan", "inf", "-inf", in that spelling only.
        {"NaN spelt otherwise", R"("Scale_Ratio": {"type": "float", "value": "NaN"})", R"("Scale_Ratio")",
         "not a float"},
        {"infinity spelt out", R"("Scale_Ratio": {"type": "float", "value": "Infinity"})", R"("Scale_Ratio")",
         "not a float"},
        {"nan for an int", R"("SpineIndex": {"type": "int", "value": "nan"})", R"("SpineIndex")", "not a int"},
        {"a number for a string", R"("1000": {"type": "string", "value": 7})", R"("1000")", "not a string"},
        {"null for a string", R"("1000": {"type": "string", "value": null})", R"("1000")", "not a string"},
        {"an unknown type", R"("Bus_Colour": {"type": "colour", "value": "red"})", R"("Bus_Colour")",
         "unknown type \"colour\""},
        {"a type in capitals", R"("LevelStatus": {"type": "Bool", "value": true})", R"("LevelStatus")",
         "unknown type \"Bool\""},
        {"a type that is not text", R"("LevelStatus": {"type": 1, "value": true})", R"("LevelStatus")",
         "not a {\"type\", \"value\"} pair"},
        {"no type", R"("LevelStatus": {"value": true})", R"("LevelStatus")", "not a {\"type\", \"value\"} pair"},
        {"no value", R"("LevelStatus": {"type": "bool"})", R"("LevelStatus")", "not a {\"type\", \"value\"} pair"},
        {"a bare value", R"("LevelStatus": true)", R"("LevelStatus")", "not a {\"type\", \"value\"} pair"},
        {"an entry in a list", R"("LevelStatus": [{"type": "bool", "value": true}])", R"("LevelStatus")",
         "not a {\"type\", \"value\"} pair"},
        {"the empty key", R"("": {"type": "bool", "value": "yes"})", R"("")", "not a bool"},
        // Keys are any text: the log line quotes them so that one line stays one line.
        {"a key with a line break", R"("Level\n5": {"type": "bool", "value": "yes"})", R"("Level\n5")",
         "not a bool"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logs_.clear();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const std::string text = storeWith(c.entry);
        writeFile(file_, text);

        SettingsStore store(file_);
        expectEveryLevelKept(store);
        EXPECT_EQ(store.values().size(), std::size(kLevels));
        auto lines = logLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(contains(lines[0], "entry " + c.key + " ")) << lines[0];
        EXPECT_TRUE(contains(lines[0], c.why)) << lines[0];
        EXPECT_TRUE(contains(lines[0], "settings.json.broken-1")) << lines[0];
        EXPECT_EQ(lines[0].find('\n'), std::string::npos) << lines[0];
        // The file as it was lies beside the store; the store holds what was kept.
        EXPECT_EQ(readFile(dir_ / "settings.json.broken-1"), text);
        EXPECT_EQ(filesInDir(), (std::vector<std::string>{"settings.json", "settings.json.broken-1"}));

        // The next launch, even one that saves nothing, reads the kept levels without a word.
        logs_.clear();
        SettingsStore next(file_);
        expectEveryLevelKept(next);
        EXPECT_EQ(next.values().size(), std::size(kLevels));
        EXPECT_TRUE(logLines().empty()) << logLines().front();
        EXPECT_EQ(filesInDir(), (std::vector<std::string>{"settings.json", "settings.json.broken-1"}));
    }
}

TEST_F(SettingsStoreEntries, TheStoresOwnSpellingsOfOddFloatsAreNotDropped) {
    writeFile(file_, storeWith(R"("a": {"type": "float", "value": "nan"}, "b": {"type": "float", "value": "-inf"},
        "c": {"type": "float", "value": 3.4028234e38}, "d": {"type": "int", "value": -2147483648})"));
    SettingsStore store(file_);
    expectEveryLevelKept(store);
    EXPECT_TRUE(std::isnan(store.getFloatForKey("a")));
    EXPECT_EQ(store.getFloatForKey("b"), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(store.getFloatForKey("c"), std::numeric_limits<float>::max());
    EXPECT_EQ(store.getIntegerForKey("d"), std::numeric_limits<int>::min());
    EXPECT_TRUE(logLines().empty()) << logLines().front();
    EXPECT_EQ(filesInDir(), std::vector<std::string>{"settings.json"});
}

TEST_F(SettingsStoreEntries, EachDroppedEntryIsNamedOnceAndOneCopyIsKept) {
    const std::string text = storeWith(R"("Level_5_Complete": {"type": "bool", "value": "yes"},
        "Bus_Colour": {"type": "colour", "value": "red"}, "SpineIndex": {"type": "int", "value": 1e10})");
    writeFile(file_, text);
    writeFile(dir_ / "settings.json.broken-1", "an earlier broken store");

    SettingsStore store(file_);
    expectEveryLevelKept(store);
    auto lines = logLines();
    ASSERT_EQ(lines.size(), 3u);
    for (const char* key : {"\"Level_5_Complete\"", "\"Bus_Colour\"", "\"SpineIndex\""}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return contains(l, key); }), 1);
    }
    for (const auto& l : lines) EXPECT_TRUE(contains(l, "settings.json.broken-2")) << l;
    // An earlier copy is never written over.
    EXPECT_EQ(readFile(dir_ / "settings.json.broken-1"), "an earlier broken store");
    EXPECT_EQ(readFile(dir_ / "settings.json.broken-2"), text);

    // The game goes on: what it saves next keeps the levels and adds its own.
    store.setBoolForKey("Level_5_Complete", true);
    ASSERT_TRUE(store.flush());
    SettingsStore next(file_);
    expectEveryLevelKept(next);
    EXPECT_TRUE(next.getBoolForKey("Level_5_Complete"));
    EXPECT_FALSE(next.hasKey("Bus_Colour"));
}

TEST_F(SettingsStoreEntries, AFileOfManyOddEntriesNamesTenAndCountsTheRest) {
    std::string odd;
    for (int i = 0; i < 25; ++i) odd += (i ? ", " : "") + std::string("\"odd_") + std::to_string(i) + "\": 1";
    writeFile(file_, storeWith(odd));
    SettingsStore store(file_);
    expectEveryLevelKept(store);
    auto lines = logLines();
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_TRUE(contains(lines[10], "15 more entries dropped")) << lines[10];
    EXPECT_TRUE(contains(lines[10], "settings.json.broken-1")) << lines[10];
}

TEST_F(SettingsStoreEntries, WithEveryEntryDroppedTheFileIsSetAsideWhole) {
    const std::string text = R"({"a": {"type": "bool", "value": "yes"}, "b": {"type": "colour", "value": 1}})";
    writeFile(file_, text);
    SettingsStore store(file_);
    EXPECT_TRUE(store.values().empty());
    EXPECT_EQ(logLines().size(), 2u);
    EXPECT_EQ(readFile(dir_ / "settings.json.broken-1"), text);
    EXPECT_EQ(filesInDir(), std::vector<std::string>{"settings.json.broken-1"});
}

TEST_F(SettingsStoreEntries, AFileThatIsNotAnObjectOfEntriesIsStillSetAsideWhole) {
    struct Case {
        const char* name;
        std::string text;
        const char* inLog;
    };
    const Case cases[] = {
        {"a list of entries", "[" + storeWith(R"("x": {"type": "bool", "value": true})") + "]", "not a JSON object"},
        {"text", R"("Level_1_Complete")", "not a JSON object"},
        {"a number", "1", "not a JSON object"},
        // JSON keys are text: anything else is not JSON at all.
        {"a key that is not text", storeWith(R"(5: {"type": "bool", "value": true})"), "broken JSON"},
        {"a bare NaN", storeWith(R"("Scale_Ratio": {"type": "float", "value": NaN})"), "broken JSON"},
        {"a bare Infinity", storeWith(R"("Scale_Ratio": {"type": "float", "value": Infinity})"), "broken JSON"},
        {"an entry cut short", storeWith(R"("Scale_Ratio": {"type": "float", "val)"), "broken JSON"},
        // A number no double holds stops the JSON reader itself, so the file cannot be read in part.
        {"a float beyond a double", storeWith(R"("Scale_Ratio": {"type": "float", "value": 1e400})"), "out of range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logs_.clear();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        writeFile(file_, c.text);
        SettingsStore store(file_);
        EXPECT_TRUE(store.values().empty());
        EXPECT_EQ(filesInDir(), std::vector<std::string>{"settings.json.broken-1"});
        EXPECT_EQ(readFile(dir_ / "settings.json.broken-1"), c.text);
        auto lines = logLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(contains(lines[0], c.inLog)) << lines[0];
    }
}

}  // namespace
