"""The web edition's shipped icons and page pictures (app/web/): still what the recipe draws (a
redrawn bus needs `assetgen.py --only icon`), the sizes the manifest and the page name, clear
corners where a launcher shows the tile as it is, and none where it cuts its own shape."""
import io
import math
import os
import unittest
from pathlib import Path

from PIL import Image

from icon import web

HERE = Path(__file__).resolve().parent
ASSETS = HERE.parents[3] / "assets"
WEB = Path(os.environ.get("TIRIMO_WEB_PAGE_DIR", web.web_dir(str(ASSETS))))


def shipped(rel):
    return Image.open(io.BytesIO((WEB / rel).read_bytes()))


def mean_difference(a, b):
    a, b = a.convert("RGBA").tobytes(), b.convert("RGBA").tobytes()
    return sum(abs(x - y) for x, y in zip(a, b)) / len(a)


def is_bus_yellow(pixel):
    r, g, b = pixel[:3]
    return r > 220 and 170 < g < 225 and b < 90


class WebPicturesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.drawn = web.web_files(str(ASSETS))

    def test_every_shipped_file_is_what_the_recipe_draws(self):
        self.assertEqual(sorted(self.drawn), sorted(str(p.relative_to(WEB)) for p in WEB.rglob("*")
                                                    if p.suffix in (".png", ".jpg", ".ico")))
        for rel, data in self.drawn.items():
            with self.subTest(file=rel):
                drawn = Image.open(io.BytesIO(data))
                self.assertLess(mean_difference(drawn, shipped(rel)), 1.5,
                                "the shipped picture is stale: run assetgen.py --only icon")

    def test_the_manifest_icons_have_their_sizes_and_corners(self):
        for rel, size, clear_corners in (("icons/icon-192.png", 192, True), ("icons/icon-512.png", 512, True),
                                         ("icons/icon-maskable-512.png", 512, False),
                                         ("icons/apple-touch-icon.png", 180, False)):
            with self.subTest(icon=rel):
                img = shipped(rel).convert("RGBA")
                self.assertEqual(img.size, (size, size))
                corners = [img.getpixel(p)[3] for p in ((0, 0), (size - 1, 0), (0, size - 1), (size - 1, size - 1))]
                self.assertEqual(corners, [0] * 4 if clear_corners else [255] * 4)
                if not clear_corners:
                    self.assertEqual(img.getextrema()[3], (255, 255), "a full-bleed icon must be opaque")

    def test_the_maskable_bus_stays_inside_the_circle_every_mask_keeps(self):
        img = shipped("icons/icon-maskable-512.png").convert("RGB")
        n = img.width
        radius = web.MASKABLE_SAFE_RADIUS * n
        inside = outside = 0
        for y in range(0, n, 2):
            for x in range(0, n, 2):
                if not is_bus_yellow(img.getpixel((x, y))):
                    continue
                if math.hypot(x + 0.5 - n / 2, y + 0.5 - n / 2) <= radius:
                    inside += 1
                else:
                    outside += 1
        self.assertGreater(inside, 1000)
        self.assertEqual(outside, 0)

    def test_the_favicon_holds_each_size_a_tab_asks_for(self):
        ico = shipped("favicon.ico")
        self.assertEqual(ico.format, "ICO")
        self.assertEqual(sorted(ico.info["sizes"]), [(n, n) for n in web.FAVICON_SIZES])

    def test_the_start_picture_is_the_titles_frame_with_its_bus_in_the_middle(self):
        img = shipped("pictures/start.jpg")
        self.assertEqual((img.format, img.size), ("JPEG", web.FRAME))
        self.assertNotIn("progressive", img.info)
        rgb = img.convert("RGB")
        # the bus's yellow paint below the windscreen, as the title draws it
        self.assertTrue(is_bus_yellow(rgb.getpixel((512, 530))), rgb.getpixel((512, 530)))
        # the title's red T on its white board, at the top
        r, g, b = rgb.getpixel((300, 130))
        self.assertTrue(r > 200 and g < 110 and b < 100, (r, g, b))

    def test_the_tablet_leaves_its_screen_clear_for_the_start_picture(self):
        img = shipped("pictures/tablet.png").convert("RGBA")
        self.assertEqual(img.size, web.TABLET_SIZE)
        x, y, w, h = web.TABLET_SCREEN
        self.assertAlmostEqual(w / h, 4 / 3, delta=0.01)
        for point in ((x + 1, y + 1), (x + w // 2, y + h // 2), (x + w - 2, y + h - 2)):
            self.assertEqual(img.getpixel(point)[3], 0, point)
        for point in ((x - 12, y + h // 2), (x + w // 2, y - 12), (x + w // 2, y + h + 12)):
            self.assertEqual(img.getpixel(point)[3], 255, point)

    def test_the_page_pictures_are_small_enough_for_the_first_download(self):
        for rel, most in (("pictures/start.jpg", 120_000), ("pictures/trouble.png", 80_000),
                          ("pictures/tablet.png", 10_000)):
            with self.subTest(picture=rel):
                self.assertLess((WEB / rel).stat().st_size, most)


if __name__ == "__main__":
    unittest.main()
