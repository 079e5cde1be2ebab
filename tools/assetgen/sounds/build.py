"""Renders one catalogue entry to its file in the assets folder.

Prompts: festival (HTS slt) -> sox (high-pass, trim silence) -> loudness mastering -> lame. A
prompt is spoken at a child's pace. A line that must end within a window gets a tighter take
first (the same words, long pauses shortened); only a line the game cuts off at a fixed time is
spoken faster than that when the tighter take still overruns, and its inventory note says so.
Effects and songs: a recipe's signal -> WAV -> mastering -> lame, or Ogg Vorbis through sox for
looped effects. sox runs with -R so anything random in it (dither) repeats from run to run; lame
writes no tags, so the bytes depend only on the recipe.
"""
import os
import shutil
import subprocess
import tempfile
from pathlib import Path

from . import catalogue, dsp, effects, loudness, music, speech

PROMPT_KBPS = 48
MUSIC_KBPS = 64
VORBIS_QUALITY = "3"
# Room left under a hard limit for the MP3 decoder's start-up delay (about 50 ms at 22 kHz).
DECODER_SLACK = 0.1
SONG_VOICE_RATE = 0.95
SONG_VOICE_PITCH = 3.0   # semitones up: the jingles' voice calls out brightly
PADDING = (0.02, 0.04)   # seconds of silence kept before and after a spoken line
# A tighter take shortens every pause inside the line to this (seconds).
TIGHT_PAUSE = 0.08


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


# Shortens every pause longer than TIGHT_PAUSE inside a line to TIGHT_PAUSE.
TIGHTEN = ["silence", "-l", "1", "0.01", "-45d", "-1", str(TIGHT_PAUSE), "-45d"]
# The silence around a line is cut down to these margins (seconds) before the padding. A cut
# right at the first loud sample loses the soft start of a word ("h", "f"): a speech recogniser
# then misses a third more words, and so would a child.
ONSET_MARGIN, END_MARGIN = 0.05, 0.08
TRIM_BELOW_PEAK_DB = 40


def run_sox(args):
    _run(["sox", "-R", *[str(a) for a in args]])


def trim_silence(samples):
    """The samples from a little before the first sound to a little after the last."""
    floor = dsp.peak(samples) * 10 ** (-TRIM_BELOW_PEAK_DB / 20)
    loud = [i for i, v in enumerate(samples) if abs(v) > floor]
    if not loud:
        return samples
    start = max(0, loud[0] - int(ONSET_MARGIN * dsp.RATE))
    end = min(len(samples), loud[-1] + 1 + int(END_MARGIN * dsp.RATE))
    return samples[start:end]


def _clean_voice(raw, out, extra=()):
    """The voice at the sounds' rate, high-passed, its outer silence trimmed, normalised, padded."""
    rated, trimmed = Path(str(out) + ".rated.wav"), Path(str(out) + ".trimmed.wav")
    run_sox([raw, "-r", str(dsp.RATE), "-c", "1", "-b", "16", rated, "highpass", "80"])
    dsp.write_wav(trimmed, trim_silence(dsp.read_wav(rated)))
    run_sox([trimmed, out, *extra, "norm", "-1", "pad", str(PADDING[0]), str(PADDING[1])])


def words_a_minute(text, wav):
    spoken = wav_seconds(wav) - sum(PADDING)
    return speech.word_count(text) * 60 / max(spoken, 0.05)


class Take:
    """One spoken take: its WAV, the speech rate it was asked for and its pace."""

    def __init__(self, wav, rate, wpm, tight):
        self.wav, self.rate, self.wpm, self.tight = wav, rate, wpm, tight


def _take(text, tmp, rate, tight):
    raw, wav = tmp / "voice_raw.wav", tmp / "voice.wav"
    speech.speak_to_wav(text, raw, rate=rate)
    _clean_voice(raw, wav, TIGHTEN if tight else ())
    return Take(wav, rate, words_a_minute(text, wav), tight)


def render_prompt(entry, tmp):
    """Speaks the prompt at a child's pace; returns (take, note).

    The first take, at the voice's own rate, tells how fast the voice speaks the line; the line
    is then spoken at PACE_WPM. Over its window it is taken again tighter, then (a soft window)
    at up to MAX_PACE_WPM; a hard window (the game cuts the sound) is met at any pace."""
    text = entry.recipe
    take = _take(text, tmp, 1.0, False)
    if take.wpm > speech.PACE_WPM:
        take = _take(text, tmp, speech.PACE_WPM / take.wpm, False)
    # The voice does not slow every line in proportion: one more take where the first missed.
    if take.wpm > speech.MAX_PACE_WPM:
        take = _take(text, tmp, take.rate * speech.PACE_WPM / take.wpm, False)
    window = None if entry.limit is None else entry.limit - DECODER_SLACK
    note = ""
    if window is not None and wav_seconds(take.wav) > window:
        take = _take(text, tmp, take.rate, True)
        hard = entry.file in catalogue.HARD_LIMITS
        for _ in range(4):
            length = wav_seconds(take.wav)
            if length <= window:
                break
            rate = take.rate * length / window * 1.03
            if not hard:
                rate = min(rate, take.rate * speech.MAX_PACE_WPM / take.wpm)
                if rate <= take.rate:
                    break
            take = _take(text, tmp, rate, True)
        if wav_seconds(take.wav) > window:
            note = f"; overruns its {entry.limit} s window"
        elif hard and take.wpm > speech.MAX_PACE_WPM:
            note = f"; faster than a child's pace, to end before the game cuts it at {entry.limit} s"
        else:
            note = "; a tighter take (shorter pauses) to fit its window"
    return take, note


def say_samples(tmp):
    """A `say(line)` for songs: the line spoken brightly, as samples."""
    def say(line):
        raw, wav = tmp / "song_raw.wav", tmp / "song_voice.wav"
        speech.speak_to_wav(line, raw, rate=SONG_VOICE_RATE, pitch=SONG_VOICE_PITCH)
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


def master_and_encode(entry, wav, tmp):
    """Masters the WAV to its kind's loudness (loudness.py) and encodes it; returns the mastered
    WAV, the encoded file and its loudness. The encoder takes a little off the top of the
    spectrum, so the target is corrected once by what the encoded file measures."""
    goal = loudness.TARGETS[entry.kind]
    target = goal
    for _ in range(2):
        mastered = tmp / "mastered.wav"
        loudness.master(wav, mastered, target, run_sox, may_limit=not entry.loop)
        encoded = tmp / ("out." + entry.data_format)
        encode(entry, mastered, encoded)
        lufs, _peak = loudness.measure(encoded)
        if abs(lufs - goal) <= 0.3 or entry.loop:
            break
        target += goal - lufs
    return mastered, encoded, lufs


def encode(entry, wav, out):
    if entry.data_format == "ogg":
        _run(["sox", "-R", str(wav), "-t", "ogg", "-C", VORBIS_QUALITY, str(out)])
    else:
        kbps = MUSIC_KBPS if entry.kind in ("music", "song") else PROMPT_KBPS
        _run(["lame", "--quiet", "-m", "m", "-b", str(kbps), "--noreplaygain", str(wav), str(out)])


def render(entry, assets_dir):
    """Writes `entry` into assets_dir; returns (file, seconds, loudness, note) for the inventory."""
    assets_dir = Path(assets_dir)
    with tempfile.TemporaryDirectory(prefix="tirimo_sound_") as t:
        tmp = Path(t)
        note = ""
        if entry.kind == "prompt":
            take, extra = render_prompt(entry, tmp)
            wav = take.wav
            note = (f"festival {speech.VOICE} at {take.wpm:.0f} wpm (speech rate {take.rate:.2f}), "
                    f"pitch +{speech.PITCH_SEMITONES} semitones{extra}")
        else:
            wav = render_signal(entry, tmp)
        wav, encoded, lufs = master_and_encode(entry, wav, tmp)
        seconds = wav_seconds(wav)
        hard = entry.kind != "prompt" or entry.file in catalogue.HARD_LIMITS
        if hard and entry.limit is not None and \
                seconds > entry.limit - (DECODER_SLACK if entry.kind == "prompt" else 0):
            raise BuildError(f"{entry.file!r} lasts {seconds:.2f} s, over its {entry.limit} s limit")
        target = assets_dir / entry.file
        shutil.copyfile(encoded, target)
    return entry.file, seconds, lufs, note


def render_by_name(args):
    name, assets_dir = args
    for e in catalogue.entries():
        if e.file == name:
            return render(e, assets_dir)
    raise BuildError("no sound named " + repr(name))


def tools_missing():
    return [t for t in ("text2wave", "sox", "lame", "ffmpeg") if shutil.which(t) is None]


def default_workers():
    return max(1, min(8, os.cpu_count() or 1))
