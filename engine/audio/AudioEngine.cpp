#include "engine/audio/AudioEngine.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/audio/DeviceBackend.h"
#include "engine/audio/RecordingBackend.h"
#include "engine/audio/SpeechList.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/platform/NumberText.h"
#include "engine/platform/Trace.h"

namespace engine {
namespace {

// A volume as the trace reader expects it: 0.3f is written 0.3, not 0.30000001192092896.
double traceNumber(float v) { return std::strtod(shortestFloatText(v).c_str(), nullptr); }

std::optional<float> clampedVolume(float v, const char* call) {
    if (std::isnan(v)) {
        warn("%s: volume is not a number; keeping the current volume", call);
        return std::nullopt;
    }
    return v < 0.f ? 0.f : v > 1.f ? 1.f : v;
}

}  // namespace

// A null backend is replaced by a recording one, so backend_ is never null and the other methods
// use it unchecked. The trace is not owned and may be null.
AudioEngine::AudioEngine(std::unique_ptr<AudioBackend> backend, Trace* trace)
    : backend_(backend ? std::move(backend) : std::make_unique<RecordingBackend>()), trace_(trace) {}

std::unique_ptr<AudioEngine> AudioEngine::createDefault(bool headless, Trace* trace) {
    std::unique_ptr<AudioBackend> backend;
    if (!headless) {
        std::string whyNot;
        backend = openDeviceBackend(&whyNot);
        if (!backend) warn("no audio device (%s); sounds are recorded, not played", whyNot.c_str());
    }
    auto engine = std::make_unique<AudioEngine>(std::move(backend), trace);  // null: recording
    engine->loadSpeechList();
    return engine;
}

bool AudioEngine::loadSpeechList(const std::string& assetName) {
    speechFiles_.clear();
    // Checked first so that a missing list costs this one line, not the file helper's as well.
    auto path = FileUtils::instance().resolveAsset(assetName);
    if (!path) {
        warn("no speech list \"%s\"; the music is not lowered under spoken prompts", assetName.c_str());
        return false;
    }
    constexpr uint64_t kMaxBytes = 1u << 20;  // a few hundred names at most
    std::string fault;
    auto bytes = FileUtils::instance().readBytes(*path, fault, kMaxBytes);
    if (!bytes && fault == "too large") fault = "is larger than 1 MB";  // the file helper's word for it
    if (bytes) {
        auto names = parseSpeechList(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
        if (auto* read = std::get_if<std::set<std::string>>(&names)) {
            speechFiles_ = std::move(*read);
            return true;
        }
        fault = std::get<std::string>(names);
    }
    warn("speech list \"%s\" %s; the music is not lowered under spoken prompts", assetName.c_str(), fault.c_str());
    return false;
}

void AudioEngine::update(double dt) {
    backend_->update(dt);
    std::erase_if(speaking_, [this](const Prompt& p) { return !backend_->isEffectPlaying(p.id); });
    // A paused effect is not playing, but it may sound again: it keeps its place.
    std::erase_if(live_, [this](const auto& e) {
        return !backend_->isEffectPlaying(e.first) && !pausedIds_.count(e.first);
    });
    // Muted effects or a muted voice say nothing, so the music has nothing to make room for.
    const bool speaking = !speaking_.empty() && effectsVolume_ > 0.f && voiceLevel_ > 0.f;
    if (ducking_.advance(dt, speaking)) applyMusicVolume();
}

void AudioEngine::started(unsigned id, const std::string& file, bool loop) {
    if (!backend_->isEffectPlaying(id)) return;  // a missing file: nothing sounds
    const bool voice = isSpeech(file);
    live_[id] = voice;
    if (const float gain = gainFor(voice); gain != 1.f) backend_->setEffectGain(id, gain);
    if (!loop && voice) speaking_.push_back({id, file});
}

unsigned AudioEngine::playAside(const std::string& file) {
    unsigned id = nextAsideId_++;
    if (nextAsideId_ == 0) nextAsideId_ = kFirstAsideId;
    backend_->playEffect(id, file, false);
    started(id, file, false);
    return id;
}

void AudioEngine::stopAside(unsigned id) {
    if (id != 0) backend_->stopEffect(id);
    pausedIds_.erase(id);
}

void AudioEngine::setListenerVolume(Listener kind, float volume) {
    auto v = clampedVolume(volume, "setListenerVolume");
    if (!v || *v == listenerVolume(kind)) return;
    switch (kind) {
        case Listener::Voice: voiceLevel_ = *v; break;
        case Listener::Effects: effectsLevel_ = *v; break;
        case Listener::Music:
            musicLevel_ = *v;
            applyMusicVolume();
            return;
    }
    for (const auto& [id, voice] : live_) backend_->setEffectGain(id, gainFor(voice));
}

float AudioEngine::listenerVolume(Listener kind) const {
    switch (kind) {
        case Listener::Voice: return voiceLevel_;
        case Listener::Effects: return effectsLevel_;
        case Listener::Music: return musicLevel_;
    }
    return 1.f;
}

void AudioEngine::emit(const char* kind, const char* op) {
    if (trace_) trace_->emit({{"ev", kind}, {"op", op}});
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    if (trace_) trace_->emit({{"ev", "music"}, {"op", "play"}, {"file", file}, {"loop", loop}});
    backend_->playMusic(file, loop);
}

void AudioEngine::stopBackgroundMusic() {
    emit("music", "stop");
    backend_->stopMusic();
}

void AudioEngine::pauseBackgroundMusic() {
    emit("music", "pause");
    backend_->pauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    emit("music", "resume");
    backend_->resumeMusic();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    auto v = clampedVolume(volume, "setBackgroundMusicVolume");
    if (!v) return;
    // The requested volume is stored without the ducking. With 0.8 requested and the music 10 dB
    // down, the backend gets about 0.8 * 0.316 = 0.253, and returns to 0.8 as the gain climbs back
    // to 1.
    musicVolume_ = *v;
    if (trace_) trace_->emit({{"ev", "music"}, {"op", "volume"}, {"value", traceNumber(*v)}});
    applyMusicVolume();
}

bool AudioEngine::isBackgroundMusicPlaying() { return backend_->isMusicPlaying(); }

unsigned AudioEngine::playEffect(const std::string& file, bool loop) {
    unsigned id = nextEffectId_++;
    if (nextEffectId_ == 0) nextEffectId_ = 1;  // after four billion effects; 0 stays "none"
    if (trace_)
        trace_->emit({{"ev", "effect"}, {"op", "play"}, {"file", file}, {"id", id}, {"loop", loop}});
    backend_->playEffect(id, file, loop);
    started(id, file, loop);
    return id;
}

void AudioEngine::stopEffect(unsigned id) {
    if (trace_) trace_->emit({{"ev", "effect"}, {"op", "stop"}, {"id", id}});
    if (id != 0) backend_->stopEffect(id);
    pausedIds_.erase(id);
}

void AudioEngine::pauseEffect(unsigned id) {
    if (id == 0) return;
    backend_->pauseEffect(id);
    if (live_.count(id)) pausedIds_.insert(id);
}

void AudioEngine::resumeEffect(unsigned id) {
    if (id == 0) return;
    backend_->resumeEffect(id);
    pausedIds_.erase(id);
}

void AudioEngine::stopAllEffects() {
    emit("effect", "stopAll");
    backend_->stopAllEffects();
    pausedIds_.clear();
}

void AudioEngine::setEffectsVolume(float volume) {
    auto v = clampedVolume(volume, "setEffectsVolume");
    if (!v) return;
    // update reads this value too: at 0 a sounding prompt no longer ducks the music.
    effectsVolume_ = *v;
    if (trace_) trace_->emit({{"ev", "effect"}, {"op", "volume"}, {"value", traceNumber(*v)}});
    backend_->setEffectsVolume(*v);
}

void AudioEngine::preloadEffect(const std::string& file) { backend_->preloadEffect(file); }

bool AudioEngine::isEffectPlaying(unsigned id) { return id != 0 && backend_->isEffectPlaying(id); }

}  // namespace engine
