/*
 * Drives an AudioEngine over a RecordingBackend and checks which sounds count as playing, what the
 * backend was told, which events reach the trace and which lines reach the log. No real time
 * passes: a sound runs out only when steps() feeds update() enough sixtieths of a second. Two
 * traces are kept apart, trace_ for the engine's events and the inherited logs_ for log lines. The
 * step counts follow from the lengths of the fixture files, so replacing a file with a longer or
 * shorter one changes the expected results.
 */
#include "engine/audio/AudioEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "AudioTestSupport.h"
#include "engine/audio/RecordingBackend.h"

using engine::AudioEngine;
using engine::RecordingBackend;
using nlohmann::json;

namespace {

// At this step 0.25 s is 15 steps, 0.5 s is 30 and 10 s is 600.
constexpr double kStep = 1.0 / 60.0;

class AudioEngineTest : public audio_test::AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        auto backend = std::make_unique<RecordingBackend>();
        // The raw pointer is taken before the move, since the engine owns the backend from then
        // on. It stays valid only as long as audio_ holds that engine.
        rec_ = backend.get();
        audio_ = std::make_unique<AudioEngine>(std::move(backend), &trace_);
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) audio_->update(kStep);
    }
    // The audio events without their time stamps.
    std::vector<json> audioEvents() const {
        std::vector<json> out;
        // Each event is copied, not referenced, so erasing "t" below leaves the trace itself
        // whole.
        for (auto e : trace_.events()) {
            if (e["ev"] != "effect" && e["ev"] != "music") continue;
            e.erase("t");
            out.push_back(e);
        }
        return out;
    }

    // Declared before audio_, so it is destroyed after the engine that was given its address.
    engine::Trace trace_;
    RecordingBackend* rec_ = nullptr;
    std::unique_ptr<AudioEngine> audio_;
};

TEST_F(AudioEngineTest, EffectIdsStartAtOneAndAreNeverReused) {
    unsigned a = audio_->playEffect("tone_half.ogg");
    unsigned b = audio_->playEffect("tone_half.ogg");
    audio_->stopEffect(b);
    audio_->stopAllEffects();
    unsigned c = audio_->playEffect("missing.mp3");  // nothing plays, the id is still used up
    unsigned d = audio_->playEffect("tone_half.ogg", true);
    EXPECT_EQ(a, 1u);
    EXPECT_EQ(b, 2u);
    EXPECT_EQ(c, 3u);
    EXPECT_EQ(d, 4u);
    EXPECT_TRUE(audio_->isEffectPlaying(d));
    EXPECT_FALSE(audio_->isEffectPlaying(c));
}

TEST_F(AudioEngineTest, StoppingAnUnknownOrFinishedIdLeavesOtherEffectsAlone) {
    unsigned loop = audio_->playEffect("tone_half.ogg", true);
    unsigned shortOne = audio_->playEffect("tone_quarter.wav");
    steps(20);  // the quarter second is over
    ASSERT_FALSE(audio_->isEffectPlaying(shortOne));
    audio_->stopEffect(shortOne);
    audio_->stopEffect(0);
    audio_->stopEffect(999);
    audio_->pauseEffect(999);
    audio_->resumeEffect(0);
    EXPECT_TRUE(audio_->isEffectPlaying(loop));
    // The finished effect has left the backend's list as well, and the calls with 0, 999 and the
    // old id neither touched the loop nor logged anything.
    EXPECT_EQ(rec_->now().liveEffects, std::vector<unsigned>{loop});
    EXPECT_TRUE(logLines().empty());
}

TEST_F(AudioEngineTest, EffectsLastAsLongAsTheirFile) {
    struct Case {
        const char* file;
        int lastPlayingStep;  // 1/60 s steps
    };
    // Each count is one step short of the file's length: 0.25 s is 15 steps, so the effect still
    // plays after 14 and is over after 16. The exact step 15 is not checked, because adding up
    // sixtieths in floating point may land just under or over the end.
    const Case cases[] = {{"tone_quarter.wav", 14}, {"tone_half.ogg", 29}, {"tone_long.ogg", 599}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        unsigned id = audio_->playEffect(c.file);
        steps(c.lastPlayingStep);
        EXPECT_TRUE(audio_->isEffectPlaying(id));
        steps(2);
        EXPECT_FALSE(audio_->isEffectPlaying(id));
    }
}

TEST_F(AudioEngineTest, LoopingAndPausedEffectsDoNotEnd) {
    unsigned loop = audio_->playEffect("tone_quarter.wav", true);
    unsigned paused = audio_->playEffect("tone_quarter.wav");
    audio_->pauseEffect(paused);
    steps(120);
    EXPECT_TRUE(audio_->isEffectPlaying(loop));
    // A paused effect does not count as playing, yet the backend still lists it as paused and its
    // id can be resumed.
    EXPECT_FALSE(audio_->isEffectPlaying(paused));
    EXPECT_EQ(rec_->now().pausedEffects, std::vector<unsigned>{paused});
    audio_->resumeEffect(paused);
    EXPECT_TRUE(audio_->isEffectPlaying(paused));
    // The 120 paused steps (2 s) used up none of its length; 16 steps are 0.267 s, just past the
    // 0.25 s of the file.
    steps(16);  // the full quarter second, counted from the resume
    EXPECT_FALSE(audio_->isEffectPlaying(paused));
    EXPECT_TRUE(audio_->isEffectPlaying(loop));
}

TEST_F(AudioEngineTest, OneFilePlaysOnSeveralIdsAndIsProbedOnce) {
    unsigned a = audio_->playEffect("tone_half.ogg");
    steps(10);
    unsigned b = audio_->playEffect("tone_half.ogg");
    EXPECT_EQ(rec_->now().liveEffects, (std::vector<unsigned>{a, b}));
    // By now the first has had 10 + 20 = 30 steps, its whole half second, and the second only 20.
    steps(20);  // a ends, b has 10 steps left
    EXPECT_FALSE(audio_->isEffectPlaying(a));
    EXPECT_TRUE(audio_->isEffectPlaying(b));
    ASSERT_TRUE(rec_->knownDuration("tone_half.ogg"));
    EXPECT_NEAR(*rec_->knownDuration("tone_half.ogg"), 0.5, 1e-3);
    audio_->stopAllEffects();
    EXPECT_TRUE(rec_->now().liveEffects.empty());
}

TEST_F(AudioEngineTest, VolumesAreClampedToZeroToOne) {
    struct Case {
        float in, out;
    };
    // Infinities clamp like other numbers out of range. NaN has no order, so clamping cannot place
    // it and it has a test of its own.
    const Case cases[] = {{0.3f, 0.3f},
                          {-0.5f, 0.f},
                          {1.5f, 1.f},
                          {0.f, 0.f},
                          {1.f, 1.f},
                          {std::numeric_limits<float>::infinity(), 1.f},
                          {-std::numeric_limits<float>::infinity(), 0.f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        audio_->setEffectsVolume(c.in);
        audio_->setBackgroundMusicVolume(c.in);
        EXPECT_EQ(audio_->getEffectsVolume(), c.out);
        EXPECT_EQ(audio_->getBackgroundMusicVolume(), c.out);
        // The backend must receive the clamped value too, not just the getters.
        EXPECT_EQ(rec_->now().effectsVolume, c.out);
        EXPECT_EQ(rec_->now().musicVolume, c.out);
    }
}

TEST_F(AudioEngineTest, NanVolumeIsRefusedWithALogLineAndNoEvent) {
    audio_->setEffectsVolume(0.25f);
    // Drops the event of the valid 0.25 call, so that only the refused calls could leave one.
    trace_.clear();
    audio_->setEffectsVolume(std::nanf(""));
    audio_->setBackgroundMusicVolume(std::nanf(""));
    EXPECT_EQ(audio_->getEffectsVolume(), 0.25f);
    // The music volume was not set in this test, so this is the value a new engine starts with.
    EXPECT_EQ(audio_->getBackgroundMusicVolume(), 1.f);
    EXPECT_TRUE(audioEvents().empty());
    EXPECT_EQ(logLines().size(), 2u);
}

TEST_F(AudioEngineTest, TraceEventsAreExactlyTheDocumentedOnes) {
    audio_->playBackgroundMusic("tone_long.ogg", true);
    audio_->pauseBackgroundMusic();
    audio_->resumeBackgroundMusic();
    audio_->setBackgroundMusicVolume(0.3f);
    audio_->stopBackgroundMusic();
    // This file is missing from the fixtures, and the call still takes id 1 and leaves its play
    // event.
    unsigned id = audio_->playEffect("particle 2.mp3");
    audio_->playEffect("tone_half.ogg", true);
    audio_->pauseEffect(id);  // pause, resume and preload leave no event
    audio_->resumeEffect(id);
    audio_->preloadEffect("tone_half.ogg");
    audio_->stopEffect(id);
    audio_->stopEffect(77);  // the game's call is traced even when nothing was playing
    audio_->stopAllEffects();
    // The trace gets the clamped volume: 2.0 is asked for and 1.0 is written.
    audio_->setEffectsVolume(2.f);
    const std::vector<json> expected = {
        json::parse(R"({"ev":"music","op":"play","file":"tone_long.ogg","loop":true})"),
        json::parse(R"({"ev":"music","op":"pause"})"),
        json::parse(R"({"ev":"music","op":"resume"})"),
        json::parse(R"({"ev":"music","op":"volume","value":0.3})"),
        json::parse(R"({"ev":"music","op":"stop"})"),
        json::parse(R"({"ev":"effect","op":"play","file":"particle 2.mp3","id":1,"loop":false})"),
        json::parse(R"({"ev":"effect","op":"play","file":"tone_half.ogg","id":2,"loop":true})"),
        json::parse(R"({"ev":"effect","op":"stop","id":1})"),
        json::parse(R"({"ev":"effect","op":"stop","id":77})"),
        json::parse(R"({"ev":"effect","op":"stopAll"})"),
        json::parse(R"({"ev":"effect","op":"volume","value":1.0})"),
    };
    // Whole objects are compared in order, so an extra event, an extra field or a changed order
    // fails.
    EXPECT_EQ(audioEvents(), expected);
    // A volume goes into the trace as written, not as the nearest double of the float.
    EXPECT_EQ(trace_.eventsOfKind("music")[3]["value"].dump(), "0.3");
}

TEST_F(AudioEngineTest, MusicPauseResumeAndStop) {
    audio_->playBackgroundMusic("tone_long.ogg", true);
    EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
    audio_->pauseBackgroundMusic();
    EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
    EXPECT_TRUE(rec_->now().musicPaused);
    // Pausing keeps the file name in the backend's state; stopping, further down, empties it.
    EXPECT_EQ(rec_->now().musicFile, "tone_long.ogg");
    audio_->resumeBackgroundMusic();
    EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
    // 1800 steps are 30 s, three times the length of the file.
    steps(60 * 30);  // looping music outlasts its file
    EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
    audio_->stopBackgroundMusic();
    EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
    EXPECT_EQ(rec_->now().musicFile, "");
    audio_->resumeBackgroundMusic();  // nothing to resume
    EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
}

TEST_F(AudioEngineTest, MusicPlayedOnceEndsWithItsFileAndPausedMusicWaits) {
    audio_->playBackgroundMusic("tone_half.ogg", false);
    steps(10);
    audio_->pauseBackgroundMusic();
    // Ten seconds of pause, twenty times the length of the piece, must not count towards its end.
    steps(600);
    EXPECT_EQ(rec_->now().musicFile, "tone_half.ogg");
    audio_->resumeBackgroundMusic();
    // With the 10 steps before the pause this makes 29 of 30, so the music still plays; two more
    // steps carry it past the end.
    steps(19);
    EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
    steps(2);
    EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
    EXPECT_FALSE(rec_->now().musicPaused);
}

TEST_F(AudioEngineTest, NewMusicReplacesOldAndAMissingOneLeavesSilence) {
    audio_->playBackgroundMusic("tone_long.ogg", true);
    audio_->pauseBackgroundMusic();
    audio_->playBackgroundMusic("tone_half.ogg", true);  // a new piece starts unpaused
    EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
    EXPECT_EQ(rec_->now().musicFile, "tone_half.ogg");
    audio_->playBackgroundMusic("ZUD_MainScreen.mp3", true);
    // The old piece is stopped even though the new one cannot start, so a failed change of music
    // does not leave the previous track running.
    EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
    EXPECT_EQ(rec_->now().musicFile, "");
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_NE(logLines()[0].find("\"ZUD_MainScreen.mp3\""), std::string::npos);
}

TEST_F(AudioEngineTest, BadFilesCostOneLogLineEachAndPlayNothing) {
    struct Case {
        const char* file;
        const char* inLog;
    };
    const Case cases[] = {
        {"particle 2.mp3", "missing asset \"particle 2.mp3\""},
        {"broken.mp3", "\"broken.mp3\""},
        {"../outside.mp3", "../outside.mp3"},
        {"", "\"\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Emptied for each case, so that the count of one line below belongs to this file alone.
        logs_.clear();
        unsigned id = audio_->playEffect(c.file);
        // A sound that fails to play still gets an id that is not 0, and asking about that id
        // simply says it is not playing.
        EXPECT_NE(id, 0u);
        EXPECT_FALSE(audio_->isEffectPlaying(id));
        auto lines = logLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.inLog), std::string::npos) << lines[0];
    }
    EXPECT_TRUE(rec_->now().liveEffects.empty());
}

TEST_F(AudioEngineTest, PreloadReportsAMissingFile) {
    audio_->preloadEffect("tone_half.ogg");
    EXPECT_TRUE(logLines().empty());
    // Preloading alone makes the length known, before any effect has been played.
    EXPECT_TRUE(rec_->knownDuration("tone_half.ogg"));
    audio_->preloadEffect("nope.ogg");
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_NE(logLines()[0].find("nope.ogg"), std::string::npos);
}

TEST_F(AudioEngineTest, HeadlessDefaultRecordsWithoutALogLine) {
    auto audio = AudioEngine::createDefault(true);
    EXPECT_STREQ(audio->backend().name(), "recording");
    // Recording is what a headless run asks for, not a fallback, so nothing is logged.
    EXPECT_TRUE(logLines().empty());
}

TEST_F(AudioEngineTest, NullBackendFallsBackToRecording) {
    // No trace is passed either; the engine must work without one and still number its effects
    // from 1.
    AudioEngine audio(nullptr);
    EXPECT_STREQ(audio.backend().name(), "recording");
    EXPECT_EQ(audio.playEffect("tone_half.ogg"), 1u);
}

}  // namespace
