// The web build's sound device: Web Audio.
//
// Implemented: background music (one at a time, looping or not, pause and resume where it was,
// volume), effects by id (several at once, looping, stop, pause and resume, stop all, volume),
// preloading. Files are read from the packed assets (emscripten's file system) and decoded by the
// browser (decodeAudioData: MP3, Ogg Vorbis, WAV), each file once; a play asked for while its
// file still decodes starts when the decoding ends, unless it was stopped before. A file the
// browser cannot decode costs one log line and the request is skipped. Music and effects each go
// through a gain node of their own into the destination, and each effect first through a gain
// node of its own (its own gain: the listener's voice or effects volume). Browsers start an
// AudioContext suspended until the first press or key on the page; it is resumed then, and sounds
// asked for before that begin when it does.
#include <emscripten.h>

#include "engine/audio/DeviceBackend.h"
#include "engine/audio/SoundFile.h"
#include "engine/platform/Log.h"

extern "C" {
EMSCRIPTEN_KEEPALIVE void tirimo_web_audio_log(const char* text) { engine::warn("%s", text); }
}

EM_JS(int, web_audio_open, (), {
    var AC = window.AudioContext || window.webkitAudioContext;
    if (!AC) return 0;
    var a = {ctx: new AC(), buffers: {}, effects: {}, music: null};
    a.musicGain = a.ctx.createGain();
    a.effectsGain = a.ctx.createGain();
    a.musicGain.connect(a.ctx.destination);
    a.effectsGain.connect(a.ctx.destination);
    var wake = function() { if (a.ctx.state === "suspended") a.ctx.resume(); };
    ["pointerdown", "touchend", "keydown", "mousedown"].forEach(function(n) {
        document.addEventListener(n, wake, true);
    });
    a.buffer = function(path) {
        if (!a.buffers[path]) {
            a.buffers[path] = new Promise(function(resolve) {
                var bytes;
                try { bytes = FS.readFile(path); } catch (e) { resolve(null); return; }
                var copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
                a.ctx.decodeAudioData(copy, resolve, function() {
                    var msg = "the browser cannot decode the sound \"" + path.split("/").pop() + "\"";
                    Module["ccall"] ? Module["ccall"]("tirimo_web_audio_log", null, ["string"], [msg]) : console.warn(msg);
                    resolve(null);
                });
            });
        }
        return a.buffers[path];
    };
    a.start = function(sound, out) {
        var src = a.ctx.createBufferSource();
        src.buffer = sound.buffer;
        src.loop = sound.loop;
        src.connect(out);
        var offset = sound.buffer.duration > 0 ? sound.offset % sound.buffer.duration : 0;
        src.start(0, offset);
        sound.source = src;
        sound.startedAt = a.ctx.currentTime - offset;
        src.onended = function() { if (sound.source === src && !sound.paused) sound.ended = true; };
    };
    a.halt = function(sound) {
        if (sound.source) {
            var src = sound.source;
            sound.source = null;
            try { src.stop(); } catch (e) {}
        }
    };
    a.play = function(sound, path, out) {
        a.buffer(path).then(function(buffer) {
            if (sound.stopped) return;
            if (!buffer) { sound.ended = true; return; }
            sound.buffer = buffer;
            if (!sound.paused) a.start(sound, out);
        });
    };
    a.pause = function(sound) {
        if (sound.paused || sound.ended) return;
        sound.paused = true;
        if (sound.source) {
            sound.offset = a.ctx.currentTime - sound.startedAt;
            a.halt(sound);
        }
    };
    a.resume = function(sound, out) {
        if (!sound.paused) return;
        sound.paused = false;
        if (sound.buffer && !sound.stopped) a.start(sound, out);
    };
    a.stop = function(sound) {
        sound.stopped = true;
        a.halt(sound);
    };
    // An effect that has ended or was stopped lets go of its own gain node.
    a.forget = function(id) {
        var sound = a.effects[id];
        a.stop(sound);
        if (sound.gain) sound.gain.disconnect();
        delete a.effects[id];
    };
    Module.tirimoAudio = a;
    return 1;
});

EM_JS(void, web_audio_play_music, (const char* path, int loop), {
    var a = Module.tirimoAudio;
    if (a.music) a.stop(a.music);
    a.music = {loop: !!loop, offset: 0, file: UTF8ToString(path)};
    a.play(a.music, a.music.file, a.musicGain);
});
EM_JS(void, web_audio_stop_music, (), {
    var a = Module.tirimoAudio;
    if (a.music) a.stop(a.music);
    a.music = null;
});
EM_JS(void, web_audio_pause_music, (), {
    var a = Module.tirimoAudio;
    if (a.music) a.pause(a.music);
});
EM_JS(void, web_audio_resume_music, (), {
    var a = Module.tirimoAudio;
    if (a.music) a.resume(a.music, a.musicGain);
});
EM_JS(int, web_audio_music_playing, (), {
    var m = Module.tirimoAudio.music;
    return m && !m.paused && !m.ended && !m.stopped ? 1 : 0;
});
EM_JS(void, web_audio_set_gain, (int music, double volume), {
    var a = Module.tirimoAudio;
    (music ? a.musicGain : a.effectsGain).gain.value = volume;
});
EM_JS(void, web_audio_preload, (const char* path), { Module.tirimoAudio.buffer(UTF8ToString(path)); });
EM_JS(void, web_audio_play_effect, (unsigned id, const char* path, int loop), {
    var a = Module.tirimoAudio;
    var sound = {loop: !!loop, offset: 0, gain: a.ctx.createGain()};
    sound.gain.connect(a.effectsGain);
    a.effects[id] = sound;
    a.play(sound, UTF8ToString(path), sound.gain);
});
EM_JS(void, web_audio_set_effect_gain, (unsigned id, double gain), {
    var s = Module.tirimoAudio.effects[id];
    if (s) s.gain.gain.value = gain;
});
EM_JS(void, web_audio_stop_effect, (unsigned id), {
    var a = Module.tirimoAudio;
    if (a.effects[id]) a.forget(id);
});
EM_JS(void, web_audio_pause_effect, (unsigned id), {
    var a = Module.tirimoAudio;
    if (a.effects[id]) a.pause(a.effects[id]);
});
EM_JS(void, web_audio_resume_effect, (unsigned id), {
    var a = Module.tirimoAudio;
    if (a.effects[id]) a.resume(a.effects[id], a.effects[id].gain);
});
EM_JS(void, web_audio_stop_all_effects, (), {
    var a = Module.tirimoAudio;
    for (var id in a.effects) a.forget(id);
});
// True while the effect sounds or waits for its file to decode; finished ones are forgotten.
EM_JS(int, web_audio_effect_playing, (unsigned id), {
    var a = Module.tirimoAudio;
    var s = a.effects[id];
    if (!s) return 0;
    if (s.ended) { a.forget(id); return 0; }
    return s.paused ? 0 : 1;
});
EM_JS(void, web_audio_forget_ended, (), {
    var a = Module.tirimoAudio;
    for (var id in a.effects) if (a.effects[id].ended) a.forget(id);
});

namespace engine {
namespace {

class WebAudioBackend : public AudioBackend {
public:
    const char* name() const override { return "Web Audio"; }

    void playMusic(const std::string& file, bool loop) override {
        auto path = resolveSound(file, "music");
        if (!path) {
            web_audio_stop_music();
            return;
        }
        web_audio_play_music(path->c_str(), loop);
    }
    void stopMusic() override { web_audio_stop_music(); }
    void pauseMusic() override { web_audio_pause_music(); }
    void resumeMusic() override { web_audio_resume_music(); }
    void setMusicVolume(float volume) override { web_audio_set_gain(1, volume); }
    bool isMusicPlaying() override { return web_audio_music_playing() != 0; }

    void preloadEffect(const std::string& file) override {
        if (auto path = resolveSound(file, "effect")) web_audio_preload(path->c_str());
    }
    void playEffect(unsigned id, const std::string& file, bool loop) override {
        if (auto path = resolveSound(file, "effect")) web_audio_play_effect(id, path->c_str(), loop);
    }
    void stopEffect(unsigned id) override { web_audio_stop_effect(id); }
    void pauseEffect(unsigned id) override { web_audio_pause_effect(id); }
    void resumeEffect(unsigned id) override { web_audio_resume_effect(id); }
    void stopAllEffects() override { web_audio_stop_all_effects(); }
    void setEffectsVolume(float volume) override { web_audio_set_gain(0, volume); }
    void setEffectGain(unsigned id, float gain) override { web_audio_set_effect_gain(id, gain); }
    bool isEffectPlaying(unsigned id) override { return web_audio_effect_playing(id) != 0; }

    void update(double) override { web_audio_forget_ended(); }
};

}  // namespace

std::unique_ptr<AudioBackend> openDeviceBackend(std::string* whyNot) {
    if (!web_audio_open()) {
        if (whyNot) *whyNot = "this browser has no Web Audio";
        return nullptr;
    }
    return std::make_unique<WebAudioBackend>();
}

}  // namespace engine
