"""The title tune and the short songs, composed here note by note.

The title tune is a 16-bar loop in C major at 120 beats a minute: a square-wave melody over an
oom-pah of triangle bass and soft chord stabs, with a light kick, snare and hi-hat. The last
bar turns on G so the loop falls back into its first C bar. Jingles use the same instruments
and can carry a spoken line (a `say` callback that returns the voice as samples).
"""
from . import dsp
from .dsp import tone, noise, decay, envelope, mix, gain, biquad, note_freq

BEAT = 0.5  # seconds at 120 beats a minute

CHORDS = {
    "C": ["C3", "E4", "G4", "C5"], "G": ["G2", "D4", "G4", "B4"],
    "Am": ["A2", "C4", "E4", "A4"], "F": ["F2", "C4", "F4", "A4"],
}

# Four-bar phrases: (note or None for a rest, length in beats).
PHRASE_A = [("E5", 1), ("G5", 1), ("E5", .5), ("D5", .5), ("C5", 1),
            ("D5", 1), ("B4", 1), ("D5", .5), ("E5", .5), ("G5", 1),
            ("C5", 1), ("E5", 1), ("A5", 1.5), ("G5", .5),
            ("F5", 1), ("E5", 1), ("D5", 1), ("C5", 1)]
PHRASE_B = [("G5", .5), ("A5", .5), ("G5", .5), ("E5", .5), ("C5", 1), ("E5", 1),
            ("D5", .5), ("E5", .5), ("D5", .5), ("B4", .5), ("G4", 2),
            ("A4", 1), ("C5", 1), ("E5", 1), ("A5", 1),
            ("G5", 1), ("F5", .5), ("E5", .5), ("D5", 2)]
PHRASE_END = [("E5", 1), ("G5", 1), ("C6", 1), ("G5", 1),
              ("B5", 1), ("A5", .5), ("G5", .5), ("D5", 2),
              ("A5", 1), ("G5", .5), ("F5", .5), ("E5", 1), ("D5", 1),
              ("D5", .5), ("E5", .5), ("F5", .5), ("G5", .5), ("B5", 1), (None, 1)]

TITLE_CHORDS = ["C", "G", "Am", "F"] * 3 + ["C", "G", "F", "G"]
TITLE_MELODY = PHRASE_A + PHRASE_B + PHRASE_A + PHRASE_END


def lead(freq, dur, amp=0.32):
    body = mix(dur, (0, tone(freq, dur, "square", amp, duty=0.25, vibrato=(5, 0.05))),
               (0, tone(freq * 2, dur, "triangle", amp * 0.25)))
    return envelope(biquad(body, "lowpass", 2800), 0.008, min(0.08, dur / 3))


def bass(freq, dur, amp=0.55):
    return envelope(tone(freq, dur, "triangle", amp), 0.005, 0.06)


def stab(names, dur, amp=0.09):
    body = mix(dur, *[(0, tone(note_freq(n), dur, "square", amp, duty=0.5)) for n in names])
    return decay(biquad(body, "lowpass", 1400), dur / 2)


def kick(amp=0.8):
    return gain(decay(tone(120, 0.18, glide_to=45), 0.05, attack=0.001), amp)


def snare(rng, amp=0.3):
    return gain(decay(biquad(noise(0.15, rng), "bandpass", 2000, q=0.7), 0.03), amp)


def hat(rng, amp=0.12):
    return gain(decay(biquad(noise(0.05, rng), "highpass", 7000), 0.01), amp)


def melody_parts(notes, start=0.0, beat=BEAT):
    parts = []
    t = start
    for name, beats in notes:
        dur = beats * beat
        if name is not None:
            parts.append((t, lead(note_freq(name), dur * 0.92)))
        t += dur
    return parts, t


def accompaniment(chords, rng, start=0.0, beat=BEAT):
    """Oom-pah: bass on beats 1 and 3, a chord on 2 and 4, hi-hat on every half beat."""
    parts = []
    for bar, chord in enumerate(chords):
        names = CHORDS[chord]
        t0 = start + bar * 4 * beat
        root = note_freq(names[0])
        parts += [(t0, bass(root, beat * 0.9)), (t0 + 2 * beat, bass(root * 1.5, beat * 0.9))]
        parts += [(t0 + beat, stab(names[1:], beat * 0.8)), (t0 + 3 * beat, stab(names[1:], beat * 0.8))]
        parts += [(t0, kick()), (t0 + 2 * beat, kick(0.6)),
                  (t0 + beat, snare(rng)), (t0 + 3 * beat, snare(rng))]
        parts += [(t0 + i * beat / 2, hat(rng, 0.12 if i % 2 else 0.07)) for i in range(8)]
    return parts


def title_tune(rng, say=None):
    length = len(TITLE_CHORDS) * 4 * BEAT
    melody, end = melody_parts(TITLE_MELODY)
    if abs(end - length) > 1e-9:
        raise ValueError(f"title melody lasts {end} s but its chords {length} s")
    return soften(mix(length, *melody, *accompaniment(TITLE_CHORDS, rng)))


def jingle(rng, say, line, notes, chords, beat, voice_at, tail=1.0):
    melody, end = melody_parts(notes, beat=beat)
    parts = melody + accompaniment(chords, rng, beat=beat)
    final = CHORDS[chords[-1]]
    ring = end
    parts.append((ring, decay(mix(tail, *[(0, tone(note_freq(n), tail, "triangle", 0.2)) for n in final]), tail / 3)))
    if line:
        parts.append((voice_at, gain(say(line), 1.6)))
    return soften(mix(None, *parts))


def soften(sig):
    """Takes the fizz off the square waves: small speakers make it shrill."""
    return biquad(sig, "lowpass", 5000)


def the_tirimo(rng, say):
    # Four bars at 150 bpm; the melody rests in the third bar for the voice.
    notes = [("C5", .5), ("E5", .5), ("G5", .5), ("C6", .5), ("B5", .5), ("G5", .5), ("A5", 1),
             ("G5", .5), ("E5", .5), ("F5", .5), ("D5", .5), ("E5", 1), ("G5", 1),
             (None, 4),
             ("C6", 1), ("G5", .5), ("E5", .5), ("C5", 2)]
    return jingle(rng, say, "The Tirimo!", notes, ["C", "G", "F", "C"], 0.4, 3.25, tail=1.2)


def you_won(rng, say):
    notes = [("G4", .5), ("C5", .5), ("E5", .5), ("G5", 1.5), ("E5", 1), ("G5", 4)]
    return jingle(rng, say, "You won!", notes, ["C", "C"], 0.3, 1.25)


def you_lost(rng, say):
    # A gentle "wah wah" down the scale: a loss should not sound harsh to a small child.
    notes = [("G4", 1), ("F#4", 1), ("F4", 1), ("E4", 2)]
    parts, end = melody_parts(notes, beat=0.36)
    wah = [(t, gain(dsp.one_pole_lowpass(s, 900), 1.4)) for t, s in parts]
    return mix(None, *wah, (end + 0.1, gain(say("Oh no, you lost!"), 1.6)))


SONGS = {
    "ZUD_MainScreen.mp3": ("music", "a cheerful 32 s loop in C major at 120 bpm: square-wave melody over "
                           "triangle bass, chord stabs and light drums; chords C G Am F", title_tune),
    "04_The Tirimo.mp3": ("song", "a bright jingle in C major (about 6 s) with a voice calling "
                          "\"The Tirimo!\" over its last bar", the_tirimo),
    "you_won.mp3": ("song", "a rising victory fanfare with a voice saying \"You won!\"", you_won),
    "you_lost.mp3": ("song", "a soft falling wah-wah with a voice saying \"Oh no, you lost!\"", you_lost),
}
