#include "engine/audio/SdlMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <vector>

#include "engine/audio/SoundFile.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

constexpr int kMaxChannels = 256;

// Written on SDL_mixer's audio thread (or inside Mix_HaltChannel on ours), read on the main thread.
std::atomic<unsigned> g_channelEnds[kMaxChannels];
std::atomic<bool> g_open{false};

// Mixer functions must not be called from inside this callback, so it does nothing but count.
// Counting rather than setting a flag lets drain notice an end without having to clear anything
// the other thread writes.
void SDLCALL onChannelFinished(int channel) {
    if (channel >= 0 && channel < kMaxChannels) g_channelEnds[channel].fetch_add(1, std::memory_order_release);
}

// Clamping comes first because SDL_mixer takes a negative volume as a query and would leave the
// old level in place. With MIX_MAX_VOLUME at 128, 0.5 becomes 64 and 1.7 becomes 128.
int mixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME)); }

unsigned endsOf(int channel) { return g_channelEnds[channel].load(std::memory_order_acquire); }

}  // namespace

struct SdlMixerBackend::Impl {
    struct Channel {
        unsigned owner = 0;  // effect id, 0 when free
        bool loop = false;
        bool paused = false;
        unsigned seenEnds = 0;  // the channel's end count when the owner started
        float gain = 1.f;       // the owner's own gain; the channel's volume is the effects volume times it
    };

    std::vector<Channel> channels;
    std::map<unsigned, int> channelOfId;
    std::map<std::string, Mix_Chunk*> chunks;
    Mix_Music* music = nullptr;
    std::string musicFile;
    float effectsVolume = 1.f;

    void applyChannelVolume(int ch) { Mix_Volume(ch, mixVolume(effectsVolume * channels[ch].gain)); }

    void release(int ch) {
        Channel& c = channels[ch];
        if (c.owner) channelOfId.erase(c.owner);
        c.owner = 0;
        c.paused = false;
        // Halting a channel raises its count before the halt returns, so taking the count here
        // keeps drain from treating that end as news.
        c.seenEnds = endsOf(ch);
    }

    // Frees the ids whose channels ended since they started. A count that moved on a channel
    // that still sounds belongs to the sound before (its end was reported late): keep the owner.
    void drain() {
        for (int ch = 0; ch < static_cast<int>(channels.size()); ++ch) {
            unsigned ends = endsOf(ch);
            Channel& c = channels[ch];
            if (ends == c.seenEnds) continue;
            c.seenEnds = ends;
            if (c.owner && !c.paused && !Mix_Playing(ch)) release(ch);
        }
    }

    int liveChannel(unsigned id) {
        drain();
        auto it = channelOfId.find(id);
        if (it == channelOfId.end() || channels[it->second].owner != id) return -1;
        return it->second;
    }

    Mix_Chunk* chunk(const std::string& file) {
        if (auto it = chunks.find(file); it != chunks.end()) return it->second;
        auto path = resolveSound(file, "effect");
        if (!path) return nullptr;
        Mix_Chunk* c = Mix_LoadWAV(path->c_str());
        if (!c) {
            warn("cannot decode sound \"%s\" (%s); effect not played", file.c_str(), Mix_GetError());
            return nullptr;
        }
        chunks.emplace(file, c);
        return c;
    }

    int freeChannel() {
        for (int ch = 0; ch < static_cast<int>(channels.size()); ++ch)
            if (!channels[ch].owner && !Mix_Playing(ch)) return ch;
        return -1;
    }

    // The channel of the oldest non-looping effect (ids grow with time), -1 when all loop.
    int oldestCuttable() const {
        int best = -1;
        for (int ch = 0; ch < static_cast<int>(channels.size()); ++ch) {
            const Channel& c = channels[ch];
            // With owners 7 (looping), 9 and 12, the channel of 9 is chosen.
            if (c.owner && !c.loop && (best < 0 || c.owner < channels[best].owner)) best = ch;
        }
        return best;
    }
};

SdlMixerBackend::SdlMixerBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::open(const Options& options, std::string* whyNot) {
    auto fail = [&](std::string reason) {
        if (whyNot) *whyNot = std::move(reason);
        return nullptr;
    };
    if (g_open.exchange(true)) return fail("another SDL2_mixer backend is open");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
        std::string reason = std::string("SDL audio: ") + SDL_GetError();
        g_open = false;
        return fail(reason);
    }
    const int wanted = MIX_INIT_MP3 | MIX_INIT_OGG;
    int got = Mix_Init(wanted);
    if (Mix_OpenAudio(options.frequency, MIX_DEFAULT_FORMAT, 2, options.chunkSize) < 0) {
        std::string reason = std::string("SDL2_mixer: ") + Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_open = false;
        return fail(reason);
    }
    if ((got & wanted) != wanted)
        warn("SDL2_mixer lacks a decoder:%s%s; those sounds will not play", (got & MIX_INIT_MP3) ? "" : " MP3",
            (got & MIX_INIT_OGG) ? "" : " Ogg");

    int n = std::clamp(options.channels, 1, kMaxChannels);
    Mix_AllocateChannels(n);
    for (auto& e : g_channelEnds) e.store(0);
    Mix_ChannelFinished(onChannelFinished);
    Mix_Volume(-1, MIX_MAX_VOLUME);
    Mix_VolumeMusic(MIX_MAX_VOLUME);

    auto impl = std::make_unique<Impl>();
    impl->channels.resize(static_cast<size_t>(n));
    return std::unique_ptr<SdlMixerBackend>(new SdlMixerBackend(std::move(impl)));
}

SdlMixerBackend::~SdlMixerBackend() {
    // Playback must stop before the chunks and music are freed, because the mixer reads from them
    // while they sound.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    Mix_ChannelFinished(nullptr);
    for (auto& [file, c] : impl_->chunks) Mix_FreeChunk(c);
    if (impl_->music) Mix_FreeMusic(impl_->music);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_open = false;
}

int SdlMixerBackend::channelCount() const { return static_cast<int>(impl_->channels.size()); }

int SdlMixerBackend::channelOf(unsigned id) { return impl_->liveChannel(id); }

void SdlMixerBackend::playMusic(const std::string& file, bool loop) {
    Impl& m = *impl_;
    Mix_HaltMusic();
    if (m.music && m.musicFile != file) {
        Mix_FreeMusic(m.music);
        m.music = nullptr;
    }
    if (!m.music) {
        m.musicFile.clear();
        auto path = resolveSound(file, "music");
        if (!path) return;
        m.music = Mix_LoadMUS(path->c_str());
        if (!m.music) {
            warn("cannot decode music \"%s\" (%s); music not played", file.c_str(), Mix_GetError());
            return;
        }
        m.musicFile = file;
    }
    // 1 plays once: SDL_mixer counts plays here, not repeats.
    if (Mix_PlayMusic(m.music, loop ? -1 : 1) < 0) {
        warn("cannot play music \"%s\" (%s)", file.c_str(), Mix_GetError());
        return;
    }
    Mix_ResumeMusic();
}

void SdlMixerBackend::stopMusic() { Mix_HaltMusic(); }
void SdlMixerBackend::pauseMusic() { Mix_PauseMusic(); }
void SdlMixerBackend::resumeMusic() { Mix_ResumeMusic(); }
void SdlMixerBackend::setMusicVolume(float volume) { Mix_VolumeMusic(mixVolume(volume)); }
// Mix_PlayingMusic stays true for paused music, hence the second test.
bool SdlMixerBackend::isMusicPlaying() { return Mix_PlayingMusic() && !Mix_PausedMusic(); }

void SdlMixerBackend::preloadEffect(const std::string& file) { (void)impl_->chunk(file); }

void SdlMixerBackend::playEffect(unsigned id, const std::string& file, bool loop) {
    Impl& m = *impl_;
    m.drain();
    Mix_Chunk* c = m.chunk(file);
    if (!c) return;
    int ch = m.freeChannel();
    if (ch < 0) {
        ch = m.oldestCuttable();
        if (ch < 0) {
            warn("no free channel for effect \"%s\": all %d play looping effects; effect not played", file.c_str(),
                channelCount());
            return;
        }
        Mix_HaltChannel(ch);
        m.release(ch);
    }
    // The channel's last owner had a gain of its own: this effect starts at the effects volume.
    if (m.channels[ch].gain != 1.f) {
        m.channels[ch].gain = 1.f;
        m.applyChannelVolume(ch);
    }
    // Counted before the start, so every end reported from here on is this effect's.
    unsigned before = endsOf(ch);
    if (Mix_PlayChannel(ch, c, loop ? -1 : 0) < 0) {
        warn("cannot play effect \"%s\" (%s)", file.c_str(), Mix_GetError());
        return;
    }
    m.channels[ch] = Impl::Channel{id, loop, false, before};
    m.channelOfId[id] = ch;
}

void SdlMixerBackend::stopEffect(unsigned id) {
    int ch = impl_->liveChannel(id);
    if (ch < 0) return;
    Mix_HaltChannel(ch);
    impl_->release(ch);
}

void SdlMixerBackend::pauseEffect(unsigned id) {
    int ch = impl_->liveChannel(id);
    if (ch < 0) return;
    Mix_Pause(ch);
    impl_->channels[ch].paused = true;
}

void SdlMixerBackend::resumeEffect(unsigned id) {
    int ch = impl_->liveChannel(id);
    if (ch < 0) return;
    Mix_Resume(ch);
    impl_->channels[ch].paused = false;
}

void SdlMixerBackend::stopAllEffects() {
    Mix_HaltChannel(-1);
    for (int ch = 0; ch < channelCount(); ++ch) impl_->release(ch);
}

void SdlMixerBackend::setEffectsVolume(float volume) {
    impl_->effectsVolume = volume;
    Mix_Volume(-1, mixVolume(volume));
    for (int ch = 0; ch < channelCount(); ++ch)
        if (impl_->channels[ch].gain != 1.f) impl_->applyChannelVolume(ch);
}

void SdlMixerBackend::setEffectGain(unsigned id, float gain) {
    int ch = impl_->liveChannel(id);
    if (ch < 0) return;
    impl_->channels[ch].gain = gain;
    impl_->applyChannelVolume(ch);
}

bool SdlMixerBackend::isEffectPlaying(unsigned id) {
    int ch = impl_->liveChannel(id);
    // A paused effect is still live and keeps its channel, but does not count as playing.
    return ch >= 0 && !impl_->channels[ch].paused;
}

void SdlMixerBackend::update(double) { impl_->drain(); }

}  // namespace engine
