"""Drawing surface and PNG writer shared by every picture recipe.

A recipe receives a cairo context sized to its picture (pixels, y down,
origin at the top left) and draws flat shapes on it; cairo antialiases every
edge. `save_png` turns the surface into a small, deterministic PNG: no
timestamps or text chunks, and a palette image when the picture survives
palette reduction without visible loss.
"""

import io
import math

import cairo
from PIL import Image


def new_canvas(w, h):
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, int(w), int(h))
    ctx = cairo.Context(surface)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    return surface, ctx


def surface_to_image(surface):
    """Un-premultiplied RGBA Pillow image of a cairo ARGB32 surface."""
    surface.flush()
    w, h = surface.get_width(), surface.get_height()
    stride = surface.get_stride()
    data = bytes(surface.get_data())
    img = Image.frombuffer("RGBa", (w, h), data, "raw", "BGRa", stride, 1)
    return img.convert("RGBA")


def _encode(img, **kw):
    buf = io.BytesIO()
    img.save(buf, format="PNG", optimize=True, **kw)
    return buf.getvalue()


def _palette_error(rgba, pal):
    """Mean absolute channel error of the palette version, alpha-weighted."""
    back = pal.convert("RGBA")
    a = rgba.tobytes()
    b = back.tobytes()
    # Sample every 7th pixel: enough to catch banding, cheap on big pictures.
    total = 0
    n = 0
    for i in range(0, len(a) - 3, 28):
        alpha = a[i + 3]
        total += (abs(a[i] - b[i]) + abs(a[i + 1] - b[i + 1]) + abs(a[i + 2] - b[i + 2])) * alpha // 255
        total += abs(a[i + 3] - b[i + 3])
        n += 1
    return total / max(n, 1)


def encode_png(img):
    """Smallest faithful PNG bytes for an RGBA picture."""
    full = _encode(img)
    try:
        pal = img.quantize(colors=256, method=Image.Quantize.FASTOCTREE, dither=Image.Dither.NONE)
    except (ValueError, OSError):
        return full
    if _palette_error(img, pal) > 6.0:
        return full
    small = _encode(pal)
    return small if len(small) < len(full) else full


def save_png(surface, path):
    data = encode_png(surface_to_image(surface))
    with open(path, "wb") as f:
        f.write(data)
    return len(data)


# ---------------------------------------------------------------- colours

def rgb(hexstr, a=1.0):
    hexstr = hexstr.lstrip("#")
    r, g, b = (int(hexstr[i:i + 2], 16) / 255.0 for i in (0, 2, 4))
    return (r, g, b, a)


def shade(col, f):
    """Darker (f < 1) or lighter (f > 1) version of a colour tuple."""
    r, g, b, a = col
    if f < 1:
        return (r * f, g * f, b * f, a)
    k = f - 1
    return (r + (1 - r) * k, g + (1 - g) * k, b + (1 - b) * k, a)


def with_alpha(col, a):
    return (col[0], col[1], col[2], a)


OUTLINE = rgb("3a2a1e")
WHITE = rgb("ffffff")
BLACK = rgb("1c1c1c")
SKY = rgb("8fd3ff")
GRASS = rgb("7ccf4f")
YELLOW = rgb("ffc928")
BUS_YELLOW = rgb("ffcc1f")
RED = rgb("f04a3c")
BLUE = rgb("3b8df0")
GLASS = rgb("bfe9ff")
SILHOUETTE = rgb("3b3f4a", 0.85)


# ---------------------------------------------------------------- paths

def rounded_rect(ctx, x, y, w, h, r):
    r = max(0.0, min(r, w / 2.0, h / 2.0))
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def circle(ctx, cx, cy, r):
    ctx.new_sub_path()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.close_path()


def ellipse(ctx, cx, cy, rx, ry):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(max(rx, 0.01), max(ry, 0.01))
    ctx.new_sub_path()
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.close_path()
    ctx.restore()


def polygon(ctx, pts):
    ctx.new_sub_path()
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    ctx.close_path()


def star_path(ctx, cx, cy, r_out, r_in, n=5, rot=-math.pi / 2):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = rot + i * math.pi / n
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    polygon(ctx, pts)


def heart_path(ctx, cx, cy, s):
    ctx.new_sub_path()
    ctx.move_to(cx, cy + s * 0.9)
    ctx.curve_to(cx - s * 1.4, cy - s * 0.1, cx - s * 0.7, cy - s * 1.1, cx, cy - s * 0.45)
    ctx.curve_to(cx + s * 0.7, cy - s * 1.1, cx + s * 1.4, cy - s * 0.1, cx, cy + s * 0.9)
    ctx.close_path()


def fill(ctx, col, keep=False):
    ctx.set_source_rgba(*col)
    if keep:
        ctx.fill_preserve()
    else:
        ctx.fill()


def fill_stroke(ctx, col, line=OUTLINE, width=3.0):
    ctx.set_source_rgba(*col)
    ctx.fill_preserve()
    ctx.set_source_rgba(*line)
    ctx.set_line_width(width)
    ctx.stroke()


def stroke(ctx, col, width):
    ctx.set_source_rgba(*col)
    ctx.set_line_width(width)
    ctx.stroke()


def line(ctx, pts, col, width):
    ctx.new_path()
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    stroke(ctx, col, width)


def vgradient(ctx, x, y, w, h, top, bottom):
    g = cairo.LinearGradient(0, y, 0, y + h)
    g.add_color_stop_rgba(0, *top)
    g.add_color_stop_rgba(1, *bottom)
    ctx.rectangle(x, y, w, h)
    ctx.set_source(g)
    ctx.fill()


def text(ctx, s, cx, cy, size, col, bold=True, outline=None, outline_w=0.0, family="DejaVu Sans"):
    """Text centred on (cx, cy)."""
    ctx.select_font_face(family, cairo.FONT_SLANT_NORMAL,
                         cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)
    ext = ctx.text_extents(s)
    x = cx - ext.width / 2 - ext.x_bearing
    y = cy - ext.height / 2 - ext.y_bearing
    ctx.new_path()
    ctx.move_to(x, y)
    ctx.text_path(s)
    if outline is not None:
        ctx.set_source_rgba(*outline)
        ctx.set_line_width(outline_w)
        ctx.stroke_preserve()
    ctx.set_source_rgba(*col)
    ctx.fill()


def silhouette(ctx, surface_w, surface_h, draw, col=SILHOUETTE):
    """Draw `draw(ctx)` as one flat dark shape: same alpha, one colour."""
    ctx.push_group()
    draw(ctx)
    mask = ctx.pop_group()
    ctx.set_source_rgba(*col)
    ctx.mask(mask)
