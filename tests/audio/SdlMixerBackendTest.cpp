// The SDL2_mixer backend on SDL's "dummy" audio driver: a real mixer and audio thread, no sound
// card. Skipped when even the dummy device cannot be opened. Every sound that must still be
// playing when checked is looping or ten seconds long, so the audio thread's pace never matters.
#include "engine/audio/SdlMixerBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "AudioTestSupport.h"
#include "engine/audio/AudioEngine.h"

using engine::AudioEngine;
using engine::SdlMixerBackend;

namespace {

// Opens real mixers on the dummy driver for the tests. Only one mixer can be open at a time, so
// the helpers and tests must let go of one before they open the next.
class SdlMixerBackendTest : public audio_test::AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        // Must come before a mixer is opened, since SDL reads the variable when it starts its
        // audio. The 1 overwrites an earlier value, which also undoes the "no-such-driver" that
        // the last test leaves in the process's environment.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    std::unique_ptr<SdlMixerBackend> open(int channels = 32) {
        SdlMixerBackend::Options options;
        options.channels = channels;
        std::string whyNot;
        auto backend = SdlMixerBackend::open(options, &whyNot);
        // ADD_FAILURE marks the test as failed but does not end it, so null is still returned and
        // the caller has to check for it.
        if (!backend) ADD_FAILURE() << "no dummy device: " << whyNot;
        return backend;
    }
    bool dummyAvailable() {
        std::string whyNot;
        // The mixer opened here is a temporary that is closed again before the function returns;
        // otherwise the open() that follows would be refused as a second mixer.
        return SdlMixerBackend::open(&whyNot) != nullptr;
    }
};

// A macro because GTEST_SKIP and ASSERT_TRUE leave the function they stand in, which has to be the
// test itself, and because the variable must be declared in the test's scope. It expands to
// several statements, so it cannot be the body of an if without braces.
#define OPEN_OR_SKIP(var, ...)                                             \
    if (!dummyAvailable()) GTEST_SKIP() << "SDL dummy audio driver missing"; \
    auto var = open(__VA_ARGS__);                                          \
    ASSERT_TRUE(var)

TEST_F(SdlMixerBackendTest, MissingAndBrokenFilesLogOneLineAndKeepTheirIds) {
    if (!dummyAvailable()) GTEST_SKIP() << "SDL dummy audio driver missing";
    AudioEngine audio(open());
    struct Case {
        const char* file;
        const char* inLog;
    };
    const Case cases[] = {{"particle 2.mp3", "missing asset \"particle 2.mp3\""},
                          {"broken.mp3", "cannot decode sound \"broken.mp3\""}};
    unsigned expectedId = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        logs_.clear();
        unsigned id = audio.playEffect(c.file);
        // The missing file uses up id 1 and the broken one id 2, although neither plays.
        EXPECT_EQ(id, expectedId++);
        EXPECT_FALSE(audio.isEffectPlaying(id));
        ASSERT_EQ(logLines().size(), 1u);
        EXPECT_NE(logLines()[0].find(c.inLog), std::string::npos) << logLines()[0];
    }
    logs_.clear();
    audio.playBackgroundMusic("ZUD_MainScreen.mp3", true);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_NE(logLines()[0].find("ZUD_MainScreen.mp3"), std::string::npos);
}

TEST_F(SdlMixerBackendTest, EffectsPlayStopPauseAndResumeOnTheirChannels) {
    OPEN_OR_SKIP(mixer);
    // Moving the unique_ptr changes the owner, not the object, so this reference stays good while
    // audio lives. It has to be taken before the move, which leaves mixer null.
    SdlMixerBackend& m = *mixer;
    AudioEngine audio(std::move(mixer));
    unsigned mp3 = audio.playEffect("tone_half.mp3", true);
    unsigned ogg = audio.playEffect("tone_long.ogg");
    unsigned again = audio.playEffect("tone_long.ogg");  // the cached chunk, on a second channel
    EXPECT_TRUE(logLines().empty());
    EXPECT_TRUE(audio.isEffectPlaying(mp3));
    EXPECT_TRUE(audio.isEffectPlaying(ogg));
    EXPECT_TRUE(audio.isEffectPlaying(again));
    EXPECT_NE(m.channelOf(ogg), m.channelOf(again));

    audio.pauseEffect(ogg);
    EXPECT_FALSE(audio.isEffectPlaying(ogg));
    EXPECT_GE(m.channelOf(ogg), 0);  // paused, still holding its channel
    audio.resumeEffect(ogg);
    EXPECT_TRUE(audio.isEffectPlaying(ogg));

    audio.stopEffect(ogg);
    audio.update(1.0 / 60);
    EXPECT_FALSE(audio.isEffectPlaying(ogg));
    // A stopped effect has no channel (-1), unlike the paused one above, while the other play of
    // the same file goes on.
    EXPECT_EQ(m.channelOf(ogg), -1);
    EXPECT_TRUE(audio.isEffectPlaying(again));
    audio.stopEffect(ogg);  // twice: nothing happens
    audio.stopEffect(12345);
    EXPECT_TRUE(audio.isEffectPlaying(mp3));

    audio.stopAllEffects();
    EXPECT_FALSE(audio.isEffectPlaying(mp3));
    EXPECT_FALSE(audio.isEffectPlaying(again));
}

TEST_F(SdlMixerBackendTest, AFullMixerCutsTheOldestNonLoopingEffect) {
    OPEN_OR_SKIP(mixer, 3);
    SdlMixerBackend& m = *mixer;
    AudioEngine audio(std::move(mixer));
    // These three effects fill all three channels. The loop is the oldest of them but is passed
    // over, so the next effect takes the place of the second one.
    unsigned loop = audio.playEffect("tone_half.ogg", true);
    unsigned oldest = audio.playEffect("tone_long.ogg");
    unsigned newer = audio.playEffect("tone_long.ogg");
    // Noted while the effect still holds its channel, to compare with the one the new effect gets.
    int oldestChannel = m.channelOf(oldest);
    unsigned extra = audio.playEffect("tone_long.ogg");
    // The cut effect's end is reported for its channel; it must not end the effect now on it.
    audio.update(1.0 / 60);
    EXPECT_FALSE(audio.isEffectPlaying(oldest));
    EXPECT_TRUE(audio.isEffectPlaying(loop));
    EXPECT_TRUE(audio.isEffectPlaying(newer));
    EXPECT_TRUE(audio.isEffectPlaying(extra));
    EXPECT_EQ(m.channelOf(extra), oldestChannel);
    EXPECT_TRUE(logLines().empty());
}

TEST_F(SdlMixerBackendTest, AMixerFullOfLoopsRefusesTheNewEffect) {
    OPEN_OR_SKIP(mixer, 2);
    AudioEngine audio(std::move(mixer));
    unsigned a = audio.playEffect("tone_half.ogg", true);
    unsigned b = audio.playEffect("tone_half.mp3", true);
    // Both channels hold loops, and loops are not cut, so this effect gets id 3 but no channel,
    // and one log line says so.
    unsigned c = audio.playEffect("tone_long.ogg");
    EXPECT_EQ(c, 3u);
    EXPECT_TRUE(audio.isEffectPlaying(a));
    EXPECT_TRUE(audio.isEffectPlaying(b));
    EXPECT_FALSE(audio.isEffectPlaying(c));
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_NE(logLines()[0].find("no free channel"), std::string::npos);
}

TEST_F(SdlMixerBackendTest, MusicPauseResumeStopAndReplace) {
    OPEN_OR_SKIP(mixer);
    AudioEngine audio(std::move(mixer));
    audio.playBackgroundMusic("tone_half.mp3", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    // The pause belongs to the piece that is replaced; were it carried over, the new piece would
    // start silent.
    audio.playBackgroundMusic("tone_long.ogg", true);  // replaces the paused piece, unpaused
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.setBackgroundMusicVolume(0.5f);
    EXPECT_EQ(audio.getBackgroundMusicVolume(), 0.5f);
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.playBackgroundMusic("tone_long.ogg", false);  // the same piece again, from a stop
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_TRUE(logLines().empty());
}

TEST_F(SdlMixerBackendTest, OnlyOneMixerAtATime) {
    OPEN_OR_SKIP(first);
    std::string whyNot;
    EXPECT_EQ(SdlMixerBackend::open(&whyNot), nullptr);
    EXPECT_NE(whyNot.find("another"), std::string::npos);
    // Destroying the first mixer frees the place, so the next open succeeds. That one is a
    // temporary and is closed at the end of its statement.
    first.reset();
    EXPECT_NE(SdlMixerBackend::open(&whyNot), nullptr);
}

TEST_F(SdlMixerBackendTest, WindowedDefaultUsesTheDevice) {
    // The probe has closed its own mixer by the time createDefault opens one; if it were still
    // open, the default could not get the device.
    if (!dummyAvailable()) GTEST_SKIP() << "SDL dummy audio driver missing";
    auto audio = AudioEngine::createDefault(false);
    EXPECT_STREQ(audio->backend().name(), "sdl_mixer");
    EXPECT_TRUE(logLines().empty());
}

TEST_F(SdlMixerBackendTest, WindowedDefaultFallsBackToRecordingWithOneLogLine) {
    // Replaces the "dummy" of SetUp with a driver SDL does not have, so opening the device fails.
    // No skip is needed, as the test does not depend on a working driver.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    auto audio = AudioEngine::createDefault(false);
    EXPECT_STREQ(audio->backend().name(), "recording");
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_NE(logLines()[0].find("no audio device"), std::string::npos);
}

}  // namespace
