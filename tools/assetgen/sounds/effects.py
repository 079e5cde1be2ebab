"""Recipes for the game's sound effects: each makes a signal that fits its file name.

A recipe is registered with the file name the game plays, a one-line description (it goes into
the inventory), the peak level its signal is first normalised to, and whether the game loops
it. The loudness a player hears is set afterwards, by kind, when the sound is mastered
(loudness.py). Looped recipes return material
already made seamless with dsp.make_loop.
"""
import math

from . import dsp
from .dsp import RATE, tone, noise, decay, envelope, mix, gain, biquad, concat, note_freq

RECIPES = {}


class Recipe:
    def __init__(self, file, description, make, level_db, loop):
        self.file = file
        self.description = description
        self.make = make
        self.level_db = level_db
        self.loop = loop


def effect(file, description, level_db=-2.0, loop=False):
    def register(fn):
        if file in RECIPES:
            raise ValueError("two recipes for " + repr(file))
        RECIPES[file] = Recipe(file, description, fn, level_db, loop)
        return fn
    return register


# ---- building blocks -------------------------------------------------------------------

def bell(freq, dur=0.6, half=0.12, amp=1.0):
    """A small glassy bell: a fundamental with two inharmonic partials that die faster."""
    body = mix(None,
               (0, tone(freq, dur, amp=1.0)),
               (0, decay(tone(freq * 2.76, dur, amp=0.45), half * 0.5)),
               (0, decay(tone(freq * 5.40, dur, amp=0.25), half * 0.3)))
    return gain(decay(body, half), amp)


def sparkle(rng, base, count=7, spacing=0.055, dur=0.9, rising=True):
    """A run of high bells over a whisper of bright noise: the game's "magic" sound."""
    steps = [0, 4, 7, 12, 16, 19, 24, 28]
    parts = []
    for i in range(count):
        st = steps[i % len(steps)] if rising else steps[(count - 1 - i) % len(steps)]
        f = base * 2 ** (st / 12) * (1 + 0.004 * (rng.random() - 0.5))
        parts.append((i * spacing, bell(f, 0.5, 0.09, amp=0.8 - 0.04 * i)))
    shimmer = decay(biquad(noise(dur, rng, 0.25), "highpass", 6000), dur / 4, attack=0.05)
    parts.append((0, shimmer))
    return mix(dur, *parts)


def click(freq_from, freq_to, dur, rng, tick=0.3):
    body = decay(tone(freq_from, dur, glide_to=freq_to), dur / 5, attack=0.0005)
    snap = decay(biquad(noise(0.01, rng), "highpass", 3000), 0.002, attack=0.0002)
    return mix(dur, (0, body), (0, gain(snap, tick)))


def thud(freq, dur=0.2, amp=1.0):
    return gain(decay(tone(freq, dur, glide_to=freq * 0.5), dur / 5, attack=0.001), amp)


def engine(fire_hz, dur, rng, roughness=0.25, brightness=700):
    """A diesel engine: one pressure pulse per firing, a little jitter, a low rumble under it."""
    n = int(round(dur * RATE))
    out = []
    ph = 0.0
    jitter = 1.0
    for i in range(n):
        frac = ph - math.floor(ph)
        pulse = math.exp(-frac * 9.0) - 0.2
        out.append(pulse * jitter)
        prev = math.floor(ph)
        ph += fire_hz / RATE
        if math.floor(ph) != prev:
            jitter = 1.0 + roughness * (rng.random() - 0.5)
    body = biquad(biquad(out, "lowpass", brightness), "lowpass", brightness)
    rumble = tone(fire_hz / 2, dur, amp=0.35)
    grit = biquad(noise(dur, rng, 0.12), "bandpass", brightness * 1.5, q=0.8)
    return mix(dur, (0, body), (0, rumble), (0, grit))


def engine_loop(fire_hz, length, rng, brightness=700):
    # Whole firing cycles and a crossfade make the seam land where the waveform repeats.
    cycles = max(1, round(length * fire_hz))
    exact = cycles / fire_hz
    return dsp.make_loop(engine(fire_hz, exact + 0.25, rng, brightness=brightness), 0.25)


def applause(rng, dur, claps_per_second=45):
    parts = []
    t = 0.0
    while t < dur:
        clap = decay(biquad(noise(0.04, rng), "bandpass", 1200 + 1800 * rng.random(), q=1.2),
                     0.008, attack=0.0005)
        parts.append((t, gain(clap, 0.5 + 0.5 * rng.random())))
        t += rng.expovariate(claps_per_second)
    return envelope(mix(dur, *parts), attack=0.15, release=dur * 0.5)


def beep(freq, dur, amp=1.0):
    body = mix(dur, (0, tone(freq, dur)), (0, tone(freq * 2, dur, amp=0.2)))
    return gain(envelope(body, 0.004, 0.03), amp)


# ---- buttons and taps ------------------------------------------------------------------

@effect("tap button.mp3", "a short bright click: a 1.8 kHz tick falling to 600 Hz over 40 ms")
def _(rng):
    return click(1800, 600, 0.07, rng)


@effect("zud_main_screen_tap button.mp3", "a soft click for picking up a bus part: 1.2 kHz falling to 500 Hz")
def _(rng):
    return click(1200, 500, 0.08, rng, tick=0.2)


@effect("other button.mp3", "a round bubble pop: a sine gliding up 450-1100 Hz in 80 ms")
def _(rng):
    pop = decay(tone(450, 0.12, glide_to=1100), 0.03, attack=0.001)
    return mix(0.13, (0, pop), (0, gain(click(3000, 2000, 0.02, rng), 0.2)))


@effect("zud_main_screen_put tap.mp3", "a part snapping into place: a low thud, a wooden tock and a click")
def _(rng):
    return mix(0.25, (0, thud(160, 0.2)), (0.005, gain(decay(tone(720, 0.1), 0.02), 0.6)),
               (0, gain(click(2500, 1200, 0.03, rng), 0.5)))


@effect("character tap.mp3", "a cheerful boing: a sine bending up 300-900 Hz with a wobble")
def _(rng):
    boing = tone(300, 0.32, glide_to=900, vibrato=(18, 0.6))
    return envelope(boing, 0.005, 0.12)


@effect("toy tap.mp3", "a wood-block tap: two short decaying partials at 900 and 2400 Hz")
def _(rng):
    return mix(0.15, (0, decay(tone(900, 0.15), 0.018)), (0, decay(tone(2400, 0.15, amp=0.4), 0.008)))


@effect("toy put tap.mp3", "a toy set down: a soft thud and a little bell")
def _(rng):
    return mix(0.45, (0, thud(200, 0.2)), (0.04, bell(note_freq("G6"), 0.4, 0.08, amp=0.5)))


@effect("machine switch tap.mp3", "a switch being pressed: a click and a clack 60 ms apart")
def _(rng):
    return mix(0.16, (0, click(2200, 900, 0.04, rng)), (0.06, gain(click(1400, 600, 0.05, rng), 0.8)),
               (0.06, thud(140, 0.08, 0.5)))


@effect("tap on numbers charactor.mp3", "a ding-dong chime for the passenger stepping off (G5 then C5)")
def _(rng):
    return mix(0.9, (0, bell(note_freq("G5"), 0.6, 0.16)), (0.22, bell(note_freq("C5"), 0.65, 0.2)))


@effect("box open pop up.mp3", "a lid popping off: a thump, a pop and a rising sparkly whoosh")
def _(rng):
    whoosh = envelope(biquad(noise(0.45, rng, 0.5), "bandpass", 1500, q=0.7), 0.2, 0.2)
    rise = envelope(tone(300, 0.4, glide_to=1400, amp=0.5), 0.02, 0.15)
    return mix(0.8, (0, thud(110, 0.15)), (0.02, decay(tone(600, 0.1, glide_to=1300), 0.03)),
               (0.08, whoosh), (0.08, rise), (0.35, gain(sparkle(rng, note_freq("C6"), 4, 0.04, 0.45), 0.5)))


# ---- sparkles --------------------------------------------------------------------------

@effect("particle 2.mp3", "a sparkly chime: a rising run of glassy bells from C6 over a bright shimmer")
def _(rng):
    return sparkle(rng, note_freq("C6"), 7, 0.055, 0.95)


@effect("particle.mp3", "a small twinkle: four high bells falling from C7")
def _(rng):
    return sparkle(rng, note_freq("G6"), 4, 0.07, 0.7, rising=False)


for _file, _note, _count in (("color sparkle.mp3", "D6", 6), ("sticker sparkle.mp3", "A5", 6),
                             ("tyre sparkle.mp3", "F5", 5), ("1.sparkle for dress.mp3", "C6", 5),
                             ("2.sparkle for pant.mp3", "D6", 5), ("3. sparkle for shoe.mp3", "E6", 5),
                             ("4. sparkle for cap.mp3", "G6", 5), ("5. sparkle for glares.mp3", "A6", 5)):
    def _make(rng, note=_note, count=_count):
        return sparkle(rng, note_freq(note), count, 0.05, 0.8)
    effect(_file, f"a sparkle: {_count} rising glassy bells from {_note} over a shimmer")(_make)


@effect("particle 3.mp3", "the completion cheer: a bright C-major fanfare, sparkles and clapping")
def _(rng):
    notes = [("C5", 0.0), ("E5", 0.12), ("G5", 0.24), ("C6", 0.36)]
    parts = []
    for name, at in notes:
        f = note_freq(name)
        held = 1.6 - at
        voice = mix(held, (0, tone(f, held, "square", 0.25, duty=0.3)), (0, tone(f * 1.005, held, "saw", 0.15)))
        parts.append((at, envelope(dsp.one_pole_lowpass(voice, 2500), 0.01, 0.6)))
    parts.append((0.36, sparkle(rng, note_freq("C6"), 8, 0.05, 1.2)))
    parts.append((0.2, gain(applause(rng, 2.3), 0.9)))
    return mix(2.6, *parts)


# ---- the bus ---------------------------------------------------------------------------

@effect("bus horn.mp3", "a two-tone bus horn: a bright dyad, then a lower one, with a little wobble")
def _(rng):
    def blast(f1, f2, dur):
        body = mix(dur, (0, tone(f1, dur, "saw", 0.5, vibrato=(6, 0.08))),
                   (0, tone(f2, dur, "saw", 0.4, vibrato=(5.5, 0.08))))
        return envelope(biquad(body, "lowpass", 2200), 0.02, 0.06)
    return concat(blast(392, 494, 0.34), dsp.silence(0.04), blast(330, 415, 0.5))


@effect("bus idle.mp3", "the engine ticking over: 24 firings a second with a low rumble")
def _(rng):
    return envelope(engine(24, 2.0, rng), 0.15, 0.4)


@effect("bus start.mp3", "a running engine, 38 firings a second, looped while the bus drives",
        level_db=-4.0, loop=True)
def _(rng):
    return engine_loop(38, 3.0, rng)


@effect(" bus start.mp3", "the starter cranking three times, the engine catching, revving and driving away")
def _(rng):
    crank = []
    for i in range(3):
        whirr = tone(9, 0.22, "square", duty=0.35)
        body = [w * c for w, c in zip(noise(0.22, rng), whirr)]
        crank.append((i * 0.24, envelope(biquad(body, "bandpass", 500, q=0.9), 0.01, 0.05)))
    n = int(4.2 * RATE)
    # The engine catches, revs up to 55 firings, settles to 40 and fades into the distance.
    freq = []
    for i in range(n):
        t = i / RATE
        if t < 0.6:
            f = 20 + 35 * t / 0.6
        elif t < 1.2:
            f = 55 - 15 * (t - 0.6) / 0.6
        else:
            f = 40 + 6 * (t - 1.2) / 3.0
        freq.append(f)
    run = []
    ph = 0.0
    for f in freq:
        frac = ph - math.floor(ph)
        run.append(math.exp(-frac * 9.0) - 0.2)
        ph += f / RATE
    run = biquad(biquad(run, "lowpass", 800), "lowpass", 800)
    run = [s * (1.0 - max(0.0, (i / RATE - 1.5)) / 3.0) for i, s in enumerate(run)]
    return mix(5.0, *crank, (0.72, envelope(run, 0.05, 0.5)))


@effect("bus break stop.mp3", "brakes: a squeal bending down from 2.6 kHz and the hiss of the air brakes")
def _(rng):
    squeal = envelope(tone(2600, 0.7, glide_to=2200, amp=0.35, vibrato=(11, 0.3)), 0.05, 0.25)
    hiss = envelope(biquad(noise(0.6, rng, 0.8), "highpass", 2500), 0.01, 0.45)
    return mix(1.35, (0, squeal), (0.65, hiss), (0.62, thud(90, 0.2, 0.5)))


@effect("P8_Bus stop.mp3", "the bus pulling up at the crossing: a short brake squeal and a puff of air")
def _(rng):
    squeal = envelope(tone(2300, 0.35, glide_to=2000, amp=0.3, vibrato=(10, 0.3)), 0.03, 0.15)
    hiss = envelope(biquad(noise(0.45, rng, 0.7), "highpass", 3000), 0.01, 0.35)
    return mix(0.85, (0, squeal), (0.35, hiss))


@effect("P9_first speed.mp3", "the race engine in first gear (45 firings a second), looped",
        level_db=-4.0, loop=True)
def _(rng):
    return engine_loop(45, 10.0, rng, brightness=750)


for _file, _hz, _bright in (("P9_second speed.mp3", 60, 900), ("P9_third speed.mp3", 76, 1100),
                            ("P9_forth speed.mp3", 94, 1300)):
    def _make(rng, hz=_hz, bright=_bright):
        return engine_loop(hz, 4.0, rng, brightness=bright)
    effect(_file, f"the race engine at a higher gear ({_hz} firings a second), looped",
           level_db=-4.0, loop=True)(_make)


@effect("P9_gear change.mp3", "a gear lever clunking into place and the engine blipping")
def _(rng):
    rev = envelope(engine(60, 0.4, rng), 0.05, 0.2)
    return mix(0.55, (0, thud(120, 0.15)), (0, gain(click(1800, 800, 0.04, rng), 0.7)), (0.12, gain(rev, 0.7)))


@effect("P8_traffic light blink.mp3", "a crossing-signal blip: a 1 kHz beep of 120 ms")
def _(rng):
    return beep(1000, 0.12)


# ---- washing, painting, eating ---------------------------------------------------------

@effect("shower.mp3", "running water: filtered noise with small splashes",
        level_db=-7.0, loop=True)
def _(rng):
    dur = 3.4
    water = biquad(biquad(noise(dur, rng), "highpass", 700), "lowpass", 6500)
    splashes = []
    t = 0.0
    while t < dur:
        drop = decay(tone(1500 + 2500 * rng.random(), 0.03, glide_to=3500), 0.006)
        splashes.append((t, gain(drop, 0.15)))
        t += rng.expovariate(30)
    return dsp.make_loop(mix(dur, (0, gain(water, 0.6)), *splashes), 0.4, equal_power=True)


@effect("towel rub.mp3", "a towel rubbing: two soft strokes of band-passed noise")
def _(rng):
    stroke = envelope(biquad(noise(0.26, rng), "bandpass", 1800, q=0.6), 0.1, 0.14)
    return mix(0.6, (0, stroke), (0.3, gain(stroke, 0.8)))


@effect("paint sound.mp3", "a brush stroke: a swelling swish of noise with a wet squish")
def _(rng):
    swish = envelope(biquad(noise(0.55, rng), "bandpass", 2600, q=0.5), 0.25, 0.25)
    squish = envelope(biquad(noise(0.12, rng), "lowpass", 600), 0.01, 0.08)
    return mix(0.65, (0, gain(swish, 0.7)), (0.2, squish))


@effect("eating.mp3", "munching: four crunchy bites a quarter of a second apart")
def _(rng):
    bites = []
    for i in range(4):
        crunch = []
        t = 0.0
        while t < 0.12:
            grain = decay(biquad(noise(0.02, rng), "bandpass", 900 + 1500 * rng.random(), q=1.0), 0.004)
            crunch.append((t, gain(grain, 0.4 + 0.6 * rng.random())))
            t += rng.expovariate(120)
        bites.append((i * 0.27, mix(0.14, *crunch)))
    return mix(1.25, *bites)


@effect("paper out.mp3", "the ticket printer: a stepping buzz while the paper feeds, then a tear")
def _(rng):
    motor = tone(110, 0.75, "square", 0.4, duty=0.3)
    steps = tone(28, 0.75, "square", duty=0.5)
    feed = biquad([m * (0.6 + 0.4 * s) for m, s in zip(motor, steps)], "lowpass", 1800)
    tear = envelope(biquad(noise(0.12, rng), "highpass", 2000), 0.005, 0.08)
    return mix(0.95, (0, envelope(feed, 0.03, 0.05)), (0.8, tear))


# ---- the race count-down ---------------------------------------------------------------
# The count-down files keep the game's .m4a names; their data is MP3, which the audio engine
# recognises by content whatever the name says.

for _step in (1, 2, 3):
    def _make(rng):
        return beep(660, 0.28)
    effect(f"CountDown_SOund{_step}.m4a", "a count-down beep: 660 Hz for 0.28 s")(_make)


@effect("CountDown_SOund4.m4a", "the start signal: a long high beep at 990 Hz with its fifth")
def _(rng):
    return mix(0.7, (0, beep(990, 0.7)), (0, beep(1485, 0.7, 0.4)))


# ---- the grown-ups' helping hand -------------------------------------------------------

@effect("helping_hand_soft.mp3",
        "a soft, friendly two-note chime for a touch beside the thing: a rounded E5 rising to A5, no buzz")
def _(rng):
    def note(freq, dur=0.5):
        # A sine with a faint octave and a gentle start: a felt mallet, not a bell's strike.
        body = mix(None, (0, tone(freq, dur)), (0, tone(freq * 2, dur, amp=0.1)))
        return decay(body, 0.13, attack=0.015)
    return mix(0.7, (0, note(note_freq("E5"))), (0.15, gain(note(note_freq("A5")), 0.85)))
