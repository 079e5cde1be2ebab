"""Zebra crossing: the street, the traffic light with its two signals, the pointing hand."""

import math
from functools import partial

from . import shapes as S
from .canvas import (GLASS, OUTLINE, WHITE, circle, fill, fill_stroke, line, polygon, rgb, rounded_rect, shade,
                     vgradient)
from .catalogue import Pic


def street(ctx, w, h):
    ctx.save()
    ctx.scale(w / 1024.0, h / 768.0)
    vgradient(ctx, 0, 0, 1024, 300, rgb("62c6ff"), rgb("d4f3ff"))
    for i, (x, hh, col) in enumerate(((40, 200, "ffb0a0"), (200, 250, "b0d8ff"), (620, 230, "ffe08a"),
                                      (800, 280, "c8f0b0"), (960, 210, "e0c8ff"))):
        rounded_rect(ctx, x - 70, 330 - hh, 140, hh + 10, 8)
        fill_stroke(ctx, rgb(col), OUTLINE, 4)
        for r in range(int(hh / 60)):
            for c in range(2):
                rounded_rect(ctx, x - 50 + c * 60, 350 - hh + r * 60, 40, 36, 4)
                fill_stroke(ctx, GLASS, OUTLINE, 2)
    # far pavement, road, near pavement (the children walk from top to bottom)
    ctx.rectangle(0, 300, 1024, 130)
    fill(ctx, rgb("d8d2c4"))
    ctx.rectangle(0, 420, 1024, 12)
    fill(ctx, rgb("9aa3ad"))
    ctx.rectangle(0, 432, 1024, 178)
    fill(ctx, rgb("5f626b"))
    for i in range(7):
        rounded_rect(ctx, 620 + i * 130, 516, 70, 8, 4)
        fill(ctx, WHITE)
    # zebra stripes, slanting like the children's path
    for i in range(7):
        y0 = 440 + i * 24
        x_top = 430 - (y0 - 432) * 0.92
        polygon(ctx, [(x_top, y0), (x_top + 150, y0), (x_top + 150 - 12, y0 + 14), (x_top - 12, y0 + 14)])
        fill(ctx, WHITE)
    ctx.rectangle(0, 610, 1024, 12)
    fill(ctx, rgb("9aa3ad"))
    ctx.rectangle(0, 622, 1024, 146)
    fill(ctx, rgb("d8d2c4"))
    for x in (80, 930):
        S.tree(ctx, x, 330, 160, 0)
    ctx.restore()


LIGHT_W, LIGHT_H = 130, 330


def housing(ctx, w, h):
    ctx.rectangle(w / 2 - 8, 150, 16, h - 150)
    fill_stroke(ctx, rgb("4a4f5a"), OUTLINE, 3)
    rounded_rect(ctx, w / 2 - 40, 6, 80, 150, 16)
    fill_stroke(ctx, rgb("2b2b30"), OUTLINE, 4)
    for i in range(2):
        circle(ctx, w / 2, 46 + i * 70, 26)
        fill(ctx, rgb("44464c"))
    rounded_rect(ctx, w / 2 - 34, 176, 68, 76, 10)
    fill_stroke(ctx, rgb("2b2b30"), OUTLINE, 4)


def walker(ctx, cx, cy, s, col, walking):
    circle(ctx, cx, cy - s * 0.7, s * 0.16)
    fill(ctx, col)
    line(ctx, [(cx, cy - s * 0.5), (cx, cy + s * 0.1)], col, s * 0.18)
    if walking:
        line(ctx, [(cx, cy + s * 0.05), (cx - s * 0.3, cy + s * 0.6)], col, s * 0.14)
        line(ctx, [(cx, cy + s * 0.05), (cx + s * 0.3, cy + s * 0.6)], col, s * 0.14)
        line(ctx, [(cx, cy - s * 0.4), (cx + s * 0.3, cy - s * 0.05)], col, s * 0.12)
        line(ctx, [(cx, cy - s * 0.4), (cx - s * 0.28, cy - s * 0.1)], col, s * 0.12)
    else:
        line(ctx, [(cx - s * 0.1, cy + s * 0.05), (cx - s * 0.1, cy + s * 0.6)], col, s * 0.14)
        line(ctx, [(cx + s * 0.1, cy + s * 0.05), (cx + s * 0.1, cy + s * 0.6)], col, s * 0.14)
        line(ctx, [(cx - s * 0.2, cy - s * 0.4), (cx - s * 0.2, cy - s * 0.0)], col, s * 0.12)
        line(ctx, [(cx + s * 0.2, cy - s * 0.4), (cx + s * 0.2, cy - s * 0.0)], col, s * 0.12)


def signal(ctx, w, h, traffic_go):
    """Lit lamps only; drawn over the housing. Traffic go = green for cars, red man for children."""
    if traffic_go:
        circle(ctx, w / 2, 116, 26)
        fill_stroke(ctx, rgb("3ee05a"), rgb("c8ffd0"), 4)
        walker(ctx, w / 2, 214, 50, rgb("ff3b30"), walking=False)
    else:
        circle(ctx, w / 2, 46, 26)
        fill_stroke(ctx, rgb("ff3b30"), rgb("ffc8c0"), 4)
        walker(ctx, w / 2, 214, 50, rgb("3ee05a"), walking=True)


# The hand is shown at (497, 655) turned 105 degrees anticlockwise, above the three children,
# and must point down at the girl who crosses first, standing at (453, 414) with her head top near
# y 562. So the finger is drawn pointing left and 15 degrees up, which the turn makes straight
# down, and its tip sits where the turn carries it to about (453, 580): 61 left of and 62 above
# the picture's centre.
HAND_SIZE = 180
HAND_TIP = (-61, -62)          # from the picture's centre, y down
HAND_TURN = math.radians(-75)  # turns the drawing's upward finger to point left, 15 degrees up
HAND_SCALE = 68


def crossing_hand(ctx, w, h):
    s = HAND_SCALE
    ctx.save()
    ctx.translate(w / 2 + HAND_TIP[0], h / 2 + HAND_TIP[1])
    ctx.rotate(HAND_TURN)
    # the finger's tip of pointing_hand is 0.23 s left of and 0.95 s above its palm centre
    S.pointing_hand(ctx, s * 0.23, s * 0.95, s)
    ctx.restore()


def pictures():
    return [
        Pic("Ph7_Indication_Hand.png", "sprite", HAND_SIZE, HAND_SIZE,
            "pointing_hand, finger to the left and up, so that turned on screen it points down at a child",
            crossing_hand),
        Pic("Phase8_Bg_ipad.png", "background", 1024, 768, "street: houses, pavements, road, zebra crossing", street),
        Pic("Phase8_Bg_iphone5.png", "background", 568, 320, "street at 568x320", street),
        Pic("Phase8_Light1.png", "sprite", LIGHT_W, LIGHT_H, "housing: traffic light, dark lamps, walker box", housing),
        Pic("Phase8_walk.png", "sprite", LIGHT_W, LIGHT_H, "signal(green lamp for the bus, red standing man)",
            partial(signal, traffic_go=True)),
        Pic("Phase8_Stop.png", "sprite", LIGHT_W, LIGHT_H, "signal(red lamp for the bus, green walking man)",
            partial(signal, traffic_go=False)),
    ]
