"""The voice check in the test suite (voice_check.py): fails when too few prompts are understood
in a level's mix. Skipped without pocketsphinx and its en-us model."""
import io
import unittest

from sounds.tests import recogniser, voice_check


@unittest.skipUnless(recogniser.available(), "pocketsphinx or its en-us model is not installed")
class VoiceCheckTest(unittest.TestCase):
    def test_prompts_are_understood_alone_and_in_a_levels_mix(self):
        report = io.StringIO()
        summary = voice_check.run(out=report)
        print(report.getvalue())
        self.assertEqual(summary["count"], 83)
        self.assertGreaterEqual(summary["right"]["mixed_among"], voice_check.MIN_RIGHT_IN_MIX, report.getvalue())
        self.assertGreaterEqual(summary["right"]["alone_among"], summary["right"]["mixed_among"] - 2)


class ScoringTest(unittest.TestCase):
    def test_word_errors_and_the_closest_sentence(self):
        sentences = ["Tap on the bag!", "Tap on the box!", "Good job!"]
        cases = [("tap on the bag", 0), ("tap on a box", 1), ("good jump", 2), ("", 0)]
        for heard, index in cases:
            with self.subTest(heard=heard):
                self.assertEqual(recogniser.pick_sentence(heard, sentences), index)
        self.assertEqual(recogniser.word_errors(["a", "b", "c"], ["a", "x", "c", "d"]), 2)
        self.assertEqual(recogniser.words("Let's race! Mind-blowing"), ["let's", "race", "mind", "blowing"])

    def test_the_ducking_envelope_follows_the_engines(self):
        gains = voice_check.duck_gains(int(2.0 * voice_check.RATE), 0.5, 1.0)
        at = lambda t: gains[int(t * voice_check.RATE)]
        self.assertEqual(at(0.4), 1.0)
        self.assertAlmostEqual(at(0.5 + voice_check.DUCK_ATTACK + 0.05), 10 ** (-0.5), places=3)
        self.assertLess(at(1.2), 1.0)
        self.assertEqual(at(1.0 + voice_check.DUCK_RELEASE + 0.05), 1.0)

    def test_the_engines_ducking_is_what_the_check_mirrors(self):
        # The check hears the mix with the engine's envelope: both must keep the same numbers.
        from pathlib import Path
        header = (Path(__file__).resolve().parents[4] / "engine" / "audio" / "MusicDucking.h").read_text()
        self.assertIn(f"depthDb = {voice_check.DUCK_DB:g}.f", header)
        self.assertIn(f"attack = {voice_check.DUCK_ATTACK:g};", header)
        self.assertIn(f"release = {voice_check.DUCK_RELEASE:g};", header)


if __name__ == "__main__":
    unittest.main()
