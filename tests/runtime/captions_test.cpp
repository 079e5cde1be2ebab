// Captions of the spoken prompts: the sentence of the prompt sounding now, shown from the step it
// starts to the step it ends or is cut, over whatever the frame shows; off, nothing at all.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingBackend.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/Texture2D.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/platform/Trace.h"
#include "engine/runtime/CaptionTable.h"
#include "engine/runtime/Captions.h"
#include "engine/runtime/GlFrameRenderer.h"

using namespace engine;

namespace {

const Size kWin{1024, 768};
constexpr double kStep = 1.0 / 60;

CaptionTable tableOf(const std::string& json) {
    auto parsed = CaptionTable::parse(json);
    EXPECT_TRUE(std::holds_alternative<CaptionTable::Parsed>(parsed)) << json;
    return std::get<CaptionTable::Parsed>(std::move(parsed)).table;
}

TEST(CaptionTableParse, AnObjectOfSentencesIsReadAndAnOddEntryIsLeftOutAlone) {
    struct Case {
        const char* text;
        const char* refused;  // null: read
        size_t sentences;
        int leftOut;
    } cases[] = {
        {R"({"a.mp3": "Hello!", "b .mp3": "Good job!"})", nullptr, 2, 0},
        {R"({})", nullptr, 0, 0},
        {R"({"a.mp3": "Hello!", "b.mp3": 3, "c.mp3": "", "d.mp3": null})", nullptr, 1, 3},
        {R"(["a.mp3", "Hello!"])", "is not an object of sentences", 0, 0},
        {R"({"a.mp3": "Hello!")", "is not JSON", 0, 0},
        {"", "is not JSON", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto parsed = CaptionTable::parse(c.text);
        if (c.refused) {
            ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
            EXPECT_EQ(std::get<std::string>(parsed), c.refused);
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<CaptionTable::Parsed>(parsed));
        const auto& done = std::get<CaptionTable::Parsed>(parsed);
        EXPECT_EQ(done.table.size(), c.sentences);
        EXPECT_EQ(done.leftOut, c.leftOut);
    }
    CaptionTable t = tableOf(R"({"b .mp3": "Good job!"})");
    EXPECT_EQ(t.sentenceFor("b .mp3"), "Good job!");
    EXPECT_FALSE(t.sentenceFor("b.mp3")) << "names bind exactly, spaces included";
}

// Prompts from the audio fixtures on a recording backend: tone_half.ogg lasts half a second.
class CaptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        oldRoot_ = FileUtils::instance().assetsRoot();
        FileUtils::instance().setAssetsRoot(std::filesystem::path(TIRIMO_FIXTURES) / "audio");
        setLogTrace(&trace);
        setLogToStderr(false);
        audio.setSpeechFiles({"tone_half.ogg", "tone_half.mp3", "tone_long.ogg"});
        captions.setTable(tableOf(R"({"tone_half.ogg": "Half a tone!", "tone_long.ogg": "A long tone!"})"));
    }
    void TearDown() override {
        setLogTrace(nullptr);
        setLogToStderr(true);
        FileUtils::instance().setAssetsRoot(oldRoot_);
    }
    // One fixed step of the audio engine and then the captions, as the runtime takes them.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            audio.update(kStep);
            captions.update(audio, kWin);
        }
    }
    std::vector<std::string> captionEvents() const {
        std::vector<std::string> out;
        for (auto& e : trace.eventsOfKind("caption"))
            out.push_back(e["op"].get<std::string>() + (e.contains("text") ? " " + e["text"].get<std::string>() : ""));
        return out;
    }

    Trace trace;
    AudioEngine audio{std::make_unique<RecordingBackend>()};
    Captions captions{&trace};

private:
    std::filesystem::path oldRoot_;
};

TEST_F(CaptionsTest, APromptsSentenceShowsWhileItPlaysAndGoesWhenItEnds) {
    captions.setEnabled(true);
    audio.playEffect("tone_half.ogg");
    step();
    ASSERT_TRUE(captions.band());
    EXPECT_EQ(captions.shownText(), "Half a tone!");
    auto shown = trace.eventsOfKind("caption");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]["file"], "tone_half.ogg");
    EXPECT_EQ(shown[0]["op"], "show");

    step(27);  // 0.47 s: still playing
    EXPECT_TRUE(captions.band());
    step(4);   // past its half second
    EXPECT_FALSE(captions.band());
    EXPECT_FALSE(captions.shownFile());
    EXPECT_EQ(captionEvents(), (std::vector<std::string>{"show Half a tone!", "hide"}));
}

TEST_F(CaptionsTest, ACutPromptTakesItsCaptionWithItInTheSameStep) {
    captions.setEnabled(true);
    for (bool all : {false, true}) {
        SCOPED_TRACE(all ? "stop all" : "stop one");
        trace.clear();
        const unsigned id = audio.playEffect("tone_half.ogg");
        step(5);
        all ? audio.stopAllEffects() : audio.stopEffect(id);
        step();
        EXPECT_FALSE(captions.band());
        EXPECT_EQ(captionEvents(), (std::vector<std::string>{"show Half a tone!", "hide"}));
    }
}

TEST_F(CaptionsTest, TheNewestPromptWithASentenceShows) {
    captions.setEnabled(true);
    audio.playEffect("tone_long.ogg");
    step();
    audio.playEffect("tone_half.ogg");
    step();
    EXPECT_EQ(captions.shownText(), "Half a tone!");
    audio.playEffect("tone_half.mp3");  // a prompt the table has no sentence for
    step();
    EXPECT_EQ(captions.shownText(), "Half a tone!");
    step(31);  // the half tone is over: the long one is still speaking
    EXPECT_EQ(captions.shownText(), "A long tone!");
    audio.playEffect("tone_quarter.wav");  // not speech at all
    step();
    EXPECT_EQ(captions.shownText(), "A long tone!");
    EXPECT_EQ(captionEvents(),
              (std::vector<std::string>{"show A long tone!", "show Half a tone!", "show A long tone!"}));
}

TEST_F(CaptionsTest, OffTheyDoNothingAndTurnedOffTheyGo) {
    FileUtils::instance().recordResolvedAssets(true);
    Captions fresh(&trace);
    audio.playEffect("tone_long.ogg");
    fresh.update(audio, kWin);
    EXPECT_FALSE(fresh.band());
    EXPECT_TRUE(trace.events().empty()) << "no event, and no log line for a captions file it never looked for";
    EXPECT_EQ(FileUtils::instance().resolvedAssets()->count(CaptionTable::kFile), 0u);
    FileUtils::instance().recordResolvedAssets(false);

    captions.setEnabled(true);
    step();
    EXPECT_TRUE(captions.band());
    captions.setEnabled(false);
    EXPECT_FALSE(captions.band());
    step();
    EXPECT_EQ(captionEvents(), (std::vector<std::string>{"show A long tone!", "hide"}));
}

TEST_F(CaptionsTest, WithoutACaptionsFileOneLineSaysSoAndNothingShows) {
    Captions fresh(&trace);
    fresh.setEnabled(true);  // the fixtures folder has no captions file
    audio.playEffect("tone_long.ogg");
    fresh.update(audio, kWin);
    EXPECT_FALSE(fresh.band());
    auto logs = trace.eventsOfKind("log");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0]["text"].get<std::string>().find("no captions file \"captions.json\""), std::string::npos);
}

// Through the frame renderer, on the game's assets (its font, the shipped captions file and a
// real prompt) and a 480x320 screen: a white scene, and the band over its bottom.
TEST(CaptionsDrawn, TheBandCoversTheBottomOfAnySceneAndItsWordsAreLargeEnoughToRead) {
    auto renderer = GlFrameRenderer::createHeadless(480, 320);
    if (!renderer) GTEST_SKIP() << "no headless OpenGL ES 2 context could be made";
    const auto oldRoot = FileUtils::instance().assetsRoot();
    FileUtils::instance().setAssetsRoot(TIRIMO_ASSETS);
    setLogToStderr(false);
    Director director;
    director.setFrameSize({480, 320});
    director.setDesignResolutionSize(kWin.width, kWin.height);
    auto scene = Scene::create();
    PixelData white{4, 4, std::vector<uint8_t>(64, 255)};
    auto sheet = Sprite::createWithTexture(Texture2D::fromPixels("white", std::move(white)));
    sheet->setScale(kWin.width / 4, kWin.height / 4);
    sheet->setPosition(kWin.width / 2, kWin.height / 2);
    scene->addChild(std::move(sheet));
    director.runWithScene(std::move(scene));

    Trace trace;
    AudioEngine audio(std::make_unique<RecordingBackend>());
    audio.loadSpeechList();
    Captions captions(&trace, &director);
    captions.setEnabled(true);  // reads the shipped captions file
    audio.playEffect("attach the body of the bus .mp3");
    captions.update(audio, director.getWinSize());
    ASSERT_EQ(captions.shownText(), "Attach the body of the bus!");
    EXPECT_EQ(director.getOverlayNode(), captions.band());

    renderer->renderFrame(director);
    auto frame = renderer->readFrame();
    ASSERT_TRUE(frame.has_value());
    auto at = [&](int x, int y) { return &frame->rgba[(size_t(y) * frame->width + x) * 4]; };
    // The band, in frame rows from the top: its height on this screen, dark at both edges.
    const Rect band = captions.bandRect();
    const int bandRows = int(band.size.height * 320 / kWin.height);
    EXPECT_GE(bandRows, 24);
    EXPECT_LE(bandRows, 320 / 4) << "it leaves the scene most of the screen";
    for (int x : {1, 240, 478}) EXPECT_LT(at(x, 318)[0], 60) << x;
    EXPECT_EQ(at(240, 100)[0], 255) << "the scene above it shows as it was";
    // The words: white on the band, in rows as tall as an 18-pixel font's letters.
    int firstLit = -1, lastLit = -1;
    for (int y = 320 - bandRows; y < 320; ++y)
        for (int x = 0; x < 480; ++x)
            if (at(x, y)[0] > 200 && at(x, y)[2] > 200) {
                if (firstLit < 0) firstLit = y;
                lastLit = y;
            }
    ASSERT_GE(firstLit, 0) << "no words on the band";
    EXPECT_GE(lastLit - firstLit + 1, 12) << "letters fewer than 12 pixels tall are hard to read";

    audio.stopAllEffects();
    audio.update(kStep);
    captions.update(audio, director.getWinSize());
    EXPECT_EQ(director.getOverlayNode(), nullptr);
    renderer->renderFrame(director);
    frame = renderer->readFrame();
    EXPECT_EQ(at(240, 318)[0], 255) << "gone with the prompt";
    setLogToStderr(true);
    FileUtils::instance().setAssetsRoot(oldRoot);
}

}  // namespace
