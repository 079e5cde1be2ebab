"""Renders one catalogue entry to its file in the assets folder.

Prompts: espeak-ng -> sox (high-pass, trim silence, normalise) -> lame. A prompt that would
overrun its limit is spoken again faster until it fits. Effects and songs: a recipe's signal
-> WAV -> lame, or Ogg Vorbis through sox for looped effects. sox runs with -R so anything
random in it (dither) repeats from run to run; lame writes no tags, so the bytes depend only
on the recipe.
"""
import os
import shutil
import subprocess
import tempfile
from pathlib import Path

from . import catalogue, dsp, effects, music, speech

PROMPT_KBPS = 48
MUSIC_KBPS = 64
VORBIS_QUALITY = "3"
# Room left under a hard limit for the MP3 decoder's start-up delay (about 50 ms at 22 kHz).
DECODER_SLACK = 0.1
SONG_VOICE_SPEED = 150
SONG_VOICE_PITCH = 72


class BuildError(RuntimeError):
    pass


def _run(cmd):
    res = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if res.returncode != 0:
        raise BuildError(f"{cmd[0]} failed ({res.returncode}): {res.stderr.decode(errors='replace').strip()}")


def wav_seconds(path):
    import wave
    with wave.open(str(path), "rb") as w:
        return w.getnframes() / w.getframerate()


TRIM = ["silence", "1", "0.01", "-45d", "reverse", "silence", "1", "0.01", "-45d", "reverse"]


def _clean_voice(raw, out, extra=()):
    _run(["sox", "-R", str(raw), "-r", str(dsp.RATE), "-c", "1", "-b", "16", str(out),
          "highpass", "80", *TRIM, *extra, "norm", "-1", "pad", "0.02", "0.04"])


def render_prompt(entry, tmp):
    """Speaks the prompt; returns the WAV. Faster speech, then a time-stretch, keep it in limit."""
    target = None if entry.limit is None else entry.limit - DECODER_SLACK
    speed = speech.SPEED
    raw, wav = tmp / "voice_raw.wav", tmp / "voice.wav"
    for _ in range(6):
        speech.speak_to_wav(entry.recipe, raw, speed=speed)
        _clean_voice(raw, wav)
        length = wav_seconds(wav)
        if target is None or length <= target:
            return wav, speed
        if speed >= speech.MAX_SPEED:
            break
        speed = min(speech.MAX_SPEED, int(speed * length / target * 1.04) + 1)
    factor = wav_seconds(wav) / target * 1.02
    _clean_voice(raw, wav, ["tempo", "-s", f"{factor:.4f}"])
    return wav, speed


def say_samples(tmp):
    """A `say(line)` for songs: the line spoken brightly, as samples."""
    def say(line):
        raw, wav = tmp / "song_raw.wav", tmp / "song_voice.wav"
        speech.speak_to_wav(line, raw, speed=SONG_VOICE_SPEED, pitch=SONG_VOICE_PITCH)
        _clean_voice(raw, wav)
        return dsp.read_wav(wav)
    return say


def render_signal(entry, tmp):
    rng = dsp.rng_for(entry.file)
    if entry.file in effects.RECIPES:
        r = effects.RECIPES[entry.file]
        sig, level_db = r.make(rng), r.level_db
    else:
        _kind, _desc, make = music.SONGS[entry.file]
        sig, level_db = make(rng, say_samples(tmp)), -1.5
    wav = tmp / "signal.wav"
    dsp.write_wav(wav, dsp.normalise(sig, 10 ** (level_db / 20)))
    return wav


def encode(entry, wav, out):
    if entry.data_format == "ogg":
        _run(["sox", "-R", str(wav), "-t", "ogg", "-C", VORBIS_QUALITY, str(out)])
    else:
        kbps = MUSIC_KBPS if entry.kind in ("music", "song") else PROMPT_KBPS
        _run(["lame", "--quiet", "-m", "m", "-b", str(kbps), "--noreplaygain", str(wav), str(out)])


def render(entry, assets_dir):
    """Writes `entry` into assets_dir; returns (file, seconds, note) for the inventory."""
    assets_dir = Path(assets_dir)
    with tempfile.TemporaryDirectory(prefix="tirimo_sound_") as t:
        tmp = Path(t)
        note = ""
        if entry.kind == "prompt":
            wav, speed = render_prompt(entry, tmp)
            note = f"espeak-ng {speech.VOICE} at {speed} wpm, pitch {speech.PITCH}"
        else:
            wav = render_signal(entry, tmp)
        seconds = wav_seconds(wav)
        if entry.limit is not None and seconds > entry.limit - (DECODER_SLACK if entry.kind == "prompt" else 0):
            raise BuildError(f"{entry.file!r} lasts {seconds:.2f} s, over its {entry.limit} s limit")
        encoded = tmp / ("out." + entry.data_format)
        encode(entry, wav, encoded)
        target = assets_dir / entry.file
        shutil.copyfile(encoded, target)
    return entry.file, seconds, note


def render_by_name(args):
    name, assets_dir = args
    for e in catalogue.entries():
        if e.file == name:
            return render(e, assets_dir)
    raise BuildError("no sound named " + repr(name))


def tools_missing():
    return [t for t in ("espeak-ng", "sox", "lame") if shutil.which(t) is None]


def default_workers():
    return max(1, min(8, os.cpu_count() or 1))
