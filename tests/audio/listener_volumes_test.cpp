// The listener's volumes for the voice, the effects and the music scale what the game asks for,
// on top of it: the recording backend is handed the products, while the game's own volumes and
// the trace stay what the game asked. Sounds aside (the helping hand's) are effects like any other
// except that they leave the game's trace and ids alone.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "AudioTestSupport.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingBackend.h"

using engine::AudioEngine;
using engine::RecordingBackend;
using Listener = engine::AudioEngine::Listener;

namespace {

const char* const kPrompt = "tone_half.ogg";    // a prompt: the fixtures' speech list names it
const char* const kEffect = "tone_quarter.wav";  // any other effect
const char* const kLoop = "tone_long.ogg";

class ListenerVolumes : public audio_test::AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        fresh();
    }
    // A new engine on a new recording backend, its trace empty.
    void fresh() {
        trace.clear();
        auto backend = std::make_unique<RecordingBackend>();
        rec = backend.get();
        engine = std::make_unique<AudioEngine>(std::move(backend), &trace);
        engine->setSpeechFiles({kPrompt});
    }
    float gainOf(unsigned id) const { return rec->liveEffects().at(id).gain; }

    engine::Trace trace;
    RecordingBackend* rec = nullptr;
    std::unique_ptr<AudioEngine> engine;
};

TEST_F(ListenerVolumes, EachSettingScalesItsOwnKindOfSoundAndNoOther) {
    struct Case {
        const char* name;
        Listener kind;
        float level;
        float promptGain, effectGain, musicVolume;  // what the backend is handed
    } cases[] = {
        {"the voice at half", Listener::Voice, 0.5f, 0.5f, 1.f, 0.8f},
        {"the effects at a quarter", Listener::Effects, 0.25f, 1.f, 0.25f, 0.8f},
        {"the music at 40 %", Listener::Music, 0.4f, 1.f, 1.f, 0.8f * 0.4f},
        {"the voice muted", Listener::Voice, 0.f, 0.f, 1.f, 0.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        engine->setBackgroundMusicVolume(0.8f);
        engine->setEffectsVolume(0.3f);
        engine->setListenerVolume(c.kind, c.level);
        const unsigned prompt = engine->playEffect(kPrompt);
        const unsigned effect = engine->playEffect(kEffect);
        EXPECT_FLOAT_EQ(gainOf(prompt), c.promptGain);
        EXPECT_FLOAT_EQ(gainOf(effect), c.effectGain);
        // The music is not ducked yet (that takes a step), so its volume is the product alone.
        EXPECT_FLOAT_EQ(rec->now().musicVolume, c.musicVolume);
        // The game's own volumes are what it asked for, and so is the trace.
        EXPECT_FLOAT_EQ(rec->now().effectsVolume, 0.3f);
        EXPECT_FLOAT_EQ(engine->getBackgroundMusicVolume(), 0.8f);
        EXPECT_FLOAT_EQ(engine->getEffectsVolume(), 0.3f);
        EXPECT_FLOAT_EQ(engine->listenerVolume(c.kind), c.level);
        for (const auto& e : trace.events())
            if (e["op"] == "volume") {
                EXPECT_TRUE(e["value"] == 0.8 || e["value"] == 0.3) << e.dump();
            }
    }
}

TEST_F(ListenerVolumes, AChangeReachesTheEffectsAlreadySoundingPausedOnesIncluded) {
    const unsigned prompt = engine->playEffect(kPrompt);
    const unsigned loop = engine->playEffect(kLoop, true);
    const unsigned paused = engine->playEffect(kEffect);
    engine->pauseEffect(paused);
    engine->update(1.0 / 60);  // a paused effect is not playing, but it is not gone

    engine->setListenerVolume(Listener::Voice, 0.6f);
    engine->setListenerVolume(Listener::Effects, 0.2f);
    EXPECT_FLOAT_EQ(gainOf(prompt), 0.6f);
    EXPECT_FLOAT_EQ(gainOf(loop), 0.2f);
    EXPECT_FLOAT_EQ(gainOf(paused), 0.2f);

    engine->setListenerVolume(Listener::Effects, 1.f);
    EXPECT_FLOAT_EQ(gainOf(loop), 1.f);
    EXPECT_FLOAT_EQ(gainOf(prompt), 0.6f);
    // The prompt ducks the music: the music volume goes on top of the ducking.
    engine->setListenerVolume(Listener::Music, 0.5f);
    EXPECT_LT(engine->musicDuckGain(), 1.f);
    EXPECT_FLOAT_EQ(rec->now().musicVolume, 0.5f * engine->musicDuckGain());
}

TEST_F(ListenerVolumes, AtFullTheBackendHearsExactlyWhatTheGameAsked) {
    engine->setBackgroundMusicVolume(0.7f);
    engine->setListenerVolume(Listener::Music, 1.f);
    const unsigned prompt = engine->playEffect(kPrompt);
    EXPECT_FLOAT_EQ(gainOf(prompt), 1.f);
    EXPECT_FLOAT_EQ(rec->now().musicVolume, 0.7f);
    // Nothing of the listener's volumes is traced: the music volume, the play, and no more.
    EXPECT_EQ(trace.events().size(), 2u);
}

TEST_F(ListenerVolumes, AVolumeIsClampedAndANaNIsRefused) {
    engine->setListenerVolume(Listener::Voice, 3.f);
    EXPECT_FLOAT_EQ(engine->listenerVolume(Listener::Voice), 1.f);
    engine->setListenerVolume(Listener::Effects, -1.f);
    EXPECT_FLOAT_EQ(engine->listenerVolume(Listener::Effects), 0.f);
    engine->setListenerVolume(Listener::Music, 0.5f);
    engine->setListenerVolume(Listener::Music, std::nanf(""));
    EXPECT_FLOAT_EQ(engine->listenerVolume(Listener::Music), 0.5f);
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_NE(logLines()[0].find("not a number"), std::string::npos);
}

TEST_F(ListenerVolumes, AMutedVoiceDucksNoMusic) {
    engine->playBackgroundMusic(kLoop, true);
    engine->setListenerVolume(Listener::Voice, 0.f);
    engine->playEffect(kPrompt);
    for (int i = 0; i < 20; ++i) engine->update(1.0 / 60);
    EXPECT_FLOAT_EQ(engine->musicDuckGain(), 1.f);
    engine->setListenerVolume(Listener::Voice, 0.1f);
    engine->update(1.0 / 60);
    EXPECT_LT(engine->musicDuckGain(), 1.f);
}

TEST_F(ListenerVolumes, ASoundAsideLeavesTheGamesTraceAndIdsAsTheyWere) {
    const unsigned first = engine->playEffect(kEffect);
    const unsigned aside = engine->playAside(kPrompt);
    const unsigned second = engine->playEffect(kEffect);
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, 2u);
    EXPECT_GE(aside, AudioEngine::kFirstAsideId);
    ASSERT_EQ(trace.eventsOfKind("effect").size(), 2u);
    for (const auto& e : trace.eventsOfKind("effect")) EXPECT_EQ(e["file"], kEffect);

    // Otherwise it is an effect like any other: a prompt that speaks, scaled by the voice.
    EXPECT_TRUE(engine->isSpeaking());
    ASSERT_EQ(engine->promptsSounding().size(), 1u);
    EXPECT_EQ(engine->promptsSounding()[0].id, aside);
    engine->setListenerVolume(Listener::Voice, 0.5f);
    EXPECT_FLOAT_EQ(gainOf(aside), 0.5f);

    engine->stopAside(aside);
    EXPECT_FALSE(engine->isEffectPlaying(aside));
    EXPECT_EQ(trace.eventsOfKind("effect").size(), 2u);
    const unsigned again = engine->playAside(kPrompt);
    EXPECT_EQ(again, aside + 1);
    engine->stopAllEffects();
    EXPECT_FALSE(engine->isEffectPlaying(again));
}

TEST_F(ListenerVolumes, ThePromptsSoundingAreListedInTheOrderTheyStartedUntilTheyEnd) {
    const unsigned a = engine->playEffect(kPrompt);
    engine->playEffect(kEffect);  // not speech
    const unsigned b = engine->playEffect(kPrompt);
    ASSERT_EQ(engine->promptsSounding().size(), 2u);
    EXPECT_EQ(engine->promptsSounding()[0].id, a);
    EXPECT_EQ(engine->promptsSounding()[1].id, b);
    EXPECT_EQ(engine->promptsSounding()[1].file, kPrompt);
    engine->stopEffect(a);
    engine->update(1.0 / 60);  // a stopped prompt goes at the next update
    ASSERT_EQ(engine->promptsSounding().size(), 1u);
    EXPECT_EQ(engine->promptsSounding()[0].id, b);
    for (int i = 0; i < 40; ++i) engine->update(1.0 / 60);  // its half second is over
    EXPECT_TRUE(engine->promptsSounding().empty());
}

}  // namespace
