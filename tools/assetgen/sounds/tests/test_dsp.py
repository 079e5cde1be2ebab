import math
import random
import unittest

from sounds import dsp


def seam_jump(loop):
    return abs(loop[0] - loop[-1])


def typical_step(sig):
    steps = sorted(abs(b - a) for a, b in zip(sig, sig[1:]))
    return steps[len(steps) // 2]


class LoopTest(unittest.TestCase):
    def test_loop_seam_is_no_bigger_than_an_ordinary_step(self):
        rng = random.Random(7)
        cases = [
            ("noise", dsp.biquad(dsp.noise(1.0, rng), "lowpass", 2000), True),
            ("off-cycle sine", dsp.tone(333.3, 1.0), False),
            ("engine", dsp.tone(41, 1.0, "saw"), False),
        ]
        for name, sig, equal_power in cases:
            with self.subTest(signal=name):
                loop = dsp.make_loop(sig, 0.1, equal_power=equal_power)
                self.assertEqual(len(loop), len(sig) - int(0.1 * dsp.RATE))
                self.assertLessEqual(seam_jump(loop), 4 * typical_step(loop) + 1e-6)

    def test_a_plain_cut_would_click(self):
        # Guards the test above: cutting the same sine without the crossfade leaves a step.
        sig = dsp.tone(333.3, 1.0)[: len(dsp.tone(333.3, 1.0)) - int(0.1 * dsp.RATE)]
        self.assertGreater(seam_jump(sig), 4 * typical_step(sig))

    def test_equal_power_fade_keeps_noise_loudness_at_the_seam(self):
        rng = random.Random(3)
        sig = dsp.noise(2.0, rng)
        f = int(0.4 * dsp.RATE)
        loop = dsp.make_loop(sig, 0.4, equal_power=True)
        def rms(x):
            return math.sqrt(sum(v * v for v in x) / len(x))
        middle_of_fade = loop[f // 2 - 500: f // 2 + 500]
        self.assertGreater(rms(middle_of_fade), 0.85 * rms(loop[f:]))

    def test_too_short_for_its_crossfade(self):
        with self.assertRaises(ValueError):
            dsp.make_loop(dsp.silence(0.1), 0.1)


class PitchAndFilterTest(unittest.TestCase):
    def test_note_names(self):
        for name, hz in (("A4", 440.0), ("A5", 880.0), ("C4", 261.63), ("F#4", 369.99), ("Bb3", 233.08)):
            with self.subTest(note=name):
                self.assertAlmostEqual(dsp.note_freq(name), hz, places=1)

    def test_lowpass_passes_lows_and_cuts_highs(self):
        def rms(x):
            x = x[len(x) // 4:]
            return math.sqrt(sum(v * v for v in x) / len(x))
        low = dsp.biquad(dsp.tone(200, 0.5), "lowpass", 2000)
        high = dsp.biquad(dsp.tone(8000, 0.5), "lowpass", 2000)
        self.assertGreater(rms(low), 0.65)
        self.assertLess(rms(high), 0.06)

    def test_wav_round_trip(self):
        import tempfile, pathlib
        sig = [0.0, 0.5, -0.5, 0.999, -1.0]
        with tempfile.TemporaryDirectory() as t:
            p = pathlib.Path(t) / "x.wav"
            dsp.write_wav(p, sig)
            back = dsp.read_wav(p)
        for a, b in zip(sig, back):
            self.assertAlmostEqual(a, b, delta=1 / 16000)


if __name__ == "__main__":
    unittest.main()
