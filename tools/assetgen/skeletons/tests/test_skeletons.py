"""Tests of the skeleton generator, its checker and the skeletons shipped in assets/.

    cd tools/assetgen && python3 -m unittest discover -s skeletons/tests -t .
"""

import copy
import json
import os
import tempfile
import unittest

from pathlib import Path

from skeletons import atlas, build, generate, read_inventory
from skeletons.catalogue import entries
from skeletons.check import check
from skeletons.pose import Skeleton
from skeletons.spine import Anim, Rig

HERE = Path(__file__).resolve().parent
SHIPPED_ASSETS = Path(os.environ.get("TIRIMO_ASSETS", HERE.parents[3] / "assets"))
SHIPPED_INVENTORY = HERE.parents[1] / "inventory" / "skeletons.tsv"


def _square(ctx, w, h):
    ctx.rectangle(0, 0, w, h)
    ctx.set_source_rgb(1, 0, 0)
    ctx.fill()


def tiny_rig():
    """A two-bone arm under a turned parent, with an eye that blinks."""
    rig = Rig("tiny")
    rig.bone("root", None, 0, 0)
    rig.bone("shoulder", "root", 10, 50, 30, 40)
    rig.bone("hand", "shoulder", 40, 80, -60, 20)
    block = rig.region("block", 20, 10, _square)
    eye = rig.region("eye", 8, 8, _square)
    shut = rig.region("shut", 8, 4, _square)
    rig.slot("arm", "shoulder")
    rig.attach("arm", "block", block, 25, 65, 30)
    rig.slot("fist", "hand")
    rig.attach("fist", "block", block, 48, 75, -60)
    rig.slot("eye", "root")
    rig.attach("eye", "eye", eye, 0, 100)
    rig.attach("eye", "shut", shut, 0, 100)
    wave = Anim(1.0).rotate("shoulder", [(0, 0), (0.5, 40), (1, 0)])
    wave.attachment("eye", [(0, "eye"), (0.5, "shut"), (0.6, "eye")])
    rig.animation("wave", wave)
    rig.animation("pose", Anim(0.5, loop=False).rotate("hand", [(0, 0), (0.5, 90)]))
    return rig


class TinyFixture:
    """The tiny rig written out as assets plus a one-row inventory, in a temporary folder."""

    def __init__(self, folder, rig=None, animations=("wave", "pose"), slots=("eye",), one_shot=("pose",),
                 page_scale=None):
        rig = rig or tiny_rig()
        regions = sorted(rig.regions.values(), key=lambda r: r.name)
        png, size, placed = atlas.build_page(regions, page_scale or 1.0)
        self.folder = folder
        self.doc = json.loads(rig.to_json())
        self.atlas = atlas.atlas_text("tiny.png", size, regions, placed, page_scale or 1.0)
        self.png = png
        self.row = {"json": "tiny.json", "atlas": "tiny.atlas", "page": "tiny.png", "page_size": "%dx%d" % size,
                    "character": "a test", "animations": list(animations), "slots": list(slots),
                    "one_shot": list(one_shot)}
        if page_scale is not None:  # inventories written before page scales have no such column
            self.row["page_scale"] = "%g" % page_scale
        self.write()

    def write(self):
        with open(os.path.join(self.folder, "tiny.json"), "w") as f:
            json.dump(self.doc, f)
        with open(os.path.join(self.folder, "tiny.atlas"), "w") as f:
            f.write(self.atlas)
        with open(os.path.join(self.folder, "tiny.png"), "wb") as f:
            f.write(self.png)
        with open(os.path.join(self.folder, "skeletons.tsv"), "w") as f:
            keys = [k for k in ["json", "atlas", "page", "page_size", "page_scale", "character", "animations",
                                "slots", "one_shot"] if k in self.row]
            f.write("\t".join(keys) + "\n")
            f.write("\t".join(";".join(self.row[k]) if isinstance(self.row[k], list) else self.row[k]
                              for k in keys) + "\n")

    def faults(self):
        return check(self.folder, os.path.join(self.folder, "skeletons.tsv"))


class PackTest(unittest.TestCase):
    def test_regions_never_overlap_and_stay_on_the_page(self):
        sizes = {"r%d" % i: (10 + (i * 37) % 90, 8 + (i * 53) % 70) for i in range(40)}
        w, h, placed = atlas.pack(sizes)
        boxes = []
        for name, (x, y) in placed.items():
            rw, rh = sizes[name]
            self.assertGreaterEqual(x, atlas.PADDING)
            self.assertGreaterEqual(y, atlas.PADDING)
            self.assertLessEqual(x + rw + atlas.PADDING, w)
            self.assertLessEqual(y + rh + atlas.PADDING, h)
            boxes.append((x, y, rw, rh))
        for i, a in enumerate(boxes):
            for b in boxes[i + 1:]:
                apart = (a[0] + a[2] + atlas.PADDING <= b[0] or b[0] + b[2] + atlas.PADDING <= a[0] or
                         a[1] + a[3] + atlas.PADDING <= b[1] or b[1] + b[3] + atlas.PADDING <= a[1])
                self.assertTrue(apart, (a, b))

    def test_too_much_for_one_page_is_an_error(self):
        with self.assertRaises(atlas.PackError):
            atlas.pack({"a": (900, 900), "b": (900, 900)})
        with self.assertRaises(atlas.PackError):
            atlas.pack({"wide": (1100, 10)})


class AtlasTextTest(unittest.TestCase):
    def test_written_atlas_reads_back(self):
        rig = tiny_rig()
        regions = list(rig.regions.values())
        _png, size, placed = atlas.build_page(regions)
        text = atlas.atlas_text("tiny.png", size, regions, placed)
        self.assertEqual(text.splitlines()[:6], ["", "tiny.png", "size: %d,%d" % size, "format: RGBA8888",
                                                 "filter: Linear,Linear", "repeat: none"])
        (page,) = atlas.parse_atlas(text)
        self.assertEqual(page["size"], size)
        for r in regions:
            got = page["regions"][r.name]
            self.assertEqual(got["xy"], placed[r.name])
            self.assertEqual(got["size"], (r.width, r.height))
            self.assertEqual(got["orig"], (r.width, r.height))
            self.assertEqual(got["rotate"], "false")

    def test_broken_atlases_name_the_line(self):
        cases = [
            ("\np.png\nsize: 4,4\n  xy: 1, 1\n", "line 4"),          # property before a region
            ("\np.png\nsize: 4,4\nr\n  xy: one, 1\n", "line 5"),     # not a number
            ("\np.png\nr\n  xy: 1, 1\n", "no size"),                 # page without size
            ("\np.png\nsize: 4,4\nr\n  xy: 1, 1\nr\n", "twice"),     # region listed twice
        ]
        for text, message in cases:
            with self.subTest(text=text):
                with self.assertRaisesRegex(ValueError, message):
                    atlas.parse_atlas(text)


class RigTest(unittest.TestCase):
    def test_setup_pose_puts_every_attachment_where_it_was_placed(self):
        # Placed in world space, stored relative to turned parents: reading the JSON back
        # must land each picture on its world centre again.
        doc = json.loads(tiny_rig().to_json())
        pose = {slot: m for slot, _n, _a, m, _c in Skeleton(doc).pose()}
        for slot, (x, y) in {"arm": (25, 65), "fist": (48, 75), "eye": (0, 100)}.items():
            px, py = pose[slot].apply(0, 0)
            self.assertAlmostEqual(px, x, delta=0.02, msg=slot)
            self.assertAlmostEqual(py, y, delta=0.02, msg=slot)
        self.assertAlmostEqual(pose["fist"].rotation(), -60, delta=0.01)

    def test_layered_channels_add_and_scales_multiply(self):
        a = Anim(1.0)
        a.rotate("b", [(0, 0), (1, 10)])
        a.rotate("b", [(0, 0), (0.5, 4), (1, 0)])
        self.assertEqual(a.channels[("bone", "b", "rotate")], [(0.0, (0.0,)), (0.5, (9.0,)), (1.0, (10.0,))])
        a.scale("b", [(0, 2, 1), (1, 2, 1)])
        a.scale("b", [(0, 1.5, 1), (1, 0.5, 1)])
        self.assertEqual([v for _, v in a.channels[("bone", "b", "scale")]], [(3.0, 1.0), (1.0, 1.0)])

    def test_every_animation_keys_every_moving_channel(self):
        # A track cleared and given another animation must not keep the last one's pose.
        doc = json.loads(tiny_rig().to_json())
        wave, pose = doc["animations"]["wave"], doc["animations"]["pose"]
        self.assertEqual(pose["bones"]["shoulder"]["rotate"], [{"time": 0, "angle": 0}])
        self.assertEqual(wave["bones"]["hand"]["rotate"], [{"time": 0, "angle": 0}])
        self.assertEqual(pose["slots"]["eye"]["attachment"], [{"time": 0, "name": "eye"}])

    def test_an_attachment_is_named_after_its_region(self):
        rig = tiny_rig()
        with self.assertRaises(AssertionError):
            rig.attach("eye", "wide_eye", rig.regions["eye"], 0, 0)


class PoseTest(unittest.TestCase):
    def doc(self, keys, slot_keys=None):
        doc = {"bones": [{"name": "root"}, {"name": "b", "parent": "root", "x": 10}],
               "slots": [{"name": "s", "bone": "b", "attachment": "a"}],
               "skins": [{"name": "default", "attachments": {"s": {
                   "a": {"width": 2, "height": 2}, "c": {"width": 2, "height": 2}}}}],
               "animations": {"m": {"bones": {"b": {"rotate": keys}}}}}
        if slot_keys:
            doc["animations"]["m"]["slots"] = {"s": {"attachment": slot_keys}}
        return Skeleton(doc)

    def angle(self, skel, t):
        (_s, _n, _a, m, _c), = skel.pose("m", t)
        return round(m.rotation(), 3)

    def test_rotation_keys(self):
        cases = [
            ("linear half way", [{"time": 0, "angle": 0}, {"time": 1, "angle": -120}], 0.5, -60),
            ("the short way round", [{"time": 0, "angle": 170}, {"time": 1, "angle": -170}], 0.5, 180),
            ("stepped holds", [{"time": 0, "angle": 0, "curve": "stepped"}, {"time": 1, "angle": 90}], 0.9, 0),
            ("past the end", [{"time": 0, "angle": 0}, {"time": 1, "angle": 30}], 5.0, 30),
            ("bezier ease-in is slow at first",
             [{"time": 0, "angle": 0, "curve": 0.9, "c2": 0, "c3": 1, "c4": 1}, {"time": 1, "angle": 100}], 0.3, None),
        ]
        for label, keys, t, want in cases:
            with self.subTest(label):
                got = self.angle(self.doc(keys), t)
                if want is None:
                    self.assertLess(abs(got), 15)
                else:
                    self.assertAlmostEqual(abs(got) if abs(want) == 180 else got, want, places=2)

    def test_attachment_keys_switch_and_null_hides(self):
        skel = self.doc([{"time": 0, "angle": 0}], [{"time": 0.5, "name": "c"}, {"time": 0.8, "name": None}])
        names = [[n for _s, n, *_ in skel.pose("m", t)] for t in (0.2, 0.6, 0.9)]
        self.assertEqual(names, [["a"], ["c"], []])


class CheckerTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.folder = self.tmp.name

    def tearDown(self):
        self.tmp.cleanup()

    def test_a_sound_skeleton_passes(self):
        self.assertEqual(TinyFixture(self.folder).faults(), [])

    def test_each_fault_is_reported(self):
        def drop_region(fx):
            fx.atlas = fx.atlas.replace("\neye\n", "\nnot_eye\n")

        def off_page(fx):
            fx.atlas = fx.atlas.replace("size: ", "size: 1,1\nx: ", 1)

        def frozen(fx):
            fx.doc["animations"]["pose"]["bones"]["hand"]["rotate"][-1]["angle"] = 0

        def seam(fx):
            fx.doc["animations"]["wave"]["bones"]["shoulder"]["rotate"][-1]["angle"] = 25

        def short(fx):
            for tl in fx.doc["animations"]["pose"]["bones"].values():
                for keys in tl.values():
                    keys[-1]["time"] = min(keys[-1]["time"], 0.2)

        def stray_bone(fx):
            fx.doc["animations"]["wave"]["bones"]["elbow"] = {"rotate": [{"time": 0, "angle": 1}]}

        def bad_attachment(fx):
            fx.doc["animations"]["wave"]["slots"]["eye"]["attachment"][1]["name"] = "wink"

        def orphan_slot(fx):
            fx.doc["slots"][0]["bone"] = "tail"

        def lost_animation(fx):
            fx.row["animations"].append("Happy_2")

        def lost_slot(fx):
            fx.row["slots"].append("Gift-Box Top")

        def no_page(fx):
            fx.png = b"not a png"

        cases = [
            (drop_region, "needs region 'eye', not in the atlas"),
            (off_page, "lies off its 1x1 page"),
            (frozen, "'pose' never changes the pose"),
            (seam, "'wave' loops with a jump"),
            (short, "'pose' lasts 0.20 s"),
            (stray_bone, "moves unknown bone 'elbow'"),
            (bad_attachment, "shows 'wink' on slot 'eye'"),
            (orphan_slot, "slot 'arm' is on unknown bone 'tail'"),
            (lost_animation, "the game plays 'Happy_2'"),
            (lost_slot, "the game looks up slot 'Gift-Box Top'"),
            (no_page, "cannot read page picture"),
        ]
        for spoil, message in cases:
            with self.subTest(spoil.__name__):
                fx = TinyFixture(self.folder)
                spoil(fx)
                fx.write()
                faults = fx.faults()
                self.assertTrue(any(message in f for f in faults), faults)

    def test_a_page_painted_at_half_resolution_passes_and_holds_a_quarter_of_the_pixels(self):
        full = TinyFixture(self.folder)
        full_page = atlas.parse_atlas(full.atlas)[0]
        half = TinyFixture(self.folder, page_scale=0.5)
        self.assertEqual(half.faults(), [])
        half_page = atlas.parse_atlas(half.atlas)[0]
        # The regions shrink (never to nothing); the skeleton, and so the drawn size, stays.
        self.assertEqual(half_page["regions"]["block"]["size"], (10, 5))
        self.assertEqual(half_page["regions"]["shut"]["size"], (4, 2))
        self.assertEqual(half.doc, full.doc)
        self.assertLess(half_page["size"][0] * half_page["size"][1], full_page["size"][0] * full_page["size"][1])

    def test_a_page_scale_that_does_not_fit_the_page_is_a_fault(self):
        cases = [
            ("1", "region 'block' is 10x5 but arm/block is drawn 20x10 at page scale 1"),
            ("0.25", "region 'block' is 10x5 but arm/block is drawn 20x10 at page scale 0.25"),
            ("2", "page scale '2' is not a number in (0, 1]"),
            ("half", "page scale 'half' is not a number in (0, 1]"),
            ("nan", "page scale 'nan' is not a number in (0, 1]"),
        ]
        for written, message in cases:
            with self.subTest(written):
                fx = TinyFixture(self.folder, page_scale=0.5)
                fx.row["page_scale"] = written
                fx.write()
                faults = fx.faults()
                self.assertTrue(any(message in f for f in faults), faults)

    def test_a_missing_skeleton_is_one_clear_fault(self):
        fx = TinyFixture(self.folder)
        os.remove(os.path.join(self.folder, "tiny.json"))
        (fault,) = fx.faults()
        self.assertIn("tiny.json: cannot read skeleton", fault)


class GameSkeletonsTest(unittest.TestCase):
    """The real catalogue: built once into a temporary assets folder and checked."""

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.assets = os.path.join(cls.tmp.name, "assets")
        cls.inventory = os.path.join(cls.tmp.name, "inventory")
        generate(cls.assets, cls.inventory)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_every_skeleton_passes_the_checker(self):
        self.assertEqual(check(self.assets, os.path.join(self.inventory, "skeletons.tsv")), [])

    def test_inventory_lists_the_files_the_game_loads(self):
        rows = read_inventory(os.path.join(self.inventory, "skeletons.tsv"))
        names = {r["json"][:-5] for r in rows}
        self.assertEqual(len(rows), len(names))
        for required in ("phase_2_front_view", "bus", "bus_pink", "body_b1", "body_patlu", "body_g2", "dress",
                         "cap_driver", "Boy_2", "boy_3", "Girl_1", "Girl_2", "character_1", "character_2",
                         "character_3", "character_4", "Conductor", "Waitress", "girl_gifft"):
            self.assertIn(required, names)
        for r in rows:
            self.assertEqual((r["atlas"], r["page"]), (r["json"][:-5] + ".atlas", r["json"][:-5] + ".png"))
            self.assertTrue(r["animations"], r["json"])

    def test_carried_things_are_never_brought_back_by_an_animation(self):
        # The game takes the plate and the gift box out of these slots once (the plate) or
        # every frame (the box); an animation keying them would put them back.
        for name, slots in (("Waitress", ["Plate"]), ("girl_gifft", ["Gift-Box", "Gift-Box Top", "Gift-Box-Top"])):
            with open(os.path.join(self.assets, name + ".json")) as f:
                doc = json.load(f)
            shown = {s["name"]: s.get("attachment") for s in doc["slots"]}
            for slot in slots:
                self.assertIsNotNone(shown[slot], (name, slot))
            for anim_name, anim in doc["animations"].items():
                for slot in slots:
                    self.assertNotIn(slot, anim.get("slots", {}), (name, anim_name))

    def test_blinks_close_the_eyes(self):
        for name, anim_name in (("boy_3", "clap_loop_with_iblink"), ("Girl_2", "Walk_EB"),
                                ("bus", "run eyeblink"), ("phase_2_front_view", "idel eyeblink_light"),
                                ("Conductor", "idle_stand_with_iblink"), ("character_3", "idle ( eyeblink )")):
            with self.subTest(name=name, animation=anim_name):
                with open(os.path.join(self.assets, name + ".json")) as f:
                    skel = Skeleton(json.load(f))
                d = skel.duration(anim_name)
                seen = set()
                for i in range(200):
                    seen |= {n for _s, n, *_ in skel.pose(anim_name, d * i / 199)}
                self.assertTrue(any("closed" in n for n in seen), sorted(seen))

    def test_the_same_sources_give_the_same_bytes(self):
        entry = next(e for e in entries() if e.name == "Girl_1")
        first, second = build(entry), build(entry)
        self.assertEqual(first[:4], second[:4])

    def test_shipped_files_are_what_the_sources_make(self):
        # A change to the recipes that was not followed by a regeneration shows here.
        if not SHIPPED_INVENTORY.is_file():
            self.skipTest("no shipped inventory")
        with open(SHIPPED_INVENTORY, encoding="utf-8") as f:
            shipped_tsv = f.read()
        with open(os.path.join(self.inventory, "skeletons.tsv"), encoding="utf-8") as f:
            self.assertEqual(shipped_tsv, f.read())
        for row in read_inventory(str(SHIPPED_INVENTORY)):
            for key in ("json", "atlas", "page"):
                with self.subTest(file=row[key]):
                    fresh = Path(self.assets, row[key]).read_bytes()
                    self.assertEqual(Path(SHIPPED_ASSETS, row[key]).read_bytes(), fresh)


if __name__ == "__main__":
    unittest.main()
