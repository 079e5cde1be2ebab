"""Journey services: bus interior, seat belts, ticket machine, snacks, gifts."""

import math
from functools import partial

from . import shapes as S
from .canvas import (GLASS, OUTLINE, WHITE, circle, ellipse, fill, fill_stroke, heart_path, line, polygon, rgb,
                     rounded_rect, shade, star_path, stroke, text, vgradient)
from .catalogue import Pic
from .menus import ticket as ticket_drawing


def interior(ctx, w, h):
    ctx.save()
    ctx.scale(w / 1024.0, h / 768.0)
    ctx.rectangle(0, 0, 1024, 768)
    fill(ctx, rgb("fdf1d6"))
    rounded_rect(ctx, 0, 0, 1024, 60, 0)
    fill(ctx, rgb("ffcc1f"))
    for i in range(5):
        rounded_rect(ctx, 30 + i * 200, 90, 160, 150, 24)
        fill_stroke(ctx, rgb("8fd3ff"), OUTLINE, 5)
        S.cloud(ctx, 90 + i * 200, 140, 70, 30)
        S.tree(ctx, 150 + i * 200, 236, 70, i % 3)
    ctx.rectangle(0, 540, 1024, 228)
    fill(ctx, rgb("c9b59a"))
    polygon(ctx, [(380, 768), (644, 768), (560, 540), (464, 540)])
    fill(ctx, rgb("b39c7c"))
    # seats at both sides and the centre table
    for x in (20, 180, 740, 900):
        rounded_rect(ctx, x, 420, 120, 230, 26)
        fill_stroke(ctx, rgb("3b8df0"), OUTLINE, 4)
        rounded_rect(ctx, x + 12, 430, 96, 30, 12)
        fill(ctx, (1, 1, 1, 0.3))
    rounded_rect(ctx, 356, 330, 312, 34, 12)
    fill_stroke(ctx, rgb("c98b5e"), OUTLINE, 4)
    ctx.rectangle(500, 364, 24, 120)
    fill_stroke(ctx, rgb("a8754a"), OUTLINE, 3)
    for x in range(60, 1000, 120):
        line(ctx, [(x, 60), (x, 74)], rgb("9aa3ad"), 4)
        circle(ctx, x, 84, 10)
        stroke(ctx, rgb("9aa3ad"), 4)
    ctx.restore()


def seat_belt(ctx, w, h):
    rounded_rect(ctx, 2, h * 0.25, w - 4, h * 0.5, h * 0.2)
    fill_stroke(ctx, rgb("f04a3c"), OUTLINE, 3)
    line(ctx, [(10, h / 2), (w - 40, h / 2)], rgb("ff8a7a"), 3)
    rounded_rect(ctx, w - 44, 2, 40, h - 4, 8)
    fill_stroke(ctx, rgb("c0c6cf"), OUTLINE, 3)
    rounded_rect(ctx, w - 36, h * 0.3, 24, h * 0.4, 4)
    fill(ctx, rgb("6a7380"))


def bag(ctx, w, h):
    rounded_rect(ctx, 8, h * 0.3, w - 16, h * 0.62, 14)
    fill_stroke(ctx, rgb("a0683a"), OUTLINE, 4)
    ctx.new_path()
    ctx.arc(w / 2, h * 0.32, w * 0.25, math.pi, 2 * math.pi)
    stroke(ctx, OUTLINE, 6)
    rounded_rect(ctx, w * 0.4, h * 0.45, w * 0.2, h * 0.14, 3)
    fill(ctx, rgb("ffc928"))


def machine_panel(ctx, w, h):
    rounded_rect(ctx, 4, 4, w - 8, h - 8, 40)
    fill_stroke(ctx, rgb("ffffff", 0.8), rgb("3b8df0"), 8)


def machine(ctx, w, h):
    rounded_rect(ctx, 10, 40, w - 20, h - 50, 30)
    fill_stroke(ctx, rgb("f04a3c"), OUTLINE, 5)
    rounded_rect(ctx, 40, 70, w - 80, 70, 12)
    fill_stroke(ctx, rgb("1f3a2a"), OUTLINE, 4)
    text(ctx, "TICKET", w / 2, 105, 30, rgb("7dff9a"))
    rounded_rect(ctx, w * 0.25, 10, w * 0.5, 40, 10)
    fill_stroke(ctx, rgb("c0c6cf"), OUTLINE, 4)
    rounded_rect(ctx, w * 0.25, h - 40, w * 0.5, 16, 6)
    fill(ctx, rgb("2b2b30"))


def flip(ctx, w, h):
    # the cover over the paper feed: design y 450-530 on a picture centred at 416
    top = h / 2 - (530 - 416)
    rounded_rect(ctx, 40, top, w - 80, 80, 16)
    fill_stroke(ctx, rgb("c83a2e"), OUTLINE, 4)
    for i in range(3):
        circle(ctx, w / 2 - 40 + i * 40, top + 40, 8)
        fill(ctx, rgb("ffc928"))


def printing(ctx, w, h):
    rounded_rect(ctx, 4, 4, w - 8, h - 8, 6)
    fill_stroke(ctx, WHITE, OUTLINE, 3)
    for i in range(3):
        line(ctx, [(16, 18 + i * 14), (w - 16, 18 + i * 14)], rgb("9aa3ad"), 3)


def machine_button(ctx, w, h, pressed=False):
    S.round_button(ctx, w, rgb("3ec94a"), lambda c, x, y, s: (circle(c, x, y, s * 0.5), fill(c, WHITE)),
                   pressed=pressed)


def indication_circle(ctx, w, h):
    circle(ctx, w / 2, h / 2, w / 2 - 8)
    stroke(ctx, rgb("ffd21f"), 10)
    circle(ctx, w / 2, h / 2, w / 2 - 22)
    stroke(ctx, rgb("ffffff", 0.9), 5)
    circle(ctx, w / 2, h / 2, w / 2 - 30)
    fill(ctx, rgb("ffd21f", 0.25))


def hand(ctx, w, h, down=False):
    ctx.save()
    if down:
        ctx.translate(w, h)
        ctx.rotate(math.pi)
    S.pointing_hand(ctx, w / 2, h * 0.58, h * 0.62)
    ctx.restore()


def tray(ctx, w, h):
    rounded_rect(ctx, 2, h * 0.3, w - 4, h * 0.55, h * 0.2)
    fill_stroke(ctx, rgb("c0c6cf"), OUTLINE, 3)
    rounded_rect(ctx, 10, h * 0.2, w - 20, h * 0.3, h * 0.12)
    fill(ctx, rgb("e8eef5"))


def snack(ctx, cx, cy, s, n):
    if n == 0:      # burger
        ctx.new_path()
        ctx.arc(cx, cy, s, math.pi, 2 * math.pi)
        ctx.close_path()
        fill_stroke(ctx, rgb("e8a54a"), OUTLINE, 2.5)
        rounded_rect(ctx, cx - s * 1.05, cy + 1, s * 2.1, s * 0.25, 4)
        fill(ctx, rgb("5cc04a"))
        rounded_rect(ctx, cx - s, cy + s * 0.25, s * 2, s * 0.3, 5)
        fill(ctx, rgb("8a4a25"))
        rounded_rect(ctx, cx - s, cy + s * 0.55, s * 2, s * 0.3, 6)
        fill_stroke(ctx, rgb("e8a54a"), OUTLINE, 2.5)
        for dx in (-0.4, 0, 0.4):
            ellipse(ctx, cx + dx * s, cy - s * 0.55, 3, 2)
            fill(ctx, WHITE)
    elif n == 1:    # pizza slice
        polygon(ctx, [(cx - s, cy - s * 0.7), (cx + s, cy - s * 0.7), (cx, cy + s)])
        fill_stroke(ctx, rgb("ffd25a"), OUTLINE, 2.5)
        rounded_rect(ctx, cx - s * 1.05, cy - s * 0.85, s * 2.1, s * 0.3, 5)
        fill_stroke(ctx, rgb("d9954a"), OUTLINE, 2.5)
        for dx, dy in ((-0.35, -0.25), (0.3, -0.2), (0, 0.3)):
            circle(ctx, cx + dx * s, cy + dy * s, s * 0.16)
            fill(ctx, rgb("e53b2c"))
    elif n == 2:    # ice cream cone
        polygon(ctx, [(cx - s * 0.55, cy), (cx + s * 0.55, cy), (cx, cy + s * 1.1)])
        fill_stroke(ctx, rgb("e8a54a"), OUTLINE, 2.5)
        circle(ctx, cx, cy - s * 0.3, s * 0.6)
        fill_stroke(ctx, rgb("ff9ac8"), OUTLINE, 2.5)
        circle(ctx, cx, cy - s * 0.9, s * 0.16)
        fill(ctx, rgb("e53b2c"))
    else:           # doughnut
        circle(ctx, cx, cy, s)
        circle(ctx, cx, cy, s * 0.35)
        ctx.set_fill_rule(1)
        fill_stroke(ctx, rgb("d9954a"), OUTLINE, 2.5)
        circle(ctx, cx, cy, s * 0.85)
        circle(ctx, cx, cy, s * 0.42)
        fill(ctx, rgb("ff6fb5"))
        ctx.set_fill_rule(0)
        for i in range(8):
            a = i * math.pi / 4
            line(ctx, [(cx + math.cos(a) * s * 0.6, cy + math.sin(a) * s * 0.6),
                       (cx + math.cos(a + 0.3) * s * 0.7, cy + math.sin(a + 0.3) * s * 0.7)],
                 [rgb("ffffff"), rgb("ffd21f"), rgb("3b8df0")][i % 3], 3)


SNACKS = ["burger", "pizza slice", "ice cream", "doughnut"]


def plate_item(ctx, w, h, n):
    ellipse(ctx, w / 2, h * 0.78, w / 2 - 3, h * 0.18)
    fill_stroke(ctx, WHITE, rgb("9aa3ad"), 3)
    snack(ctx, w / 2, h * 0.45, min(w, h) * 0.3, n)


def think_item(ctx, w, h, n):
    # snacks 0 and 1 point their tail down-left, 2 and 3 down-right: the game mirrors them to fit
    S.thought_bubble(ctx, w, h, tail_left=n < 2)
    snack(ctx, w / 2, h * 0.42, h * 0.2, n)


def teddy(ctx, w, h):
    col = rgb("c98b5e")
    for dx in (-0.28, 0.28):
        circle(ctx, w / 2 + dx * w, h * 0.14, w * 0.12)
        fill_stroke(ctx, col, OUTLINE, 3)
    ellipse(ctx, w / 2, h * 0.7, w * 0.32, h * 0.26)
    fill_stroke(ctx, col, OUTLINE, 3)
    circle(ctx, w / 2, h * 0.32, w * 0.3)
    fill_stroke(ctx, col, OUTLINE, 3)
    ellipse(ctx, w / 2, h * 0.4, w * 0.13, h * 0.08)
    fill(ctx, rgb("f0d2b0"))
    circle(ctx, w / 2, h * 0.37, 4)
    fill(ctx, OUTLINE)
    for dx in (-0.12, 0.12):
        circle(ctx, w / 2 + dx * w, h * 0.27, 4)
        fill(ctx, OUTLINE)
    heart_path(ctx, w / 2, h * 0.7, w * 0.1)
    fill(ctx, rgb("f04a3c"))


def giraffe(ctx, w, h):
    col = rgb("ffc928")
    ellipse(ctx, w * 0.45, h * 0.68, w * 0.3, h * 0.16)
    fill_stroke(ctx, col, OUTLINE, 3)
    for x in (0.25, 0.38, 0.52, 0.64):
        ctx.rectangle(w * x - 4, h * 0.75, 8, h * 0.22)
        fill_stroke(ctx, col, OUTLINE, 2)
    polygon(ctx, [(w * 0.6, h * 0.6), (w * 0.68, h * 0.2), (w * 0.8, h * 0.2), (w * 0.76, h * 0.64)])
    fill_stroke(ctx, col, OUTLINE, 3)
    ellipse(ctx, w * 0.8, h * 0.16, w * 0.14, h * 0.08)
    fill_stroke(ctx, col, OUTLINE, 3)
    circle(ctx, w * 0.82, h * 0.13, 3)
    fill(ctx, OUTLINE)
    for x, y in ((0.35, 0.65), (0.5, 0.7), (0.72, 0.4), (0.7, 0.3), (0.45, 0.6)):
        circle(ctx, w * x, h * y, 5)
        fill(ctx, rgb("c47a2a"))
    for x in (0.74, 0.8):
        line(ctx, [(w * x, h * 0.1), (w * x, h * 0.03)], OUTLINE, 3)


def camera(ctx, w, h):
    rounded_rect(ctx, 6, h * 0.3, w - 12, h * 0.6, 12)
    fill_stroke(ctx, rgb("3b6ff0"), OUTLINE, 3)
    rounded_rect(ctx, w * 0.2, h * 0.18, w * 0.3, h * 0.16, 5)
    fill_stroke(ctx, rgb("3b6ff0"), OUTLINE, 3)
    circle(ctx, w / 2, h * 0.6, h * 0.22)
    fill_stroke(ctx, rgb("2b2b30"), WHITE, 4)
    circle(ctx, w / 2 - 4, h * 0.56, h * 0.06)
    fill(ctx, WHITE)
    circle(ctx, w * 0.82, h * 0.4, 5)
    fill(ctx, rgb("ffc928"))


def radio(ctx, w, h):
    line(ctx, [(w * 0.7, h * 0.3), (w * 0.9, h * 0.04)], OUTLINE, 4)
    rounded_rect(ctx, 6, h * 0.3, w - 12, h * 0.62, 14)
    fill_stroke(ctx, rgb("3ec94a"), OUTLINE, 3)
    circle(ctx, w * 0.32, h * 0.62, h * 0.2)
    fill_stroke(ctx, rgb("2b2b30"), OUTLINE, 2)
    for r in (0.06, 0.12):
        circle(ctx, w * 0.32, h * 0.62, h * r)
        stroke(ctx, rgb("6a7380"), 2)
    rounded_rect(ctx, w * 0.58, h * 0.42, w * 0.3, h * 0.14, 4)
    fill(ctx, rgb("ffd21f"))
    for i in range(2):
        circle(ctx, w * (0.64 + i * 0.18), h * 0.74, 7)
        fill(ctx, rgb("f04a3c"))


BOX = rgb("ff5fa2")


def box_back_part(ctx, w, h):
    rounded_rect(ctx, 8, 8, w - 16, h - 16, 10)
    fill_stroke(ctx, shade(BOX, 0.55), OUTLINE, 4)


def box_back(ctx, w, h):
    # the front wall of the open box: low enough that the gifts peep out
    rounded_rect(ctx, 6, h * 0.45, w - 12, h * 0.5, 10)
    fill_stroke(ctx, BOX, OUTLINE, 4)
    ctx.rectangle(w / 2 - 12, h * 0.45, 24, h * 0.5)
    fill(ctx, rgb("ffd21f"))


def box_front(ctx, w, h):
    rounded_rect(ctx, 6, 20, w - 12, h - 26, 12)
    fill_stroke(ctx, BOX, OUTLINE, 4)
    ctx.rectangle(w / 2 - 14, 20, 28, h - 26)
    fill(ctx, rgb("ffd21f"))
    ctx.rectangle(6, h / 2 - 10, w - 12, 20)
    fill(ctx, rgb("ffd21f"))
    for sx in (-1, 1):
        ellipse(ctx, w / 2 + sx * 26, 20, 26, 16)
        fill_stroke(ctx, rgb("ffd21f"), OUTLINE, 3)
    circle(ctx, w / 2, 22, 10)
    fill_stroke(ctx, rgb("ffb020"), OUTLINE, 3)


def pictures():
    pics = [
        Pic("phase_6_ipad.png", "background", 1024, 768, "interior: bus inside, windows, seats, table", interior),
        Pic("phase_6_iphn5.png", "background", 568, 320, "interior at 568x320", interior),
        # as wide as the narrow passengers' laps, so the outer two belts stay on screen
        Pic("phase_6_seat-belt.png", "sprite", 112, 36, "seat_belt: red strap with a buckle", seat_belt),
        Pic("phase_6_bag_dummy.png", "sprite", 90, 90, "bag: brown conductor's bag (drawn nearly invisible)", bag),
        Pic("phase_6_panel.png", "frame", 420, 420, "machine_panel: white board with blue rim", machine_panel),
        Pic("phase_6_machin.png", "sprite", 320, 300, "machine: red ticket machine with a display", machine),
        Pic("phase_6_flip.png", "sprite", 320, 300, "flip: cover over the paper feed", flip),
        Pic("phase_6_printing.png", "sprite", 120, 64, "printing: white paper strip", printing),
        Pic("phase_6_button.png", "button", 90, 90, "round_button(green)", machine_button),
        Pic("phase_6_button-press.png", "button", 90, 90, "round_button(green, pressed)",
            partial(machine_button, pressed=True)),
        Pic("Phse_6_new_bus_ticket.png", "sprite", 170, 96, "ticket(yellow, bus and star)",
            lambda c, w, h: ticket_drawing(c, w, h)),
        Pic("Common_Indication_Circle.png", "sprite", 170, 170, "indication_circle: yellow target ring",
            indication_circle),
        Pic("phase_6_hand-indication.png", "sprite", 140, 150, "pointing_hand(up)", hand),
        Pic("phase_6_tray.png", "sprite", 240, 44, "tray: grey serving tray", tray),
        Pic("phase_6_jiraf.png", "sprite", 90, 110, "giraffe toy", giraffe),
        Pic("phase_6_teddy.png", "sprite", 90, 110, "teddy bear", teddy),
        Pic("phase_6_camera.png", "sprite", 100, 84, "toy camera, blue", camera),
        Pic("phase_6_radio.png", "sprite", 100, 90, "toy radio, green", radio),
        Pic("phase_6_toy_box_Back_Part.png", "sprite", 190, 150, "box_back_part: dark inside of the gift box",
            box_back_part),
        Pic("phase_6_toy_box_back.png", "sprite", 190, 150, "box_back: low front wall of the open box", box_back),
        Pic("phase_6_toy_box_front.png", "sprite", 190, 170, "box_front: pink box with a yellow bow", box_front),
    ]
    for n in range(4):
        pics.append(Pic("phase_6_plate_item_%d.png" % n, "sprite", 80, 70, "plate_item(%s)" % SNACKS[n],
                        partial(plate_item, n=n)))
        pics.append(Pic("phase_6_think_item_%d.png" % n, "sprite", 150, 130,
                        "think_item(%s, tail %s)" % (SNACKS[n], "left" if n < 2 else "right"),
                        partial(think_item, n=n)))
    return pics
