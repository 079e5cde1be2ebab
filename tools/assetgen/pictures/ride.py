"""The drop-off ride: the side-view bus, the route's scenery and the cars."""

import math
import random
from functools import partial

from . import shapes as S
from .canvas import (GLASS, GRASS, OUTLINE, WHITE, circle, ellipse, fill, fill_stroke, line, polygon, rgb,
                     rounded_rect, shade, star_path, stroke, text, vgradient)
from .catalogue import Pic

BUS_W, BUS_H = 760, 330
WINDOWS = [91, 208, 317, 430]   # bus-local window centres, y 236 up from the bottom
WIN_W, WIN_H, WIN_Y = 104, 112, 236
BODY = rgb("ffcc1f")


def _iy(y):
    return BUS_H - y


def _shell(ctx):
    ctx.new_path()
    rounded_rect(ctx, 6, _iy(318), 748, 318 - 24, 40)


def _window_holes(ctx):
    for x in WINDOWS:
        rounded_rect(ctx, x - WIN_W / 2, _iy(WIN_Y + WIN_H / 2), WIN_W, WIN_H, 14)
    rounded_rect(ctx, 500, _iy(300), 150, 126, 16)          # driver's window
    rounded_rect(ctx, 672, _iy(300), 72, 150, 18)           # windscreen


def bus_shell(ctx, w, h):
    """The bus with open windows; the seated passengers show through them."""
    _shell(ctx)
    _window_holes(ctx)
    ctx.set_fill_rule(1)
    fill(ctx, BODY)
    ctx.set_fill_rule(0)
    _shell(ctx)
    stroke(ctx, OUTLINE, 5)
    _window_holes(ctx)
    stroke(ctx, OUTLINE, 4)
    rounded_rect(ctx, 20, _iy(328), 600, 16, 8)
    fill_stroke(ctx, rgb("f04a3c"), OUTLINE, 3)


def bus_part(ctx, w, h):
    """The lower body drawn over the seated passengers."""
    rounded_rect(ctx, 6, _iy(178), 748, 178 - 24, 30)
    fill_stroke(ctx, BODY, OUTLINE, 5)
    ctx.rectangle(8, _iy(120), 744, 18)
    fill(ctx, rgb("f04a3c"))
    ctx.rectangle(8, _iy(60), 744, 26)
    fill(ctx, shade(BODY, 0.82))
    rounded_rect(ctx, 600, _iy(170), 56, 130, 8)
    fill_stroke(ctx, GLASS, OUTLINE, 3)
    circle(ctx, 740, _iy(80), 16)
    fill_stroke(ctx, rgb("fff3a0"), OUTLINE, 3)
    rounded_rect(ctx, 2, _iy(110), 14, 36, 4)
    fill(ctx, rgb("e53b2c"))
    for x in (168, 579):
        circle(ctx, x, _iy(38), 52)
        fill(ctx, rgb("3a3a40"))


def bus_back(ctx, w, h):
    rounded_rect(ctx, 12, _iy(312), 736, 280, 36)
    fill(ctx, rgb("fdf1d6"))
    for x in WINDOWS:
        rounded_rect(ctx, x - 40, _iy(200), 80, 60, 14)
        fill_stroke(ctx, rgb("3b8df0"), shade(rgb("3b8df0"), 0.6), 3)
    rounded_rect(ctx, 520, _iy(210), 90, 70, 14)
    fill(ctx, rgb("2f6fd0"))
    circle(ctx, 660, _iy(230), 26)
    stroke(ctx, rgb("2b2b30"), 8)


def shadow(ctx, w, h):
    ellipse(ctx, w / 2, h / 2, w / 2 - 2, h / 2 - 2)
    fill(ctx, (0, 0, 0, 0.28))


def wheel_pic(ctx, w, h):
    S.wheel(ctx, w / 2, h / 2, w / 2 - 2)


def arch(ctx, w, h, col=rgb("2f6fd0")):
    ctx.new_path()
    ctx.arc(w / 2, h - 4, w / 2 - 4, math.pi, 2 * math.pi)
    ctx.arc_negative(w / 2, h - 4, w / 2 - 16, 2 * math.pi, math.pi)
    ctx.close_path()
    fill_stroke(ctx, col, OUTLINE, 3)


def pane(ctx, w, h):
    rounded_rect(ctx, 2, 2, w - 4, h - 4, 14)
    fill_stroke(ctx, rgb("bfe9ff", 0.85), OUTLINE, 3)
    line(ctx, [(w * 0.25, h * 0.75), (w * 0.55, h * 0.2)], (1, 1, 1, 0.9), 8)
    line(ctx, [(w * 0.5, h * 0.8), (w * 0.72, h * 0.4)], (1, 1, 1, 0.7), 5)


def bubble(ctx, w, h, n=None):
    S.thought_bubble(ctx, w, h, tail_left=True)
    if n is not None:
        S.number_text(ctx, n, w / 2, h * 0.42, 52)
    else:
        for i in range(3):
            circle(ctx, w * (0.35 + 0.15 * i), h * 0.42, 6)
            fill(ctx, rgb("9aa3ad"))


PLACES = [  # roof colour, wall colour, emblem
    ("f04a3c", "ffe6b3", "house"), ("3b8df0", "fff1c4", "school"), ("3ec94a", "ffd6e8", "shop"),
    ("ffffff", "e8f4ff", "hospital"), ("a35cf0", "e9dcff", "castle"), ("ff9a1f", "fff0d0", "bakery"),
    ("2f6fd0", "d8f0ff", "library"), ("e53b2c", "ffd9d0", "fire"), ("4cbf4a", "e6ffd9", "zoo"),
    ("ff5fa2", "fff0f6", "toys"),
]


def destination(ctx, w, h, k):
    roof, wall, kind = PLACES[k - 1]
    roof, wall = rgb(roof), rgb(wall)
    if kind == "castle":
        ctx.rectangle(30, 90, w - 60, h - 94)
        fill_stroke(ctx, wall, OUTLINE, 4)
        for x in (30, w - 90):
            ctx.rectangle(x, 40, 60, h - 44)
            fill_stroke(ctx, shade(wall, 0.92), OUTLINE, 4)
            polygon(ctx, [(x - 6, 44), (x + 30, 2), (x + 66, 44)])
            fill_stroke(ctx, roof, OUTLINE, 4)
    else:
        ctx.rectangle(24, 100, w - 48, h - 104)
        fill_stroke(ctx, wall, OUTLINE, 4)
        if kind in ("house", "bakery", "toys", "zoo"):
            polygon(ctx, [(8, 106), (w / 2, 14), (w - 8, 106)])
        else:
            polygon(ctx, [(10, 106), (30, 56), (w - 30, 56), (w - 10, 106)])
        fill_stroke(ctx, roof, OUTLINE, 4)
    for r in range(2):
        for c in range(3):
            if r == 1 and c == 1:
                continue
            rounded_rect(ctx, 44 + c * (w - 88) / 3 + 6, 124 + r * 70, (w - 88) / 3 - 12, 48, 6)
            fill_stroke(ctx, GLASS, OUTLINE, 3)
    rounded_rect(ctx, w / 2 - 28, h - 82, 56, 78, 8)
    fill_stroke(ctx, shade(roof, 0.8) if kind != "hospital" else rgb("3b8df0"), OUTLINE, 3)
    ex, ey = w / 2, 80 if kind != "castle" else 120
    circle(ctx, ex, ey, 26)
    fill_stroke(ctx, WHITE, OUTLINE, 3)
    if kind == "hospital":
        ctx.rectangle(ex - 6, ey - 18, 12, 36)
        ctx.rectangle(ex - 18, ey - 6, 36, 12)
        fill(ctx, rgb("f04a3c"))
    elif kind == "school":
        rounded_rect(ctx, ex - 14, ey - 10, 28, 20, 3)
        fill(ctx, rgb("3b8df0"))
    elif kind == "shop":
        polygon(ctx, [(ex - 14, ey - 8), (ex + 14, ey - 8), (ex + 10, ey + 10), (ex - 10, ey + 10)])
        fill(ctx, rgb("3ec94a"))
    elif kind == "fire":
        ctx.new_path()
        ctx.move_to(ex, ey - 18)
        ctx.curve_to(ex + 18, ey, ex + 10, ey + 16, ex, ey + 16)
        ctx.curve_to(ex - 10, ey + 16, ex - 18, ey, ex, ey - 18)
        fill(ctx, rgb("ff9a1f"))
    elif kind == "zoo":
        circle(ctx, ex, ey + 2, 13)
        fill(ctx, rgb("ff9a1f"))
        circle(ctx, ex - 10, ey - 10, 6)
        circle(ctx, ex + 10, ey - 10, 6)
        fill(ctx, rgb("ff9a1f"))
    elif kind == "bakery":
        ellipse(ctx, ex, ey, 16, 10)
        fill(ctx, rgb("d9954a"))
    elif kind == "library":
        rounded_rect(ctx, ex - 15, ey - 11, 30, 22, 3)
        fill(ctx, rgb("f04a3c"))
        line(ctx, [(ex, ey - 11), (ex, ey + 11)], WHITE, 2)
    elif kind == "toys":
        star_path(ctx, ex, ey, 18, 8)
        fill(ctx, rgb("ffc928"))
    else:
        S.heart_path(ctx, ex, ey, 14)
        fill(ctx, rgb("f04a3c"))


def plate(ctx, w, h, n):
    rounded_rect(ctx, w / 2 - 6, h * 0.5, 12, h * 0.5 - 2, 4)
    fill_stroke(ctx, rgb("9aa3ad"), OUTLINE, 2.5)
    circle(ctx, w / 2, w / 2, w / 2 - 4)
    fill_stroke(ctx, rgb("3b8df0"), WHITE, 6)
    text(ctx, str(n), w / 2, w / 2, 46 if n < 10 else 38, WHITE, outline=OUTLINE, outline_w=3)


def route_bg(ctx, w, h):
    sx = w / 1024.0
    sy = h / 768.0
    ctx.save()
    ctx.scale(sx, sy)
    vgradient(ctx, 0, 0, 1024, 360, rgb("62c6ff"), rgb("d4f3ff"))
    S.hills(ctx, 1024, 310, 90, rgb("a5e07a"))
    ctx.rectangle(0, 350, 1024, 300)
    fill(ctx, GRASS)
    rnd = random.Random(3)
    for i in range(40):
        S.flower(ctx, rnd.uniform(0, 1024), rnd.uniform(380, 620), 6, [rgb("ffffff"), rgb("ffd83a"), rgb("ff6fa8")][i % 3])
    ctx.rectangle(0, 620, 1024, 24)
    fill(ctx, rgb("c9c2b4"))
    ctx.rectangle(0, 644, 1024, 124)
    fill(ctx, rgb("5f626b"))
    for i in range(8):
        rounded_rect(ctx, 20 + i * 128, 700, 80, 10, 5)
        fill(ctx, WHITE)
    ctx.restore()


def tower(ctx, w, h):
    polygon(ctx, [(w * 0.3, h - 4), (w * 0.42, 60), (w * 0.58, 60), (w * 0.7, h - 4)])
    fill_stroke(ctx, rgb("d0d6de"), OUTLINE, 4)
    for i in range(6):
        y = 90 + i * (h - 100) / 6
        line(ctx, [(w * 0.4, y), (w * 0.6, y + 30)], rgb("9aa3ad"), 3)
    rounded_rect(ctx, w * 0.2, 40, w * 0.6, 40, 10)
    fill_stroke(ctx, rgb("f04a3c"), OUTLINE, 4)
    line(ctx, [(w / 2, 40), (w / 2, 6)], OUTLINE, 4)
    circle(ctx, w / 2, 8, 6)
    fill(ctx, rgb("f04a3c"))


def plane(ctx, w, h):
    ellipse(ctx, w * 0.5, h * 0.55, w * 0.42, h * 0.16)
    fill_stroke(ctx, WHITE, OUTLINE, 3)
    polygon(ctx, [(w * 0.12, h * 0.5), (w * 0.04, h * 0.12), (w * 0.2, h * 0.12), (w * 0.3, h * 0.48)])
    fill_stroke(ctx, rgb("f04a3c"), OUTLINE, 3)
    polygon(ctx, [(w * 0.4, h * 0.6), (w * 0.58, h * 0.95), (w * 0.68, h * 0.95), (w * 0.6, h * 0.6)])
    fill_stroke(ctx, rgb("3b8df0"), OUTLINE, 3)
    for i in range(4):
        circle(ctx, w * (0.52 + i * 0.08), h * 0.5, 5)
        fill(ctx, GLASS)
    ellipse(ctx, w * 0.88, h * 0.5, w * 0.05, h * 0.08)
    fill(ctx, GLASS)


def parachute(ctx, w, h):
    ctx.new_path()
    ctx.arc(w / 2, h * 0.38, w / 2 - 4, math.pi, 2 * math.pi)
    ctx.close_path()
    fill_stroke(ctx, rgb("ff9a1f"), OUTLINE, 3)
    for i, col in enumerate((rgb("f04a3c"), rgb("ffc928"), rgb("3ec94a"))):
        a0 = math.pi + i * math.pi / 3
        ctx.new_path()
        ctx.move_to(w / 2, h * 0.38)
        ctx.arc(w / 2, h * 0.38, w / 2 - 6, a0 + 0.25, a0 + math.pi / 3 - 0.25)
        ctx.close_path()
        fill(ctx, col)
    for x in (6, w / 2, w - 6):
        line(ctx, [(x, h * 0.38), (w / 2, h * 0.72)], OUTLINE, 2)
    S.kid(ctx, w / 2, h - 2, h * 0.34, shirt=rgb("3b8df0"), arms_up=True)


def big_wheel(ctx, w, h):
    cx, cy, r = 70, h - 76, 76
    circle(ctx, cx, cy, r)
    stroke(ctx, rgb("ff5fa2"), 8)
    circle(ctx, cx, cy, r * 0.7)
    stroke(ctx, rgb("ffc928"), 4)
    for i in range(8):
        a = i * math.pi / 4
        line(ctx, [(cx, cy), (cx + math.cos(a) * r, cy + math.sin(a) * r)], rgb("3b8df0"), 4)
    circle(ctx, cx, cy, 12)
    fill_stroke(ctx, rgb("f04a3c"), OUTLINE, 3)


def cabin(ctx, w, h, col):
    line(ctx, [(w / 2, 0), (w / 2, 8)], OUTLINE, 3)
    rounded_rect(ctx, 3, 8, w - 6, h - 11, 8)
    fill_stroke(ctx, col, OUTLINE, 3)
    rounded_rect(ctx, 8, 13, w - 16, (h - 11) * 0.45, 4)
    fill(ctx, GLASS)


def accelerator(ctx, w, h):
    """A car's accelerator pedal seen from the driver's seat: a floor plate with a hinge block at
    the bottom and, standing on it, a tall pad of black ribbed rubber in a silver rim, wider at the
    top and tilted back a little as a pedal is."""
    u = w / 130.0
    ctx.set_line_join(1)
    # floor plate and hinge block
    rounded_rect(ctx, 6 * u, h - 30 * u, w - 12 * u, 26 * u, 10 * u)
    fill_stroke(ctx, rgb("4a4f5a"), OUTLINE, 4 * u)
    rounded_rect(ctx, w / 2 - 34 * u, h - 44 * u, 68 * u, 22 * u, 8 * u)
    fill_stroke(ctx, rgb("9aa3ad"), OUTLINE, 3.5 * u)
    for dx in (-20, 20):
        circle(ctx, w / 2 + dx * u, h - 33 * u, 5 * u)
        fill_stroke(ctx, rgb("e8eef5"), OUTLINE, 2.5 * u)
    # the pad: a silver rim with rounded corners round the rubber
    top, bottom = 6 * u, h - 40 * u
    def pad_path(inset):
        polygon(ctx, [(w * 0.10 + inset, top + inset), (w * 0.90 - inset, top + inset),
                      (w * 0.80 - inset, bottom - inset), (w * 0.20 + inset, bottom - inset)])
    pad_path(0)
    fill_stroke(ctx, rgb("c0c6cf"), OUTLINE, 4 * u)
    pad_path(10 * u)
    fill_stroke(ctx, rgb("2b2f36"), OUTLINE, 2.5 * u)
    n = 7
    for i in range(n):
        y = top + 14 * u + (i + 0.5) * (bottom - top - 28 * u) / n
        f = (y - top) / (bottom - top)
        left, right = w * (0.10 + 0.10 * f) + 20 * u, w * (0.90 - 0.10 * f) - 20 * u
        line(ctx, [(left, y), (right, y)], rgb("5d6470"), 6 * u)
    # a shine on the rim
    line(ctx, [(w * 0.16, top + 5 * u), (w * 0.5, top + 5 * u)], (1, 1, 1, 0.8), 3 * u)


CARS = [  # body, w, h, wheel xs, wheel y, wheel radius, colour, facing right
    ("VIew3_Car-1-body.png", 316, 170, (65, 250), 56, 34, "f04a3c", False),
    ("VIew3_Car2-body.png", 252, 132, (47, 204), 34, 28, "3b8df0", True),
    ("VIew3_Car3-body.png", 240, 132, (39, 201), 34, 27, "a35cf0", True),
]


def car(ctx, w, h, xs, wy, wr, col, right):
    S.car_side(ctx, w, h, xs, wy, wr, rgb(col), facing_right=right)


def pictures():
    pics = [
        Pic("VIew3_Bus.png", "sprite", BUS_W, BUS_H, "bus_shell: yellow side-view bus with open windows", bus_shell),
        Pic("VIew3_Bus-part.png", "sprite", BUS_W, BUS_H, "bus_part: lower body over the seated passengers", bus_part),
        Pic("VIew3_Bus_Back.png", "sprite", BUS_W, BUS_H, "bus_back: cream interior wall with blue seats", bus_back),
        Pic("VIew3_Shadow.png", "sprite", 700, 44, "shadow(ellipse)", shadow),
        Pic("VIew3_Tyre.png", "sprite", 92, 92, "wheel(r=44)", wheel_pic),
        Pic("VIew3_Tyre_Upper_Part.png", "sprite", 124, 66, "arch(blue)", arch),
        Pic("VIew3_mirror.png", "sprite", WIN_W, WIN_H, "pane: empty window glass", pane),
        Pic("VIew3_thinkingbubbleThinking_Bubble_Empty.png", "sprite", 124, 112, "bubble(empty, dots)", bubble),
        Pic("VIew3Background-Ipad.png", "background", 1024, 768, "route_bg: sky, hills, meadow, road", route_bg),
        Pic("VIew3Background-Iphone5.png", "background", 568, 320, "route_bg at 568x320", route_bg),
        Pic("VIew3_Tree1.png", "sprite", 180, 250, "tree(kind=4 apple)", lambda c, w, h: S.tree(c, w / 2, h - 2, h - 6, 4)),
        Pic("VIew3_Tree2.png", "sprite", 130, 200, "tree(kind=1 pine)", lambda c, w, h: S.tree(c, w / 2, h - 2, h - 6, 1, rgb("2f8f3f"))),
        Pic("VIew3Sun.png", "sprite", 160, 160, "sun(face)", lambda c, w, h: S.sun(c, w / 2, h / 2, w * 0.32)),
        Pic("VIew3Tower.png", "sprite", 110, 300, "tower: radio tower with red deck", tower),
        Pic("VIew3Cloud.png", "sprite", 210, 100, "cloud(white)", lambda c, w, h: S.cloud(c, w / 2, h / 2, w * 0.9, h * 0.8)),
        Pic("VIew3Plane.png", "sprite", 210, 90, "plane: white aeroplane facing right", plane),
        Pic("VIew3Parachute.png", "sprite", 120, 180, "parachute: striped canopy with a child", parachute),
        Pic("View3_Part1.png", "sprite", 150, 152, "big_wheel: pink rim, blue spokes (no stand)", big_wheel),
        Pic("VIew3_Car-1-tyre.png", "sprite", 70, 70, "wheel(r=33)", wheel_pic),
        Pic("VIew3_Car2-tyre.png", "sprite", 58, 58, "wheel(r=27)", wheel_pic),
        Pic("VIew3_Car3-tyre.png", "sprite", 56, 56, "wheel(r=26)", wheel_pic),
        Pic("VIew3_Car1-Shadow.png", "sprite", 300, 30, "shadow(ellipse)", shadow),
        Pic("Accelerator.png", "button", 130, 170, "accelerator: tall black ribbed rubber pedal in a silver rim on a hinge", accelerator),
    ]
    for i, col in enumerate(("ff5fa2", "ffc928", "3ec94a", "3b8df0")):
        pics.append(Pic("View3_Part%d.png" % (i + 2), "sprite", 36, 42, "cabin(#%s)" % col,
                        partial(cabin, col=rgb(col))))
    for name, w, h, xs, wy, wr, col, right in CARS:
        pics.append(Pic(name, "sprite", w, h, "car_side(#%s, %s)" % (col, "facing right" if right else "facing left"),
                        partial(car, xs=xs, wy=wy, wr=wr, col=col, right=right)))
    for k in range(1, 11):
        pics.append(Pic("VIew3_thinkingbubble%d.png" % k, "sprite", 124, 112, "bubble(number %d)" % k,
                        partial(bubble, n=k)))
        pics.append(Pic("VIew3_Destinations%d.png" % k, "sprite", 260, 300,
                        "destination(%s)" % PLACES[k - 1][2], partial(destination, k=k)))
        pics.append(Pic("VIew3_%d.png" % k, "sprite", 90, 120, "plate(number %d on a post)" % k, partial(plate, n=k)))
    return pics
