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
//
// The listener's volumes: three of the listener's own (a grown-up's choice), for the voice (the
// prompts of the speech list), the other effects and the music, 0..1 and 1 until set. Each
// multiplies what the game asks for, on top of it: the backend is given the game's effects volume
// and, for each effect, the gain of its kind (setEffectGain; a change reaches the effects already
// sounding), and for the music the game's volume times the ducking times the music volume. The
// game's own volumes, their getters and the trace stay what the game asked for.
//
// Sounds aside: a helper of the game (the helping hand's reminder) plays its sounds beside the
// game's own with playAside(). They leave no effect event in the trace (the helper writes events
// of its own kind) and take their ids from a range of their own, so the game's ids and trace are
// what they would be without them; otherwise they are effects like any other (scaled, ducking the
// music when they are speech, stopped by stopAllEffects()).
// Main thread only.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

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

    // Plays or stops a sound aside (above): untraced, its id kFirstAsideId or above (the game's
    // own ids, counted from 1, would need two billion effects to get there).
    static constexpr unsigned kFirstAsideId = 0x80000000u;
    unsigned playAside(const std::string& file);
    void stopAside(unsigned id);

    // ---- the listener's volumes (above) ----
    enum class Listener { Voice, Effects, Music };
    // Clamped to 0..1; a NaN is refused with a log line. Not traced.
    void setListenerVolume(Listener kind, float volume);
    float listenerVolume(Listener kind) const;

    // Once per fixed step of the frame loop: the backend notices finished effects, then the
    // music's ducking moves one step.
    void update(double dt);

    // The factor the music is ducked by now (1 when no prompt plays), and the volume the
    // backend was last given for the music: the game's volume times that factor times the
    // listener's music volume.
    float musicDuckGain() const { return ducking_.gain(); }
    float appliedMusicVolume() const { return musicVolume_ * ducking_.gain() * musicLevel_; }
    // True while a spoken prompt sounds.
    bool isSpeaking() const { return !speaking_.empty(); }
    // The spoken prompts sounding now, in the order they started (as last seen by update() or a
    // play: a prompt stopped in this step goes at the next update).
    struct Prompt {
        unsigned id;
        std::string file;
    };
    const std::vector<Prompt>& promptsSounding() const { return speaking_; }

    AudioBackend& backend() { return *backend_; }
    void setTrace(Trace* trace) { trace_ = trace; }

private:
    void emit(const char* kind, const char* op);

    void applyMusicVolume() { backend_->setMusicVolume(appliedMusicVolume()); }
    // Hands the backend the new effect, remembered until it ends: its kind's gain, and whether it
    // is a prompt that speaks.
    void started(unsigned id, const std::string& file, bool loop);
    float gainFor(bool voice) const { return voice ? voiceLevel_ : effectsLevel_; }

    std::unique_ptr<AudioBackend> backend_;
    Trace* trace_ = nullptr;
    std::set<std::string> speechFiles_;
    std::vector<Prompt> speaking_;   // prompts started and not yet seen to end, oldest first
    std::map<unsigned, bool> live_;  // effects started and not yet seen to end: is it voice
    std::set<unsigned> pausedIds_;   // of those, the paused ones: they may sound again
    MusicDucking ducking_;
    unsigned nextEffectId_ = 1;
    unsigned nextAsideId_ = kFirstAsideId;
    float musicVolume_ = 1.f;
    float effectsVolume_ = 1.f;
    float voiceLevel_ = 1.f, effectsLevel_ = 1.f, musicLevel_ = 1.f;
};

}  // namespace engine
