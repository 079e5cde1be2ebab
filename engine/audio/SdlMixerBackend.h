#pragma once
// The SDL2_mixer backend: plays on the audio device.
//
// Implemented: music through Mix_Music (MP3, Ogg; loop or once; pause, resume, volume) and
// effects through Mix_Chunk, cached by file name for the backend's life and played on mixer
// channels (32 unless asked otherwise). Each effect id owns its channel until the sound ends or
// is stopped. When every channel is busy the oldest non-looping effect is cut for the new one; if
// every channel holds a looping effect the new one is not played (one log line). An effect's own
// gain is its channel's volume: the effects volume times the gain (Mix_Volume per channel).
// Threads: SDL_mixer reports finished channels on its audio thread. The callback only bumps a
// per-channel atomic counter; the main thread compares the counters with what it saw when it
// started each channel (in update() and before each query) and frees the ids whose channel ended.
// Only one instance may be open at a time: it owns SDL's audio subsystem and the mixer.
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

class SdlMixerBackend : public AudioBackend {
public:
    struct Options {
        int frequency = 44100;
        int channels = 32;  // mixer channels for effects, 1..256
        int chunkSize = 1024;
    };

    // The backend, or null with the reason in *whyNot (nothing logged) when no device opens or
    // another instance is open.
    static std::unique_ptr<SdlMixerBackend> open(const Options& options, std::string* whyNot = nullptr);
    static std::unique_ptr<SdlMixerBackend> open(std::string* whyNot = nullptr) { return open(Options(), whyNot); }
    ~SdlMixerBackend() override;
    SdlMixerBackend(const SdlMixerBackend&) = delete;
    SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

    const char* name() const override { return "sdl_mixer"; }

    void playMusic(const std::string& file, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;
    bool isMusicPlaying() override;

    void preloadEffect(const std::string& file) override;
    void playEffect(unsigned id, const std::string& file, bool loop) override;
    void stopEffect(unsigned id) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    void setEffectGain(unsigned id, float gain) override;
    bool isEffectPlaying(unsigned id) override;

    void update(double dt) override;

    int channelCount() const;
    // The channel an effect plays on, -1 when it is not live.
    int channelOf(unsigned id);

private:
    struct Impl;
    explicit SdlMixerBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
