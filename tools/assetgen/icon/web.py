"""The web edition's icons and the pictures of its page, drawn from the desktop icon's recipe and
the title's own art, so the installed app, the browser tab and the start screen all show the
title's bus.

web_files(assets_dir) gives {path inside app/web/: file bytes}:

  icons/icon-192.png, icons/icon-512.png  the desktop icon's tile (clear round its corners)
  icons/icon-maskable-512.png             full bleed, the bus inside the middle 80 % circle that
                                          every launcher's mask keeps
  icons/apple-touch-icon.png              180 px, full bleed and opaque (iOS rounds it itself)
  favicon.ico                             the tile at 16, 32 and 48 px
  pictures/start.jpg                      the title's art as the game draws it at rest (its
                                          background, the title, the bus) without its buttons:
                                          the start screen lays one big play symbol over it
  pictures/trouble.png                    the bus waiting at a closed road (the failure page)
  pictures/tablet.png                     a tablet's frame, its screen left clear at
                                          TABLET_SCREEN: the page shows the start picture
                                          through it and turns it round to ask for landscape

PNG and baseline JPEG only: every tablet browser decodes them. The same sources always give
the same bytes.
"""

import io
import math
import os

import cairo
from PIL import Image

import icon
from pictures import shapes
from pictures.canvas import OUTLINE, encode_png, new_canvas, rgb, surface_to_image
from pictures.drive import hurdle_barrier, hurdle_cones
from skeletons.spine import Affine

ANY_SIZES = (192, 512)
MASKABLE_SIZE = 512
APPLE_TOUCH_SIZE = 180
FAVICON_SIZES = (16, 32, 48)
# A maskable icon's launcher may cut everything outside the middle circle of this share of
# the side's half; the bus's box stays inside it.
MASKABLE_SAFE_RADIUS = 0.40

# The title at rest on the 1024 × 768 design (Zud_Main_Screen: its background's first frame,
# the title at (533, 622), the bus skeleton at (512, 72) drawn 0.9 of its size; y up).
FRAME = (1024, 768)
TITLE_BACKGROUND = "zud_main_screen_BG1.png"
TITLE_PICTURE = "Title.png"
TITLE_AT = (533, 622)
BUS_AT = (512, 72)
BUS_SCALE = 0.9
START_QUALITY = 84

TROUBLE_SIZE = (640, 440)
TABLET_SIZE = (600, 440)
# The tablet's screen (x, y, width, height), 4:3 like the game; index.html's #turn places the
# start picture there, in shares of TABLET_SIZE.
TABLET_SCREEN = (57, 38, 486, 364)


def _png(img):
    out = io.BytesIO()
    img.save(out, format="PNG", optimize=True)
    return out.getvalue()


def _fill(ctx, colour):
    ctx.set_source_rgba(*colour)
    ctx.fill()


# ---- icons ------------------------------------------------------------------------------------

def _draw_full_bleed(ctx, size):
    """The icon's sky and grass on the whole square, the bus small enough for any mask."""
    scale = size / icon.DESIGN
    ctx.scale(scale, scale)
    side = icon.DESIGN
    sky = cairo.LinearGradient(0, 0, 0, icon.GROUND_Y)
    sky.add_color_stop_rgb(0, *icon._rgb(icon.SKY_TOP))
    sky.add_color_stop_rgb(1, *icon._rgb(icon.SKY_BOTTOM))
    ctx.rectangle(0, 0, side, side)
    ctx.set_source(sky)
    ctx.fill()
    rig = icon.title_bus()
    x0, y0, x1, y1 = rig.bounds()
    # the bus's box, centred on the middle, has its corners on the safe circle
    radius = MASKABLE_SAFE_RADIUS * side
    width = 2 * radius / math.hypot(1, (y1 - y0) / (x1 - x0))
    height = width * (y1 - y0) / (x1 - x0)
    ground = side / 2 + height / 2
    ctx.rectangle(0, ground - 24, side, side)
    ctx.set_source_rgb(*icon._rgb(icon.GRASS))
    ctx.fill()
    ctx.move_to(0, ground - 24)
    ctx.line_to(side, ground - 24)
    ctx.set_source_rgb(*icon._rgb(icon.GRASS_EDGE))
    ctx.set_line_width(6)
    ctx.stroke()
    icon.draw_bus(ctx, rig, icon.bus_view(rig, width, side / 2, ground))


def full_bleed_png(size):
    surface, ctx = new_canvas(size, size)
    _draw_full_bleed(ctx, size)
    return _png(surface_to_image(surface).convert("RGB"))


def favicon_bytes():
    """One .ico holding the tile at every FAVICON_SIZES, each drawn at its size."""
    largest = max(FAVICON_SIZES)
    pictures = [Image.open(io.BytesIO(icon.png_bytes(n))).convert("RGBA") for n in FAVICON_SIZES]
    out = io.BytesIO()
    big = pictures[-1]
    big.save(out, format="ICO", sizes=[(n, n) for n in FAVICON_SIZES],
             append_images=[p for p in pictures if p.size[0] != largest])
    return out.getvalue()


# ---- the start screen's title art ---------------------------------------------------------------

def start_picture(assets_dir):
    """The title at rest, as an RGB picture of the design frame."""
    w, h = FRAME
    art = Image.open(os.path.join(assets_dir, TITLE_BACKGROUND)).convert("RGBA").resize(FRAME)
    surface, ctx = new_canvas(w, h)
    rig = icon.title_bus()
    # the skeleton's world (y up, its root on the ground) → the frame (y down)
    icon.draw_bus(ctx, rig, Affine(BUS_SCALE, 0.0, 0.0, -BUS_SCALE, BUS_AT[0], h - BUS_AT[1]))
    art.alpha_composite(surface_to_image(surface))
    title = Image.open(os.path.join(assets_dir, TITLE_PICTURE)).convert("RGBA")
    art.alpha_composite(title, (TITLE_AT[0] - title.width // 2, h - TITLE_AT[1] - title.height // 2))
    return art.convert("RGB")


def start_jpeg(assets_dir):
    out = io.BytesIO()
    start_picture(assets_dir).save(out, format="JPEG", quality=START_QUALITY, optimize=True)
    return out.getvalue()


# ---- the failure page's picture --------------------------------------------------------------

def _in_box(ctx, painter, x, y, w, h, native_w, native_h):
    """A picture recipe of native_w × native_h drawn into the box (x, y, w, h)."""
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(w / native_w, h / native_h)
    painter(ctx, native_w, native_h)
    ctx.restore()


def trouble_png():
    """The bus, smiling all the same, stopped behind a red and white barrier on its road."""
    w, h = TROUBLE_SIZE
    surface, ctx = new_canvas(w, h)
    # a rounded picture: sky, sun, a cloud, hills, grass and the road coming towards us
    ctx.save()
    ctx.new_sub_path()
    r = 48
    for cx, cy, a in ((w - r, r, -90), (w - r, h - r, 0), (r, h - r, 90), (r, r, 180)):
        ctx.arc(cx, cy, r, math.radians(a), math.radians(a + 90))
    ctx.close_path()
    ctx.clip()
    horizon = 250
    sky = cairo.LinearGradient(0, 0, 0, horizon)
    sky.add_color_stop_rgb(0, *icon._rgb(icon.SKY_TOP))
    sky.add_color_stop_rgb(1, *icon._rgb(icon.SKY_BOTTOM))
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(sky)
    ctx.fill()
    shapes.sun(ctx, 92, 84, 42)
    shapes.cloud(ctx, 500, 80, 170, 52)
    shapes.hills(ctx, w, horizon - 40, 70, rgb("9bdc6a"))
    ctx.rectangle(0, horizon, w, h - horizon)
    _fill(ctx, rgb("7ccf4a"))
    ctx.move_to(w / 2 - 40, horizon)
    ctx.line_to(w / 2 + 40, horizon)
    ctx.line_to(w / 2 + 230, h)
    ctx.line_to(w / 2 - 230, h)
    ctx.close_path()
    _fill(ctx, rgb("6b6f78"))
    for x, y, s in ((60, 330, 11), (120, 400, 9), (560, 350, 10), (600, 415, 8), (40, 420, 8)):
        shapes.flower(ctx, x, y, s)
    rig = icon.title_bus()
    icon.draw_bus(ctx, rig, icon.bus_view(rig, 250, w / 2, 345))
    _in_box(ctx, hurdle_barrier, w / 2 - 190, 300, 380, 110, 220, 130)
    _in_box(ctx, hurdle_cones, 446, 330, 140, 76, 220, 130)
    ctx.restore()
    return encode_png(surface_to_image(surface))


# ---- the turn picture -----------------------------------------------------------------------

def tablet_png():
    """A tablet held the way the game wants it; its screen is left clear for the page to fill."""
    w, h = TABLET_SIZE
    surface, ctx = new_canvas(w, h)
    x, y, bw, bh = 10, 10, w - 20, h - 20
    r = 44
    ctx.new_sub_path()
    for cx, cy, a in ((x + bw - r, y + r, -90), (x + bw - r, y + bh - r, 0), (x + r, y + bh - r, 90),
                      (x + r, y + r, 180)):
        ctx.arc(cx, cy, r, math.radians(a), math.radians(a + 90))
    ctx.close_path()
    ctx.set_source_rgba(*rgb("2f3440"))
    ctx.fill_preserve()
    ctx.set_source_rgba(*OUTLINE)
    ctx.set_line_width(6)
    ctx.stroke()
    # the camera dot at the side, and the screen cut out
    ctx.arc(x + bw - 22, y + bh / 2, 7, 0, 2 * math.pi)
    ctx.set_source_rgba(*rgb("596070"))
    ctx.fill()
    ctx.set_operator(cairo.OPERATOR_CLEAR)
    ctx.rectangle(*TABLET_SCREEN)
    ctx.fill()
    return encode_png(surface_to_image(surface))


def web_files(assets_dir):
    """{path inside app/web/: file bytes} for every icon and picture of the web page."""
    files = {os.path.join("icons", "icon-%d.png" % n): icon.png_bytes(n) for n in ANY_SIZES}
    files[os.path.join("icons", "icon-maskable-%d.png" % MASKABLE_SIZE)] = full_bleed_png(MASKABLE_SIZE)
    files[os.path.join("icons", "apple-touch-icon.png")] = full_bleed_png(APPLE_TOUCH_SIZE)
    files["favicon.ico"] = favicon_bytes()
    files[os.path.join("pictures", "start.jpg")] = start_jpeg(assets_dir)
    files[os.path.join("pictures", "trouble.png")] = trouble_png()
    files[os.path.join("pictures", "tablet.png")] = tablet_png()
    return files


def web_dir(assets_dir):
    return os.path.join(os.path.dirname(os.path.abspath(assets_dir)), "app", "web")
