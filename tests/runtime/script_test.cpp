// Script parsing: every command's shape, and bad lines reported with their number and reason.
#include <gtest/gtest.h>

#include "engine/runtime/Script.h"

using namespace engine;

namespace {

TEST(ScriptTest, ParsesEveryCommandAndSkipsCommentsAndBlankLines) {
    // The adjacent literals join into one script, so line numbers follow the \n characters, not
    // the source rows.
    auto parsed = Script::parse(
        "# a comment\n"
        "wait 1.5\n"
        "\n"
        "tap 512 384   # trailing comment\n"
        "down 10 20 1\nmove 11 21 1\nup 12 22 1\n"
        "drag 100 140 400 300 0.5\n"
        "back\nbackground\nforeground\n"
        "host ScaleMyView 50\nhost saveShareCallback\n"
        "dump\nscreenshot shot.png\nquit\n");
    // Stops the test here on a parse error, since std::get below would throw on the wrong
    // alternative.
    ASSERT_TRUE(std::holds_alternative<Script>(parsed));
    const auto& c = std::get<Script>(parsed).commands;
    // Comments and blank lines add no entry, so the indexes below count commands only: wait is 0,
    // tap 1, down 2, drag 5, quit 13.
    ASSERT_EQ(c.size(), 14u);
    EXPECT_EQ(c[0].kind, ScriptCommand::Kind::Wait);
    EXPECT_DOUBLE_EQ(c[0].seconds, 1.5);
    // Lines count from 1 and include skipped ones: comment 1, wait 2, blank 3, tap 4.
    EXPECT_EQ(c[1].line, 4);
    EXPECT_FLOAT_EQ(c[1].x, 512);
    EXPECT_EQ(c[2].finger, 1);
    EXPECT_EQ(c[5].kind, ScriptCommand::Kind::Drag);
    EXPECT_FLOAT_EQ(c[5].y2, 300);
    EXPECT_DOUBLE_EQ(c[5].seconds, 0.5);
    EXPECT_EQ(c[9].name, "ScaleMyView");
    EXPECT_EQ(c[9].arg, "50");
    // A host command without its optional argument leaves arg empty.
    EXPECT_EQ(c[10].arg, "");
    EXPECT_EQ(c[12].name, "shot.png");
    EXPECT_EQ(c[13].kind, ScriptCommand::Kind::Quit);
}

TEST(ScriptTest, BadLinesNameTheirLineAndReason) {
    struct Case {
        const char* text;
        int line;
        const char* reasonHas;
    } cases[] = {
        {"wait 1\njump 3\n", 2, "unknown command"},
        {"wait\n", 1, "takes 1"},
        {"wait soon\n", 1, "not a number"},
        {"wait -1\n", 1, "out of range"},
        {"wait nan\n", 1, "not a number"},
        {"tap 1\n", 1, "takes 2"},
        {"tap 1 2 3\n", 1, "takes 2"},
        {"down 1 2 x\n", 1, "finger"},
        {"down 1 2 1.5\n", 1, "finger"},
        {"up 1 2 12\n", 1, "finger"},
        {"drag 1 2 3 4\n", 1, "takes 5"},
        {"host\n", 1, "takes 1 to 2"},
        {"screenshot\n", 1, "takes 1"},
        {"dump now\n", 1, "takes 0"},
        {"tap 1e9 0\n", 1, "out of range"},
        {"\n\n  quit please\n", 3, "takes 0"},
    };
    for (const Case& c : cases) {
        auto parsed = Script::parse(c.text);
        // A failure here ends the whole loop, so later cases go unchecked; the EXPECTs below let
        // it continue.
        ASSERT_TRUE(std::holds_alternative<ScriptError>(parsed)) << c.text;
        const auto& err = std::get<ScriptError>(parsed);
        EXPECT_EQ(err.line, c.line) << c.text;
        EXPECT_NE(err.reason.find(c.reasonHas), std::string::npos) << c.text << " → " << err.reason;
    }
}

TEST(ScriptTest, AMissingFileIsAnError) {
    // Relies on the working directory having no file of this name. Only the error alternative is
    // checked, not its line or reason.
    auto parsed = Script::load("no-such-script.txt");
    ASSERT_TRUE(std::holds_alternative<ScriptError>(parsed));
}

}  // namespace
