// The SDL2_mixer backend gives an effect its own gain as its channel's volume: the effects volume
// times the gain, for that channel alone, and a channel's next effect starts at the effects volume
// again. Read back from the mixer itself (Mix_Volume), on SDL's "dummy" driver; skipped without it.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "AudioTestSupport.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SdlMixerBackend.h"

using engine::AudioEngine;
using engine::SdlMixerBackend;
using Listener = engine::AudioEngine::Listener;

namespace {

int mixVolume(float v) { return int(std::lround(v * MIX_MAX_VOLUME)); }

class SdlMixerGains : public audio_test::AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
};

TEST_F(SdlMixerGains, EachChannelPlaysAtTheEffectsVolumeTimesItsEffectsGain) {
    SdlMixerBackend::Options options;
    options.channels = 2;
    std::string whyNot;
    auto mixer = SdlMixerBackend::open(options, &whyNot);
    if (!mixer) GTEST_SKIP() << "SDL dummy audio driver missing: " << whyNot;
    SdlMixerBackend& m = *mixer;
    AudioEngine audio(std::move(mixer));
    audio.setSpeechFiles({"tone_half.ogg"});
    audio.setEffectsVolume(0.5f);
    audio.setListenerVolume(Listener::Voice, 0.5f);

    const unsigned prompt = audio.playEffect("tone_half.ogg", true);
    const unsigned effect = audio.playEffect("tone_long.ogg");
    const int promptChannel = m.channelOf(prompt), effectChannel = m.channelOf(effect);
    ASSERT_GE(promptChannel, 0);
    ASSERT_GE(effectChannel, 0);
    EXPECT_EQ(Mix_Volume(promptChannel, -1), mixVolume(0.25f));
    EXPECT_EQ(Mix_Volume(effectChannel, -1), mixVolume(0.5f));

    // The game's effects volume moves both, each keeping its own gain.
    audio.setEffectsVolume(1.f);
    EXPECT_EQ(Mix_Volume(promptChannel, -1), mixVolume(0.5f));
    EXPECT_EQ(Mix_Volume(effectChannel, -1), mixVolume(1.f));

    // The prompt's channel, once free, plays its next effect at the effects volume.
    audio.stopEffect(prompt);
    const unsigned next = audio.playEffect("tone_long.ogg");
    ASSERT_EQ(m.channelOf(next), promptChannel);
    EXPECT_EQ(Mix_Volume(promptChannel, -1), mixVolume(1.f));
}

}  // namespace
