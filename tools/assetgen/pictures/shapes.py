"""Reusable drawings: buses, wheels, trees, clouds, children, button icons.

Every function draws in the current cairo user space (y down) and leaves the
path empty; positions and sizes are in pixels of the picture being drawn.
"""

import math

from .canvas import (BLACK, GLASS, OUTLINE, WHITE, circle, ellipse, fill, fill_stroke,
                     heart_path, line, polygon, rgb, rounded_rect, shade, star_path, stroke, text)

# ---------------------------------------------------------------- vehicles

def wheel(ctx, cx, cy, r, hub=rgb("d8dde3"), tyre=rgb("2b2b30"), spokes=5, accent=None):
    circle(ctx, cx, cy, r)
    fill_stroke(ctx, tyre, shade(tyre, 0.6), max(1.5, r * 0.05))
    circle(ctx, cx, cy, r * 0.58)
    fill_stroke(ctx, hub, shade(hub, 0.6), max(1.0, r * 0.04))
    ctx.set_source_rgba(*shade(hub, 0.6))
    for i in range(spokes):
        a = i * 2 * math.pi / spokes - math.pi / 2
        line(ctx, [(cx, cy), (cx + r * 0.5 * math.cos(a), cy + r * 0.5 * math.sin(a))],
             shade(hub, 0.55), max(1.5, r * 0.08))
    circle(ctx, cx, cy, r * 0.16)
    fill(ctx, accent or rgb("f04a3c"))
    # tread marks so the turning of a wheel can be seen
    for i in range(12):
        a = i * math.pi / 6
        x0, y0 = cx + r * 0.84 * math.cos(a), cy + r * 0.84 * math.sin(a)
        x1, y1 = cx + r * 0.97 * math.cos(a), cy + r * 0.97 * math.sin(a)
        line(ctx, [(x0, y0), (x1, y1)], rgb("55555c"), max(1.0, r * 0.06))


def bus_side(ctx, x, y, w, h, body=rgb("ffcc1f"), stripe=rgb("f04a3c"), windows=4,
             facing_right=True, wheels=True, glass=GLASS, faces=False, door=True, wheel_r=None):
    """A side view of a bus in the box (x, y, w, h); wheels stick out below."""
    ctx.save()
    if not facing_right:
        ctx.translate(2 * x + w, 0)
        ctx.scale(-1, 1)
    wr = wheel_r if wheel_r is not None else h * 0.22
    bh = h - wr * 0.7
    lw = max(2.0, h * 0.025)
    # body
    rounded_rect(ctx, x, y, w, bh, h * 0.14)
    fill_stroke(ctx, body, OUTLINE, lw)
    # skirt stripe
    ctx.save()
    rounded_rect(ctx, x, y, w, bh, h * 0.14)
    ctx.clip()
    ctx.rectangle(x, y + bh * 0.66, w, bh * 0.12)
    fill(ctx, stripe)
    ctx.rectangle(x, y + bh * 0.88, w, bh * 0.12)
    fill(ctx, shade(body, 0.8))
    ctx.restore()
    # windscreen
    ws_x = x + w * 0.86
    rounded_rect(ctx, ws_x, y + bh * 0.1, w * 0.12, bh * 0.48, h * 0.04)
    fill_stroke(ctx, glass, OUTLINE, lw * 0.8)
    # passenger windows
    usable = w * (0.62 if door else 0.8)
    gap = usable * 0.06
    ww = (usable - gap * (windows - 1)) / windows
    for i in range(windows):
        wx = x + w * 0.04 + i * (ww + gap)
        rounded_rect(ctx, wx, y + bh * 0.12, ww, bh * 0.4, h * 0.04)
        fill_stroke(ctx, glass, OUTLINE, lw * 0.8)
        ctx.move_to(wx + ww * 0.2, y + bh * 0.45)
        ctx.line_to(wx + ww * 0.5, y + bh * 0.18)
        stroke(ctx, (1, 1, 1, 0.7), lw)
        if faces:
            kid_head(ctx, wx + ww / 2, y + bh * 0.37, bh * 0.12,
                     [rgb("f5c9a0"), rgb("c98b5e"), rgb("ffd9b8"), rgb("8d5a3a")][i % 4],
                     [rgb("5a3620"), rgb("1f1f1f"), rgb("e0a030"), rgb("1f1f1f")][i % 4])
    if door:
        dx = x + w * 0.7
        rounded_rect(ctx, dx, y + bh * 0.1, w * 0.12, bh * 0.8, h * 0.03)
        fill_stroke(ctx, shade(glass, 0.92), OUTLINE, lw * 0.8)
        line(ctx, [(dx + w * 0.06, y + bh * 0.12), (dx + w * 0.06, y + bh * 0.88)], OUTLINE, lw * 0.7)
    # lights
    circle(ctx, x + w - w * 0.02, y + bh * 0.78, h * 0.05)
    fill_stroke(ctx, rgb("fff3a0"), OUTLINE, lw * 0.6)
    rounded_rect(ctx, x - lw * 0.2, y + bh * 0.7, w * 0.025, bh * 0.14, 2)
    fill(ctx, rgb("e53b2c"))
    if wheels:
        for fx in (0.2, 0.78):
            wheel(ctx, x + w * fx, y + bh, wr)
    ctx.restore()


def bus_top(ctx, cx, cy, w, h, body=rgb("ffcc1f")):
    """The bus seen from above, front pointing up."""
    x, y = cx - w / 2, cy - h / 2
    lw = max(1.5, w * 0.05)
    for fx, fy in ((0.02, 0.2), (0.98, 0.2), (0.02, 0.78), (0.98, 0.78)):
        rounded_rect(ctx, x + w * fx - w * 0.09, y + h * fy - h * 0.07, w * 0.18, h * 0.14, 2)
        fill(ctx, rgb("2b2b30"))
    rounded_rect(ctx, x + w * 0.04, y, w * 0.92, h, w * 0.28)
    fill_stroke(ctx, body, OUTLINE, lw)
    rounded_rect(ctx, x + w * 0.16, y + h * 0.05, w * 0.68, h * 0.13, w * 0.08)
    fill(ctx, GLASS)
    rounded_rect(ctx, x + w * 0.2, y + h * 0.26, w * 0.6, h * 0.66, w * 0.12)
    fill(ctx, shade(body, 1.3))
    for i in range(3):
        line(ctx, [(x + w * 0.28, y + h * (0.4 + i * 0.18)), (x + w * 0.72, y + h * (0.4 + i * 0.18))],
             shade(body, 0.8), lw * 0.7)
    circle(ctx, x + w * 0.22, y + h * 0.03, w * 0.08)
    fill(ctx, rgb("fff6a8"))
    circle(ctx, x + w * 0.78, y + h * 0.03, w * 0.08)
    fill(ctx, rgb("fff6a8"))


def car_side(ctx, w, h, wheel_xs, wheel_y, wheel_r, body, facing_right=True, draw_wheels=False):
    """Car body in a w x h picture; wheel positions are from the bottom left."""
    ctx.save()
    if not facing_right:
        ctx.translate(w, 0)
        ctx.scale(-1, 1)
    base = h - wheel_y
    lw = max(2.0, h * 0.03)
    # lower body
    rounded_rect(ctx, w * 0.02, base - h * 0.34, w * 0.96, h * 0.36, h * 0.12)
    fill_stroke(ctx, body, OUTLINE, lw)
    # cabin
    polygon(ctx, [(w * 0.22, base - h * 0.33), (w * 0.32, base - h * 0.7), (w * 0.66, base - h * 0.7),
                  (w * 0.8, base - h * 0.33)])
    fill_stroke(ctx, body, OUTLINE, lw)
    polygon(ctx, [(w * 0.28, base - h * 0.36), (w * 0.35, base - h * 0.64), (w * 0.49, base - h * 0.64),
                  (w * 0.49, base - h * 0.36)])
    fill_stroke(ctx, GLASS, OUTLINE, lw * 0.7)
    polygon(ctx, [(w * 0.53, base - h * 0.36), (w * 0.53, base - h * 0.64), (w * 0.64, base - h * 0.64),
                  (w * 0.74, base - h * 0.36)])
    fill_stroke(ctx, GLASS, OUTLINE, lw * 0.7)
    circle(ctx, w * 0.955, base - h * 0.2, h * 0.05)
    fill(ctx, rgb("fff3a0"))
    for wx in wheel_xs:
        circle(ctx, wx, base + 0, wheel_r * 1.12)
        fill(ctx, shade(body, 0.55))
        if draw_wheels:
            wheel(ctx, wx, base, wheel_r)
    ctx.restore()


# ---------------------------------------------------------------- nature

def cloud(ctx, cx, cy, w, h, col=WHITE):
    puffs = [(-0.3, 0.1, 0.24), (-0.08, -0.12, 0.3), (0.2, -0.02, 0.26), (0.34, 0.14, 0.18),
             (0.0, 0.16, 0.26), (-0.4, 0.2, 0.14)]
    ctx.new_path()
    for px, py, pr in puffs:
        ellipse(ctx, cx + px * w, cy + py * h * 1.6, pr * w, pr * h * 1.5)
    ctx.set_source_rgba(*shade(col, 0.85))
    ctx.save()
    ctx.translate(0, h * 0.06)
    ctx.fill_preserve()
    ctx.restore()
    ctx.new_path()
    for px, py, pr in puffs:
        ellipse(ctx, cx + px * w, cy + py * h * 1.6 - h * 0.03, pr * w, pr * h * 1.5)
    fill(ctx, col)


def tree(ctx, cx, base, h, kind=0, leaf=rgb("3fae49"), trunk=rgb("8a5a33")):
    """kind 0 round, 1 pine, 2 tall oval, 3 bush, 4 apple tree, 5 palm."""
    lw = max(1.5, h * 0.02)
    if kind == 3:
        for dx, dy, r in ((-0.25, -0.25, 0.28), (0.22, -0.27, 0.3), (0.0, -0.45, 0.32)):
            circle(ctx, cx + dx * h, base + dy * h, r * h)
            fill_stroke(ctx, leaf, shade(leaf, 0.6), lw)
        for dx, dy in ((-0.2, -0.4), (0.15, -0.55), (0.25, -0.3)):
            circle(ctx, cx + dx * h, base + dy * h, h * 0.04)
            fill(ctx, rgb("ff6fa8"))
        return
    if kind == 5:
        ctx.new_path()
        ctx.move_to(cx, base)
        ctx.curve_to(cx + h * 0.05, base - h * 0.4, cx - h * 0.05, base - h * 0.6, cx + h * 0.03, base - h * 0.78)
        stroke(ctx, trunk, h * 0.07)
        tx, ty = cx + h * 0.03, base - h * 0.78
        for a in (-160, -120, -60, -20, 200):
            r = math.radians(a)
            ex, ey = tx + math.cos(r) * h * 0.36, ty + math.sin(r) * h * 0.2 + h * 0.08
            ctx.new_path()
            ctx.move_to(tx, ty)
            ctx.curve_to(tx + math.cos(r) * h * 0.2, ty - h * 0.12, ex, ey - h * 0.08, ex, ey)
            stroke(ctx, leaf, h * 0.07)
        for dx in (-0.04, 0.04):
            circle(ctx, tx + dx * h, ty + h * 0.03, h * 0.035)
            fill(ctx, rgb("8a5a33"))
        return
    rounded_rect(ctx, cx - h * 0.06, base - h * 0.42, h * 0.12, h * 0.42, h * 0.03)
    fill_stroke(ctx, trunk, shade(trunk, 0.6), lw)
    if kind == 1:
        for i, (wf, top) in enumerate(((0.42, 0.3), (0.34, 0.12), (0.26, -0.04))):
            yb = base - h * (0.25 + i * 0.2)
            polygon(ctx, [(cx - h * wf, yb), (cx, yb - h * 0.42), (cx + h * wf, yb)])
            fill_stroke(ctx, leaf, shade(leaf, 0.6), lw)
        return
    if kind == 2:
        ellipse(ctx, cx, base - h * 0.62, h * 0.24, h * 0.38)
        fill_stroke(ctx, leaf, shade(leaf, 0.6), lw)
        ellipse(ctx, cx - h * 0.07, base - h * 0.72, h * 0.08, h * 0.16)
        fill(ctx, shade(leaf, 1.25))
        return
    for dx, dy, r in ((-0.18, -0.55, 0.22), (0.18, -0.55, 0.22), (0.0, -0.74, 0.26), (0.0, -0.52, 0.24)):
        circle(ctx, cx + dx * h, base + dy * h, r * h)
        fill_stroke(ctx, leaf, shade(leaf, 0.6), lw)
    ctx.new_path()
    for dx, dy, r in ((-0.18, -0.55, 0.22), (0.18, -0.55, 0.22), (0.0, -0.74, 0.26), (0.0, -0.52, 0.24)):
        circle(ctx, cx + dx * h, base + dy * h, r * h - lw)
    fill(ctx, leaf)
    circle(ctx, cx - h * 0.1, base - h * 0.8, h * 0.08)
    fill(ctx, shade(leaf, 1.25))
    if kind == 4:
        for dx, dy in ((-0.2, -0.5), (0.12, -0.62), (0.22, -0.45), (-0.05, -0.8), (0.02, -0.48)):
            circle(ctx, cx + dx * h, base + dy * h, h * 0.045)
            fill_stroke(ctx, rgb("f03c3c"), shade(rgb("f03c3c"), 0.6), lw * 0.6)


def sun(ctx, cx, cy, r, face=True):
    for i in range(12):
        a = i * math.pi / 6
        polygon(ctx, [(cx + math.cos(a - 0.12) * r * 1.05, cy + math.sin(a - 0.12) * r * 1.05),
                      (cx + math.cos(a) * r * 1.5, cy + math.sin(a) * r * 1.5),
                      (cx + math.cos(a + 0.12) * r * 1.05, cy + math.sin(a + 0.12) * r * 1.05)])
        fill(ctx, rgb("ffb020"))
    circle(ctx, cx, cy, r)
    fill_stroke(ctx, rgb("ffd83a"), rgb("f29a12"), r * 0.06)
    if face:
        for dx in (-0.32, 0.32):
            circle(ctx, cx + dx * r, cy - r * 0.15, r * 0.1)
            fill(ctx, OUTLINE)
        ctx.new_path()
        ctx.arc(cx, cy + r * 0.05, r * 0.45, 0.3, math.pi - 0.3)
        stroke(ctx, OUTLINE, r * 0.08)
        for dx in (-0.55, 0.55):
            circle(ctx, cx + dx * r, cy + r * 0.2, r * 0.12)
            fill(ctx, rgb("ff8a7a", 0.7))


def hills(ctx, w, y, h, col):
    ctx.new_path()
    ctx.move_to(0, y + h)
    n = 5
    for i in range(n + 1):
        x = w * i / n
        ctx.curve_to(x - w / n * 0.5, y - h * (0.4 + 0.3 * (i % 2)), x - w / n * 0.2, y, x, y + h * 0.2 * (i % 2))
    ctx.line_to(w, y + h)
    ctx.close_path()
    fill(ctx, col)


def flower(ctx, cx, cy, r, petal=rgb("ff6fa8")):
    for i in range(5):
        a = i * 2 * math.pi / 5
        circle(ctx, cx + math.cos(a) * r * 0.6, cy + math.sin(a) * r * 0.6, r * 0.5)
        fill(ctx, petal)
    circle(ctx, cx, cy, r * 0.4)
    fill(ctx, rgb("ffd83a"))


# ---------------------------------------------------------------- people

SKINS = [rgb("f5c9a0"), rgb("c98b5e"), rgb("ffd9b8"), rgb("8d5a3a")]
HAIRS = [rgb("5a3620"), rgb("1f1f1f"), rgb("e0a030"), rgb("2a1a10")]


def kid_head(ctx, cx, cy, r, skin, hair, girl=False, smile=True):
    if girl:
        ellipse(ctx, cx, cy + r * 0.2, r * 1.15, r * 1.1)
        fill(ctx, hair)
    circle(ctx, cx, cy, r)
    fill_stroke(ctx, skin, shade(skin, 0.6), max(1.0, r * 0.06))
    ctx.new_path()
    ctx.arc(cx, cy - r * 0.1, r * 1.02, math.pi * 1.05, math.pi * 1.95)
    ctx.close_path()
    fill(ctx, hair)
    for dx in (-0.35, 0.35):
        circle(ctx, cx + dx * r, cy + r * 0.05, r * 0.12)
        fill(ctx, OUTLINE)
    if smile:
        ctx.new_path()
        ctx.arc(cx, cy + r * 0.25, r * 0.35, 0.35, math.pi - 0.35)
        stroke(ctx, rgb("b03030"), max(1.0, r * 0.1))
    circle(ctx, cx - r * 0.6, cy + r * 0.35, r * 0.13)
    fill(ctx, rgb("ff8a7a", 0.6))
    circle(ctx, cx + r * 0.6, cy + r * 0.35, r * 0.13)
    fill(ctx, rgb("ff8a7a", 0.6))


def kid(ctx, cx, base, h, skin=SKINS[0], hair=HAIRS[0], shirt=rgb("3b8df0"), legs=rgb("2f4f8f"),
        girl=False, wave=False, arms_up=False):
    """A standing child, feet on `base`, `h` tall."""
    lw = max(1.5, h * 0.02)
    r = h * 0.16
    head_y = base - h + r
    # legs
    for dx in (-0.07, 0.07):
        rounded_rect(ctx, cx + dx * h - h * 0.045, base - h * 0.36, h * 0.09, h * 0.33, h * 0.03)
        fill_stroke(ctx, legs if not girl else skin, OUTLINE, lw)
        ellipse(ctx, cx + dx * h + h * 0.015, base - h * 0.025, h * 0.07, h * 0.035)
        fill(ctx, rgb("3a2a1e"))
    # arms
    for side in (-1, 1):
        up = (wave and side == 1) or arms_up
        ex = cx + side * h * 0.2
        ey = base - h * (0.86 if up else 0.42)
        line(ctx, [(cx + side * h * 0.12, base - h * 0.62), (ex, ey)], skin, h * 0.07)
        circle(ctx, ex, ey, h * 0.045)
        fill(ctx, skin)
    # body
    if girl:
        polygon(ctx, [(cx - h * 0.12, base - h * 0.68), (cx + h * 0.12, base - h * 0.68),
                      (cx + h * 0.2, base - h * 0.32), (cx - h * 0.2, base - h * 0.32)])
    else:
        rounded_rect(ctx, cx - h * 0.14, base - h * 0.69, h * 0.28, h * 0.36, h * 0.06)
    fill_stroke(ctx, shirt, OUTLINE, lw)
    kid_head(ctx, cx, head_y, r, skin, hair, girl=girl)


# ---------------------------------------------------------------- icons

def gear_icon(ctx, cx, cy, r, col=WHITE):
    teeth = 8
    pts = []
    for i in range(teeth * 4):
        a = i * 2 * math.pi / (teeth * 4)
        rr = r if (i % 4) in (0, 1) else r * 0.78
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    polygon(ctx, pts)
    circle(ctx, cx, cy, r * 0.33)
    ctx.set_fill_rule(1)  # even-odd leaves the hole open
    fill(ctx, col)
    ctx.set_fill_rule(0)


def map_icon(ctx, cx, cy, s, col=WHITE):
    """A folded road map with a location pin."""
    w, h = s * 1.5, s * 1.1
    x0, y0 = cx - w / 2, cy - h / 2
    panels = [(x0, y0 + h * 0.08), (x0 + w / 3, y0), (x0 + 2 * w / 3, y0 + h * 0.08), (x0 + w, y0)]
    for i in range(3):
        (ax, ay), (bx, by) = panels[i], panels[i + 1]
        polygon(ctx, [(ax, ay), (bx, by), (bx, by + h), (ax, ay + h)])
        fill(ctx, col if i != 1 else shade(col, 0.85))
    ctx.new_path()
    ctx.move_to(x0 + w * 0.08, y0 + h * 0.75)
    ctx.curve_to(x0 + w * 0.35, y0 + h * 0.45, x0 + w * 0.55, y0 + h * 0.9, x0 + w * 0.88, y0 + h * 0.55)
    stroke(ctx, rgb("f04a3c"), s * 0.08)
    px, py = x0 + w * 0.7, y0 + h * 0.3
    ctx.new_path()
    ctx.move_to(px, py + s * 0.3)
    ctx.arc(px, py, s * 0.17, math.pi * 0.8, math.pi * 0.2)
    ctx.close_path()
    fill(ctx, rgb("f04a3c"))
    circle(ctx, px, py, s * 0.07)
    fill(ctx, WHITE)


def speaker_icon(ctx, cx, cy, s, on=True, col=WHITE):
    polygon(ctx, [(cx - s * 0.6, cy - s * 0.2), (cx - s * 0.3, cy - s * 0.2), (cx + s * 0.05, cy - s * 0.55),
                  (cx + s * 0.05, cy + s * 0.55), (cx - s * 0.3, cy + s * 0.2), (cx - s * 0.6, cy + s * 0.2)])
    fill(ctx, col)
    if on:
        for i, rr in enumerate((0.3, 0.55)):
            ctx.new_path()
            ctx.arc(cx + s * 0.1, cy, s * rr, -0.8, 0.8)
            stroke(ctx, col, s * 0.11)
    else:
        line(ctx, [(cx + s * 0.2, cy - s * 0.25), (cx + s * 0.65, cy + s * 0.25)], rgb("f04a3c"), s * 0.14)
        line(ctx, [(cx + s * 0.2, cy + s * 0.25), (cx + s * 0.65, cy - s * 0.25)], rgb("f04a3c"), s * 0.14)


def share_icon(ctx, cx, cy, s, col=WHITE):
    pts = [(cx + s * 0.4, cy - s * 0.45), (cx - s * 0.4, cy), (cx + s * 0.4, cy + s * 0.45)]
    line(ctx, pts, col, s * 0.1)
    for px, py in pts:
        circle(ctx, px, py, s * 0.2)
        fill(ctx, col)


def play_icon(ctx, cx, cy, s, col=WHITE):
    polygon(ctx, [(cx - s * 0.35, cy - s * 0.5), (cx + s * 0.55, cy), (cx - s * 0.35, cy + s * 0.5)])
    ctx.set_line_width(s * 0.12)
    ctx.set_source_rgba(*col)
    ctx.fill_preserve()
    ctx.stroke()


def home_icon(ctx, cx, cy, s, col=WHITE, door=rgb("f04a3c")):
    polygon(ctx, [(cx - s * 0.65, cy - s * 0.02), (cx, cy - s * 0.62), (cx + s * 0.65, cy - s * 0.02)])
    ctx.set_line_width(s * 0.1)
    ctx.set_source_rgba(*col)
    ctx.fill_preserve()
    ctx.stroke()
    ctx.rectangle(cx - s * 0.45, cy - s * 0.08, s * 0.9, s * 0.62)
    fill(ctx, col)
    rounded_rect(ctx, cx - s * 0.14, cy + s * 0.14, s * 0.28, s * 0.4, s * 0.05)
    fill(ctx, door)


def replay_icon(ctx, cx, cy, s, col=WHITE):
    ctx.new_path()
    ctx.arc(cx, cy, s * 0.45, math.radians(-60), math.radians(220))
    stroke(ctx, col, s * 0.15)
    a = math.radians(-60)
    tx, ty = cx + math.cos(a) * s * 0.45, cy + math.sin(a) * s * 0.45
    polygon(ctx, [(tx - s * 0.28, ty - s * 0.12), (tx + s * 0.18, ty - s * 0.2), (tx + s * 0.02, ty + s * 0.26)])
    fill(ctx, col)


def check_icon(ctx, cx, cy, s, col=WHITE):
    line(ctx, [(cx - s * 0.5, cy), (cx - s * 0.12, cy + s * 0.4), (cx + s * 0.55, cy - s * 0.42)], col, s * 0.2)


def round_button(ctx, size, col, icon, pressed=False, ring=WHITE):
    """A glossy round button filling a size x size picture, with `icon(ctx, cx, cy, s)`."""
    c = size / 2
    r = size * 0.46
    circle(ctx, c, c + size * 0.03, r)
    fill(ctx, shade(col, 0.55))
    dy = size * 0.025 if pressed else 0
    body = shade(col, 0.8) if pressed else col
    circle(ctx, c, c - size * 0.01 + dy, r)
    fill_stroke(ctx, body, ring, size * 0.045)
    if not pressed:
        ellipse(ctx, c - r * 0.25, c - r * 0.5, r * 0.5, r * 0.22)
        fill(ctx, (1, 1, 1, 0.28))
    icon(ctx, c, c - size * 0.01 + dy, size * 0.3)


def pointing_hand(ctx, cx, cy, s, skin=rgb("ffd9b8"), line=OUTLINE, line_scale=1.0, cuff=rgb("3b8df0")):
    """A hand with its index finger pointing up; (cx, cy) is the palm centre.

    The outline is `line`, `line_scale` times its usual width: in one colour throughout (skin,
    line and cuff alike) and a wide line, it draws the hand's silhouette grown all round."""
    lw = s * 0.05 * line_scale
    # index finger on the left, thumb tucked in on the right, three curled fingers
    rounded_rect(ctx, cx - s * 0.34, cy - s * 0.95, s * 0.22, s * 0.85, s * 0.11)
    fill_stroke(ctx, skin, line, lw)
    rounded_rect(ctx, cx - s * 0.4, cy - s * 0.22, s * 0.78, s * 0.66, s * 0.22)
    fill_stroke(ctx, skin, line, lw)
    for i in range(3):
        x = cx - s * 0.08 + i * s * 0.15
        ellipse(ctx, x, cy - s * 0.2, s * 0.08, s * 0.1)
        fill_stroke(ctx, skin, line, lw * 0.8)
    ellipse(ctx, cx + s * 0.3, cy + s * 0.05, s * 0.16, s * 0.1)
    fill_stroke(ctx, skin, line, lw * 0.8)
    rounded_rect(ctx, cx - s * 0.3, cy + s * 0.44, s * 0.6, s * 0.3, s * 0.06)
    fill_stroke(ctx, cuff, line, lw)


def thought_bubble(ctx, w, h, tail_left=True, col=WHITE):
    lw = max(2.0, w * 0.025)
    cx, cy = w / 2, h * 0.42
    ctx.new_path()
    for dx, dy, r in ((-0.25, 0.02, 0.2), (0.0, -0.12, 0.24), (0.25, 0.0, 0.2), (0.12, 0.14, 0.2),
                      (-0.14, 0.14, 0.2)):
        ellipse(ctx, cx + dx * w, cy + dy * h, r * w, r * h * 1.05)
    ctx.set_source_rgba(*OUTLINE)
    ctx.set_line_width(lw * 2)
    ctx.stroke_preserve()
    fill(ctx, col)
    tx = w * (0.22 if tail_left else 0.78)
    for i, r in enumerate((0.07, 0.045)):
        ty = h * (0.78 + i * 0.12)
        circle(ctx, tx + (-1 if tail_left else 1) * i * w * 0.06, ty, r * w)
        fill_stroke(ctx, col, OUTLINE, lw)


def number_text(ctx, n, cx, cy, size, col=rgb("f04a3c")):
    text(ctx, str(n), cx, cy, size, col, outline=WHITE, outline_w=size * 0.12)


__all__ = [name for name in dir() if not name.startswith("_")] + ["heart_path", "star_path", "BLACK"]
