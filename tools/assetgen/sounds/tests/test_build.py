"""Rendering: limits are honoured, failures name the file, and the bytes repeat run to run."""
import tempfile
import unittest
from pathlib import Path

import sounds
from sounds import build, catalogue, effects


class RenderTest(unittest.TestCase):
    def test_a_prompt_is_spoken_faster_until_it_fits_its_limit(self):
        entry = catalogue.Entry("long.mp3", "prompt",
                                "Tap on the same number which is there on the board!", limit=1.6)
        with tempfile.TemporaryDirectory() as t:
            wav, speed = build.render_prompt(entry, Path(t))
            self.assertLessEqual(build.wav_seconds(wav), 1.6 - build.DECODER_SLACK)
        self.assertGreater(speed, 140)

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
            for n in names:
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
