/*
 * Checks that showing a message box leaves one trace event and one log line, and that the latest
 * message stays pending until dismissed. The box and the logger are reached through static
 * functions, so the fixture lends them its own traces before each test and takes them back
 * afterwards.
 */
#include "engine/platform/MessageBox.h"

#include <gtest/gtest.h>

#include "engine/platform/Log.h"
#include "engine/platform/Trace.h"

namespace {

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setLogTrace(&logs_);
        engine::setLogToStderr(false);
        engine::MessageBox::setTrace(&trace_);
        // A message left pending by an earlier test would break the first expectation below.
        engine::MessageBox::dismiss();
    }
    void TearDown() override {
        engine::MessageBox::dismiss();
        // The traces die with the fixture, so neither pointer may outlast it.
        engine::MessageBox::setTrace(nullptr);
        engine::setLogTrace(nullptr);
        engine::setLogToStderr(true);
    }
    engine::Trace trace_;
    engine::Trace logs_;
};

TEST_F(MessageBoxTest, ShowTracesLogsAndKeepsTheLatestUntilDismissed) {
    EXPECT_FALSE(engine::MessageBox::pendingMessage());
    engine::showMessageBox("AdColony ad Available", "AdColony ad Available");
    engine::showMessageBox("AdColony Video Compelte", "the \"video\" ended");

    auto events = trace_.eventsOfKind("messagebox");
    ASSERT_EQ(events.size(), 2u);
    // Every field but "t" is compared exactly.
    events[1].erase("t");
    EXPECT_EQ(events[1], nlohmann::json::parse(
                             R"({"ev":"messagebox","title":"AdColony Video Compelte","text":"the \"video\" ended"})"));
    auto lines = logs_.eventsOfKind("log");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1]["text"].get<std::string>().find("the \"video\" ended"), std::string::npos);

    auto pending = engine::MessageBox::pendingMessage();
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->title, "AdColony Video Compelte");
    EXPECT_EQ(pending->text, "the \"video\" ended");
    engine::MessageBox::dismiss();
    EXPECT_FALSE(engine::MessageBox::pendingMessage());
    engine::MessageBox::dismiss();  // nothing pending: nothing happens
    EXPECT_FALSE(engine::MessageBox::pendingMessage());
}

TEST_F(MessageBoxTest, WithoutATraceItStillLogsAndKeepsTheMessage) {
    engine::MessageBox::setTrace(nullptr);
    engine::showMessageBox("", "");
    EXPECT_TRUE(trace_.events().empty());
    EXPECT_EQ(logs_.eventsOfKind("log").size(), 1u);
    // An empty title and text still count as a pending message, distinct from having none.
    ASSERT_TRUE(engine::MessageBox::pendingMessage());
    EXPECT_EQ(engine::MessageBox::pendingMessage()->title, "");
}

}  // namespace
