// The music dips under spoken prompts and comes back after them; the game's own volumes and the
// trace never show it. Time moves in fixed steps, and the gain is read from the engine and from
// what the recording backend was handed.
#include "engine/audio/MusicDucking.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "AudioTestSupport.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingBackend.h"

using engine::AudioEngine;
using engine::MusicDucking;
using engine::RecordingBackend;

namespace {

constexpr double kStep = 1.0 / 60.0;
const float kDucked = std::pow(10.f, -10.f / 20.f);  // 10 dB down

int stepsFor(double seconds) { return static_cast<int>(std::ceil(seconds / kStep - 1e-9)); }

TEST(MusicDuckingShape, RampsInDecibelsDownInTheAttackAndBackInTheRelease) {
    MusicDucking d;  // 10 dB, 0.12 s down, 0.5 s back
    struct Case {
        bool speaking;
        double seconds;
        float db;
    } cases[] = {
        {true, 0.06, 5.f},    // half the attack: half the depth
        {true, 0.06, 10.f},   // the whole attack: all the way down
        {true, 1.0, 10.f},    // and no further
        {false, 0.25, 5.f},   // half the release
        {false, 0.25, 0.f},   // full again
        {false, 1.0, 0.f},
    };
    for (const auto& c : cases) {
        d.advance(c.seconds, c.speaking);
        EXPECT_NEAR(d.attenuationDb(), c.db, 1e-4) << "speaking " << c.speaking << " for " << c.seconds;
    }
    EXPECT_FLOAT_EQ(d.gain(), 1.f);
}

TEST(MusicDuckingShape, NoChangeIsReportedAtRestOrForAStepOfNoTime) {
    MusicDucking d;
    EXPECT_FALSE(d.advance(kStep, false));
    EXPECT_FALSE(d.advance(0, true));
    EXPECT_FALSE(d.advance(std::nan(""), true));
    EXPECT_TRUE(d.advance(kStep, true));
    EXPECT_LT(d.gain(), 1.f);
}

TEST(MusicDuckingShape, EveryStepIsSmallSoTheDipDoesNotClick) {
    // At 60 steps a second the largest jump of the music's gain stays under 1.5 dB.
    MusicDucking d;
    float last = d.attenuationDb();
    for (int i = 0; i < 60; ++i) {
        d.advance(kStep, i < 30);
        EXPECT_LE(std::fabs(d.attenuationDb() - last), 1.5f);
        last = d.attenuationDb();
    }
}

class MusicDuckingTest : public audio_test::AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        fresh();
    }
    // A new engine with music playing at 0.8 under which prompts may be spoken.
    void fresh() {
        trace_.clear();
        auto backend = std::make_unique<RecordingBackend>();
        rec_ = backend.get();
        audio_ = std::make_unique<AudioEngine>(std::move(backend), &trace_);
        // tone_half.ogg (0.5 s) stands for a spoken prompt; tone_half.mp3 is a plain effect.
        audio_->setSpeechFiles({"tone_half.ogg"});
        audio_->playBackgroundMusic("tone_long.ogg", true);
        audio_->setBackgroundMusicVolume(0.8f);
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) audio_->update(kStep);
    }
    float backendMusicVolume() const { return rec_->now().musicVolume; }

    engine::Trace trace_;
    RecordingBackend* rec_ = nullptr;
    std::unique_ptr<AudioEngine> audio_;
};

TEST_F(MusicDuckingTest, APromptLowersTheMusicTenDecibelsAndItComesBackAfter) {
    EXPECT_FLOAT_EQ(backendMusicVolume(), 0.8f);
    audio_->playEffect("tone_half.ogg");
    steps(stepsFor(0.12));
    EXPECT_TRUE(audio_->isSpeaking());
    EXPECT_NEAR(audio_->musicDuckGain(), kDucked, 1e-4);
    EXPECT_NEAR(backendMusicVolume(), 0.8f * kDucked, 1e-4);
    steps(stepsFor(0.5 - 0.12) + 1);  // the prompt has ended
    EXPECT_FALSE(audio_->isSpeaking());
    EXPECT_LT(backendMusicVolume(), 0.8f);  // on its way back, not jumping
    steps(stepsFor(0.5));
    EXPECT_FLOAT_EQ(audio_->musicDuckGain(), 1.f);
    EXPECT_FLOAT_EQ(backendMusicVolume(), 0.8f);
}

TEST_F(MusicDuckingTest, TheGamesVolumeAndTheTraceStayWhatTheGameAskedFor) {
    auto musicVolumeEvents = [&] {
        int n = 0;
        for (auto& e : trace_.eventsOfKind("music")) n += e["op"] == "volume";
        return n;
    };
    const int before = musicVolumeEvents();
    audio_->playEffect("tone_half.ogg");
    steps(10);
    EXPECT_EQ(musicVolumeEvents(), before);
    EXPECT_FLOAT_EQ(audio_->getBackgroundMusicVolume(), 0.8f);
    // A volume the game sets while the music is down is kept, and ducked on the way out.
    audio_->setBackgroundMusicVolume(0.4f);
    EXPECT_FLOAT_EQ(audio_->getBackgroundMusicVolume(), 0.4f);
    EXPECT_NEAR(backendMusicVolume(), 0.4f * kDucked, 1e-4);
    EXPECT_EQ(musicVolumeEvents(), before + 1);
}

TEST_F(MusicDuckingTest, OnlySpokenPromptsThatSoundDuckTheMusic) {
    struct Case {
        const char* what;
        void (*start)(AudioEngine&);
    } cases[] = {
        {"a plain effect", [](AudioEngine& a) { a.playEffect("tone_half.mp3"); }},
        {"a missing prompt", [](AudioEngine& a) { a.playEffect("missing prompt.mp3"); }},
        {"a prompt while effects are muted",
         [](AudioEngine& a) {
             a.setEffectsVolume(0.f);
             a.playEffect("tone_half.ogg");
         }},
        {"a prompt stopped at once",
         [](AudioEngine& a) { a.stopEffect(a.playEffect("tone_half.ogg")); }},
        {"a prompt paused at once",
         [](AudioEngine& a) { a.pauseEffect(a.playEffect("tone_half.ogg")); }},
    };
    for (const auto& c : cases) {
        fresh();
        audio_->setSpeechFiles({"tone_half.ogg", "missing prompt.mp3"});
        c.start(*audio_);
        steps(20);
        EXPECT_FLOAT_EQ(audio_->musicDuckGain(), 1.f) << c.what;
        EXPECT_FLOAT_EQ(backendMusicVolume(), 0.8f) << c.what;
    }
}

TEST_F(MusicDuckingTest, OverlappingPromptsKeepTheMusicDownUntilTheLastEnds) {
    audio_->playEffect("tone_half.ogg");
    steps(stepsFor(0.3));
    audio_->playEffect("tone_half.ogg");  // ends 0.3 s after the first
    steps(stepsFor(0.2) + 1);
    EXPECT_TRUE(audio_->isSpeaking());
    EXPECT_NEAR(audio_->musicDuckGain(), kDucked, 1e-4);
    steps(stepsFor(0.3));
    EXPECT_FALSE(audio_->isSpeaking());
}

TEST_F(MusicDuckingTest, StoppingAllEffectsLetsTheMusicBackUp) {
    audio_->playEffect("tone_half.ogg");
    steps(5);
    audio_->stopAllEffects();
    steps(stepsFor(0.5) + 1);
    EXPECT_FLOAT_EQ(backendMusicVolume(), 0.8f);
}

class SpeechListTest : public audio_test::AudioFixture {
protected:
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("tirimo-speech-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    void SetUp() override {
        AudioFixture::SetUp();
        std::filesystem::create_directories(dir);
        engine::FileUtils::instance().setAssetsRoot(dir);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        AudioFixture::TearDown();
    }
    void write(const std::string& text) { std::ofstream(dir / AudioEngine::kSpeechListFile) << text; }
};

TEST_F(SpeechListTest, NamesAreReadExactlySpacesIncluded) {
    write("# spoken prompts\r\ntap on the  passenger.mp3\r\n\ngood .mp3");
    AudioEngine audio(std::make_unique<RecordingBackend>());
    ASSERT_TRUE(audio.loadSpeechList());
    EXPECT_TRUE(audio.isSpeech("tap on the  passenger.mp3"));
    EXPECT_TRUE(audio.isSpeech("good .mp3"));
    EXPECT_FALSE(audio.isSpeech("good.mp3"));
    EXPECT_TRUE(logLines().empty());
}

TEST_F(SpeechListTest, AMissingOrBrokenListCostsOneLineAndDucksNothing) {
    struct Case {
        const char* what;
        const char* text;  // null: no file
    } cases[] = {
        {"missing", nullptr},
        {"a name that climbs out of the assets", "good .mp3\n../good .mp3\n"},
        {"an absolute name", "/good .mp3\n"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(dir / AudioEngine::kSpeechListFile);
        if (c.text) write(c.text);
        logs_.clear();
        AudioEngine audio(std::make_unique<RecordingBackend>());
        audio.setSpeechFiles({"good .mp3"});
        EXPECT_FALSE(audio.loadSpeechList()) << c.what;
        EXPECT_FALSE(audio.isSpeech("good .mp3")) << c.what;
        auto lines = logLines();
        ASSERT_EQ(lines.size(), 1u) << c.what;
        EXPECT_NE(lines[0].find("speech list"), std::string::npos) << c.what;
    }
}

}  // namespace
