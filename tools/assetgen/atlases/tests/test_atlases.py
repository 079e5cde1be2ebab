"""The shipped atlas pages match the pictures they were packed from.

A failure here after a picture was redrawn means the pages are stale: run
`python3 tools/assetgen/assetgen.py --only atlases` (the full run does it too). The engine
would still show the redrawn picture from its own file, but draw it with a call of its own.
"""
import json
import os
import unittest
from pathlib import Path

from PIL import Image

import atlases

HERE = Path(__file__).resolve().parent
ASSETS = Path(os.environ.get("TIRIMO_ASSETS", HERE.parents[3] / "assets"))


class ShippedAtlases(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(ASSETS / atlases.FOLDER / atlases.INDEX, encoding="utf-8") as f:
            cls.index = json.load(f)
        cls.pages = [Image.open(ASSETS / p["file"]).convert("RGBA") for p in cls.index["pages"]]

    def test_every_packed_picture_is_the_file_it_was_packed_from(self):
        for name, e in self.index["pictures"].items():
            with self.subTest(name):
                path = ASSETS / name
                self.assertEqual(os.path.getsize(path), e["bytes"], "stale: rebuild the atlases")
                self.assertEqual(atlases.file_digest(path), e["sha1"], "stale: rebuild the atlases")

    def test_every_picture_and_its_margin_lie_on_its_page_as_in_its_own_file(self):
        m = self.index["margin"]
        for name, e in self.index["pictures"].items():
            with self.subTest(name):
                page = self.pages[e["page"]]
                x, y, w, h = e["x"], e["y"], e["w"], e["h"]
                self.assertGreaterEqual(min(x, y), m)
                self.assertLessEqual(x + w + m, page.width)
                self.assertLessEqual(y + h + m, page.height)
                own = Image.open(ASSETS / name).convert("RGBA")
                self.assertEqual(own.size, (w, h))
                self.assertEqual(page.crop((x, y, x + w, y + h)).tobytes(), own.tobytes())
                # The margin repeats the picture's corners (and so its edges) outwards.
                self.assertEqual(page.getpixel((x - m, y - m)), own.getpixel((0, 0)))
                self.assertEqual(page.getpixel((x + w + m - 1, y + h + m - 1)), own.getpixel((w - 1, h - 1)))

    def test_pictures_do_not_overlap(self):
        m = self.index["margin"]
        boxes = {}
        for name, e in self.index["pictures"].items():
            boxes.setdefault(e["page"], []).append((e["x"] - m, e["y"] - m, e["x"] + e["w"] + m, e["y"] + e["h"] + m, name))
        for page, bs in boxes.items():
            bs.sort()
            for i, a in enumerate(bs):
                for b in bs[i + 1:]:
                    if b[0] >= a[2]:
                        break
                    self.assertFalse(a[1] < b[3] and b[1] < a[3], "%s overlaps %s" % (a[4], b[4]))


class Grouping(unittest.TestCase):
    def test_a_source_file_belongs_to_the_longest_scene_class_its_name_extends(self):
        classes = ["Phase_6", "Phase_7", "View3", "Level_Screen"]
        for stem, want in [("Phase_6", "Phase_6"), ("Phase_6_Snacks", "Phase_6"), ("View3_Layout", "View3"),
                           ("Phase_66", None), ("GameState", None)]:
            with self.subTest(stem):
                self.assertEqual(atlases.scene_of(stem, classes), want)

    def test_pictures_of_several_scenes_or_of_the_settings_panel_are_shared(self):
        got = atlases.groups({"View3": {"a.png", "both.png"}, "Phase8": {"both.png", "c.png"},
                              "SettingPanel": {"gear.png"}})
        self.assertEqual(got, {"Phase8": ["c.png"], "View3": ["a.png"], "shared": ["both.png", "gear.png"]})

    def test_printf_patterns_match_only_their_numbered_files(self):
        present = {"Ph7_Cap_1.png", "Ph7_Cap_12.png", "Ph7_Cap_x.png", "Ph7_Cap_1.png.bak"}
        self.assertEqual(atlases.pattern_files("Ph7_Cap_%d.png", present), ["Ph7_Cap_1.png", "Ph7_Cap_12.png"])

    def test_shelves_never_overflow_a_page(self):
        placed, heights = atlases.shelf_pack([("p%d" % i, 700, 600) for i in range(12)], side=2048)
        for page, name, x, y in placed:
            self.assertLessEqual(x + 700, 2048)
            self.assertLessEqual(y + 600, heights[page])
            self.assertLessEqual(heights[page], 2048)
        self.assertEqual(len(heights), 2)  # nine a page (three shelves of three)


if __name__ == "__main__":
    unittest.main()
