"""Rendering: limits are honoured, failures name the file, and the bytes repeat run to run."""
import tempfile
import unittest
from pathlib import Path

import sounds
from sounds import build, catalogue, dsp, effects, loudness, speech


class RenderTest(unittest.TestCase):
    def test_a_prompt_is_spoken_at_a_childs_pace(self):
        entry = catalogue.Entry("free.mp3", "prompt", "Tap on the same number which is there on the board!")
        with tempfile.TemporaryDirectory() as t:
            take, note = build.render_prompt(entry, Path(t))
        self.assertLessEqual(take.wpm, speech.MAX_PACE_WPM)
        self.assertEqual(note, "")

    def test_a_line_the_game_cuts_ends_before_the_cut_and_says_how(self):
        file = "P8_when the signal is red you need to stop .mp3"
        entry = catalogue.Entry(file, "prompt", speech.sentence_for(file), limit=catalogue.HARD_LIMITS[file])
        with tempfile.TemporaryDirectory() as t:
            take, note = build.render_prompt(entry, Path(t))
            self.assertLessEqual(build.wav_seconds(take.wav), entry.limit - build.DECODER_SLACK)
        self.assertTrue(take.tight)
        self.assertIn(str(entry.limit), note)

    def test_mastering_brings_each_kind_to_its_loudness_without_clipping(self):
        cases = [("effect", [0.05 * v for v in dsp.tone(440, 1.0)], True),      # quiet: raised
                 ("prompt", dsp.tone(300, 1.0, "square"), True),                  # loud: limited
                 ("music", [0.9 * v for v in dsp.noise(1.0, __import__("random").Random(2))], False)]
        for kind, sig, may_limit in cases:
            with self.subTest(kind=kind), tempfile.TemporaryDirectory() as t:
                src, dst = Path(t) / "in.wav", Path(t) / "out.wav"
                dsp.write_wav(src, sig)
                loudness.master(src, dst, loudness.TARGETS[kind], build.run_sox, may_limit)
                lufs, peak = loudness.measure(dst)
                self.assertAlmostEqual(lufs, loudness.TARGETS[kind], delta=loudness.TOLERANCE_DB + 0.05)
                self.assertLessEqual(peak, loudness.CEILING_DB + 0.05)

    def test_an_effect_over_its_limit_is_an_error_naming_the_file(self):
        entry = catalogue.Entry("particle 3.mp3", "effect", "cheer", limit=0.5)
        with tempfile.TemporaryDirectory() as t:
            with self.assertRaisesRegex(build.BuildError, "particle 3.mp3"):
                build.render(entry, t)

    def test_two_runs_give_the_same_bytes(self):
        names = {"join the parts carefully .mp3", "particle 2.mp3", "shower.mp3",
                 "CountDown_SOund1.m4a", "you_won.mp3"}
        with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
            sounds.generate(a, a, workers=2, only=names)
            sounds.generate(b, b, workers=2, only=names)
            for n in names | {sounds.SPEECH_LIST}:
                with self.subTest(file=n):
                    self.assertEqual((Path(a) / n).read_bytes(), (Path(b) / n).read_bytes())

    def test_recipes_differ_between_sounds(self):
        # Recipes built in a loop must not all capture the last loop value.
        rng = lambda: __import__("random").Random(1)
        beeps = effects.RECIPES["CountDown_SOund1.m4a"].make(rng())
        start = effects.RECIPES["CountDown_SOund4.m4a"].make(rng())
        dress = effects.RECIPES["1.sparkle for dress.mp3"].make(rng())
        glares = effects.RECIPES["5. sparkle for glares.mp3"].make(rng())
        self.assertNotEqual(len(beeps), len(start))
        self.assertNotEqual(dress, glares)


if __name__ == "__main__":
    unittest.main()
