"""The game's desktop icon: the smiling bus of the title screen, seen from the front, on a
rounded sky tile.

generate(assets_dir, inventory_dir) writes the icon theme folder packaging/icons/hicolor/
beside the assets folder (the icon is installed with the program, it is not a game asset):
scalable/apps/<APP_ID>.svg and <n>x<n>/apps/<APP_ID>.png for every n in PNG_SIZES; and the web
edition's icons and page pictures into app/web/ (icon/web.py says which). The bus
is the title skeleton's own rig in its setup pose, painted by its own painters, so the icon
stays the title's bus. Each PNG is drawn at its size from the vector recipe (no scaling of a
big picture), and the same sources always give byte-identical files.
"""

import io
import math
import os
import re

import cairo
from PIL import Image

from skeletons.buses import front_bus
from skeletons.spine import Affine

APP_ID = "io.github.tirimo.Tirimo"
PNG_SIZES = (48, 64, 96, 128, 256, 512)
DESIGN = 512                  # the tile is drawn on a DESIGN × DESIGN canvas and scaled

SKY_TOP, SKY_BOTTOM = "#6cc8ff", "#c9ecff"
GRASS, GRASS_EDGE = "#7ccf4a", "#4e9a2a"
TILE_MARGIN = 16              # clear border around the tile, as icon themes expect
TILE_RADIUS = 96
GROUND_Y = 430                # where the bus's wheels stand on the tile
BUS_WIDTH = 420               # the bus's drawn width on the tile, mirrors included


def _rgb(hex_colour):
    h = hex_colour.lstrip("#")
    return tuple(int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def _tile_path(ctx):
    x = y = TILE_MARGIN
    side = DESIGN - 2 * TILE_MARGIN
    ctx.new_sub_path()
    for cx, cy, start in ((x + side - TILE_RADIUS, y + TILE_RADIUS, -90),
                          (x + side - TILE_RADIUS, y + side - TILE_RADIUS, 0),
                          (x + TILE_RADIUS, y + side - TILE_RADIUS, 90),
                          (x + TILE_RADIUS, y + TILE_RADIUS, 180)):
        ctx.arc(cx, cy, TILE_RADIUS, math.radians(start), math.radians(start + 90))
    ctx.close_path()


def _draw_tile(ctx):
    sky = cairo.LinearGradient(0, TILE_MARGIN, 0, GROUND_Y)
    sky.add_color_stop_rgb(0, *_rgb(SKY_TOP))
    sky.add_color_stop_rgb(1, *_rgb(SKY_BOTTOM))
    _tile_path(ctx)
    ctx.set_source(sky)
    ctx.fill()
    # the grass the bus stands on, cut to the tile's rounded corners
    ctx.save()
    _tile_path(ctx)
    ctx.clip()
    ctx.rectangle(0, GROUND_Y - 24, DESIGN, DESIGN)
    ctx.set_source_rgb(*_rgb(GRASS))
    ctx.fill()
    ctx.move_to(0, GROUND_Y - 24)
    ctx.line_to(DESIGN, GROUND_Y - 24)
    ctx.set_source_rgb(*_rgb(GRASS_EDGE))
    ctx.set_line_width(6)
    ctx.stroke()
    ctx.restore()


def title_bus():
    """The rig of the title's bus (the icon's and the web pictures' bus)."""
    return front_bus("icon")


def bus_view(rig, width, centre_x, ground_y):
    """World (y up, origin on the ground between the wheels) → picture (y down): the bus drawn
    `width` wide, mirrors included, centred on centre_x, its wheels standing on ground_y."""
    x0, y0, x1, _ = rig.bounds()
    scale = width / (x1 - x0)
    return Affine(scale, 0.0, 0.0, -scale, centre_x - scale * (x0 + x1) / 2, ground_y + scale * y0)


def draw_bus(ctx, rig, view):
    """The rig's setup pose through `view`: every slot's setup attachment, in drawing order."""
    for slot, bone, setup, _colour in rig.slots:
        if setup is None:
            continue
        att = rig.skin[slot][setup]
        region = rig.regions[setup]
        w, h = region.width, region.height
        # region pixels (y down, origin top left) → attachment (y up, centred) → world → tile
        m = view * rig.bones[bone].world * Affine.local(att["x"], att["y"], att["rotation"]) \
            * Affine(1.0, 0.0, 0.0, -1.0, -w / 2, h / 2)
        ctx.save()
        ctx.transform(cairo.Matrix(m.a, m.c, m.b, m.d, m.x, m.y))
        ctx.rectangle(0, 0, w, h)
        ctx.clip()
        region.painter(ctx, w, h)
        ctx.restore()


def draw(ctx, size):
    """Draws the whole icon on ctx as a size × size picture."""
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.scale(size / DESIGN, size / DESIGN)
    _draw_tile(ctx)
    rig = title_bus()
    draw_bus(ctx, rig, bus_view(rig, BUS_WIDTH, DESIGN / 2, GROUND_Y))


def svg_bytes():
    out = io.BytesIO()
    surface = cairo.SVGSurface(out, DESIGN, DESIGN)
    surface.set_document_unit(cairo.SVG_UNIT_PX)
    draw(cairo.Context(surface), DESIGN)
    surface.finish()
    # cairo numbers its surfaces per process; number them per file so the output never varies
    names = {}
    return re.sub(rb"surface\d+", lambda m: names.setdefault(m.group(0), b"surface%d" % (len(names) + 1)),
                  out.getvalue())


def png_bytes(size):
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, size, size)
    draw(cairo.Context(surface), size)
    surface.flush()
    img = Image.frombuffer("RGBa", (size, size), bytes(surface.get_data()), "raw", "BGRa",
                           surface.get_stride(), 1).convert("RGBA")
    out = io.BytesIO()
    img.save(out, format="PNG", optimize=True)
    return out.getvalue()


def icon_files():
    """{path inside the icon theme folder: file bytes} for the whole icon."""
    files = {os.path.join("scalable", "apps", APP_ID + ".svg"): svg_bytes()}
    for n in PNG_SIZES:
        files[os.path.join("%dx%d" % (n, n), "apps", APP_ID + ".png")] = png_bytes(n)
    return files


def theme_dir(assets_dir):
    return os.path.join(os.path.dirname(os.path.abspath(assets_dir)), "packaging", "icons", "hicolor")


def _write(folder, files):
    for rel, data in files.items():
        path = os.path.join(folder, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    return sum(len(d) for d in files.values())


def generate(assets_dir, inventory_dir):
    from . import web  # it draws with this module's recipe
    written = []
    for folder, files in ((theme_dir(assets_dir), icon_files()),
                          (web.web_dir(assets_dir), web.web_files(assets_dir))):
        size = _write(folder, files)
        print("icon: %d files in %s, %.1f kB" % (len(files), folder, size / 1e3))
        written.append((len(files), size))
    return sum(n for n, _ in written), sum(s for _, s in written), []
