"""The shipped particle files read as the engine's loader will read them."""
import csv
import os
import plistlib
import unittest
from pathlib import Path

from PIL import Image

from particles import emitters

HERE = Path(__file__).resolve().parent
ASSETS = Path(os.environ.get("TIRIMO_ASSETS", HERE.parents[3] / "assets"))
INVENTORY = HERE.parents[1] / "inventory" / "particles.tsv"

REQUIRED = [
    "emitterType", "duration", "maxParticles", "particleLifespan", "particleLifespanVariance",
    "speed", "speedVariance", "angle", "angleVariance", "startParticleSize",
    "startParticleSizeVariance", "finishParticleSize", "finishParticleSizeVariance",
    "rotationStart", "rotationStartVariance", "rotationEnd", "rotationEndVariance",
    "gravityx", "gravityy", "radialAcceleration", "radialAccelVariance",
    "tangentialAcceleration", "tangentialAccelVariance", "maxRadius", "maxRadiusVariance",
    "minRadius", "minRadiusVariance", "rotatePerSecond", "rotatePerSecondVariance",
    "sourcePositionx", "sourcePositiony", "sourcePositionVariancex", "sourcePositionVariancey",
    "blendFuncSource", "blendFuncDestination", "textureFileName",
] + [f"{p}{c}" for p in ("startColor", "startColorVariance", "finishColor", "finishColorVariance")
     for c in ("Red", "Green", "Blue", "Alpha")]

GAME_FILES = ["Play_btn_particale.plist", "DressChange.plist", "clean (2).plist",
              "BlushChange.plist", "Complete_Phase.plist", "Showeruse.plist",
              "Star_Small_Explosion_Particle.plist", "Stars3_Particles.plist", "Vesk_end2.plist",
              "Vesk_star.plist", "eatingCrumbs.plist"]


def load(name):
    with open(ASSETS / name, "rb") as f:
        return plistlib.load(f)


def emitted_in(p, seconds):
    """Particles an emitter puts out in its first `seconds` (rate = max / life, capped by max)."""
    return min(p["maxParticles"], p["maxParticles"] / p["particleLifespan"] * seconds)


class ParticleFilesTest(unittest.TestCase):
    def test_every_game_file_is_a_complete_property_list(self):
        for name in GAME_FILES:
            with self.subTest(file=name):
                p = load(name)
                missing = [k for k in REQUIRED if k not in p]
                self.assertEqual(missing, [])
                for k in REQUIRED:
                    if k != "textureFileName":
                        self.assertIsInstance(p[k], (int, float), k)
                self.assertIn(p["emitterType"], (0, 1))
                self.assertEqual(p["blendFuncSource"], 770)
                self.assertIn(p["blendFuncDestination"], (1, 771))
                self.assertGreater(p["maxParticles"], 0)
                self.assertGreater(p["particleLifespan"], 0)
                self.assertTrue(p["duration"] == -1 or p["duration"] > 0)
                for k in REQUIRED:
                    if "Color" in k:
                        self.assertTrue(0.0 <= p[k] <= 1.0, k)

    def test_textures_are_small_pictures_beside_the_files_white_unless_they_bring_colours(self):
        for name in GAME_FILES:
            p = load(name)
            texture = p["textureFileName"]
            with self.subTest(file=name, texture=texture):
                self.assertTrue(texture.startswith("particle_") and texture.endswith(".png"))
                img = Image.open(ASSETS / texture)
                self.assertEqual(img.mode, "RGBA")
                self.assertLessEqual(max(img.size), 64)
                alpha = img.getchannel("A")
                self.assertGreater(alpha.getextrema()[1], 200)   # something is drawn
                self.assertEqual(alpha.getpixel((0, 0)), 0)      # on a clear ground
                tints_white = all(p["startColor" + c] == 1.0 and p["startColorVariance" + c] == 0.0
                                  and p["finishColor" + c] == 1.0 for c in ("Red", "Green", "Blue"))
                if tints_white:
                    # the texture carries its own colours: several bright, saturated ones
                    hues = {(r // 64, g // 64, b // 64) for r, g, b, a in img.getdata()
                            if a > 200 and max(r, g, b) > 200 and max(r, g, b) - min(r, g, b) > 120}
                    self.assertGreaterEqual(len(hues), 4)
                else:
                    r, g, b, _ = img.getpixel((img.width // 2, img.height * 2 // 3))
                    self.assertGreater(min(r, g, b), 240)         # white, so colours tint it

    def test_short_bursts_still_show_a_handful(self):
        # The game starts these with an emission time of its own; each must still put enough
        # particles on screen in that time to read as a burst.
        cases = [("Play_btn_particale.plist", 0.05, 25), ("Complete_Phase.plist", 0.8, 60)]
        for name, seconds, at_least in cases:
            with self.subTest(file=name):
                self.assertGreaterEqual(emitted_in(load(name), seconds), at_least)

    def test_emitters_the_game_shows_late_or_stops_itself_never_run_out(self):
        # The assembly's star bursts are made hidden at the start and shown when a part fits,
        # minutes later; the shower spray runs until the game stops it.
        for name in ("Star_Small_Explosion_Particle.plist", "Showeruse.plist"):
            with self.subTest(file=name):
                self.assertEqual(load(name)["duration"], -1)

    def test_rotated_effects_look_the_same_at_any_angle(self):
        # The wash and paint scene turns these by -80 degrees: their spread must not depend on it.
        for name in ("DressChange.plist", "clean (2).plist"):
            p = load(name)
            with self.subTest(file=name):
                self.assertEqual(p["angleVariance"], 180)
                if p["emitterType"] == emitters.GRAVITY:
                    self.assertEqual(p["sourcePositionVariancex"], p["sourcePositionVariancey"])

    def test_inventory_lists_every_file(self):
        with open(INVENTORY, encoding="utf-8", newline="") as f:
            rows = list(csv.DictReader(f, delimiter="\t", quoting=csv.QUOTE_NONE))
        self.assertEqual(sorted(r["file"] for r in rows), sorted(GAME_FILES))
        self.assertEqual(sorted(e.file for e in emitters.EMITTERS), sorted(GAME_FILES))


class EmitterRecipeTest(unittest.TestCase):
    def test_a_misspelt_setting_is_refused(self):
        # The engine would ignore an unknown key and quietly use its default instead.
        with self.assertRaisesRegex(ValueError, "gravityY"):
            emitters.Emitter("x.plist", "", "", "particle_star.png", gravityY=-100)

    def test_emission_rate_follows_max_and_life(self):
        e = emitters.Emitter("x.plist", "", "", "particle_star.png", maxParticles=300, particleLifespan=1.5)
        self.assertEqual(e.plist_dict()["emissionRate"], 200.0)
        self.assertIsInstance(e.plist_dict()["maxParticles"], int)


if __name__ == "__main__":
    unittest.main()
