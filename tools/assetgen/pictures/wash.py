"""Wash and paint: the bus and its overlays, the tools, the four choosers."""

import math
import random
from functools import partial

from . import shapes as S
from .canvas import (GLASS, OUTLINE, WHITE, circle, ellipse, fill, fill_stroke, heart_path, line, polygon,
                     rgb, rounded_rect, shade, star_path, stroke, text, vgradient)
from .catalogue import Pic
from .menus import brush_icon, paint_bucket

BUS_W, BUS_H = 922, 436
COLOURS = ["f04a3c", "ff9a1f", "ffd21f", "9be03a", "2fb84a", "3fc6e0", "3b6ff0", "8a4fe0", "ff5fa2", "a0683a"]
COLOUR_NAMES = ["red", "orange", "yellow", "lime", "green", "turquoise", "blue", "purple", "pink", "brown"]
WINDOWS = [(80, 90), (225, 90), (370, 90), (515, 90)]   # image x, y of each window's top left
WIN = (125, 110)
# The pattern overlay's top left inside the bus picture: the overlay (760 x 320) is centred at
# bus-local (398, 235), y up, on the 922 x 436 bus, so its corner is at (18, 436 - 395).
PATTERN_POS = (18, 41)


def body_path(ctx):
    ctx.new_path()
    ctx.move_to(30, 376)
    for cx in (226, 711):
        ctx.line_to(cx - 74, 376)
        ctx.arc(cx, 406, 74, math.pi + 0.42, 2 * math.pi - 0.42)
    ctx.line_to(880, 376)
    ctx.arc_negative(880, 346, 30, math.pi / 2, 0)
    ctx.line_to(910, 150)
    ctx.arc_negative(820, 150, 90, 0, -math.pi / 2)
    ctx.line_to(60, 60)
    ctx.arc_negative(60, 100, 40, -math.pi / 2, math.pi)
    ctx.line_to(20, 346)
    ctx.arc_negative(50, 346, 30, math.pi, math.pi / 2)
    ctx.close_path()


def bus_body(ctx, w, h, col):
    body_path(ctx)
    fill_stroke(ctx, col, OUTLINE, 5)
    ctx.save()
    body_path(ctx)
    ctx.clip()
    ctx.rectangle(0, 300, w, 24)
    fill(ctx, shade(col, 0.78))
    ctx.rectangle(0, 340, w, 60)
    fill(ctx, shade(col, 0.88))
    ctx.restore()
    rounded_rect(ctx, 690, 100, 100, 250, 10)     # door
    fill_stroke(ctx, shade(col, 0.9), OUTLINE, 4)
    circle(ctx, 895, 320, 20)
    fill_stroke(ctx, rgb("fff3a0"), OUTLINE, 3)
    rounded_rect(ctx, 14, 280, 14, 40, 4)
    fill(ctx, rgb("e53b2c"))


def plain_bus(ctx, w, h, col):
    """The whole bus in one colour, windows and all: the colour overlay, and the cover that the
    brush rubs away, which must look like the bus it lies on."""
    bus_body(ctx, w, h, col)
    windows(ctx, w, h, frame=shade(col, 1.35))


def windows(ctx, w, h, frame=WHITE, glass=GLASS):
    for x, y in WINDOWS:
        rounded_rect(ctx, x, y, WIN[0], WIN[1], 16)
        fill_stroke(ctx, frame, OUTLINE, 4)
        rounded_rect(ctx, x + 10, y + 10, WIN[0] - 20, WIN[1] - 20, 10)
        fill(ctx, glass)
        line(ctx, [(x + 30, y + 85), (x + 60, y + 25)], (1, 1, 1, 0.8), 8)
    ctx.new_path()
    ctx.move_to(820, 78)
    ctx.arc(820, 150, 72, -math.pi / 2, 0)
    ctx.line_to(892, 250)
    ctx.line_to(820, 250)
    ctx.close_path()
    fill_stroke(ctx, glass, OUTLINE, 4)
    rounded_rect(ctx, 702, 112, 76, 110, 8)
    fill_stroke(ctx, glass, OUTLINE, 3)


def pattern_fill(ctx, w, h, n):
    """Pattern n over the whole canvas (the caller clips it)."""
    rnd = random.Random(100 + n)
    a = rgb(COLOURS[(n * 3) % 10])
    b = rgb(COLOURS[(n * 3 + 5) % 10])
    if n == 1:                          # stripes
        for x in range(-h, w + h, 60):
            polygon(ctx, [(x, 0), (x + 30, 0), (x + 30 - h, h), (x - h, h)])
            fill(ctx, a)
    elif n == 2:                        # polka dots
        for y in range(0, h + 50, 50):
            for x in range(0, w + 50, 50):
                circle(ctx, x + (25 if (y // 50) % 2 else 0), y, 12)
                fill(ctx, a)
    elif n == 3:                        # stars
        for i in range(60):
            star_path(ctx, rnd.uniform(0, w), rnd.uniform(0, h), 22, 9, rot=rnd.uniform(0, 6))
            fill(ctx, a if i % 2 else b)
    elif n == 4:                        # hearts
        for y in range(20, h + 40, 60):
            for x in range(20, w + 40, 70):
                heart_path(ctx, x + (35 if (y // 60) % 2 else 0), y, 15)
                fill(ctx, a)
    elif n == 5:                        # zigzag
        for y in range(0, h + 40, 50):
            line(ctx, [(x, y + (18 if (x // 30) % 2 else -18)) for x in range(-30, w + 60, 30)], a, 12)
    elif n == 6:                        # waves
        for y in range(10, h + 40, 45):
            ctx.new_path()
            ctx.move_to(0, y)
            for x in range(0, w + 80, 80):
                ctx.curve_to(x + 20, y - 25, x + 60, y + 25, x + 80, y)
            stroke(ctx, b, 10)
    elif n == 7:                        # checks
        for y in range(0, h, 50):
            for x in range(0, w, 50):
                if (x // 50 + y // 50) % 2:
                    ctx.rectangle(x, y, 50, 50)
                    fill(ctx, with_alpha(a, 0.8))
    elif n == 8:                        # flowers
        for i in range(40):
            S.flower(ctx, rnd.uniform(0, w), rnd.uniform(0, h), 20, a if i % 2 else b)
    elif n == 9:                        # rainbow bands
        for i, col in enumerate(COLOURS[:7]):
            ctx.rectangle(0, i * h / 7, w, h / 7 + 1)
            fill(ctx, with_alpha(rgb(col), 0.85))
    else:                               # diamonds
        for y in range(0, h + 60, 60):
            for x in range(0, w + 60, 60):
                polygon(ctx, [(x, y - 22), (x + 18, y), (x, y + 22), (x - 18, y)])
                fill(ctx, a if ((x + y) // 60) % 2 else b)


def with_alpha(col, al):
    return (col[0], col[1], col[2], al)


def bus_pattern(ctx, w, h, n):
    ctx.save()
    ctx.translate(-PATTERN_POS[0], -PATTERN_POS[1])
    body_path(ctx)
    ctx.clip()
    ctx.translate(PATTERN_POS[0], PATTERN_POS[1])
    pattern_fill(ctx, w, h, n)
    ctx.restore()


def swatch_tile(ctx, w, h):
    rounded_rect(ctx, 4, 4, w - 8, h - 8, 22)
    fill_stroke(ctx, WHITE, rgb("ffc928"), 5)


def colour_option(ctx, w, h, n):
    swatch_tile(ctx, w, h)
    col = rgb(COLOURS[n - 1])
    ctx.new_path()
    cx, cy = w / 2, h / 2
    for i in range(9):
        a = i * 2 * math.pi / 9
        r = 34 if i % 2 else 28
        circle(ctx, cx + math.cos(a) * r * 0.6, cy + math.sin(a) * r * 0.6, 22)
    fill(ctx, col)
    circle(ctx, cx - 10, cy - 12, 8)
    fill(ctx, (1, 1, 1, 0.55))


def pattern_option(ctx, w, h, n):
    swatch_tile(ctx, w, h)
    ctx.save()
    circle(ctx, w / 2, h / 2, w / 2 - 14)
    ctx.clip_preserve()
    fill(ctx, rgb("fff6d8"))
    pattern_fill(ctx, w, h, n)
    ctx.restore()
    circle(ctx, w / 2, h / 2, w / 2 - 14)
    stroke(ctx, OUTLINE, 3)


STICKERS = ["star", "heart", "smile", "flower", "rainbow", "bolt", "moon", "sun", "butterfly", "crown"]


def sticker(ctx, w, h, n):
    kind = STICKERS[n - 1]
    cx, cy, r = w / 2, h / 2, w * 0.4
    circle(ctx, cx, cy + 3, r + 6)
    fill(ctx, (0, 0, 0, 0.15))
    circle(ctx, cx, cy, r + 6)
    fill(ctx, WHITE)
    if kind == "star":
        star_path(ctx, cx, cy, r, r * 0.45)
        fill_stroke(ctx, rgb("ffc928"), OUTLINE, 3)
    elif kind == "heart":
        heart_path(ctx, cx, cy, r * 0.75)
        fill_stroke(ctx, rgb("f04a3c"), OUTLINE, 3)
    elif kind == "smile":
        circle(ctx, cx, cy, r)
        fill_stroke(ctx, rgb("ffd21f"), OUTLINE, 3)
        for dx in (-0.35, 0.35):
            circle(ctx, cx + dx * r, cy - r * 0.2, r * 0.12)
            fill(ctx, OUTLINE)
        ctx.new_path()
        ctx.arc(cx, cy + r * 0.05, r * 0.5, 0.3, math.pi - 0.3)
        stroke(ctx, OUTLINE, 4)
    elif kind == "flower":
        S.flower(ctx, cx, cy, r * 0.8, rgb("ff5fa2"))
    elif kind == "rainbow":
        for i, col in enumerate(COLOURS[:5]):
            ctx.new_path()
            ctx.arc(cx, cy + r * 0.4, r * (1 - i * 0.16), math.pi, 2 * math.pi)
            stroke(ctx, rgb(col), r * 0.15)
    elif kind == "bolt":
        polygon(ctx, [(cx + r * 0.2, cy - r), (cx - r * 0.5, cy + r * 0.1), (cx - r * 0.05, cy + r * 0.1),
                      (cx - r * 0.25, cy + r), (cx + r * 0.5, cy - r * 0.15), (cx + r * 0.05, cy - r * 0.15)])
        fill_stroke(ctx, rgb("ffb020"), OUTLINE, 3)
    elif kind == "moon":
        ctx.new_path()
        ctx.arc(cx, cy, r * 0.85, 0, 2 * math.pi)
        ctx.new_sub_path()
        ctx.arc(cx + r * 0.4, cy - r * 0.2, r * 0.7, 0, 2 * math.pi)
        ctx.set_fill_rule(1)
        fill(ctx, rgb("3b6ff0"))
        ctx.set_fill_rule(0)
    elif kind == "sun":
        S.sun(ctx, cx, cy, r * 0.55)
    elif kind == "butterfly":
        for sx in (-1, 1):
            ellipse(ctx, cx + sx * r * 0.45, cy - r * 0.25, r * 0.45, r * 0.38)
            fill_stroke(ctx, rgb("a35cf0"), OUTLINE, 3)
            ellipse(ctx, cx + sx * r * 0.35, cy + r * 0.35, r * 0.32, r * 0.28)
            fill_stroke(ctx, rgb("ff5fa2"), OUTLINE, 3)
        ellipse(ctx, cx, cy, r * 0.1, r * 0.6)
        fill(ctx, OUTLINE)
    else:
        polygon(ctx, [(cx - r * 0.8, cy + r * 0.5), (cx - r * 0.8, cy - r * 0.4), (cx - r * 0.4, cy),
                      (cx, cy - r * 0.7), (cx + r * 0.4, cy), (cx + r * 0.8, cy - r * 0.4), (cx + r * 0.8, cy + r * 0.5)])
        fill_stroke(ctx, rgb("ffc928"), OUTLINE, 3)
        for dx in (-0.4, 0, 0.4):
            circle(ctx, cx + dx * r, cy + r * 0.25, r * 0.1)
            fill(ctx, rgb("f04a3c"))


TYRES = [("f04a3c", 5), ("3b8df0", 6), ("3ec94a", 4), ("ffc928", 8), ("a35cf0", 5), ("ff5fa2", 6),
         ("ff9a1f", 3), ("3fc6e0", 10), ("ffffff", 7), ("f04a3c", 12)]


def fancy_tyre(ctx, w, h, n):
    col, spokes = TYRES[n - 1]
    S.wheel(ctx, w / 2, h / 2, w / 2 - 3, hub=rgb(col), spokes=spokes, accent=rgb("ffffff"))
    if n % 3 == 0:
        circle(ctx, w / 2, h / 2, w / 2 - 12)
        stroke(ctx, rgb(col), 4)


def wash_bg(ctx, w, h):
    ctx.save()
    ctx.scale(w / 1024.0, h / 768.0)
    vgradient(ctx, 0, 0, 1024, 560, rgb("cdeeff"), rgb("f0faff"))
    for i in range(11):
        for j in range(7):
            rounded_rect(ctx, i * 96 + 4, 60 + j * 72, 88, 64, 8)
            fill(ctx, rgb("e2f4ff"))
    ctx.rectangle(0, 560, 1024, 208)
    fill(ctx, rgb("8fd0e8"))
    for i in range(20):
        line(ctx, [(i * 60, 560), (i * 60 - 80, 768)], rgb("7cc0da"), 3)
    for x in (40, 984):
        S.tree(ctx, x, 560, 200, 2 if x < 100 else 0)
    for i in range(8):
        circle(ctx, 120 + i * 110, 250 + (i % 3) * 60, 14 + (i % 2) * 8)
        fill_stroke(ctx, (1, 1, 1, 0.35), (1, 1, 1, 0.8), 2)
    ctx.restore()


def dust(ctx, w, h):
    rnd = random.Random(55)
    ctx.save()
    body_path(ctx)
    ctx.clip()
    for i in range(140):
        x, y = rnd.uniform(20, w - 20), rnd.uniform(60, 400)
        ellipse(ctx, x, y, rnd.uniform(20, 70), rnd.uniform(12, 40))
        fill(ctx, rgb(["8a6a44", "a07d52", "6f5436"][i % 3], 0.55))
    for i in range(60):
        circle(ctx, rnd.uniform(20, w - 20), rnd.uniform(60, 400), rnd.uniform(3, 8))
        fill(ctx, rgb("5a4228", 0.7))
    ctx.restore()


def drop(ctx, w, h, col=rgb("6ec8ff")):
    ctx.new_path()
    ctx.move_to(w / 2, 2)
    ctx.curve_to(w * 0.9, h * 0.5, w * 0.95, h - 3, w / 2, h - 3)
    ctx.curve_to(w * 0.05, h - 3, w * 0.1, h * 0.5, w / 2, 2)
    fill_stroke(ctx, col, shade(col, 0.7), 2.5)
    ellipse(ctx, w * 0.38, h * 0.62, w * 0.1, h * 0.14)
    fill(ctx, (1, 1, 1, 0.8))


def puddle(ctx, w, h, lumpy=False):
    ellipse(ctx, w / 2, h / 2, w / 2 - 4, h / 2 - 4)
    if lumpy:
        ellipse(ctx, w * 0.3, h * 0.45, w * 0.25, h * 0.4)
    fill(ctx, rgb("6ec8ff", 0.7))
    ellipse(ctx, w * 0.4, h * 0.4, w * 0.15, h * 0.12)
    fill(ctx, (1, 1, 1, 0.6))


def tool_tile(ctx, w, h, col, draw):
    S.round_button(ctx, w, col, lambda c, x, y, s: draw(c, x, y, s))


def shower_mark(ctx, cx, cy, s):
    line(ctx, [(cx - s * 0.7, cy + s * 0.8), (cx + s * 0.1, cy - s * 0.1)], WHITE, s * 0.25)
    ctx.save()
    ctx.translate(cx + s * 0.25, cy - s * 0.25)
    ctx.rotate(-math.pi / 4)
    ellipse(ctx, 0, 0, s * 0.55, s * 0.3)
    fill_stroke(ctx, rgb("c0c6cf"), OUTLINE, 2)
    ctx.restore()
    for i in range(4):
        line(ctx, [(cx + s * (0.2 + 0.18 * i), cy - s * 0.05 + s * 0.1 * i),
                   (cx + s * (0.45 + 0.18 * i), cy + s * 0.35 + s * 0.1 * i)], rgb("bfe9ff"), s * 0.1)


def towel_mark(ctx, cx, cy, s):
    rounded_rect(ctx, cx - s * 0.6, cy - s * 0.7, s * 1.2, s * 1.4, s * 0.2)
    fill_stroke(ctx, rgb("ff6fa8"), OUTLINE, 2.5)
    for i in range(3):
        line(ctx, [(cx - s * 0.6, cy + s * (0.2 + 0.18 * i)), (cx + s * 0.6, cy + s * (0.2 + 0.18 * i))], WHITE, s * 0.08)


def shower_use(ctx, w, h):
    line(ctx, [(20, h - 16), (w * 0.72, h * 0.5)], rgb("9aa3ad"), 22)
    line(ctx, [(20, h - 16), (w * 0.72, h * 0.5)], rgb("c0c6cf"), 14)
    ctx.save()
    ctx.translate(w * 0.82, h * 0.42)
    ctx.rotate(-0.6)
    ellipse(ctx, 0, 0, 42, 26)
    fill_stroke(ctx, rgb("c0c6cf"), OUTLINE, 4)
    ellipse(ctx, 0, -6, 30, 14)
    fill(ctx, rgb("e8eef5"))
    for i in range(-2, 3):
        circle(ctx, i * 10, -6, 3)
        fill(ctx, rgb("6a7380"))
    ctx.restore()


def towel_use(ctx, w, h):
    ctx.save()
    ctx.translate(w / 2, h / 2)
    ctx.rotate(-0.15)
    rounded_rect(ctx, -w * 0.42, -h * 0.4, w * 0.84, h * 0.8, 18)
    fill_stroke(ctx, rgb("ff6fa8"), OUTLINE, 4)
    for i in range(3):
        ctx.rectangle(-w * 0.42, h * (0.12 + 0.09 * i), w * 0.84, 6)
        fill(ctx, WHITE)
    ctx.restore()


def brush_use(ctx, w, h):
    """A fat paintbrush held slanting: wooden handle to the top right, a silver band, and a wide
    tuft of bristles dipped in paint at the bottom left. The tuft is broad because the brush is
    also the eraser stamp that rubs the cover away."""
    ctx.save()
    ctx.translate(w * 0.48, h * 0.52)
    ctx.rotate(-math.pi / 4)         # the brush's own x runs along the handle, towards the top right
    u = w / 96.0
    # handle: narrow at the band, a rounded knob at the end
    polygon(ctx, [(16 * u, -7 * u), (50 * u, -5 * u), (50 * u, 5 * u), (16 * u, 7 * u)])
    fill_stroke(ctx, rgb("d9823b"), OUTLINE, 2.5 * u)
    circle(ctx, 52 * u, 0, 6.5 * u)
    fill_stroke(ctx, rgb("d9823b"), OUTLINE, 2.5 * u)
    line(ctx, [(22 * u, -3 * u), (48 * u, -2 * u)], (1, 1, 1, 0.45), 2.5 * u)
    # the silver band that holds the bristles
    rounded_rect(ctx, 3 * u, -15 * u, 16 * u, 30 * u, 3 * u)
    fill_stroke(ctx, rgb("c0c6cf"), OUTLINE, 2.5 * u)
    line(ctx, [(8 * u, -13 * u), (8 * u, 13 * u)], rgb("8a939d"), 2 * u)
    # bristles: a tuft that widens and ends in a rounded tip dipped in paint
    def tuft():
        ctx.new_path()
        ctx.move_to(4 * u, -14 * u)
        ctx.curve_to(-10 * u, -30 * u, -34 * u, -30 * u, -42 * u, -12 * u)
        ctx.curve_to(-50 * u, -4 * u, -50 * u, 4 * u, -42 * u, 12 * u)
        ctx.curve_to(-34 * u, 30 * u, -10 * u, 30 * u, 4 * u, 14 * u)
        ctx.close_path()
    tuft()
    fill_stroke(ctx, rgb("f2d49b"), OUTLINE, 3 * u)
    ctx.save()
    tuft()
    ctx.clip()
    for y in (-14, -6, 2, 10):
        line(ctx, [(2 * u, y * u * 0.8), (-16 * u, y * u * 1.2)], rgb("c9a36a"), 2 * u)
    ctx.new_path()
    ctx.move_to(-14 * u, -30 * u)
    ctx.curve_to(-22 * u, -10 * u, -22 * u, 10 * u, -14 * u, 30 * u)
    ctx.line_to(-60 * u, 30 * u)
    ctx.line_to(-60 * u, -30 * u)
    ctx.close_path()
    fill(ctx, rgb("3b8df0"))
    ctx.restore()
    tuft()
    stroke(ctx, OUTLINE, 3 * u)
    ellipse(ctx, -30 * u, -10 * u, 6 * u, 3.5 * u)
    fill(ctx, (1, 1, 1, 0.55))
    ctx.restore()


def panel_top(ctx, w, h):
    rounded_rect(ctx, 8, 6, w - 16, h - 12, 36)
    fill_stroke(ctx, rgb("ffffff", 0.85), rgb("3b8df0"), 6)


def panel_box(ctx, w, h):
    rounded_rect(ctx, 6, 6, w - 12, h - 12, 40)
    fill_stroke(ctx, rgb("fff6d8"), rgb("ff9a1f"), 10)
    rounded_rect(ctx, 24, 24, w - 48, h - 48, 28)
    stroke(ctx, rgb("ffc928"), 4)


def dim(ctx, w, h):
    ctx.rectangle(0, 0, w, h)
    fill(ctx, (0, 0, 0, 0.45))


# The Done button stands at (970, 515) by the right edge, between the settings gear above and the
# bus's front corner below (the bus is drawn over it), and pulses to 1.05. The tick is drawn
# smaller and a little to the right in the picture, so all of it stays on screen, clear of the gear
# and mostly clear of the bus; the picture keeps its size, which is the button's tap area.
DONE_FACE = 84           # size of the drawn button
DONE_OFFSET = (4, 0)     # its centre from the picture's centre, right and down


def done_button(ctx, w, h):
    ctx.save()
    ctx.translate(w / 2 + DONE_OFFSET[0] - DONE_FACE / 2, h / 2 + DONE_OFFSET[1] - DONE_FACE / 2)
    S.round_button(ctx, DONE_FACE, rgb("3ec94a"), S.check_icon)
    ctx.restore()


def pictures():
    pics = [
        Pic("phase5_Bg.png", "background", 1024, 768, "wash_bg: tiled wash bay, bubbles, wet floor", wash_bg),
        Pic("phase5_Bg_Iphone_5.png", "background", 568, 320, "wash_bg at 568x320", wash_bg),
        Pic("phase5_Default_bus.png", "sprite", BUS_W, BUS_H, "plain_bus(white): body and windows",
            partial(plain_bus, col=rgb("f4f7fb"))),
        Pic("phase5_Bus_Window_df.png", "sprite", BUS_W, BUS_H, "windows(white frames)", windows),
        Pic("phase5_Bus_Shedow.png", "sprite", 900, 60, "shadow(ellipse)",
            lambda c, w, h: (ellipse(c, w / 2, h / 2, w / 2 - 2, h / 2 - 2), fill(c, (0, 0, 0, 0.25)))),
        Pic("phase5_Tyre.png", "sprite", 124, 124, "wheel(plain)", lambda c, w, h: S.wheel(c, w / 2, h / 2, w / 2 - 3)),
        Pic("phase5_busDust.png", "sprite", BUS_W, BUS_H, "dust: brown blotches clipped to the bus body", dust),
        Pic("phase5_Water_drop_1.png", "sprite", 44, 60, "drop(blue)", drop),
        Pic("phase5_Water_drop_2.png", "sprite", 30, 42, "drop(pale blue)", partial(drop, col=rgb("9fdcff"))),
        Pic("phase5_Water1.png", "sprite", 170, 44, "puddle(round)", puddle),
        Pic("phase5_Water2.png", "sprite", 150, 42, "puddle(lumpy)", partial(puddle, lumpy=True)),
        Pic("phase5_Panel_top.png", "sprite", 1024, 130, "panel_top: white bar with blue rim", panel_top),
        Pic("phase5_panel_Shower.png", "button", 116, 116, "round_button(blue, shower)",
            partial(tool_tile, col=rgb("3b8df0"), draw=shower_mark)),
        Pic("phase5_panel_Towel.png", "button", 116, 116, "round_button(purple, towel)",
            partial(tool_tile, col=rgb("a35cf0"), draw=towel_mark)),
        Pic("phase5_Color_paint.png", "button", 116, 116, "round_button(orange, paint bucket)",
            partial(tool_tile, col=rgb("ff9a1f"), draw=lambda c, x, y, s: _inset(c, x, y, s, paint_bucket))),
        Pic("phase5_Brush.png", "button", 116, 116, "round_button(green, brush)",
            partial(tool_tile, col=rgb("3ec94a"), draw=lambda c, x, y, s: _inset(c, x, y, s, brush_icon, 0.7))),
        Pic("phase5_Sticker.png", "button", 116, 116, "round_button(pink, star sticker)",
            partial(tool_tile, col=rgb("ff5fa2"), draw=lambda c, x, y, s: (star_path(c, x, y, s * 0.8, s * 0.36), fill_stroke(c, rgb("ffd21f"), OUTLINE, 2.5)))),
        Pic("phase5_panel_Tyre.png", "button", 116, 116, "round_button(teal, tyre)",
            partial(tool_tile, col=rgb("3fc6e0"), draw=lambda c, x, y, s: S.wheel(c, x, y, s * 0.85))),
        Pic("phase5_showeruse.png", "sprite", 220, 170, "shower_use: hand shower, head at the top right", shower_use),
        Pic("phase5_Toweluse.png", "sprite", 170, 140, "towel_use: pink striped towel", towel_use),
        Pic("phase5_Brush_use.png", "sprite", 110, 110,
            "brush_use: slanting paintbrush, wooden handle, wide blue-tipped tuft", brush_use),
        Pic("phase5_Panel_box.png", "frame", 720, 440, "panel_box: cream box, orange rim", panel_box),
        Pic("tranparent_BG.png", "background", 1024, 768, "dim: black at 45%", dim),
        Pic("Transparent_Background_I_Phone_Size.png", "background", 568, 320, "dim: black at 45%", dim),
        Pic("phase_5_Done.png", "button", 130, 130, "round_button(green, tick), 84 across, nudged right", done_button),
    ]
    for n in range(1, 11):
        col = COLOURS[n - 1]
        pics += [
            Pic("phase5_Color_%d.png" % n, "icon", 110, 110, "colour_option(%s)" % COLOUR_NAMES[n - 1],
                partial(colour_option, n=n)),
            Pic("phase5_Color_bus_%d.png" % n, "sprite", BUS_W, BUS_H,
                "plain_bus(%s): body and windows" % COLOUR_NAMES[n - 1], partial(plain_bus, col=rgb(col))),
            Pic("phase5_Bus_Window%d.png" % n, "sprite", BUS_W, BUS_H, "windows(%s frames)" % COLOUR_NAMES[n - 1],
                partial(windows, frame=shade(rgb(col), 1.35))),
            Pic("phase5_Bus_Pattern_%d.png" % n, "sprite", 760, 320, "bus_pattern(%d) clipped to the body" % n,
                partial(bus_pattern, n=n)),
            Pic("phase5_Pattern_%d.png" % n, "icon", 110, 110, "pattern_option(%d)" % n, partial(pattern_option, n=n)),
            Pic("phase5_Sticker_%d.png" % n, "icon", 110, 110, "sticker(%s)" % STICKERS[n - 1], partial(sticker, n=n)),
            Pic("phase5_Tyre_%d.png" % n, "icon", 124, 124, "fancy_tyre(#%s hub, %d spokes)" % TYRES[n - 1],
                partial(fancy_tyre, n=n)),
        ]
    return pics


def _inset(ctx, cx, cy, s, draw, k=1.0):
    w, h = s * 2.0 * k, s * 2.0
    ctx.save()
    ctx.translate(cx - w / 2, cy - h / 2)
    draw(ctx, w, h)
    ctx.restore()
