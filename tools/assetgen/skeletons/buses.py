"""The game's bus as a character: seen from the side (driving, with a driver who waves)
and seen from the front (the title screen's bus, with wipers, headlights and a face).

Both have their origin on the ground, midway between the wheels. The side bus is about
640 wide and faces right, the way it drives; the front bus is about 500 wide.
"""

import math

from . import paint as P
from .spine import Rig, wave

INK = "#2a1a14"


class _Frame:
    """Maps world points (y up) into a region's pixels (y down)."""

    def __init__(self, x0, y1):
        self.x0, self.y1 = x0, y1

    def __call__(self, x, y):
        return (x - self.x0, self.y1 - y)


def _world_region(rig, name, x0, y0, x1, y1, draw):
    f = _Frame(x0, y1)
    return rig.region(name, int(x1 - x0), int(y1 - y0), lambda ctx, w, h: draw(ctx, f)), ((x0 + x1) / 2, (y0 + y1) / 2)


def _wheel_painter(r):
    def paint(ctx, w, h):
        c = w / 2
        P.ellipse(ctx, c, c, r, r)
        P.fill_stroke(ctx, "#2b2b30", "#111114", 6)
        P.ellipse(ctx, c, c, r * 0.58, r * 0.58)
        P.fill_stroke(ctx, "#d7dbe2", "#7b8088", 4)
        for i in range(5):
            a = 2 * math.pi * i / 5
            P.ellipse(ctx, c + r * 0.36 * math.cos(a), c + r * 0.36 * math.sin(a), r * 0.07, r * 0.07)
            P.fill_stroke(ctx, "#7b8088", None, 0)
        P.polygon(ctx, [(c - 5, c), (c + 5, c), (c + 4, c - r * 0.56), (c - 4, c - r * 0.56)])
        P.fill_stroke(ctx, "#e4572e", None, 0)
        P.ellipse(ctx, c, c, r * 0.14, r * 0.14)
        P.fill_stroke(ctx, "#9aa0a8", None, 0)
    return paint


# --- the side view ------------------------------------------------------------------------

WHEEL_R = 58
WINDOWS = [(-282, -202), (-188, -108), (-94, -14)]    # passenger windows, x ranges
WIN_Y = (190, 282)
DRIVER_WIN = (82, 178)
SCREEN = (196, 300)


def side_bus(name, body="#ffc928", trim="#e4572e"):
    rig = Rig(name)
    rig.bone("root", None, 0, 0)
    rig.bone("wheel_back", "root", -192, WHEEL_R, 0, WHEEL_R)
    rig.bone("wheel_front", "root", 192, WHEEL_R, 0, WHEEL_R)
    rig.bone("body", "root", 0, 60, 90, 270)
    rig.bone("eye", "body", 252, 246)
    rig.bone("driver", "body", 130, WIN_Y[0])
    rig.bone("driver_arm", "driver", 104, 200, 96, 70)

    def shadow(ctx, f):
        P.ellipse(ctx, *f(0, 10), 330, 12)
        P.fill_stroke(ctx, "#000000", None, 0, 0.18)
    reg, c = _world_region(rig, "shadow", -340, 0, 340, 24, shadow)
    rig.slot("shadow", "root")
    rig.attach("shadow", "shadow", reg, *c)

    def body_paint(ctx, f):
        dark = P.darker(body)
        # main shell
        x, y = f(-312, 336)
        P.rounded_rect(ctx, x, y, 624, 336 - 44, 34)
        P.fill_stroke(ctx, body, dark, 6)
        # roof rim and skirt stripe
        x, y = f(-304, 336)
        P.rounded_rect(ctx, x, y + 3, 590, 16, 8)
        P.fill_stroke(ctx, P.lighter(body, 0.4), None, 0)
        x, y = f(-309, 150)
        ctx.rectangle(x, y, 618, 26)
        P.fill_stroke(ctx, trim, None, 0)
        x, y = f(-309, 86)
        P.rounded_rect(ctx, x, y, 618, 40, 16)
        P.fill_stroke(ctx, P.darker(body, 0.8), None, 0)
        # wheel arches
        for wx in (-192, 192):
            ctx.new_path()
            ctx.arc(*f(wx, WHEEL_R), WHEEL_R + 12, math.pi, 2 * math.pi)
            ctx.close_path()
            P.fill_stroke(ctx, "#3a3a40", None, 0)
        # passenger windows: dark inside with a seat back, glass pane lowered below the sill
        for x0, x1 in WINDOWS + [DRIVER_WIN]:
            x, y = f(x0, WIN_Y[1])
            P.rounded_rect(ctx, x, y, x1 - x0, WIN_Y[1] - WIN_Y[0], 14)
            P.fill_stroke(ctx, "#2f4b7c", "#f4f4f4", 6)
            if (x0, x1) != DRIVER_WIN:
                x, y = f(x0 + 12, WIN_Y[0] + 40)
                P.rounded_rect(ctx, x, y, x1 - x0 - 24, 40, 10)
                P.fill_stroke(ctx, "#4f6fa8", None, 0)
        # door
        x, y = f(4, 300)
        P.rounded_rect(ctx, x, y, 66, 300 - 100, 10)
        P.fill_stroke(ctx, "#9fd8ff", "#f4f4f4", 6)
        P.line(ctx, [f(37, 296), f(37, 104)], "#f4f4f4", 4)
        # windscreen and the face on the front
        ctx.new_path()
        ctx.move_to(*f(SCREEN[0], WIN_Y[0] - 8))
        ctx.line_to(*f(SCREEN[0], 312))
        ctx.line_to(*f(286, 312))
        ctx.curve_to(*f(302, 306), *f(308, 280), *f(308, 250))
        ctx.line_to(*f(308, WIN_Y[0] - 8))
        ctx.close_path()
        P.fill_stroke(ctx, "#9fd8ff", "#f4f4f4", 6)
        P.curve(ctx, f(248, 186), f(262, 168), f(290, 168), f(304, 184), "#7a2a1e", 7)
        P.ellipse(ctx, *f(222, 178), 16, 9)
        P.fill_stroke(ctx, "#ff8a9a", None, 0, 0.6)
        # headlight and bumper
        P.ellipse(ctx, *f(298, 118), 16, 20)
        P.fill_stroke(ctx, "#fff6b0", "#c9a400", 4)
        x, y = f(-318, 84)
        P.rounded_rect(ctx, x, y, 30, 26, 8)
        P.fill_stroke(ctx, "#c0c6cf")
        x, y = f(290, 84)
        P.rounded_rect(ctx, x, y, 30, 26, 8)
        P.fill_stroke(ctx, "#c0c6cf")
        # rear light
        x, y = f(-308, 140)
        P.rounded_rect(ctx, x, y, 12, 30, 5)
        P.fill_stroke(ctx, "#ff3b3b", None, 0)
    reg, c = _world_region(rig, "bus_body", -324, 40, 324, 342, body_paint)
    rig.slot("body", "body")
    rig.attach("body", "bus_body", reg, *c)

    # the driver, head and shoulders inside his window
    def driver_paint(ctx, f):
        x, y = f(DRIVER_WIN[0] + 6, 256)
        ctx.save()
        P.rounded_rect(ctx, *f(DRIVER_WIN[0] + 3, WIN_Y[1] - 3), DRIVER_WIN[1] - DRIVER_WIN[0] - 6,
                       WIN_Y[1] - WIN_Y[0] - 6, 12)
        ctx.clip()
        P.ellipse(ctx, *f(130, WIN_Y[0] - 6), 44, 40)
        P.fill_stroke(ctx, "#2b4a8c")
        P.ellipse(ctx, *f(134, 238), 30, 32)
        P.fill_stroke(ctx, "#f2c29b")
        P.ellipse(ctx, *f(146, 242), 5, 6)
        P.fill_stroke(ctx, INK, None, 0)
        P.curve(ctx, f(138, 224), f(146, 218), f(154, 220), f(158, 226), "#7a2a1e", 4)
        P.ellipse(ctx, *f(130, 266), 34, 12)
        P.fill_stroke(ctx, "#2b4a8c")
        x, y = f(134, 264)
        P.rounded_rect(ctx, x, y, 40, 10, 4)
        P.fill_stroke(ctx, "#1d335f", None, 0)
        ctx.restore()
    reg, c = _world_region(rig, "driver", DRIVER_WIN[0], WIN_Y[0], DRIVER_WIN[1], WIN_Y[1], driver_paint)
    rig.slot("driver", "driver")
    rig.attach("driver", "driver", reg, *c)

    def arm_paint(ctx, w, h):
        P.rounded_rect(ctx, (w - 26) / 2, 20, 26, h - 24, 13)
        P.fill_stroke(ctx, "#2b4a8c")
        P.ellipse(ctx, w / 2, 20, 17, 17)
        P.fill_stroke(ctx, "#f2c29b")
    arm = rig.region("driver_arm", 44, 96, arm_paint)
    rig.slot("driver_arm", "driver_arm")
    ang = 96
    rig.attach("driver_arm", "driver_arm", arm, 104 + 36 * math.cos(math.radians(ang)),
               200 + 36 * math.sin(math.radians(ang)), ang - 90)
    rig.hide_in_setup("driver_arm")

    def glass(ctx, w, h):
        P.rounded_rect(ctx, 3, 3, w - 6, h - 6, 12)
        P.fill_stroke(ctx, "#bfe7ff", "#f4f4f4", 5, 0.85)
        P.line(ctx, [(w * 0.2, h * 0.75), (w * 0.55, h * 0.2)], "#ffffff", 8, 0.9)
        P.line(ctx, [(w * 0.45, h * 0.85), (w * 0.75, h * 0.4)], "#ffffff", 5, 0.9)
    for i, (x0, x1) in enumerate(WINDOWS + [DRIVER_WIN]):
        slot = "glass_%d" % (i + 1)
        reg = rig.region(slot, int(x1 - x0), WIN_Y[1] - WIN_Y[0], glass)
        rig.slot(slot, "body")
        rig.attach(slot, slot, reg, (x0 + x1) / 2, sum(WIN_Y) / 2)
        rig.hide_in_setup(slot)

    def eye_open(ctx, w, h):
        P.ellipse(ctx, w / 2, h / 2, w / 2 - 4, h / 2 - 4)
        P.fill_stroke(ctx, "#ffffff", INK, 4)
        P.ellipse(ctx, w * 0.6, h * 0.55, w * 0.22, h * 0.22)
        P.fill_stroke(ctx, INK, None, 0)
        P.ellipse(ctx, w * 0.55, h * 0.45, w * 0.08, h * 0.08)
        P.fill_stroke(ctx, "#ffffff", None, 0)

    def eye_closed(ctx, w, h):
        P.ellipse(ctx, w / 2, h / 2, w / 2 - 4, h / 2 - 4)
        P.fill_stroke(ctx, "#9fd8ff", None, 0)
        P.curve(ctx, (6, h * 0.5), (w * 0.3, h * 0.78), (w * 0.7, h * 0.78), (w - 6, h * 0.5), INK, 6)
    rig.slot("eye", "eye")
    rig.attach("eye", "bus_eye_open", rig.region("bus_eye_open", 70, 84, eye_open), 252, 246)
    rig.attach("eye", "bus_eye_closed", rig.region("bus_eye_closed", 70, 84, eye_closed), 252, 246)

    wheel = rig.region("wheel", 2 * WHEEL_R + 8, 2 * WHEEL_R + 8, _wheel_painter(WHEEL_R))
    for b in ("wheel_back", "wheel_front"):
        rig.slot(b, b)
        rig.attach(b, "wheel", wheel, rig.bones[b].world.x, rig.bones[b].world.y)
    return rig


def side_run(a, spin=0.5):
    """Wheels roll forwards (clockwise), one turn every `spin` seconds; the body rides them."""
    d = a.duration
    turns = max(1, round(d / spin))
    keys = []
    for i in range(3 * turns + 1):
        keys.append((d * i / (3 * turns), -120.0 * i))
    a.rotate("wheel_back", keys)
    a.rotate("wheel_front", keys)
    a.translate("body", [(t, 0.0, abs(v)) for t, v in wave(d, 5, 2 * turns)])
    a.rotate("body", wave(d, 0.8, turns))


def side_idle(a):
    d = a.duration
    a.translate("body", [(t, 0.0, v) for t, v in wave(d, 2.5, 4)])
    a.scale("body", [(t, 1.0, 1.0 + v) for t, v in wave(d, 0.012, 2)])
    a.translate("driver", [(t, 0.0, v) for t, v in wave(d, 3, 1)])


def side_blink(a, at):
    a.attachment("eye", [(0.0, "bus_eye_open"), (at, "bus_eye_closed"), (at + 0.15, "bus_eye_open")])


def side_windows(a, closed):
    for i in range(1, len(WINDOWS) + 2):
        a.attachment("glass_%d" % i, [(0.0, "glass_%d" % i if closed else None)])


def side_wave(a):
    d = a.duration
    a.attachment("driver_arm", [(0.0, "driver_arm")])
    a.rotate("driver_arm", [(t, v) for t, v in wave(d, 28, 2)])
    a.translate("driver", [(t, 0.0, abs(v)) for t, v in wave(d, 4, 2)])


# --- the front view -----------------------------------------------------------------------

def front_bus(name, body="#ffc928"):
    rig = Rig(name)
    rig.bone("root", None, 0, 0)
    rig.bone("body", "root", 0, 40, 90, 390)
    rig.bone("face", "body", 0, 300)
    rig.bone("pupils", "face", 0, 296)
    for side, px in (("L", -22), ("R", 162)):
        rig.bone("wiper_" + side, "body", px, 206, 172, 150)

    wheel = rig.region("front_wheel", 92, 86, lambda ctx, w, h: (
        P.rounded_rect(ctx, 4, 4, w - 8, h - 8, 22), P.fill_stroke(ctx, "#2b2b30", "#111114", 5)))
    for side, wx in (("L", -150), ("R", 150)):
        rig.slot("wheel_" + side, "root")
        rig.attach("wheel_" + side, "front_wheel", wheel, wx, 43)

    def shadow(ctx, f):
        P.ellipse(ctx, *f(0, 10), 240, 11)
        P.fill_stroke(ctx, "#000000", None, 0, 0.2)
    reg, c = _world_region(rig, "front_shadow", -250, 0, 250, 22, shadow)
    rig.slot("shadow", "root")
    rig.attach("shadow", "front_shadow", reg, *c)

    def body_paint(ctx, f):
        dark = P.darker(body)
        # mirrors on their arms
        for s in (-1, 1):
            P.line(ctx, [f(s * 214, 330), f(s * 238, 352), f(s * 238, 322)], "#555a62", 8)
            x, y = f(s * 238 - 16, 336)
            P.rounded_rect(ctx, x, y, 32, 54, 10)
            P.fill_stroke(ctx, "#3c4048")
        # shell
        x, y = f(-218, 418)
        P.rounded_rect(ctx, x, y, 436, 418 - 46, 44)
        P.fill_stroke(ctx, body, dark, 6)
        # destination sign
        x, y = f(-120, 410)
        P.rounded_rect(ctx, x, y, 240, 34, 10)
        P.fill_stroke(ctx, "#2e2e36", "#111114", 4)
        for i in range(7):
            P.ellipse(ctx, *f(-84 + 28 * i, 393), 7, 7)
            P.fill_stroke(ctx, "#ffb627", None, 0)
        # windscreen
        x, y = f(-190, 370)
        P.rounded_rect(ctx, x, y, 380, 370 - 196, 26)
        P.fill_stroke(ctx, "#9fd8ff", "#f4f4f4", 7)
        P.line(ctx, [f(-150, 240), f(-90, 350)], "#ffffff", 10, 0.6)
        P.line(ctx, [f(110, 240), f(150, 320)], "#ffffff", 7, 0.6)
        # grille smile
        ctx.new_path()
        ctx.move_to(*f(-92, 176))
        ctx.curve_to(*f(-60, 112), *f(60, 112), *f(92, 176))
        ctx.close_path()
        P.fill_stroke(ctx, "#8e2430", "#5a1a1a", 5)
        P.ellipse(ctx, *f(0, 136), 34, 10)
        P.fill_stroke(ctx, "#ff7a8a", None, 0)
        # cheeks, headlights, indicators
        for s in (-1, 1):
            P.ellipse(ctx, *f(s * 114, 176), 20, 10)
            P.fill_stroke(ctx, "#ff8a9a", None, 0, 0.6)
            P.ellipse(ctx, *f(s * 160, 142), 34, 34)
            P.fill_stroke(ctx, "#fff6b0", "#c9a400", 5)
            P.ellipse(ctx, *f(s * 166, 150), 10, 10)
            P.fill_stroke(ctx, "#ffffff", None, 0)
            x, y = f(s * 160 - 16, 190)
            P.rounded_rect(ctx, x, y, 32, 14, 6)
            P.fill_stroke(ctx, "#ff9f1c", None, 0)
        # bumper and plate
        x, y = f(-226, 88)
        P.rounded_rect(ctx, x, y, 452, 44, 18)
        P.fill_stroke(ctx, "#c0c6cf", "#7b8088", 5)
        x, y = f(-44, 84)
        P.rounded_rect(ctx, x, y, 88, 32, 6)
        P.fill_stroke(ctx, "#ffffff", "#7b8088", 3)
        for i in range(4):
            x, y = f(-32 + 18 * i, 76)
            ctx.rectangle(x, y, 10, 16)
            P.fill_stroke(ctx, "#2e2e36", None, 0)
    reg, c = _world_region(rig, "front_body", -262, 36, 262, 424, body_paint)
    rig.slot("body", "body")
    rig.attach("body", "front_body", reg, *c)

    def light(ctx, w, h):
        P.glow(ctx, w / 2, h / 2, w / 2 - 2, "#fff3a0")
    glow = rig.region("light_glow", 170, 170, light)
    for s, side in ((-1, "L"), (1, "R")):
        rig.slot("light_" + side, "body", "ffffffff")
        rig.attach("light_" + side, "light_glow", glow, s * 160, 142)
        rig.hide_in_setup("light_" + side)

    def eye_open(ctx, w, h):
        P.ellipse(ctx, w / 2, h / 2, w / 2 - 4, h / 2 - 4)
        P.fill_stroke(ctx, "#ffffff", INK, 5)

    def eye_closed(ctx, w, h):
        P.ellipse(ctx, w / 2, h / 2, w / 2 - 4, h / 2 - 4)
        P.fill_stroke(ctx, body, P.darker(body), 4)
        P.curve(ctx, (8, h * 0.52), (w * 0.3, h * 0.8), (w * 0.7, h * 0.8), (w - 8, h * 0.52), INK, 7)
        for i in range(3):
            x = w * (0.3 + 0.2 * i)
            P.line(ctx, [(x, h * 0.74), (x + (i - 1) * 4, h * 0.9)], INK, 4)

    def pupil(ctx, w, h):
        P.ellipse(ctx, w / 2, h / 2, w / 2 - 2, h / 2 - 2)
        P.fill_stroke(ctx, INK, None, 0)
        P.ellipse(ctx, w * 0.36, h * 0.34, w * 0.16, h * 0.16)
        P.fill_stroke(ctx, "#ffffff", None, 0)
    eo = rig.region("front_eye_open", 106, 118, eye_open)
    ec = rig.region("front_eye_closed", 106, 118, eye_closed)
    pu = rig.region("front_pupil", 52, 58, pupil)
    for s, side in ((-1, "L"), (1, "R")):
        rig.slot("eye_" + side, "face")
        rig.attach("eye_" + side, "front_eye_open", eo, s * 80, 300)
        rig.attach("eye_" + side, "front_eye_closed", ec, s * 80, 300)
        rig.slot("pupil_" + side, "pupils")
        rig.attach("pupil_" + side, "front_pupil", pu, s * 72, 294)

    def wiper(ctx, w, h):
        P.line(ctx, [(10, h / 2), (w - 8, h / 2)], "#3c4048", 8)
        P.rounded_rect(ctx, 30, h / 2 - 7, w - 36, 14, 6)
        P.fill_stroke(ctx, "#1f2228", None, 0)
        P.ellipse(ctx, 10, h / 2, 9, 9)
        P.fill_stroke(ctx, "#555a62", "#1f2228", 3)
    wr = rig.region("wiper", 156, 26, wiper)
    for side in "LR":
        bone = rig.bones["wiper_" + side].world
        ang = bone.rotation()
        # the picture's pivot end sits on the bone; its length runs along the bone
        cx = bone.x + (156 / 2 - 10) * math.cos(math.radians(ang))
        cy = bone.y + (156 / 2 - 10) * math.sin(math.radians(ang))
        rig.slot("wiper_" + side, "wiper_" + side)
        rig.attach("wiper_" + side, "wiper", wr, cx, cy, ang)
    return rig


def front_idle(a):
    d = a.duration
    a.translate("body", [(t, 0.0, v) for t, v in wave(d, 4, 2)])
    a.scale("body", [(t, 1.0 + v * 0.5, 1.0 - v) for t, v in wave(d, 0.015, 2, phase=0.25)])
    a.translate("pupils", [(t, v, 0.0) for t, v in wave(d, 6, 1)])


def front_blink(a, at):
    for side in "LR":
        a.attachment("eye_" + side, [(0.0, "front_eye_open"), (at, "front_eye_closed"),
                                     (at + 0.16, "front_eye_open")])
        a.attachment("pupil_" + side, [(0.0, "front_pupil"), (at, None), (at + 0.16, "front_pupil")])


def front_lights(a, flashes):
    """Headlights on for each (start, end) in flashes, fading in and out through the slot colour."""
    keys, colour = [(0.0, None)], [(0.0, "ffffff00")]
    for t0, t1 in flashes:
        keys += [(t0, "light_glow"), (t1, None)]
        colour += [(t0, "ffffff00"), (t0 + 0.08, "ffffffff"), (t1 - 0.08, "ffffffff"), (t1, "ffffff00")]
    colour.append((a.duration, "ffffff00"))
    for side in "LR":
        a.attachment("light_" + side, keys)
        a.color("light_" + side, colour)


def front_wipers(a, sweeps=2):
    d = a.duration
    c = d / sweeps
    keys = []
    for k in range(sweeps):
        keys += [(k * c, 0.0), (k * c + c * 0.45, -72.0), (k * c + c * 0.9, 0.0)]
    keys.append((d, 0.0))
    a.rotate("wiper_L", keys)
    a.rotate("wiper_R", keys)
