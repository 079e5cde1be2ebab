#include "engine/audio/RecordingBackend.h"

#include "engine/audio/AudioDuration.h"
#include "engine/audio/SoundFile.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {
// Steps of 1/60 s do not add up exactly; a sound this close to its end has ended.
constexpr double kEndSlack = 1e-9;
}  // namespace

std::optional<double> RecordingBackend::lengthOf(const std::string& file, const char* use) {
    auto path = resolveSound(file, use);
    if (!path) return std::nullopt;
    auto it = durations_.find(file);
    if (it == durations_.end()) {
        bool cutShort = false;
        it = durations_.emplace(file, probeAudioDurationOfFile(*path, 64u << 20, &cutShort)).first;
        // Said once per file: it still plays as far as it goes.
        if (cutShort && it->second) warn("sound \"%s\" is cut short; it plays only the part that is there", file.c_str());
    }
    if (!it->second) {
        warn("cannot read the length of sound \"%s\" (not a readable WAV, Ogg or MP3); it ends at once",
            file.c_str());
        return 0.0;
    }
    return *it->second;
}

// Gives nullopt both for a file not probed yet and for one whose length could not be read.
std::optional<double> RecordingBackend::knownDuration(const std::string& file) const {
    auto it = durations_.find(file);
    return it == durations_.end() ? std::nullopt : it->second;
}

void RecordingBackend::playMusic(const std::string& file, bool loop) {
    // Cleared before the lookup, so a failed play leaves no music instead of the old piece.
    musicFile_.clear();
    musicPaused_ = false;
    auto length = lengthOf(file, "music");
    if (!length || *length <= kEndSlack) return;
    musicFile_ = file;
    musicLoop_ = loop;
    musicRemaining_ = *length;
}

void RecordingBackend::stopMusic() {
    musicFile_.clear();
    musicPaused_ = false;
}

void RecordingBackend::pauseMusic() {
    if (!musicFile_.empty()) musicPaused_ = true;
}

void RecordingBackend::resumeMusic() { musicPaused_ = false; }

void RecordingBackend::preloadEffect(const std::string& file) { (void)lengthOf(file, "effect"); }

void RecordingBackend::playEffect(unsigned id, const std::string& file, bool loop) {
    auto length = lengthOf(file, "effect");
    // A sound without length never becomes live, so isEffectPlaying is false right after the call.
    if (!length || *length <= kEndSlack) return;
    effects_[id] = LiveEffect{file, loop, false, *length};
}

void RecordingBackend::pauseEffect(unsigned id) {
    if (auto it = effects_.find(id); it != effects_.end()) it->second.paused = true;
}

void RecordingBackend::resumeEffect(unsigned id) {
    if (auto it = effects_.find(id); it != effects_.end()) it->second.paused = false;
}

void RecordingBackend::setEffectGain(unsigned id, float gain) {
    if (auto it = effects_.find(id); it != effects_.end()) it->second.gain = gain;
}

bool RecordingBackend::isEffectPlaying(unsigned id) {
    auto it = effects_.find(id);
    return it != effects_.end() && !it->second.paused;
}

void RecordingBackend::update(double dt) {
    // Written as a negation so that a NaN step is refused along with zero and negative ones.
    if (!(dt > 0)) return;
    clock_ += dt;
    for (auto it = effects_.begin(); it != effects_.end();) {
        LiveEffect& e = it->second;
        if (!e.loop && !e.paused) {
            e.remaining -= dt;
            // A 0.5 s sound ends on the 30th step of 1/60 s even if rounding leaves a tiny
            // remainder.
            if (e.remaining <= kEndSlack) {
                it = effects_.erase(it);
                continue;
            }
        }
        ++it;
    }
    if (!musicFile_.empty() && !musicLoop_ && !musicPaused_) {
        musicRemaining_ -= dt;
        if (musicRemaining_ <= kEndSlack) musicFile_.clear();
    }
}

RecordingBackend::Snapshot RecordingBackend::now() const {
    Snapshot s;
    s.musicFile = musicFile_;
    // musicLoop_ keeps its value after the music ends, so it is reported only while there is
    // music.
    s.musicLoop = !musicFile_.empty() && musicLoop_;
    s.musicPaused = musicPaused_;
    s.musicVolume = musicVolume_;
    s.effectsVolume = effectsVolume_;
    for (const auto& [id, e] : effects_) {
        s.liveEffects.push_back(id);
        if (e.paused) s.pausedEffects.push_back(id);
    }
    return s;
}

}  // namespace engine
