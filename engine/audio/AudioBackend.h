#pragma once
// What the audio engine needs from a sound device. The front (AudioEngine) validates arguments,
// clamps volumes to 0..1, hands out effect ids and writes the trace; a backend only plays.
// Effect ids come from the front: unique for the backend's life, never 0. A call naming an id the
// backend does not know (never played, finished, stopped, or its file was missing) does nothing.
// Files are asset names, resolved inside the assets folder by the backend; a missing or
// undecodable file costs one log line naming it and the request is skipped.
#include <string>

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;

    // One piece of background music at a time: playing another replaces it (and a failed play
    // leaves no music). Paused music is not playing.
    virtual void playMusic(const std::string& file, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;
    virtual bool isMusicPlaying() = 0;

    // Effects are cached by file name; the same file may play on several ids at once.
    virtual void preloadEffect(const std::string& file) = 0;
    virtual void playEffect(unsigned id, const std::string& file, bool loop) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseEffect(unsigned id) = 0;
    virtual void resumeEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
    // One effect's own gain, 0..1, multiplied into the effects volume for that effect alone (the
    // listener's voice or effects volume; see AudioEngine). Every effect starts at 1.
    virtual void setEffectGain(unsigned id, float gain) = 0;
    // True while the effect sounds: not finished, not stopped, not paused.
    virtual bool isEffectPlaying(unsigned id) = 0;

    // Called once per fixed step of the frame loop with the step's length in seconds: the place
    // where finished effects are noticed on the main thread.
    virtual void update(double dt) = 0;
};

}  // namespace engine
