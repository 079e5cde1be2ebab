"""Small sample-level synthesis kit for the game's effects and tunes.

Signals are plain lists of floats in [-1, 1] at RATE samples per second, mono. Everything here
is deterministic: noise takes an explicit random.Random, never the global one.
"""
import math
import random
import struct
import wave

RATE = 22050


def seconds(n_samples):
    return n_samples / RATE


def silence(dur):
    return [0.0] * int(round(dur * RATE))


def _phase_steps(freq, dur, glide_to=None, curve="exp"):
    """Per-sample phase increments (in cycles) for a tone that may glide to another pitch."""
    n = int(round(dur * RATE))
    if glide_to is None or n < 2:
        return [freq / RATE] * n
    out = []
    for i in range(n):
        t = i / (n - 1)
        if curve == "exp":
            f = freq * (glide_to / freq) ** t
        else:
            f = freq + (glide_to - freq) * t
        out.append(f / RATE)
    return out


def _wave_value(shape, ph, duty=0.5):
    ph -= math.floor(ph)
    if shape == "sine":
        return math.sin(2 * math.pi * ph)
    if shape == "square":
        return 1.0 if ph < duty else -1.0
    if shape == "triangle":
        return 4 * ph - 1 if ph < 0.5 else 3 - 4 * ph
    if shape == "saw":
        return 2 * ph - 1
    raise ValueError("unknown wave shape: " + shape)


def tone(freq, dur, shape="sine", amp=1.0, glide_to=None, curve="exp", duty=0.5, vibrato=None):
    """A tone of `dur` seconds; `glide_to` bends the pitch over the whole tone.

    vibrato = (rate_hz, depth_semitones) wobbles the pitch, for horns and voices."""
    steps = _phase_steps(freq, dur, glide_to, curve)
    out = []
    ph = 0.0
    for i, step in enumerate(steps):
        if vibrato:
            rate, depth = vibrato
            step *= 2 ** (depth * math.sin(2 * math.pi * rate * i / RATE) / 12)
        out.append(amp * _wave_value(shape, ph, duty))
        ph += step
    return out


def noise(dur, rng, amp=1.0):
    return [amp * (rng.random() * 2 - 1) for _ in range(int(round(dur * RATE)))]


def envelope(sig, attack=0.005, release=0.05, hold=None):
    """Linear attack, then a flat hold, then a linear release to zero at the end."""
    n = len(sig)
    a = max(1, int(attack * RATE))
    r = max(1, int(release * RATE))
    out = list(sig)
    for i in range(n):
        g = 1.0
        if i < a:
            g = i / a
        tail = n - 1 - i
        if tail < r:
            g = min(g, tail / r)
        out[i] *= g
    return out


def decay(sig, half_life, attack=0.002):
    """Struck-instrument envelope: a short attack then an exponential fall."""
    a = max(1, int(attack * RATE))
    k = math.log(2) / (half_life * RATE)
    return [s * (min(1.0, i / a)) * math.exp(-k * i) for i, s in enumerate(sig)]


def gain(sig, g):
    return [s * g for s in sig]


def mix(length, *parts):
    """Sums (offset_seconds, signal) parts into a buffer of `length` seconds (None: fit all)."""
    if length is None:
        end = 0
        for off, sig in parts:
            end = max(end, int(round(off * RATE)) + len(sig))
        n = end
    else:
        n = int(round(length * RATE))
    out = [0.0] * n
    for off, sig in parts:
        start = int(round(off * RATE))
        for i, s in enumerate(sig):
            j = start + i
            if 0 <= j < n:
                out[j] += s
    return out


def concat(*sigs):
    out = []
    for s in sigs:
        out.extend(s)
    return out


def one_pole_lowpass(sig, cutoff):
    """A gentle 6 dB/octave low-pass; enough to round off square waves and noise."""
    x = math.exp(-2 * math.pi * cutoff / RATE)
    y = 0.0
    out = []
    for s in sig:
        y = (1 - x) * s + x * y
        out.append(y)
    return out


def biquad(sig, kind, freq, q=0.707):
    """An RBJ-cookbook biquad: kind is "lowpass", "highpass" or "bandpass" (0 dB peak)."""
    w0 = 2 * math.pi * freq / RATE
    alpha = math.sin(w0) / (2 * q)
    cw = math.cos(w0)
    if kind == "lowpass":
        b = [(1 - cw) / 2, 1 - cw, (1 - cw) / 2]
    elif kind == "highpass":
        b = [(1 + cw) / 2, -(1 + cw), (1 + cw) / 2]
    elif kind == "bandpass":
        b = [alpha, 0.0, -alpha]
    else:
        raise ValueError("unknown filter kind: " + kind)
    a0, a1, a2 = 1 + alpha, -2 * cw, 1 - alpha
    b0, b1, b2 = b[0] / a0, b[1] / a0, b[2] / a0
    a1, a2 = a1 / a0, a2 / a0
    x1 = x2 = y1 = y2 = 0.0
    out = []
    for x in sig:
        y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, x, y1, y
        out.append(y)
    return out


def peak(sig):
    return max((abs(s) for s in sig), default=0.0)


def normalise(sig, level=0.9):
    p = peak(sig)
    return list(sig) if p == 0 else [s * level / p for s in sig]


def make_loop(sig, crossfade, equal_power=False):
    """Turns `sig` into a loop of len(sig) - crossfade samples whose end runs into its start.

    The tail past the loop length is faded into the head, so the last sample of the loop is
    followed, on the next pass, by a sample that continues the same waveform: no click at the
    seam even for noise. Uncorrelated material (noise) wants an equal-power fade, or the loop
    dips in loudness at the seam; periodic material wants the plain linear one."""
    f = int(round(crossfade * RATE))
    n = len(sig) - f
    if f <= 0 or n <= f:
        raise ValueError("a loop needs a signal longer than twice its crossfade")
    out = list(sig[:n])
    for i in range(f):
        w = i / f
        if equal_power:
            a, b = math.sin(w * math.pi / 2), math.cos(w * math.pi / 2)
        else:
            a, b = w, 1 - w
        out[i] = sig[i] * a + sig[n + i] * b
    return out


def note_freq(name):
    """'A4' -> 440 Hz; sharps as 'C#5', flats as 'Bb3'."""
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    base = names[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        base += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        base -= 1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2 ** ((base + 12 * (octave - 4)) / 12)


def write_wav(path, sig):
    frames = bytearray()
    for s in sig:
        v = max(-1.0, min(1.0, s))
        frames += struct.pack("<h", int(round(v * 32767)))
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))


def read_wav(path):
    """Reads a 16-bit mono WAV at RATE (what sox is asked to hand over)."""
    with wave.open(str(path), "rb") as w:
        if w.getsampwidth() != 2 or w.getnchannels() != 1 or w.getframerate() != RATE:
            raise ValueError(f"{path}: expected 16-bit mono {RATE} Hz")
        data = w.readframes(w.getnframes())
    return [v / 32768 for (v,) in struct.iter_unpack("<h", data)]


def rng_for(name):
    """A random source seeded from a sound's name, so each recipe draws its own fixed noise."""
    seed = 0
    for ch in name.encode("utf-8"):
        seed = (seed * 131 + ch) % (2 ** 32)
    return random.Random(seed)
