"""Small cairo helpers for the flat, outlined look of the game's characters and buses.

Painters draw in a region's own pixels, origin top-left, y down; each shape is a flat
fill with a darker outline of the same hue.
"""

import math

OUTLINE = 5.0


def rgb(hex_colour):
    h = hex_colour.lstrip("#")
    return tuple(int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def darker(hex_colour, f=0.62):
    r, g, b = rgb(hex_colour)
    return "#%02x%02x%02x" % (int(r * f * 255), int(g * f * 255), int(b * f * 255))


def lighter(hex_colour, f=0.45):
    r, g, b = rgb(hex_colour)
    return "#%02x%02x%02x" % tuple(int((c + (1 - c) * f) * 255) for c in (r, g, b))


def fill_stroke(ctx, fill, stroke=None, width=OUTLINE, alpha=1.0):
    if fill is not None:
        ctx.set_source_rgba(*rgb(fill), alpha)
        if stroke is None and width:
            ctx.fill_preserve()
            ctx.set_source_rgba(*rgb(darker(fill)), alpha)
            ctx.set_line_width(width)
            ctx.stroke()
            return
        ctx.fill_preserve()
    if stroke is not None and width:
        ctx.set_source_rgba(*rgb(stroke), alpha)
        ctx.set_line_width(width)
        ctx.stroke()
    else:
        ctx.new_path()


def ellipse(ctx, cx, cy, rx, ry):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(max(rx, 0.01), max(ry, 0.01))
    ctx.new_sub_path()
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()


def rounded_rect(ctx, x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def polygon(ctx, points):
    ctx.new_sub_path()
    ctx.move_to(*points[0])
    for p in points[1:]:
        ctx.line_to(*p)
    ctx.close_path()


def line(ctx, points, colour, width, alpha=1.0):
    ctx.new_path()
    ctx.move_to(*points[0])
    for p in points[1:]:
        ctx.line_to(*p)
    ctx.set_source_rgba(*rgb(colour), alpha)
    ctx.set_line_width(width)
    ctx.stroke()


def curve(ctx, p0, c0, c1, p1, colour, width):
    ctx.new_path()
    ctx.move_to(*p0)
    ctx.curve_to(*c0, *c1, *p1)
    ctx.set_source_rgb(*rgb(colour))
    ctx.set_line_width(width)
    ctx.stroke()


def arc_line(ctx, cx, cy, r, a0, a1, colour, width):
    ctx.new_path()
    ctx.arc(cx, cy, r, math.radians(a0), math.radians(a1))
    ctx.set_source_rgb(*rgb(colour))
    ctx.set_line_width(width)
    ctx.stroke()


def glow(ctx, cx, cy, r, colour):
    """A soft round light: full colour in the middle fading to clear at radius r."""
    import cairo
    g = cairo.RadialGradient(cx, cy, 0, cx, cy, r)
    c = rgb(colour)
    g.add_color_stop_rgba(0.0, *c, 0.95)
    g.add_color_stop_rgba(0.45, *c, 0.6)
    g.add_color_stop_rgba(1.0, *c, 0.0)
    ctx.set_source(g)
    ellipse(ctx, cx, cy, r, r)
    ctx.fill()


def star(ctx, cx, cy, r_out, r_in, points=5):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = -math.pi / 2 + i * math.pi / points
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    polygon(ctx, pts)
