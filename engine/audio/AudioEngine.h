#pragma once
// The game's audio engine: background music and sound effects, named by asset file.
//
// The front validates every argument, writes the trace and delegates to a backend
// (SdlMixerBackend plays on a device, RecordingBackend only records). Volumes are clamped to
// 0..1 (a NaN volume is refused with a log line). playEffect hands out ids 1, 2, 3 ... that are
// never reused, also when the file is missing and nothing plays; 0 is no effect. Stopping,
// pausing or resuming an unknown or finished id does nothing.
//
// Trace events, one per call, whatever the backend makes of it (so a run's trace does not depend
// on effect lengths or on which device was found):
//   {"ev":"effect","op":"play","file":F,"id":N,"loop":b}   {"ev":"effect","op":"stop","id":N}
//   {"ev":"effect","op":"stopAll"}                          {"ev":"effect","op":"volume","value":V}
//   {"ev":"music","op":"play","file":F,"loop":b}  and op "stop", "pause", "resume",
//   "volume" (with "value")
// Pausing and resuming single effects and preloading leave no trace event.
//
// Speech over music: while an effect that is a spoken prompt sounds (the asset generator lists
// them in "speech_files.txt" beside the sounds), the music the backend plays is ducked by
// MusicDucking and restored after it. The game's music volume, getBackgroundMusicVolume() and
// the trace stay what the game asked for; only the volume handed to the backend is lowered.
// Main thread only.
#include <memory>
#include <set>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/MusicDucking.h"

namespace engine {

class Trace;

class AudioEngine {
public:
    explicit AudioEngine(std::unique_ptr<AudioBackend> backend, Trace* trace = nullptr);

    // The platform's device backend (SDL2_mixer, or Web Audio in a browser) when a device opens
    // (never when headless), else the recording backend, with one log line saying why there is no
    // sound.
    static std::unique_ptr<AudioEngine> createDefault(bool headless, Trace* trace = nullptr);

    // The asset that names the spoken prompts, written by the asset generator beside the sounds:
    // one file name a line, exactly as the game plays it (inner spaces included); blank lines
    // and lines starting with '#' are skipped (SpeechList.h). createDefault reads it.
    static constexpr const char* kSpeechListFile = "speech_files.txt";
    // Reads the speech list from the assets folder; false (one log line naming the list, no
    // ducking) when it is missing, cannot be read, is broken or names no sound. A list read
    // before is replaced, or emptied on failure.
    bool loadSpeechList(const std::string& assetName = kSpeechListFile);
    void setSpeechFiles(std::set<std::string> files) { speechFiles_ = std::move(files); }
    bool isSpeech(const std::string& file) const { return speechFiles_.count(file) != 0; }

    void playBackgroundMusic(const std::string& file, bool loop = false);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return musicVolume_; }
    // False while paused.
    bool isBackgroundMusicPlaying();

    unsigned playEffect(const std::string& file, bool loop = false);
    void stopEffect(unsigned id);
    void pauseEffect(unsigned id);
    void resumeEffect(unsigned id);
    void stopAllEffects();
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }
    void preloadEffect(const std::string& file);
    // True while the effect sounds (not finished, stopped or paused).
    bool isEffectPlaying(unsigned id);

    // Once per fixed step of the frame loop: the backend notices finished effects, then the
    // music's ducking moves one step.
    void update(double dt);

    // The factor the music is ducked by now (1 when no prompt plays), and the volume the
    // backend was last given for the music: the game's volume times that factor.
    float musicDuckGain() const { return ducking_.gain(); }
    float appliedMusicVolume() const { return musicVolume_ * ducking_.gain(); }
    // True while a spoken prompt sounds.
    bool isSpeaking() const { return !speakingIds_.empty(); }

    AudioBackend& backend() { return *backend_; }
    void setTrace(Trace* trace) { trace_ = trace; }

private:
    void emit(const char* kind, const char* op);

    void applyMusicVolume() { backend_->setMusicVolume(appliedMusicVolume()); }

    std::unique_ptr<AudioBackend> backend_;
    Trace* trace_ = nullptr;
    std::set<std::string> speechFiles_;
    std::set<unsigned> speakingIds_;  // prompts started and not yet seen to end
    MusicDucking ducking_;
    unsigned nextEffectId_ = 1;
    float musicVolume_ = 1.f;
    float effectsVolume_ = 1.f;
};

}  // namespace engine
