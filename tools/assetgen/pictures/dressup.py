"""Dress-up: the driver's face and body parts, ten of each clothing item."""

import math
from functools import partial

from . import shapes as S
from .canvas import (GLASS, OUTLINE, WHITE, circle, ellipse, fill, fill_stroke, heart_path, line, polygon, rgb,
                     rounded_rect, shade, star_path, stroke, text, vgradient)
from .catalogue import Pic
from .menus import cap as cap_drawing, goggles as goggles_drawing

SKIN = rgb("f5c9a0")
HAIR = rgb("5a3620")
PALETTE = ["f04a3c", "ff9a1f", "ffd21f", "3ec94a", "3fc6e0", "3b6ff0", "a35cf0", "ff5fa2", "2f6fd0", "ffffff"]
DECOR = ["plain", "stripes", "star", "dots", "heart", "plain", "stripes", "star", "dots", "stripes"]


def _decor(ctx, kind, x, y, w, h, col):
    if kind == "stripes":
        for i in range(1, 5):
            ctx.rectangle(x, y + i * h / 5 - h / 20, w, h / 10)
            fill(ctx, col)
    elif kind == "star":
        star_path(ctx, x + w / 2, y + h / 2, min(w, h) * 0.28, min(w, h) * 0.12)
        fill(ctx, col)
    elif kind == "dots":
        for i in range(4):
            for j in range(3):
                circle(ctx, x + w * (0.15 + 0.23 * i), y + h * (0.2 + 0.3 * j), min(w, h) * 0.05)
                fill(ctx, col)
    elif kind == "heart":
        heart_path(ctx, x + w / 2, y + h / 2, min(w, h) * 0.2)
        fill(ctx, col)


def _fit(ctx, w, h, bw, bh, draw):
    """Draw a bw x bh drawing scaled to fit, centred, into w x h."""
    k = min(w / bw, h / bh)
    ctx.save()
    ctx.translate((w - bw * k) / 2, (h - bh * k) / 2)
    ctx.scale(k, k)
    draw(ctx, bw, bh)
    ctx.restore()


# The shirt is worn at (530, 323) over trousers at (532, 171) whose waistband tops out at y 295:
# the shirt ends at 0.62 of its height (y 287), just over the waistband, so it reads as a shirt
# tucked in above trousers or shorts, not a dress hanging over them. The picture keeps its size,
# so it stays where it was; its bottom part is clear.
SHIRT_HEM = 0.62


def _volume(ctx, path, w, h, col):
    """Soft shading inside a garment: darker at the sides, a light stripe left of the middle."""
    ctx.save()
    path()
    ctx.clip()
    ctx.rectangle(0, 0, w * 0.3, h)
    fill(ctx, shade(col, 0.88))
    ctx.rectangle(w * 0.7, 0, w * 0.3, h)
    fill(ctx, shade(col, 0.88))
    ctx.rectangle(w * 0.36, 0, w * 0.06, h)
    fill(ctx, (1, 1, 1, 0.14))
    ctx.restore()


def shirt(ctx, w, h, n):
    col = rgb(PALETTE[n - 1])
    trim = shade(col, 0.7) if n != 10 else rgb("3b8df0")
    hem = h * SHIRT_HEM
    body_pts = [(w * 0.3, 6), (w * 0.42, 6), (w * 0.5, h * 0.12), (w * 0.58, 6), (w * 0.7, 6),
                (w * 0.76, h * 0.2), (w * 0.77, hem), (w * 0.23, hem), (w * 0.24, h * 0.2)]

    def body_path():
        polygon(ctx, body_pts)
    # sleeves first, each with a cuff, so the body of the shirt overlaps their tops
    for sx in (-1, 1):
        def sleeve(sx=sx):
            polygon(ctx, [(w / 2 + sx * w * 0.2, 6), (w / 2 + sx * (w / 2 - 6), h * 0.2),
                          (w / 2 + sx * w * 0.36, h * 0.42), (w / 2 + sx * w * 0.26, h * 0.36)])
        sleeve()
        fill_stroke(ctx, shade(col, 0.94), OUTLINE, 4)
        line(ctx, [(w / 2 + sx * (w / 2 - 14), h * 0.24), (w / 2 + sx * w * 0.37, h * 0.39)], trim, 7)
    body_path()
    fill_stroke(ctx, col, OUTLINE, 4)
    _volume(ctx, body_path, w, h, col)
    ctx.save()
    body_path()
    ctx.clip()
    _decor(ctx, DECOR[n - 1], w * 0.24, h * 0.2, w * 0.52, hem - h * 0.2, trim)
    # the hem's fold and a shadow where it meets the trousers
    ctx.rectangle(0, hem - 14, w, 14)
    fill(ctx, shade(col, 0.8))
    ctx.restore()
    body_path()
    stroke(ctx, OUTLINE, 4)
    # the placket and its buttons
    line(ctx, [(w * 0.5, h * 0.13), (w * 0.5, hem - 16)], shade(col, 0.75), 3)
    for i in range(3):
        circle(ctx, w * 0.5, h * 0.2 + i * (hem - h * 0.3) / 3, 5)
        fill_stroke(ctx, WHITE, OUTLINE, 1.5)
    polygon(ctx, [(w * 0.42, 6), (w * 0.5, h * 0.12), (w * 0.58, 6)])
    fill_stroke(ctx, SKIN, OUTLINE, 3)
    # a collar on each side of the neck
    for sx in (-1, 1):
        polygon(ctx, [(w / 2 + sx * w * 0.08, 6), (w / 2 + sx * w * 0.01, h * 0.13), (w / 2 + sx * w * 0.15, h * 0.1)])
        fill_stroke(ctx, shade(col, 1.2) if n != 10 else rgb("e8eef5"), OUTLINE, 3)


def pants(ctx, w, h, n):
    col = rgb(["2f4f8f", "3b3f4a", "a0683a", "3ec94a", "f04a3c", "3b6ff0", "a35cf0", "ff9a1f", "2f6fd0", "5a6a7a"][n - 1])
    short = n in (4, 5, 8)
    leg_h = h * (0.5 if short else 0.97)
    pts = [(w * 0.12, 6), (w * 0.88, 6), (w * 0.9, leg_h), (w * 0.54, leg_h), (w * 0.5, h * 0.3),
           (w * 0.46, leg_h), (w * 0.1, leg_h)]

    def path():
        polygon(ctx, pts)
    path()
    fill_stroke(ctx, col, OUTLINE, 4)
    _volume(ctx, path, w, h, col)
    ctx.save()
    path()
    ctx.clip()
    # the creases down each leg and the turn-ups at the hems
    for x in (0.3, 0.7):
        line(ctx, [(w * x, h * 0.2), (w * x, leg_h - 10)], shade(col, 0.8), 3)
    ctx.rectangle(0, leg_h - 16, w, 16)
    fill(ctx, shade(col, 0.82))
    ctx.restore()
    path()
    stroke(ctx, OUTLINE, 4)
    ctx.rectangle(w * 0.12, 6, w * 0.76, h * 0.08)
    fill_stroke(ctx, shade(col, 0.75), OUTLINE, 3)
    # a belt buckle
    rounded_rect(ctx, w * 0.44, 6, w * 0.12, h * 0.08, 3)
    fill_stroke(ctx, rgb("ffd21f"), OUTLINE, 2.5)
    if n % 3 == 0:
        for x in (0.28, 0.72):
            rounded_rect(ctx, w * x - w * 0.09, h * 0.18, w * 0.18, h * 0.12, 4)
            stroke(ctx, shade(col, 1.4), 3)


def shoes(ctx, w, h, n):
    col = rgb(PALETTE[n - 1]) if n != 10 else rgb("3b3f4a")
    for side in (-1, 1):
        cx = w / 2 + side * w * 0.24
        ctx.save()
        ctx.translate(cx, 0)
        ctx.scale(side, 1)
        ctx.new_path()
        ctx.move_to(-w * 0.16, h * 0.15)
        ctx.line_to(w * 0.02, h * 0.15)
        ctx.curve_to(w * 0.1, h * 0.3, w * 0.22, h * 0.45, w * 0.22, h * 0.75)
        ctx.line_to(-w * 0.18, h * 0.75)
        ctx.close_path()
        fill_stroke(ctx, col, OUTLINE, 3)
        rounded_rect(ctx, -w * 0.2, h * 0.72, w * 0.44, h * 0.2, 5)
        fill_stroke(ctx, WHITE if n % 2 else rgb("3b3f4a"), OUTLINE, 3)
        if n % 2:
            for i in range(3):
                line(ctx, [(-w * 0.06 + i * w * 0.04, h * 0.3), (w * 0.0 + i * w * 0.04, h * 0.4)], WHITE, 3)
        ctx.restore()


CAP_STYLES = ["cap", "cap", "hat", "beanie", "cap", "crown", "hat", "beanie", "cap", "cap"]


def headwear(ctx, w, h, n):
    col = rgb(PALETTE[n - 1])
    style = CAP_STYLES[n - 1]
    if style == "cap":
        cap_drawing(ctx, w, h, col=col, logo=n % 2 == 1)
    elif style == "hat":
        ellipse(ctx, w / 2, h * 0.8, w / 2 - 4, h * 0.14)
        fill_stroke(ctx, col, OUTLINE, 4)
        rounded_rect(ctx, w * 0.25, h * 0.1, w * 0.5, h * 0.72, 20)
        fill_stroke(ctx, col, OUTLINE, 4)
        ctx.rectangle(w * 0.25, h * 0.55, w * 0.5, h * 0.12)
        fill(ctx, shade(col, 0.6))
    elif style == "beanie":
        ctx.new_path()
        ctx.arc(w / 2, h * 0.85, w * 0.38, math.pi, 2 * math.pi)
        ctx.close_path()
        fill_stroke(ctx, col, OUTLINE, 4)
        rounded_rect(ctx, w * 0.1, h * 0.7, w * 0.8, h * 0.25, 10)
        fill_stroke(ctx, shade(col, 0.75), OUTLINE, 4)
        circle(ctx, w / 2, h * 0.14, h * 0.12)
        fill_stroke(ctx, WHITE, OUTLINE, 3)
    else:
        polygon(ctx, [(w * 0.15, h * 0.9), (w * 0.15, h * 0.3), (w * 0.32, h * 0.6), (w / 2, h * 0.12),
                      (w * 0.68, h * 0.6), (w * 0.85, h * 0.3), (w * 0.85, h * 0.9)])
        fill_stroke(ctx, rgb("ffc928"), OUTLINE, 4)
        for x in (0.3, 0.5, 0.7):
            circle(ctx, w * x, h * 0.75, h * 0.07)
            fill(ctx, rgb("f04a3c") if x != 0.5 else rgb("3b8df0"))


GOGGLE_STYLES = [(0, "3b8df0", "7fd0ff"), (1, "2b2b30", "3b3f4a"), (2, "ff5fa2", "ffe066"), (3, "f04a3c", "ff9ac8"),
                 (0, "3ec94a", "c8ffb0"), (1, "ff9a1f", "ffd28a"), (0, "a35cf0", "d9c2ff"), (3, "ff5fa2", "ffc2dc"),
                 (1, "2f6fd0", "8fd3ff"), (2, "ffc928", "ff9a1f")]


def goggle(ctx, w, h, n):
    shape, frame, lens = GOGGLE_STYLES[n - 1]
    goggles_drawing(ctx, w, h, rgb(frame), rgb(lens, 0.85), shape)


def body(ctx, w, h):
    # arms
    for side in (-1, 1):
        line(ctx, [(w / 2 + side * w * 0.3, h * 0.12), (w / 2 + side * w * 0.42, h * 0.55)], shade(SKIN, 0.7), 46)
        line(ctx, [(w / 2 + side * w * 0.3, h * 0.12), (w / 2 + side * w * 0.42, h * 0.55)], SKIN, 40)
        # a shade along the arm's outer side gives it roundness
        line(ctx, [(w / 2 + side * (w * 0.3 + 12), h * 0.14), (w / 2 + side * (w * 0.42 + 12), h * 0.53)],
             shade(SKIN, 0.88), 12)
        circle(ctx, w / 2 + side * w * 0.42, h * 0.57, 24)
        fill_stroke(ctx, SKIN, shade(SKIN, 0.7), 3)
    # legs
    for side in (-1, 1):
        rounded_rect(ctx, w / 2 + side * w * 0.13 - 26, h * 0.5, 52, h * 0.46, 20)
        fill_stroke(ctx, SKIN, shade(SKIN, 0.7), 3)
    rounded_rect(ctx, w / 2 - 28, 0, 56, 50, 14)
    fill(ctx, SKIN)
    rounded_rect(ctx, w * 0.24, h * 0.06, w * 0.52, h * 0.5, 30)
    fill_stroke(ctx, WHITE, OUTLINE, 3)
    rounded_rect(ctx, w * 0.25, h * 0.5, w * 0.5, h * 0.16, 12)
    fill_stroke(ctx, rgb("3b8df0"), OUTLINE, 3)


def face(ctx, w, h):
    ellipse(ctx, w / 2, h / 2, w / 2 - 4, h / 2 - 4)
    fill_stroke(ctx, SKIN, shade(SKIN, 0.7), 4)
    for dx in (-0.3, 0.3):
        circle(ctx, w / 2 + dx * w, h * 0.72, w * 0.07)
        fill(ctx, rgb("ff8a7a", 0.5))


def hair(ctx, w, h):
    ctx.new_path()
    ctx.move_to(8, h - 6)
    ctx.curve_to(0, h * 0.1, w, h * 0.1, w - 8, h - 6)
    for i in range(6):
        x = w - 8 - (i + 1) * (w - 16) / 6
        ctx.line_to(x + (w - 16) / 12, h * 0.72)
        ctx.line_to(x, h * 0.86 if i not in (0, 5) else h - 6)
    ctx.close_path()
    fill_stroke(ctx, HAIR, shade(HAIR, 0.6), 3)


def mouth(ctx, w, h):
    ctx.new_path()
    ctx.move_to(6, h * 0.25)
    ctx.curve_to(w * 0.3, h * 0.2, w * 0.7, h * 0.2, w - 6, h * 0.25)
    ctx.curve_to(w * 0.8, h * 1.0, w * 0.2, h * 1.0, 6, h * 0.25)
    fill_stroke(ctx, rgb("8a1f2a"), OUTLINE, 3)
    ellipse(ctx, w / 2, h * 0.68, w * 0.18, h * 0.14)
    fill(ctx, rgb("ff7a8a"))
    ctx.rectangle(w * 0.3, h * 0.26, w * 0.4, h * 0.14)
    fill(ctx, WHITE)


def lips(ctx, w, h):
    ctx.new_path()
    ctx.move_to(4, h * 0.25)
    ctx.curve_to(w * 0.3, h * 0.2, w * 0.7, h * 0.2, w - 4, h * 0.25)
    ctx.curve_to(w * 0.8, h * 1.0, w * 0.2, h * 1.0, 4, h * 0.25)
    stroke(ctx, rgb("d9606a"), 4)


def nose(ctx, w, h):
    ellipse(ctx, w / 2, h * 0.6, w * 0.4, h * 0.32)
    fill_stroke(ctx, shade(SKIN, 0.92), shade(SKIN, 0.65), 3)


def ear(ctx, w, h, left=True):
    ellipse(ctx, w / 2, h / 2, w / 2 - 3, h / 2 - 3)
    fill_stroke(ctx, SKIN, shade(SKIN, 0.7), 3)
    ellipse(ctx, w / 2 + (3 if left else -3), h / 2, w * 0.2, h * 0.28)
    fill(ctx, shade(SKIN, 0.85))


def eye_white(ctx, w, h):
    ellipse(ctx, w / 2, h / 2, w / 2 - 3, h / 2 - 3)
    fill_stroke(ctx, WHITE, OUTLINE, 3)


def eyeball(ctx, w, h):
    circle(ctx, w / 2, h / 2, w / 2 - 1)
    fill(ctx, rgb("5a3620"))
    circle(ctx, w / 2, h / 2, w * 0.25)
    fill(ctx, BLACKISH)
    circle(ctx, w * 0.38, h * 0.36, w * 0.12)
    fill(ctx, WHITE)


BLACKISH = rgb("1c1c1c")


def eyelid(ctx, w, h, closed=False):
    cx, cy = w / 2, h / 2 + 2
    rx, ry = w / 2 - 6, h / 2 - 8
    if closed:
        ellipse(ctx, cx, cy, rx + 2, ry + 2)
        fill(ctx, SKIN)
        ctx.new_path()
        ctx.arc(cx, cy - ry * 0.6, rx, 0.35, math.pi - 0.35)
        stroke(ctx, OUTLINE, 4)
    else:
        ctx.new_path()
        ctx.save()
        ctx.translate(cx, cy)
        ctx.scale(rx, ry)
        ctx.arc(0, 0, 1.08, math.pi * 1.1, math.pi * 1.9)
        ctx.restore()
        stroke(ctx, OUTLINE, 4)
        for i in (-1, 0, 1):
            line(ctx, [(cx + i * rx * 0.5, cy - ry * 0.95), (cx + i * rx * 0.62, cy - ry * 1.35)], OUTLINE, 3)


def eyebrow(ctx, w, h):
    for side in (-1, 1):
        ctx.new_path()
        ctx.move_to(w / 2 + side * w * 0.1, h * 0.7)
        ctx.curve_to(w / 2 + side * w * 0.2, h * 0.2, w / 2 + side * w * 0.38, h * 0.2, w / 2 + side * w * 0.46, h * 0.6)
        stroke(ctx, HAIR, 10)


def panel(ctx, w, h):
    rounded_rect(ctx, 4, 4, w - 8, h - 8, 36)
    fill_stroke(ctx, rgb("fff6d8"), rgb("ff9a1f"), 8)
    rounded_rect(ctx, 122, 16, w - 138, h - 32, 20)
    fill(ctx, rgb("ffe8b0"))


def category_icon(ctx, w, h, col, draw, bw, bh):
    S.round_button(ctx, w, col, lambda c, x, y, s: _icon_inset(c, x, y, s, draw, bw, bh))


def _icon_inset(ctx, cx, cy, s, draw, bw, bh):
    box = s * 2.2
    ctx.save()
    ctx.translate(cx - box / 2, cy - box / 2)
    _fit(ctx, box, box, bw, bh, draw)
    ctx.restore()


def dress_bus(ctx, w, h):
    S.bus_side(ctx, 10, 20, w - 20, h - 30, windows=4, faces=False)


def dress_bg(ctx, w, h):
    vgradient(ctx, 0, 0, w, h * 0.6, rgb("8fd3ff"), rgb("dff5ff"))
    S.cloud(ctx, 760, 90, 220, 90)
    S.cloud(ctx, 420, 60, 160, 70)
    S.hills(ctx, w, h * 0.5, h * 0.15, rgb("a5e07a"))
    ctx.rectangle(0, h * 0.58, w, h * 0.42)
    fill(ctx, rgb("c9c2b4"))
    for i in range(12):
        line(ctx, [(i * 90, h * 0.58), (i * 90 - 40, h)], rgb("b5ad9f"), 3)
    ctx.rectangle(0, h * 0.58, w, 10)
    fill(ctx, rgb("9aa3ad"))
    # a red carpet where the driver stands
    polygon(ctx, [(420, h * 0.62), (640, h * 0.62), (720, h), (340, h)])
    fill(ctx, rgb("f04a3c", 0.85))


ITEMS = [  # worn format, panel format, worn size, panel size, draw, what
    ("Ph7_Shirts_%d.png", "Ph7_Pnl_Shirts_%d.png", (330, 300), (100, 80), shirt, "shirt tucked in at the waist"),
    ("Ph7_Pents_%d.png", "Ph7_Pnl_Pent_%d.png", (250, 260), (90, 96), pants, "trousers"),
    ("Ph7_Shoes_%d.png", "Ph7_Pnl_Shoes_%d.png", (270, 80), (110, 48), shoes, "shoes"),
    ("Ph7_Cap_%d.png", "Ph7_Pnl_Cap_%d.png", (250, 130), (110, 66), headwear, "cap"),
    ("Ph7_Goggles_%d.png", "Ph7_Pnl_Goggles_%d.png", (220, 70), (120, 60), goggle, "goggles"),
]


def pictures():
    pics = [
        Pic("Ph-7_I-Pad.png", "background", 1024, 768, "dress_bg: sky, pavement, red carpet", dress_bg),
        Pic("Ph-7_BUs.png", "sprite", 820, 440, "bus_side(yellow)", dress_bus),
        Pic("Ph7_Panel_1.png", "frame", 300, 640, "panel: cream board with a strip for the items", panel),
        Pic("Ph7_Body.png", "sprite", 300, 440, "body: arms, legs, white vest, blue shorts", body),
        Pic("Ph7_face.png", "sprite", 200, 230, "face: skin oval with rosy cheeks", face),
        Pic("Ph7_hair.png", "sprite", 240, 140, "hair: brown with a fringe", hair),
        Pic("Ph7_normle.png", "sprite", 80, 44, "mouth: open smile", mouth),
        Pic("Ph7_lips_2.png", "sprite", 80, 44, "lips: pink outline", lips),
        Pic("Ph7_nose.png", "sprite", 34, 40, "nose", nose),
        Pic("Ph7_left_ear.png", "sprite", 40, 64, "ear(left)", ear),
        Pic("Ph7_right_ear.png", "sprite", 40, 64, "ear(right)", partial(ear, left=False)),
        Pic("Ph7_left_eye_white_part.png", "sprite", 60, 46, "eye_white", eye_white),
        Pic("Ph7_right_eye_white_part.png", "sprite", 60, 46, "eye_white", eye_white),
        Pic("Ph7_left_eyeball.png", "sprite", 26, 26, "eyeball(brown)", eyeball),
        Pic("Ph7_right_eyeball.png", "sprite", 26, 26, "eyeball(brown)", eyeball),
        Pic("Ph7_left_eye_part.png", "sprite", 68, 58, "eyelid(open, lashes)", eyelid),
        Pic("Ph7_right_eye_part.png", "sprite", 68, 58, "eyelid(open, lashes)", eyelid),
        Pic("Ph7_left_blink.png", "sprite", 68, 58, "eyelid(closed)", partial(eyelid, closed=True)),
        Pic("Ph7_right_blink.png", "sprite", 68, 58, "eyelid(closed)", partial(eyelid, closed=True)),
        Pic("Ph7_eyebrow.png", "sprite", 170, 36, "eyebrow: both brows", eyebrow),
    ]
    icons = [("Ph7_Dress-icon.png", "f04a3c", shirt, 330, 300, 4), ("Ph7_Pant-icon.png", "3b8df0", pants, 250, 260, 1),
             ("Ph7_shoes-icon.png", "3ec94a", shoes, 270, 80, 5), ("Ph7_cap-icon.png", "ff9a1f", headwear, 250, 130, 1),
             ("Ph7_goggles-icon.png", "a35cf0", goggle, 220, 70, 3)]
    for name, col, draw, bw, bh, n in icons:
        pics.append(Pic(name, "button", 96, 96, "round_button(#%s, %s %d)" % (col, draw.__name__, n),
                        partial(category_icon, col=rgb(col), draw=partial(draw, n=n), bw=bw, bh=bh)))
    for worn, pnl, (ww, wh), (pw, ph), draw, what in ITEMS:
        for n in range(1, 11):
            pics.append(Pic(worn % n, "sprite", ww, wh, "%s(%d)" % (draw.__name__, n), partial(draw, n=n)))
            pics.append(Pic(pnl % n, "icon", pw, ph, "%s(%d) fitted small" % (draw.__name__, n),
                            partial(lambda c, w, h, d, bw, bh: _fit(c, w, h, bw, bh, d), d=partial(draw, n=n),
                                    bw=ww, bh=wh)))
    return pics
