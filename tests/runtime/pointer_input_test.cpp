// The input every loop hands over, as the game gets it: raw mouse, finger and back-key events in,
// the game's fingers, back keys and the log lines about them out.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "RecordingGame.h"
#include "engine/platform/MessageBox.h"
#include "engine/runtime/MessageOverlay.h"
#include "engine/runtime/PointerInput.h"

using namespace engine;

namespace {

const Size kDesign{1024, 768};  // the recording game's design size is its frame size

// One raw event as a loop reads it. `Message` puts a message box up, as the loop's frame would.
struct Raw {
    enum Kind { MouseDown, MouseMove, MouseUp, FingerDown, FingerMove, FingerUp, Back, Message } kind;
    int64_t id = 0;  // the platform's finger id
    float x = 0, y = 0;
};

// What the game got: phase, finger and view point.
struct Got {
    char phase;
    int finger;
    float x, y;
    bool operator==(const Got&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Got& g) {
    return os << g.phase << g.finger << "@" << g.x << "," << g.y;
}

class PointerInputTest : public runtime_test::RecordingGameTest {
protected:
    void SetUp() override {
        MessageBox::dismiss();
        start(kDesign);
    }
    void TearDown() override {
        MessageBox::dismiss();
        RecordingGameTest::TearDown();
    }

    void feed(PointerInput& input, const std::vector<Raw>& events, Size surface = kDesign) {
        for (const Raw& e : events) {
            const SurfacePoint p{{e.x, e.y}, surface};
            switch (e.kind) {
                case Raw::MouseDown: input.mouseDown(p); break;
                case Raw::MouseMove: input.mouseMove(p); break;
                case Raw::MouseUp: input.mouseUp(p); break;
                case Raw::FingerDown: input.fingerDown(e.id, p); break;
                case Raw::FingerMove: input.fingerMove(e.id, p); break;
                case Raw::FingerUp: input.fingerUp(e.id, p); break;
                case Raw::Back: input.backKey(); break;
                case Raw::Message:
                    MessageBox::show("Tirimo", "Please connect to the internet");
                    overlay.update(1.0 / 60, kDesign);
                    break;
            }
        }
        rt->step();  // the posted input reaches the game
    }

    std::vector<Got> got() const {
        std::vector<Got> out;
        for (const auto& s : app.layer->seen) out.push_back({s.phase, s.finger, s.view.x, s.view.y});
        return out;
    }

    // The log lines the loop named `loop` wrote.
    std::vector<std::string> loopLog(const std::string& loop) const {
        std::vector<std::string> out;
        for (const auto& e : driver->events("log")) {
            std::string text = e["text"].get<std::string>();
            if (text.rfind(loop + ":", 0) == 0) out.push_back(text);
        }
        return out;
    }

    MessageOverlay overlay;
};

struct Case {
    const char* name;
    std::vector<Raw> events;
    std::vector<Got> want;
    std::vector<std::string> log;  // the lines starting "window:"
    int backs = 0;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

using R = Raw;
const Case kCases[] = {
    {"the mouse is finger 0 from press to release",
     {{R::MouseDown, 0, 100, 200}, {R::MouseMove, 0, 150, 250}, {R::MouseUp, 0, 160, 260}},
     {{'b', 0, 100, 200}, {'m', 0, 150, 250}, {'e', 0, 160, 260}},
     {"window: first touch at 100,200 (finger 0)"}},
    {"moves and releases of pointers that are not down go nowhere",
     {{R::MouseMove, 0, 1, 2}, {R::MouseUp, 0, 1, 2}, {R::FingerMove, 5, 1, 2}, {R::FingerUp, 5, 1, 2}},
     {},
     {}},
    {"fingers take the lowest free number from 1, whatever the platform's ids, and give it back",
     {{R::FingerDown, 900, 10, 10},
      {R::FingerDown, 17, 20, 20},
      {R::MouseDown, 0, 30, 30},
      {R::FingerUp, 900, 11, 11},
      {R::FingerDown, 4, 40, 40},
      {R::FingerMove, 17, 21, 21},
      {R::FingerDown, 900, 50, 50},
      {R::FingerUp, 17, 22, 22},
      {R::MouseUp, 0, 31, 31}},
     {{'b', 1, 10, 10},
      {'b', 2, 20, 20},
      {'b', 0, 30, 30},
      {'e', 1, 11, 11},
      {'b', 1, 40, 40},
      {'m', 2, 21, 21},
      {'b', 3, 50, 50},
      {'e', 2, 22, 22},
      {'e', 0, 31, 31}},
     {"window: first touch at 10,10 (finger 1)"}},
    {"a click on a message box only dismisses it; the next one plays",
     {{R::Message},
      {R::MouseDown, 0, 100, 100},
      {R::MouseMove, 0, 110, 110},
      {R::MouseUp, 0, 120, 120},
      {R::MouseDown, 0, 200, 200}},
     {{'b', 0, 200, 200}},
     {"window: message box dismissed by a click", "window: first touch at 200,200 (finger 0)"}},
    {"a finger on a message box is no finger: its moves and lift go nowhere, the next takes 1",
     {{R::Message},
      {R::FingerDown, 7, 100, 100},
      {R::FingerMove, 7, 110, 110},
      {R::FingerUp, 7, 120, 120},
      {R::FingerDown, 8, 300, 300}},
     {{'b', 1, 300, 300}},
     {"window: message box dismissed by a click", "window: first touch at 300,300 (finger 1)"}},
    {"only the first press of the run is logged",
     {{R::MouseDown, 0, 5, 6}, {R::MouseUp, 0, 5, 6}, {R::FingerDown, 1, 7, 8}, {R::MouseDown, 0, 9, 9}},
     {{'b', 0, 5, 6}, {'e', 0, 5, 6}, {'b', 1, 7, 8}, {'b', 0, 9, 9}},
     {"window: first touch at 5,6 (finger 0)"}},
    {"the back key reaches the game, a message box or not", {{R::Back}, {R::Message}, {R::Back}}, {}, {}, 2},
};

class PointerInputCases : public PointerInputTest, public ::testing::WithParamInterface<Case> {};

TEST_P(PointerInputCases, RawEventsBecomeTheGamesFingersBackKeyAndLog) {
    const Case& c = GetParam();
    PointerInput input(*rt, overlay, {"window", "a click"});
    feed(input, c.events);
    EXPECT_EQ(got(), c.want);
    EXPECT_EQ(loopLog("window"), c.log);
    EXPECT_EQ(app.layer->backs, c.backs);
}

// The case's sentence as its test name: words joined by underscores, everything else dropped.
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name;
    for (const char* c = info.param.name; *c; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        else if (*c == ' ' && !name.empty() && name.back() != '_') name += '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Table, PointerInputCases, ::testing::ValuesIn(kCases), caseName);

TEST_F(PointerInputTest, ALetterboxedSurfaceMapsOntoTheDesignAreaAndAnEmptyOneLeavesPointsAsTheyAre) {
    PointerInput input(*rt, overlay, {"window", "a click"});
    // Twice the design's height and width plus 512: scale 2, a 256-point bar each side.
    feed(input, {{Raw::MouseDown, 0, 256, 0}, {Raw::MouseMove, 0, 2304, 1536}, {Raw::MouseMove, 0, 100, 768}},
         {2560, 1536});
    // One point wider: both bars are half a point, so the middle of the surface is the middle
    // of the design area (the renderer's viewport, in whole pixels, would start at 0).
    feed(input, {{Raw::MouseMove, 0, 512.5f, 10}}, {1025, 768});
    // An empty surface (a page whose canvas has no size yet): the point as it came.
    feed(input, {{Raw::MouseUp, 0, 33, 44}}, {0, 0});
    const std::vector<Got> want{
        {'b', 0, 0, 0}, {'m', 0, 1024, 768}, {'m', 0, -78, 384}, {'m', 0, 512, 10}, {'e', 0, 33, 44}};
    EXPECT_EQ(got(), want) << "a point on a bar lands outside the design area";
}

TEST_F(PointerInputTest, TheLogNamesTheLoopAndItsPress) {
    PointerInput input(*rt, overlay, {"web", "a press"});
    feed(input, {{Raw::Message}, {Raw::FingerDown, 3, 1, 1}, {Raw::FingerDown, 4, 2, 3}});
    EXPECT_EQ(loopLog("web"),
              (std::vector<std::string>{"web: message box dismissed by a press", "web: first touch at 2,3 (finger 1)"}));
}

// A browser loop tells the page whether it used the event.
TEST_F(PointerInputTest, MouseMovesAndReleasesSayWhetherTheGameHadThem) {
    PointerInput input(*rt, overlay, {"web", "a press"});
    const SurfacePoint p{{1, 1}, kDesign};
    EXPECT_FALSE(input.mouseMove(p));
    EXPECT_FALSE(input.mouseUp(p));
    input.mouseDown(p);
    EXPECT_TRUE(input.mouseMove(p));
    EXPECT_TRUE(input.mouseUp(p));
    EXPECT_FALSE(input.mouseUp(p)) << "released once";
}

}  // namespace
