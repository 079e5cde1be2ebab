"""The shipped atlas pages match the pictures they were packed from and the scenes the
inventory declares for them, and the packer takes each scene's pictures from that table alone.

A failure here after a picture was redrawn, or a row of inventory/scenes.tsv changed, means the
pages are stale: run `python3 tools/assetgen/assetgen.py --only atlases` (the full run does it
too). The engine would still show the picture from its own file, but draw it with a call of
its own. A picture added without a row in inventory/scenes.tsv fails here too.
"""
import io
import json
import os
import tempfile
import unittest
from contextlib import redirect_stdout
from pathlib import Path

from PIL import Image

import atlases

HERE = Path(__file__).resolve().parent
ASSETS = Path(os.environ.get("TIRIMO_ASSETS", HERE.parents[3] / "assets"))
INVENTORY = HERE.parents[1] / "inventory"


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

    def test_the_index_carries_the_digest_of_its_entries_and_of_each_page(self):
        self.assertEqual(self.index["entries_sha1"], atlases.entries_digest(self.index), "stale: rebuild the atlases")
        for p in self.index["pages"]:
            with self.subTest(p["file"]):
                self.assertEqual(atlases.file_digest(ASSETS / p["file"]), p["sha1"], "stale: rebuild the atlases")

    def test_every_picture_off_the_pages_has_its_size_recorded(self):
        for name, e in self.index["unpacked"].items():
            with self.subTest(name):
                self.assertNotIn(name, self.index["pictures"])
                self.assertEqual(picture_size(ASSETS / name), (e["w"], e["h"]), "stale: rebuild the atlases")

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


class EntriesDigest(unittest.TestCase):
    # The same index and digest are in the engine's tests (tests/graphics/picture_atlas_test.cpp):
    # the packer and the engine digest entries alike.
    INDEX = {
        "pages": [{"file": "atlases/Map_1.png", "keep": True, "sha1": "0123456789abcdef0123456789abcdef01234567"},
                  {"file": "atlases/Level 2_1.png", "keep": False, "sha1": "89abcdef0123456789abcdef0123456789abcdef"}],
        "pictures": {
            "a.png": {"page": 0, "x": 2, "y": 56, "w": 8, "h": 8, "bytes": 99,
                      "sha1": "ffffffffffffffffffffffffffffffffffffffff"},
            "Zebra.png": {"page": 1, "x": 2, "y": 2, "w": 30, "h": 20, "bytes": 1234,
                          "sha1": "fedcba9876543210fedcba9876543210fedcba98"},
            "Cloud].png": {"page": 0, "x": 36, "y": 2, "w": 96, "h": 50, "bytes": 1922,
                           "sha1": "00112233445566778899aabbccddeeff00112233"}},
        "unpacked": {"level_Bgipad.png": {"w": 1024, "h": 768}},
    }

    def test_the_digest_is_the_engines(self):
        self.assertEqual(atlases.entries_digest(self.INDEX), "f8217dc662d59a5a31a0df35f0d3d24820f0c09e")
        self.assertEqual(atlases.entries_digest({"pages": [], "pictures": {}}),
                         "da39a3ee5e6b4b0d3255bfef95601890afd80709")

    def test_every_field_the_engine_reads_is_digested_and_nothing_else(self):
        base = atlases.entries_digest(self.INDEX)
        for path, value in [(("pages", 0, "keep"), False), (("pages", 1, "sha1"), "0" * 40),
                            (("pictures", "a.png", "x"), 3), (("pictures", "Zebra.png", "bytes"), 1235),
                            (("unpacked", "level_Bgipad.png", "h"), 769)]:
            with self.subTest(path):
                index = json.loads(json.dumps(self.INDEX))
                entry = index
                for key in path[:-1]:
                    entry = entry[key]
                entry[path[-1]] = value
                self.assertNotEqual(atlases.entries_digest(index), base)
        index = json.loads(json.dumps(self.INDEX))
        index["pages"][0]["scene"] = "Map"
        index["margin"] = 2
        self.assertEqual(atlases.entries_digest(index), base, "what the engine does not read is not digested")


class Grouping(unittest.TestCase):
    def test_pictures_of_several_scenes_or_of_the_settings_panel_are_shared(self):
        got = atlases.groups({"View3": {"a.png", "both.png"}, "Phase8": {"both.png", "c.png"},
                              "SettingPanel": {"gear.png"}})
        self.assertEqual(got, {"Phase8": ["c.png"], "View3": ["a.png"], "shared": ["both.png", "gear.png"]})

    def test_shelves_never_overflow_a_page(self):
        placed, heights = atlases.shelf_pack([("p%d" % i, 700, 600) for i in range(12)], side=2048)
        for page, name, x, y in placed:
            self.assertLessEqual(x + 700, 2048)
            self.assertLessEqual(y + 600, heights[page])
            self.assertLessEqual(heights[page], 2048)
        self.assertEqual(len(heights), 2)  # nine a page (three shelves of three)


def picture_size(path):
    with Image.open(path) as im:
        return im.size


class ShippedDeclarations(unittest.TestCase):
    """The shipped inventory declares every picture, and the shipped pages follow it."""

    @classmethod
    def setUpClass(cls):
        cls.present = {f for f in os.listdir(ASSETS) if f.endswith(".png")}
        cls.declared = atlases.declared_scenes(INVENTORY)
        cls.by_scene, cls.warnings = atlases.pictures_by_scene(cls.declared, cls.present,
                                                               atlases.drawn_by_their_files(INVENTORY))

    def test_every_shipped_picture_is_declared_by_a_scene_or_drawn_by_its_own_file(self):
        self.assertEqual(self.warnings, [])

    def test_each_packed_picture_lies_on_the_page_of_the_group_its_declared_scenes_give(self):
        with open(ASSETS / atlases.FOLDER / atlases.INDEX, encoding="utf-8") as f:
            index = json.load(f)
        packed = {name: index["pages"][e["page"]]["scene"] for name, e in index["pictures"].items()}
        for group, files in atlases.groups(self.by_scene).items():
            small = [f for f in files if max(picture_size(ASSETS / f)) <= atlases.SMALL_SIDE]
            with self.subTest(group):
                if len(small) < 2:
                    self.assertFalse(any(f in packed for f in small), "a page of one picture")
                    continue
                self.assertEqual({f: packed.get(f) for f in small}, {f: group for f in small},
                                 "stale: rebuild the atlases")
        self.assertLessEqual(set(packed), set(self.declared))


def write_table(folder, name, header, rows):
    with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
        f.write("\t".join(header) + "\n")
        for row in rows:
            f.write("\t".join(row) + "\n")


class DeclaredScenes(unittest.TestCase):
    def test_pictures_go_where_the_table_says_whatever_their_names(self):
        declared = {"View3_wheel.png": ["Phase8"], "Phase8_sign.png": ["View3"], "both.png": ["View3", "Phase8"]}
        found, warnings = atlases.pictures_by_scene(declared, set(declared))
        self.assertEqual(found, {"Phase8": {"View3_wheel.png", "both.png"}, "View3": {"Phase8_sign.png", "both.png"}})
        self.assertEqual(warnings, [])

    def test_a_picture_no_scene_declares_is_reported_and_stays_off_the_pages(self):
        declared = {"a.png": ["View3"], "blank.png": []}
        present = {"a.png", "renamed.png", "blank.png", "Boy_2.png"}
        found, warnings = atlases.pictures_by_scene(declared, present, elsewhere={"Boy_2.png"})
        self.assertEqual(found, {"View3": {"a.png"}})
        self.assertEqual(len(warnings), 2, warnings)
        for name, line in zip(["blank.png", "renamed.png"], warnings):
            self.assertTrue(line.startswith("atlases: warning: %s " % name), line)
            self.assertIn("declared by no scene", line)

    def test_a_declared_picture_that_is_not_there_is_reported(self):
        found, warnings = atlases.pictures_by_scene({"a.png": ["View3"], "gone.png": ["View3"]}, {"a.png"})
        self.assertEqual(found, {"View3": {"a.png"}})
        self.assertEqual(len(warnings), 1)
        self.assertTrue(warnings[0].startswith("atlases: warning: gone.png "), warnings[0])
        self.assertIn("not in the assets folder", warnings[0])

    def test_the_table_names_each_pictures_scenes_and_the_other_inventories_their_own_pictures(self):
        with tempfile.TemporaryDirectory() as inv:
            write_table(inv, atlases.SCENES_TABLE, ["file", "scenes"],
                        [["a copy (1).png", "View3"], ["b.png", "Phase9, SettingPanel"], ["c.png", ""]])
            write_table(inv, "skeletons.tsv", ["json", "atlas", "page"], [["bus.json", "bus.atlas", "bus.png"]])
            write_table(inv, "particles.tsv", ["file", "shows", "texture"], [["x.plist", "stars", "star.png"]])
            self.assertEqual(atlases.declared_scenes(inv),
                             {"a copy (1).png": ["View3"], "b.png": ["Phase9", "SettingPanel"], "c.png": []})
            self.assertEqual(atlases.drawn_by_their_files(inv), {"bus.png", "star.png"})
        with tempfile.TemporaryDirectory() as empty:
            self.assertEqual(atlases.declared_scenes(empty), {})

    def test_the_pages_are_packed_from_the_table_and_the_stray_picture_is_named(self):
        with tempfile.TemporaryDirectory() as assets, tempfile.TemporaryDirectory() as inv:
            colours = {"a.png": (255, 0, 0, 255), "b.png": (0, 255, 0, 255), "c.png": (0, 0, 255, 255),
                       "d.png": (9, 9, 9, 255), "gear.png": (1, 2, 3, 255), "stray.png": (7, 7, 7, 255)}
            for name, colour in colours.items():
                Image.new("RGBA", (6, 4), colour).save(os.path.join(assets, name))
            Image.new("RGBA", (600, 4), (5, 5, 5, 255)).save(os.path.join(assets, "wide.png"))
            write_table(inv, atlases.SCENES_TABLE, ["file", "scenes"],
                        [["a.png", "View3"], ["b.png", "View3"], ["wide.png", "View3"], ["c.png", "Phase8"],
                         ["d.png", "Phase8, View3"], ["gear.png", "SettingPanel"]])
            printed = io.StringIO()
            with redirect_stdout(printed):
                index = atlases.build(assets, inv)
            lines = printed.getvalue().splitlines()
            self.assertEqual(len(lines), 1, lines)
            self.assertTrue(lines[0].startswith("atlases: warning: stray.png "), lines[0])
            pages = [p["file"] for p in index["pages"]]
            self.assertEqual(pages, ["atlases/View3_1.png", "atlases/shared_1.png"],
                             "Phase8 is left one picture: no page")
            on = {name: index["pages"][e["page"]]["scene"] for name, e in index["pictures"].items()}
            self.assertEqual(on, {"a.png": "View3", "b.png": "View3", "d.png": "shared", "gear.png": "shared"})
            e = index["pictures"]["gear.png"]
            with Image.open(os.path.join(assets, "atlases", "shared_1.png")) as page:
                self.assertEqual(page.convert("RGBA").getpixel((e["x"], e["y"])), colours["gear.png"])
            # The pictures a scene draws off the pages have their sizes recorded (the stray one,
            # which no scene draws, has not); the index carries its pages' and its own digests.
            self.assertEqual(index["unpacked"], {"c.png": {"w": 6, "h": 4}, "wide.png": {"w": 600, "h": 4}})
            for p in index["pages"]:
                self.assertEqual(p["sha1"], atlases.file_digest(os.path.join(assets, p["file"])))
            with open(os.path.join(assets, "atlases", "index.json"), encoding="utf-8") as f:
                self.assertEqual(json.load(f), index)
            self.assertEqual(index["entries_sha1"], atlases.entries_digest(index))


if __name__ == "__main__":
    unittest.main()
