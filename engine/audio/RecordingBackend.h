#pragma once
// A backend with no device, for headless runs and tests: it records what would be playing.
//
// Implemented: music (play, stop, pause, resume, volume), effects (play, stop, pause, resume,
// stop all, volume, each effect's own gain, preload) and a snapshot of what is sounding now.
// Time: the backend's clock is the game's, moved only by update(dt). An effect lasts as long as
// its file, read from the file's headers (WAV, Ogg Vorbis/Opus, MP3; see AudioDuration.h) once
// per file and cached; a looping effect lasts until stopped; a paused one does not age. A file
// whose length cannot be read (an unknown or broken format, which a device could not decode
// either) is logged once per play and the sound counts as finished at once, looping or not.
// Music works the same way, looping music lasting until stopped. A missing file is logged and nothing is recorded as playing.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class RecordingBackend : public AudioBackend {
public:
    struct Snapshot {
        std::string musicFile;  // "" when no music is loaded
        bool musicLoop = false;
        bool musicPaused = false;
        float musicVolume = 1.f;
        float effectsVolume = 1.f;
        std::vector<unsigned> liveEffects;    // ascending; paused ones included
        std::vector<unsigned> pausedEffects;  // ascending
    };
    struct LiveEffect {
        std::string file;
        bool loop = false;
        bool paused = false;
        double remaining = 0;  // seconds left; ignored when looping
        float gain = 1.f;      // its own, on top of the effects volume
    };

    const char* name() const override { return "recording"; }

    void playMusic(const std::string& file, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override { musicVolume_ = volume; }
    bool isMusicPlaying() override { return !musicFile_.empty() && !musicPaused_; }

    void preloadEffect(const std::string& file) override;
    void playEffect(unsigned id, const std::string& file, bool loop) override;
    void stopEffect(unsigned id) override { effects_.erase(id); }
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void stopAllEffects() override { effects_.clear(); }
    void setEffectsVolume(float volume) override { effectsVolume_ = volume; }
    void setEffectGain(unsigned id, float gain) override;
    bool isEffectPlaying(unsigned id) override;

    void update(double dt) override;

    Snapshot now() const;
    const std::map<unsigned, LiveEffect>& liveEffects() const { return effects_; }
    // Seconds of game time this backend has been updated by.
    double clock() const { return clock_; }
    // The cached length of a file, if it has been played or preloaded and could be read.
    std::optional<double> knownDuration(const std::string& file) const;

private:
    // Seconds the file plays for; 0 (after a log line) when it cannot be read; nullopt (after a
    // log line) when it is missing.
    std::optional<double> lengthOf(const std::string& file, const char* use);

    std::map<std::string, std::optional<double>> durations_;
    std::map<unsigned, LiveEffect> effects_;
    std::string musicFile_;
    bool musicLoop_ = false;
    bool musicPaused_ = false;
    double musicRemaining_ = 0;
    float musicVolume_ = 1.f;
    float effectsVolume_ = 1.f;
    double clock_ = 0;
};

}  // namespace engine
