"""The pick-up drive: the road seen through the windscreen and the cab."""

import math
from functools import partial

from . import shapes as S
from .canvas import (GLASS, GRASS, OUTLINE, WHITE, circle, ellipse, fill, fill_stroke, line, polygon, rgb,
                     rounded_rect, shade, star_path, stroke, text, vgradient)
from .catalogue import Pic

# The road picture is wider than the screen: steering slides it sideways.
ROAD_W, ROAD_H = 1400, 768


def road_view(ctx, w, h, frame, phone=False):
    sx = w / ROAD_W
    ctx.save()
    ctx.scale(sx, h / 768.0)
    vx, vy = ROAD_W / 2 - 30, 330
    vgradient(ctx, 0, 0, ROAD_W, vy, rgb("5cc4ff"), rgb("d4f3ff"))
    S.cloud(ctx, 300, 120, 220, 90)
    S.cloud(ctx, 1050, 90, 260, 100)
    S.hills(ctx, ROAD_W, vy - 60, 60, rgb("a5e07a"))
    ctx.rectangle(0, vy, ROAD_W, 768 - vy)
    fill(ctx, GRASS)
    polygon(ctx, [(vx - 30, vy), (vx + 30, vy), (ROAD_W * 0.95, 768), (ROAD_W * 0.05, 768)])
    fill(ctx, rgb("5f626b"))
    polygon(ctx, [(vx - 30, vy), (vx - 24, vy), (ROAD_W * 0.09, 768), (ROAD_W * 0.05, 768)])
    fill(ctx, WHITE)
    polygon(ctx, [(vx + 24, vy), (vx + 30, vy), (ROAD_W * 0.95, 768), (ROAD_W * 0.91, 768)])
    fill(ctx, WHITE)
    # centre dashes move towards the viewer frame by frame
    for i in range(8):
        t0 = ((i + frame / 3.0) / 8.0) ** 2
        t1 = ((i + frame / 3.0 + 0.45) / 8.0) ** 2
        y0, y1 = vy + (768 - vy) * t0, vy + (768 - vy) * min(t1, 1)
        hw0, hw1 = 2 + 14 * t0, 2 + 14 * t1
        polygon(ctx, [(vx - hw0, y0), (vx + hw0, y0), (vx + hw1, y1), (vx - hw1, y1)])
        fill(ctx, rgb("ffe066"))
    # roadside trees sliding past
    for side in (-1, 1):
        for i in range(4):
            t = ((i + frame / 3.0) / 4.0) ** 1.6
            y = vy + (768 - vy) * t
            x = vx + side * (60 + (ROAD_W * 0.5) * t)
            S.tree(ctx, x, y, 40 + 260 * t, 0 if side < 0 else 1)
    ctx.restore()


def cab(ctx, w, h, phone=False):
    """Dashboard, pillars and roof; the windscreen is left open."""
    dark = rgb("3f4652")
    ctx.new_path()
    ctx.rectangle(0, 0, w, h)
    rounded_rect(ctx, 150, 70, w - 300, 430 if not phone else 400, 40)
    ctx.set_fill_rule(1)
    fill(ctx, rgb("ffcc1f"))
    ctx.set_fill_rule(0)
    rounded_rect(ctx, 150, 70, w - 300, 430 if not phone else 400, 40)
    stroke(ctx, OUTLINE, 8)
    line(ctx, [(w / 2, 70), (w / 2, 500)], dark, 14)
    rounded_rect(ctx, 60, 470, w - 120, 300, 50)
    fill_stroke(ctx, dark, OUTLINE, 6)
    rounded_rect(ctx, 100, 500, w - 200, 40, 18)
    fill(ctx, shade(dark, 1.3))
    for i, x in enumerate((340, 420, 620, 700)):
        circle(ctx, x, 600, 30)
        fill_stroke(ctx, rgb("1f242c"), WHITE, 3)
        line(ctx, [(x, 600), (x + 18 * math.cos(2.4 + i), 600 - 18 * math.sin(2.4 + i))], rgb("f04a3c"), 4)
    rounded_rect(ctx, w / 2 - 60, 30, 120, 40, 12)
    fill_stroke(ctx, rgb("2b2b30"), OUTLINE, 3)
    rounded_rect(ctx, w / 2 - 50, 36, 100, 28, 8)
    fill(ctx, GLASS)


def steering_wheel(ctx, w, h):
    c = w / 2
    circle(ctx, c, c, c - 8)
    ctx.set_source_rgba(*rgb("2b2b30"))
    ctx.set_line_width(30)
    ctx.stroke()
    circle(ctx, c, c, c - 8)
    stroke(ctx, rgb("4a4f5a"), 18)
    for a in (math.pi / 2, math.pi * 7 / 6, -math.pi / 6):
        line(ctx, [(c, c), (c + math.cos(a) * (c - 14), c + math.sin(a) * (c - 14))], rgb("2b2b30"), 26)
    circle(ctx, c, c, 54)
    fill_stroke(ctx, rgb("4a4f5a"), OUTLINE, 4)
    for a in (-math.pi * 0.7, -math.pi * 0.3):
        circle(ctx, c + math.cos(a) * (c - 8), c + math.sin(a) * (c - 8), 8)
        fill(ctx, rgb("ffc928"))


def horn(ctx, w, h):
    S.round_button(ctx, w, rgb("f04a3c"), lambda c, x, y, s: horn_mark(c, x, y, s))


def horn_mark(ctx, cx, cy, s):
    polygon(ctx, [(cx - s * 0.7, cy - s * 0.25), (cx - s * 0.2, cy - s * 0.25), (cx + s * 0.5, cy - s * 0.6),
                  (cx + s * 0.5, cy + s * 0.6), (cx - s * 0.2, cy + s * 0.25), (cx - s * 0.7, cy + s * 0.25)])
    fill(ctx, WHITE)
    for i in range(2):
        ctx.new_path()
        ctx.arc(cx + s * 0.55, cy, s * (0.3 + 0.25 * i), -0.7, 0.7)
        stroke(ctx, WHITE, s * 0.1)


def seats(ctx, w, h):
    """Four bus seats in a column, each a padded backrest with a headrest, a seam and a cushion in
    front; the children who board are shown on them, at design y 475, 545, 619 and 687 (on a
    picture centred at 571)."""
    for yc in (475, 545, 619, 687):
        cy = h / 2 - (yc - 571)
        # headrest, backrest, cushion
        rounded_rect(ctx, w * 0.3, cy - 34, w * 0.4, 14, 6)
        fill_stroke(ctx, rgb("2f6fd0"), OUTLINE, 2.5)
        rounded_rect(ctx, w * 0.14, cy - 24, w * 0.72, 42, 12)
        fill_stroke(ctx, rgb("3b8df0"), OUTLINE, 3)
        rounded_rect(ctx, w * 0.24, cy - 18, w * 0.52, 30, 9)
        stroke(ctx, rgb("2f6fd0"), 2.5)
        rounded_rect(ctx, w * 0.06, cy + 12, w * 0.88, 18, 8)
        fill_stroke(ctx, rgb("2f6fd0"), OUTLINE, 3)
        rounded_rect(ctx, w * 0.12, cy + 14, w * 0.5, 5, 2.5)
        fill(ctx, (1, 1, 1, 0.35))


# The gear plate stands at (950, 520), but the lever rides at x 862, from its rest at y 440 up
# through the slots at y 494 to 644: the plate reaches left under the lever's track, so the knob
# runs in a groove on the plate instead of floating beside it. The picture is wider than what is
# drawn (its right part lies past the screen's edge and stays clear).
GATE_W, GATE_H = 270, 300
GATE_X = 950 - GATE_W / 2      # design x of the picture's left edge
GATE_LEFT = 820                # design x where the plate starts
GATE_RIGHT = 1016


def gear_gate(ctx, w, h):
    def px(x):
        return x - GATE_X

    def py(y):
        return h / 2 - (y - 520)

    rounded_rect(ctx, px(GATE_LEFT), 4, GATE_RIGHT - GATE_LEFT, h - 8, 18)
    fill_stroke(ctx, rgb("4a4f5a"), OUTLINE, 4)
    # the lever's groove, from its rest up to fourth gear, with a notch at each gear
    rounded_rect(ctx, px(862) - 9, py(644) - 12, 18, py(440) - py(644) + 24, 9)
    fill_stroke(ctx, rgb("1f242c"), rgb("6a7380"), 2)
    for g, y in ((1, 494), (2, 544), (3, 594), (4, 644)):
        line(ctx, [(px(862) + 9, py(y)), (px(905), py(y))], rgb("9aa3ad"), 4)
        circle(ctx, px(935), py(y), 20)
        fill_stroke(ctx, rgb("ffc928"), OUTLINE, 3)
        text(ctx, str(g), px(935), py(y), 24, OUTLINE)
    text(ctx, "GEAR", px(950), h - 26, 20, WHITE)


def gear_lever(ctx, w, h):
    rounded_rect(ctx, w / 2 - 8, h * 0.4, 16, h * 0.58, 6)
    fill_stroke(ctx, rgb("9aa3ad"), OUTLINE, 3)
    circle(ctx, w / 2, w / 2 + 2, w / 2 - 4)
    fill_stroke(ctx, rgb("f04a3c"), OUTLINE, 4)
    ellipse(ctx, w / 2 - 8, w / 2 - 8, 9, 6)
    fill(ctx, (1, 1, 1, 0.5))


def hidden_marker(ctx, w, h):
    circle(ctx, w / 2, h / 2, w / 2 - 2)
    fill(ctx, (1, 1, 1, 0.02))


def hurdle_barrier(ctx, w, h):
    for x in (30, w - 30):
        rounded_rect(ctx, x - 8, 40, 16, h - 44, 4)
        fill_stroke(ctx, rgb("9aa3ad"), OUTLINE, 3)
    ctx.save()
    rounded_rect(ctx, 6, 30, w - 12, 50, 10)
    ctx.clip_preserve()
    fill(ctx, WHITE)
    for i in range(-2, 10):
        polygon(ctx, [(i * 40, 80), (i * 40 + 20, 80), (i * 40 + 60, 30), (i * 40 + 40, 30)])
        fill(ctx, rgb("f04a3c"))
    ctx.restore()
    rounded_rect(ctx, 6, 30, w - 12, 50, 10)
    stroke(ctx, OUTLINE, 4)
    for x in (40, w - 40):
        circle(ctx, x, 20, 12)
        fill_stroke(ctx, rgb("ffb020"), OUTLINE, 3)


def hurdle_cones(ctx, w, h):
    for i, x in enumerate((w * 0.22, w * 0.5, w * 0.78)):
        b = h - 6
        polygon(ctx, [(x - 34, b), (x - 8, 24 + i % 2 * 10), (x + 8, 24 + i % 2 * 10), (x + 34, b)])
        fill_stroke(ctx, rgb("ff8a1f"), OUTLINE, 3)
        for t in (0.45, 0.7):
            y = 24 + (b - 24) * t
            hw = 8 + 26 * t
            ctx.rectangle(x - hw + 2, y - 8, 2 * hw - 4, 14)
            fill(ctx, WHITE)
        rounded_rect(ctx, x - 42, b - 8, 84, 10, 4)
        fill_stroke(ctx, rgb("ff8a1f"), OUTLINE, 3)


def bus_stop(ctx, w, h):
    # shelter on the right, sign pole on the left where the passenger waits
    rounded_rect(ctx, 96, 40, w - 104, 26, 8)
    fill_stroke(ctx, rgb("3b8df0"), OUTLINE, 4)
    for x in (110, w - 20):
        ctx.rectangle(x - 5, 60, 10, h - 64)
        fill_stroke(ctx, rgb("9aa3ad"), OUTLINE, 3)
    ctx.rectangle(110, 70, w - 130, h - 150)
    fill(ctx, rgb("bfe9ff", 0.55))
    rounded_rect(ctx, 120, h - 70, w - 150, 22, 6)
    fill_stroke(ctx, rgb("c98b5e"), OUTLINE, 3)
    ctx.rectangle(12, 40, 10, h - 44)
    fill_stroke(ctx, rgb("9aa3ad"), OUTLINE, 3)
    circle(ctx, 17, 40, 34)
    fill_stroke(ctx, WHITE, rgb("f04a3c"), 8)
    S.bus_top(ctx, 17, 40, 22, 38)


PASSENGERS = [  # large portraits, in pick-up order; each looks like the child waving at its stop
    (rgb("f7d2b4"), rgb("e0782a"), rgb("9b5de5"), True),   # the girl with orange pigtails
    (rgb("e9b48a"), rgb("5b3a1e"), rgb("e94b3c"), False),  # the boy in the red T-shirt
    (rgb("8d5a3b"), rgb("15100c"), rgb("ffcf3f"), True),   # the girl with the black ponytail
    (rgb("c68a5e"), rgb("1f1712"), rgb("3fb56b"), False),  # the boy in the green shirt
]


def portrait(ctx, w, h, n):
    skin, hair, shirt, girl = PASSENGERS[n - 1]
    rounded_rect(ctx, 6, 6, w - 12, h - 12, 40)
    fill_stroke(ctx, rgb("fff6d8"), rgb("ffc928"), 10)
    S.kid(ctx, w / 2, h - 20, h * 0.86, skin, hair, shirt, rgb("2f4f8f"), girl=girl, wave=True)


def pictures():
    pics = []
    for f in (1, 2, 3):
        pics.append(Pic("Background%dPhase4.png" % f, "background", ROAD_W, ROAD_H,
                        "road_view(frame=%d): road to the horizon, dashes and trees moving" % f,
                        partial(road_view, frame=f - 1)))
        pics.append(Pic("BackgroundIPhase4Iphone%d.png" % f, "background", ROAD_W, ROAD_H,
                        "road_view(frame=%d, phone)" % f, partial(road_view, frame=f - 1, phone=True)))
    pics += [
        Pic("Inner_View-body-ipadPhase4.png", "background", 1024, 768,
            "cab: yellow frame, dashboard with dials, open windscreen", cab),
        Pic("Inner_View-body-iphone5Phase4.png", "background", 1024, 768, "cab(phone)", partial(cab, phone=True)),
        Pic("Steering_WheelPhase4.png", "button", 274, 274, "steering_wheel: black rim, three spokes", steering_wheel),
        Pic("HornPhase4.png", "button", 84, 84, "round_button(red, horn)", horn),
        Pic("SeatsPhase4.png", "sprite", 110, 300,
            "seats: four padded blue bus seats with headrests and cushions, stacked", seats),
        Pic("Gear_2Phase4.png", "sprite", GATE_W, GATE_H,
            "gear_gate: plate numbered 1-4 reaching left under the lever's groove and notches", gear_gate),
        Pic("GearPhase4.png", "button", 70, 130, "gear_lever: red knob on a grey stick", gear_lever),
        Pic("hidden copy.png", "sprite", 40, 40, "hidden_marker: nearly transparent dot", hidden_marker),
        Pic("Hurdle1Phase4.png", "sprite", 220, 130, "hurdle_barrier: red and white road barrier", hurdle_barrier),
        Pic("Hurdle2Phase4.png", "sprite", 220, 130, "hurdle_cones: three traffic cones", hurdle_cones),
        Pic("Bus_StopPhase4.png", "sprite", 260, 300, "bus_stop: bus sign and blue shelter", bus_stop),
    ]
    for n in range(1, 5):
        pics.append(Pic("characters (%d)Phase4.png" % n, "sprite", 300, 380,
                        "portrait(passenger %d waving)" % n, partial(portrait, n=n)))
    return pics
