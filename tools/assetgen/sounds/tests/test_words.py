import unittest

from sounds import catalogue, speech


class SentenceTest(unittest.TestCase):
    def test_file_names_become_the_sentences_they_say(self):
        cases = [
            ("join the parts carefully .mp3", "Join the parts carefully!"),
            ("P8_good job .mp3", "Good job!"),
            ("P9_let's race .mp3", "Let's race!"),
            ("zud_main_screen_fix the window.mp3", "Fix the window!"),
            ("zud_main_screen_let's place the back light.mp3", "Let's place the back light!"),
            ("tap on the  passenger.mp3", "Tap on the passenger!"),
            ("tap on the passenegers to fasten the sit belt.mp3",
             "Tap on the passengers to fasten the seat belt!"),
            ("P9_tap on the accelarator .mp3", "Tap on the accelerator!"),
            ("weldone .mp3", "Well done!"),
            ("good 1.mp3", "Good one!"),
            ("aw the bus looks so dirty can you clean it.mp3",
             "Aww, the bus looks so dirty. Can you clean it?"),
        ]
        for file_name, sentence in cases:
            with self.subTest(file_name=file_name):
                self.assertEqual(speech.sentence_for(file_name), sentence)

    def test_no_prompt_speaks_its_scene_prefix_or_extension(self):
        for f in catalogue.PROMPTS:
            s = speech.sentence_for(f).lower()
            with self.subTest(file=f):
                for leftover in ("zud", "main_screen", "p8_", "p9_", ".mp3", "  "):
                    self.assertNotIn(leftover, s)
                self.assertTrue(s[-1] in "!?.", s)

    def test_a_name_without_words_is_refused(self):
        with self.assertRaises(ValueError):
            speech.sentence_for("P8_ .mp3")


class CatalogueTest(unittest.TestCase):
    def test_names_keep_the_games_exact_spelling(self):
        names = {e.file for e in catalogue.entries()}
        for exact in (" bus start.mp3", "bus start.mp3", "tap on the  passenger.mp3",
                      "tap on the passenger.mp3", "P9_forth speed.mp3", "3. sparkle for shoe.mp3",
                      "1.sparkle for dress.mp3", "awesome .mp3", "awesome.mp3",
                      "CountDown_SOund1.m4a", "CountDown_SOund4.m4a", "ZUD_MainScreen.mp3",
                      "04_The Tirimo.mp3", "zud_main_screen_put tap.mp3"):
            with self.subTest(name=exact):
                self.assertIn(exact, names)

    def test_every_limit_names_a_catalogued_sound(self):
        # A misspelt key would silently drop the limit and let a timed sound be cut off.
        names = {e.file for e in catalogue.entries()}
        for table in (catalogue.HARD_LIMITS, catalogue.SOFT_LIMITS, catalogue.EFFECT_LIMITS):
            for f in table:
                with self.subTest(name=f):
                    self.assertIn(f, names)

    def test_kinds_and_data_formats(self):
        for e in catalogue.entries():
            with self.subTest(file=e.file):
                self.assertIn(e.kind, catalogue.KINDS)
                self.assertEqual(e.kind == "countdown", e.file.endswith(".m4a"))
                self.assertEqual(e.data_format, "ogg" if e.loop else "mp3")
        loops = {e.file for e in catalogue.entries() if e.loop}
        self.assertEqual(loops, {"shower.mp3", "bus start.mp3", "P9_first speed.mp3",
                                 "P9_second speed.mp3", "P9_third speed.mp3", "P9_forth speed.mp3"})


if __name__ == "__main__":
    unittest.main()
