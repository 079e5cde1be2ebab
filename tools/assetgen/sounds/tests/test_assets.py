"""Checks the shipped sound files as the game will meet them: decoded by SDL2_mixer."""
import csv
import json
import math
import os
import unittest
from pathlib import Path

import sounds
from sounds import catalogue, loudness
from sounds.tests.mixer import RATE, mixer

HERE = Path(__file__).resolve().parent
ASSETS = Path(os.environ.get("TIRIMO_ASSETS", HERE.parents[3] / "assets"))
INVENTORY = HERE.parents[1] / "inventory" / "sounds.tsv"
MAX_TOTAL_BYTES = 8 * 1024 * 1024


def inventory_rows():
    with open(INVENTORY, encoding="utf-8", newline="") as f:
        return list(csv.DictReader(f, delimiter="\t", quoting=csv.QUOTE_NONE))


def rms(x):
    return (sum(v * v for v in x) / max(1, len(x))) ** 0.5


class ShippedSoundsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.entries = catalogue.entries()
        cls.decoded = {}
        for e in cls.entries:
            try:
                cls.decoded[e.file] = mixer().decode(ASSETS / e.file)
            except RuntimeError as err:
                cls.decoded[e.file] = err

    def test_every_sound_decodes_to_audible_audio(self):
        for e in self.entries:
            with self.subTest(file=e.file):
                samples = self.decoded[e.file]
                self.assertIsInstance(samples, list, samples)
                self.assertGreater(len(samples), RATE * 0.05)
                # The quietest kind, the music, is mastered to -37 LUFS: its peaks reach about -23 dBFS.
                self.assertGreater(max(abs(v) for v in samples), 0.05)

    def test_timed_sounds_fit_before_the_game_cuts_them(self):
        for e in self.entries:
            if e.file not in catalogue.HARD_LIMITS and e.file not in catalogue.EFFECT_LIMITS:
                continue
            limit = catalogue.HARD_LIMITS.get(e.file) or catalogue.EFFECT_LIMITS[e.file]
            with self.subTest(file=e.file):
                samples = self.decoded[e.file]
                # Everything after the limit is cut off; it must be silence.
                tail = samples[int(limit * RATE):]
                self.assertLess(max((abs(v) for v in tail), default=0.0), 0.02)

    def test_loops_decode_sample_exactly_and_join_without_a_click(self):
        by_name = {r["file"]: r for r in inventory_rows()}
        for e in self.entries:
            if not e.loop:
                continue
            with self.subTest(file=e.file):
                samples = self.decoded[e.file]
                self.assertEqual(len(samples), round(float(by_name[e.file]["seconds"]) * RATE))
                steps = sorted(abs(b - a) for a, b in zip(samples, samples[1:]))
                ordinary = steps[int(len(steps) * 0.99)]
                self.assertLessEqual(abs(samples[0] - samples[-1]), ordinary)
                # No dip to silence at either end of the loop.
                edge = int(0.05 * RATE)
                self.assertGreater(rms(samples[:edge]), 0.3 * rms(samples))
                self.assertGreater(rms(samples[-edge:]), 0.3 * rms(samples))

    def test_data_is_what_the_decoder_expects(self):
        for e in self.entries:
            with self.subTest(file=e.file):
                head = (ASSETS / e.file).read_bytes()[:4]
                if e.data_format == "ogg":
                    self.assertEqual(head, b"OggS")
                else:
                    self.assertEqual(head[0], 0xFF)            # an MPEG frame, no tag before it
                    self.assertEqual(head[1] & 0xE0, 0xE0)

    def test_the_title_music_streams_and_lasts(self):
        self.assertTrue(mixer().loads_as_music(ASSETS / "ZUD_MainScreen.mp3"))
        self.assertGreaterEqual(len(self.decoded["ZUD_MainScreen.mp3"]), 30 * RATE)
        song = len(self.decoded["04_The Tirimo.mp3"]) / RATE
        self.assertTrue(5.0 <= song <= 8.5, song)

    def test_inventory_lists_exactly_the_catalogue(self):
        rows = inventory_rows()
        self.assertEqual([r["file"] for r in rows], [e.file for e in self.entries])
        for r in rows:
            with self.subTest(file=r["file"]):
                self.assertTrue(r["recipe"])
                self.assertGreater(float(r["seconds"]), 0)

    def test_every_kind_is_mastered_to_its_loudness(self):
        # Measured by the generator on the encoded files (ffmpeg's EBU R128 meter).
        for r in inventory_rows():
            with self.subTest(file=r["file"]):
                self.assertAlmostEqual(float(r["lufs"]), loudness.TARGETS[r["kind"]], delta=3.0)

    def test_prompts_are_the_loudest_kind_in_a_level(self):
        # Effects play at 0.3 in a level and the music at 1.0: a prompt must stay 10 dB clear
        # of the music even before the engine ducks it.
        rows = inventory_rows()
        quietest_prompt = min(float(r["lufs"]) for r in rows if r["kind"] == "prompt")
        music = max(float(r["lufs"]) for r in rows if r["kind"] == "music")
        self.assertGreaterEqual(quietest_prompt + 20 * math.log10(0.3) - music, 10.0)

    def test_nothing_clips_once_decoded(self):
        for e in self.entries:
            with self.subTest(file=e.file):
                self.assertLess(max(abs(v) for v in self.decoded[e.file]), 0.999)

    def test_the_captions_give_every_prompt_the_sentence_the_inventory_says(self):
        captions = json.loads((ASSETS / sounds.CAPTIONS).read_text(encoding="utf-8"))
        self.assertEqual(captions, {e.file: e.recipe for e in self.entries if e.kind == "prompt"})
        for r in inventory_rows():
            if r["kind"] == "prompt":
                with self.subTest(file=r["file"]):
                    self.assertTrue(r["recipe"].startswith('says "%s" (' % captions[r["file"]]), r["recipe"])

    def test_the_speech_list_names_exactly_the_prompts(self):
        lines = (ASSETS / sounds.SPEECH_LIST).read_text(encoding="utf-8").split("\n")
        listed = {l for l in lines if l and not l.startswith("#")}
        self.assertEqual(listed, {e.file for e in self.entries if e.kind == "prompt"})

    def test_all_sounds_together_stay_small(self):
        total = sum((ASSETS / e.file).stat().st_size for e in self.entries)
        self.assertLess(total, MAX_TOTAL_BYTES)


if __name__ == "__main__":
    unittest.main()
