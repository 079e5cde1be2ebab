"""Loudness by kind: every sound is mastered to its kind's integrated loudness (EBU R128).

Loudness is measured by ffmpeg's ebur128 filter. Its gating works on 400 ms blocks, so a sound
shorter than that is measured padded with silence to 400 ms: a 70 ms click then reads as quiet
as it sounds next to a longer one, which is how the ear integrates short sounds too.

The targets are set for the game's own mix. In a level the game plays effects at 0.3 (-10.5 dB)
and the music at 1.0, so a prompt at -12 LUFS sounds at -22.5 LUFS over music at -37 LUFS:
14.5 dB clear before the engine's ducking takes the music down a further 10 dB. Effects sit
10 dB under the prompts, the songs between. On the title (effects 1.0, music 0.4) the title song
plays at -20 LUFS and the taps at -22 LUFS over the tune at -45 LUFS; the tune alone is the
title's only sound between taps.
"""
import re
import subprocess

TARGETS = {"prompt": -12.0, "effect": -22.0, "countdown": -22.0, "song": -20.0, "music": -37.0}
CEILING_DB = -1.0          # no sample above this, before and after encoding
TOLERANCE_DB = 0.5         # mastering stops once this close to the target
MIN_BLOCK = 0.4            # seconds: one gating block of the measurement
# A soft limiter for peaks the gain would push over the ceiling: unity up to -7 dBFS, then the
# curve bends to reach -2 dBFS at full scale. Quick attack, 80 ms recovery.
LIMITER = ["compand", "0.001,0.08", "6:-7,-7,0,-2", "0", "-90", "0"]


class LoudnessError(RuntimeError):
    pass


def _ffmpeg_ebur128(path, pad_to):
    cmd = ["ffmpeg", "-nostats", "-hide_banner", "-i", str(path), "-af",
           f"apad=whole_dur={pad_to},ebur128=peak=sample", "-f", "null", "-"]
    res = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if res.returncode != 0:
        raise LoudnessError(f"ffmpeg could not measure {path}: {res.stderr.decode(errors='replace')[-300:]}")
    text = res.stderr.decode(errors="replace")
    summary = text[text.rfind("Summary:"):]
    lufs = re.search(r"I:\s+(-?[\d.]+|-inf) LUFS", summary)
    peak = re.search(r"Peak:\s+(-?[\d.]+|-inf) dBFS", summary)
    if not lufs or not peak:
        raise LoudnessError(f"no loudness summary for {path}")
    value = lambda m: float("-inf") if m.group(1) == "-inf" else float(m.group(1))
    return value(lufs), value(peak)


def measure(path):
    """(integrated loudness in LUFS, sample peak in dBFS) of a sound file ffmpeg can read."""
    return _ffmpeg_ebur128(path, MIN_BLOCK)


def master(src, dst, target, run_sox, may_limit=True):
    """Writes src brought to `target` LUFS into dst; returns (loudness, peak) of the result.

    A plain gain when the peaks allow it; else, where may_limit, the limiter takes the peaks
    down and the gain is measured again (a few rounds). Looped sounds pass may_limit=False: a
    limiter's memory would differ on either side of the seam. run_sox(args) runs sox -R."""
    current, lufs_peak = str(src), measure(src)
    for round_ in range(4):
        lufs, peak = lufs_peak
        if lufs == float("-inf"):
            raise LoudnessError(f"{src} is silent")
        if abs(lufs - target) <= TOLERANCE_DB and peak <= CEILING_DB:
            break
        gain = target - lufs
        effects = ["gain", f"{gain:.3f}"]
        if peak + gain > CEILING_DB:
            if may_limit:
                effects += LIMITER
            else:
                effects = ["gain", f"{CEILING_DB - peak:.3f}"]
        out = f"{dst}.round{round_}.wav"
        run_sox([current, out, *effects])
        current, lufs_peak = out, measure(out)
        if not may_limit:
            break
    run_sox([current, str(dst)])
    return lufs_peak
