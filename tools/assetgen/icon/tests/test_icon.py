"""The shipped desktop icon: every size there, square, transparent around its tile, truly
scalable, and still what the recipe draws (a redrawn bus needs `assetgen.py --only icon`)."""
import io
import os
import unittest
import xml.etree.ElementTree as ET
from pathlib import Path

from PIL import Image

import icon

HERE = Path(__file__).resolve().parent
THEME = Path(os.environ.get("TIRIMO_ICON_THEME", HERE.parents[3] / "packaging" / "icons" / "hicolor"))
SVG_NS = "{http://www.w3.org/2000/svg}"


def shipped_png(n):
    return Image.open(THEME / ("%dx%d" % (n, n)) / "apps" / (icon.APP_ID + ".png"))


class ShippedIconTest(unittest.TestCase):
    def test_every_png_size_is_square_rgba_with_clear_corners_and_an_opaque_middle(self):
        for n in icon.PNG_SIZES:
            with self.subTest(size=n):
                img = shipped_png(n).convert("RGBA")
                self.assertEqual(img.size, (n, n))
                for corner in ((0, 0), (n - 1, 0), (0, n - 1), (n - 1, n - 1)):
                    self.assertEqual(img.getpixel(corner)[3], 0, corner)
                self.assertEqual(img.getpixel((n // 2, n // 2))[3], 255)

    def test_the_middle_of_the_icon_is_the_yellow_bus(self):
        img = shipped_png(256).convert("RGB")
        # just above the bumper, between the headlights: the bus's yellow paint
        r, g, b = img.getpixel((128, 178))
        self.assertTrue(r > 200 and g > 160 and b < 100, (r, g, b))

    def test_the_svg_is_vector_only_and_512_units_square(self):
        root = ET.parse(THEME / "scalable" / "apps" / (icon.APP_ID + ".svg")).getroot()
        self.assertEqual(root.tag, SVG_NS + "svg")
        self.assertEqual(root.get("viewBox"), "0 0 512 512")
        self.assertEqual(root.get("width"), "512px")
        self.assertEqual(list(root.iter(SVG_NS + "image")), [], "a raster picture inside the SVG")
        self.assertGreater(len(list(root.iter(SVG_NS + "path"))), 50)

    def test_shipped_pngs_match_the_recipe(self):
        for n in (48, 512):
            with self.subTest(size=n):
                drawn = Image.open(io.BytesIO(icon.png_bytes(n))).convert("RGBA").tobytes()
                shipped = shipped_png(n).convert("RGBA").tobytes()
                diff = sum(abs(a - b) for a, b in zip(drawn, shipped)) / len(drawn)
                self.assertLess(diff, 1.0, "the shipped icon is stale: run assetgen.py --only icon")

    def test_the_recipe_gives_the_same_bytes_every_time(self):
        self.assertEqual(icon.svg_bytes(), icon.svg_bytes())
        self.assertEqual(icon.png_bytes(64), icon.png_bytes(64))


if __name__ == "__main__":
    unittest.main()
