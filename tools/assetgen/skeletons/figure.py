"""People of the game, seen from the front: children standing and seated, grown-ups.

A figure is one bone rig (hip, torso, head with a face, two-bone arms and legs) dressed
by a Look: skin, hair style, clothes and the things the figure carries. Motions are
small functions that add channels to an Anim (breathing, a blink, a walk, a clap, a
wave, a look aside); the catalogue combines them under the game's animation names.

Sizes are in skeleton units with the origin between the feet: a standing child is
about 820 tall, a grown-up about 630, a seated figure has its head centre at 450 so that
it looks out of a bus window and its mouth sits where the snacks are served.
"""

import math

from . import paint as P
from .spine import Rig

BUILDS = {
    # hip: hip joint height; waist: bottom of the shirt; top: shoulders line; head: centre, radius
    "kid": dict(hip=262, hip_x=42, thigh=120, shin=142, limb=54, torso_top=492, torso_w=196,
                sh_x=84, sh_y=470, upper=112, fore=118, arm_w=46, hand=27,
                head_y=640, head_r=140, neck=30),
    "adult": dict(hip=268, hip_x=36, thigh=124, shin=146, limb=44, torso_top=452, torso_w=158,
                  sh_x=66, sh_y=436, upper=96, fore=102, arm_w=38, hand=21,
                  head_y=532, head_r=84, neck=26),
    "seated": dict(hip=210, hip_x=48, knee_y=190, shin=170, limb=54, torso_top=342, torso_w=190,
                   sh_x=82, sh_y=322, upper=96, fore=104, arm_w=44, hand=25,
                   head_y=452, head_r=122, neck=26),
}


def _narrow_seated(head_r, f):
    """A seated build with a smaller head and a body f times as wide, for a window seat with little
    room at its side. The head centre moves down so the mouth stays where the seated build has it
    (snacks and crumbs are placed there), and the hair is drawn a little tighter."""
    b = dict(BUILDS["seated"])
    mouth_y = b["head_y"] - 0.48 * b["head_r"]
    b.update(head_r=head_r, head_y=round(mouth_y + 0.48 * head_r), hair_w=2.3,
             **{k: round(b[k] * f) for k in ("torso_w", "sh_x", "hip_x", "limb", "arm_w", "hand")})
    return b


# The journey's passengers sit at the window seats, the outer two right by the screen's edges: the
# girl on the left has 76 points of room to her left, the boy on the right 50 to his right, at a
# scale of 0.7; the two in between keep a little more.
BUILDS["seated_passenger"] = _narrow_seated(92, 0.88)
BUILDS["seated_passenger_edge"] = _narrow_seated(84, 0.85)
BUILDS["seated_small"] = _narrow_seated(52, 0.5)


class Look:
    """What a figure wears and carries. Colours are '#rrggbb'."""

    def __init__(self, build, skin, hair, hair_style, top, top_style="tshirt", bottom="#3a5fb0",
                 bottom_style="trousers", shoes="#5a3a22", girl=False, detail=None, sleeves="short",
                 extras=(), hat="#2b4a8c", skirt=None, socks="#ffffff"):
        self.build, self.skin, self.hair, self.hair_style = build, skin, hair, hair_style
        self.top, self.top_style, self.bottom, self.bottom_style = top, top_style, bottom, bottom_style
        self.shoes, self.girl, self.detail, self.sleeves = shoes, girl, detail, sleeves
        self.extras, self.hat, self.skirt, self.socks = set(extras), hat, skirt, socks


class Figure:
    """A rig dressed by a Look, with the geometry the motions need."""

    def __init__(self, name, look, arm_targets=None):
        self.name, self.look = name, look
        self.b = b = BUILDS[look.build]
        self.seated = look.build.startswith("seated")
        self.rig = Rig(name)
        self.r = b["head_r"]
        self._build_bones(arm_targets or {})
        self._dress()

    # --- bones -----------------------------------------------------------------------

    def _build_bones(self, arm_targets):
        b, rig = self.b, self.rig
        rig.bone("root", None, 0, 0)
        rig.bone("hip", "root", 0, b["hip"])
        rig.bone("torso", "hip", 0, b["hip"] - 20)
        rig.bone("head", "torso", 0, b["torso_top"] - 6, 90, b["head_y"] - b["torso_top"])
        rig.bone("face", "head", 0, b["head_y"])
        rig.bone("pupils", "face", 0, b["head_y"] + 0.02 * self.r)
        self.shoulder = {}
        self.setup_arm = {}
        for side, sx in (("L", -1), ("R", 1)):
            sh = (sx * b["sh_x"], b["sh_y"])
            self.shoulder[side] = sh
            target = arm_targets.get(side)
            if target is None:
                reach = b["upper"] + b["fore"] - 4
                a = math.radians(-90 - sx * 9)
                target = (sh[0] + reach * math.cos(a), sh[1] + reach * math.sin(a))
            up, lo = self.solve_arm(side, target)
            self.setup_arm[side] = (up, lo)
            ex = sh[0] + b["upper"] * math.cos(math.radians(up))
            ey = sh[1] + b["upper"] * math.sin(math.radians(up))
            rig.bone("arm_%s_up" % side, "torso", sh[0], sh[1], up, b["upper"])
            rig.bone("arm_%s_lo" % side, "arm_%s_up" % side, ex, ey, lo, b["fore"])
            hx = sx * b["hip_x"]
            if self.seated:
                rig.bone("leg_%s_lo" % side, "hip", hx, b["knee_y"], -90, b["shin"])
            else:
                rig.bone("leg_%s_up" % side, "hip", hx, b["hip"], -90, b["thigh"])
                rig.bone("leg_%s_lo" % side, "leg_%s_up" % side, hx, b["hip"] - b["thigh"], -90,
                         b["shin"])

    def solve_arm(self, side, target):
        """World angles (upper, fore) that put the hand centre on target, elbow low and out."""
        b = self.b
        sx, sy = self.shoulder[side]
        a, c = b["upper"], b["fore"]
        dx, dy = target[0] - sx, target[1] - sy
        d = max(abs(a - c) + 1.0, min(a + c - 0.5, math.hypot(dx, dy)))
        base = math.atan2(dy, dx)
        alpha = math.acos(max(-1.0, min(1.0, (a * a + d * d - c * c) / (2 * a * d))))
        best = None
        for sign in (1, -1):
            up = base + sign * alpha
            ex = sx + a * math.cos(up)
            ey = sy + a * math.sin(up)
            score = 0.5 * (-ex if side == "L" else ex) - ey
            if best is None or score > best[0]:
                best = (score, up, ex, ey)
        _, up, ex, ey = best
        fore = math.atan2(target[1] - ey, target[0] - ex)
        return math.degrees(up), math.degrees(fore)

    def arm_delta(self, side, target):
        """Rotate-timeline angles (upper, lower) that move the hand from setup to target."""
        up, lo = self.solve_arm(side, target)
        su, sl = self.setup_arm[side]
        return _wrap(up - su), _wrap((lo - up) - (sl - su))

    # --- clothes and face -----------------------------------------------------------

    def _limb(self, slot, bone, region, length):
        wb = self.rig.bones[bone].world
        x0, y0 = wb.x, wb.y
        ang = wb.rotation()
        cx = x0 + length / 2 * math.cos(math.radians(ang))
        cy = y0 + length / 2 * math.sin(math.radians(ang))
        self.rig.slot(slot, bone)
        self.rig.attach(slot, region.name, region, cx, cy, ang + 90)

    def _dress(self):
        lk, b, rig, r = self.look, self.b, self.rig, self.r
        hy = b["head_y"]
        regions = _regions(self)
        if "hair_back" in regions:
            rig.slot("hair_back", "head")
            rig.attach("hair_back", "hair_back", regions["hair_back"], regions.get("hair_back_dx", 0),
                       hy + regions["hair_back_dy"])
        if self.seated:
            for side in "LR":
                self._limb("leg_%s_lo" % side, "leg_%s_lo" % side, regions["shin"], b["shin"] + 10)
        else:
            for side in "LR":
                self._limb("leg_%s_up" % side, "leg_%s_up" % side, regions["thigh"], b["thigh"])
            for side in "LR":
                self._limb("leg_%s_lo" % side, "leg_%s_lo" % side, regions["shin"], b["shin"] + 10)
            if "pants" in regions:
                rig.slot("pants", "hip")
                pants = regions["pants"]
                rig.attach("pants", "pants", pants, 0, b["hip"] - 10 - pants.height / 2)
        rig.slot("neck", "torso")
        rig.attach("neck", "neck", regions["neck"], 0, b["torso_top"] + b["neck"] / 2)
        rig.slot("torso", "torso")
        rig.attach("torso", "torso", regions["torso"], 0, regions["torso_cy"])
        if self.seated:
            # thighs come towards the viewer: seen from the front they are two round knees
            rig.slot("lap", "hip")
            rig.attach("lap", "lap", regions["lap"], 0, b["knee_y"] + 14)
        if "bag" in lk.extras:
            rig.slot("bag", "torso")
            rig.attach("bag", "bag", regions["bag"], -0.82 * b["torso_w"] / 2 - 20, 210)
        rig.slot("head", "head")
        rig.attach("head", "head", regions["head"], 0, hy)
        rig.slot("cheeks", "face")
        rig.attach("cheeks", "cheeks", regions["cheeks"], 0, hy - 0.28 * r)
        for side, sx in (("L", -1), ("R", 1)):
            rig.slot("eye_" + side, "face")
            for name in ("eye_open", "eye_closed", "eye_half"):
                rig.attach("eye_" + side, name + "_" + side, regions[name + "_" + side], sx * 0.37 * r,
                           hy + 0.02 * r)
            rig.slot("pupil_" + side, "pupils")
            rig.attach("pupil_" + side, "pupil", regions["pupil"], sx * 0.37 * r, hy - 0.02 * r)
        rig.slot("nose", "face")
        rig.attach("nose", "nose", regions["nose"], 0, hy - 0.2 * r)
        rig.slot("mouth", "face")
        for name in ("mouth_smile", "mouth_open", "mouth_sad"):
            rig.attach("mouth", name, regions[name], 0, hy - 0.48 * r)
        if "moustache" in lk.extras:
            rig.slot("moustache", "face")
            rig.attach("moustache", "moustache", regions["moustache"], 0, hy - 0.33 * r)
        rig.slot("hair_front", "head")
        rig.attach("hair_front", "hair_front", regions["hair_front"], 0, hy + regions["hair_front_dy"])
        if "cap" in lk.extras:
            rig.slot("hat", "head")
            rig.attach("hat", "cap", regions["cap"], 0, hy + 0.78 * r)
        if "bow" in lk.extras:
            rig.slot("bow", "head")
            rig.attach("bow", "bow", regions["bow"], 0.62 * r, hy + 0.8 * r)
        if "glasses" in lk.extras:
            rig.slot("glasses", "face")
            rig.attach("glasses", "glasses", regions["glasses"], 0, hy + 0.02 * r)
        if "tray" in lk.extras:
            # The tray she carries in the game is a picture of its own; this plate is the
            # skeleton's, and the game takes it off at once.
            rig.slot("Plate", "torso")
            rig.attach("Plate", "plate", regions["plate"], 0, 372)
        if "giftbox" in lk.extras:
            rig.slot("Gift-Box", "torso")
            rig.attach("Gift-Box", "gift_box", regions["gift_box"], 10, 300)
            rig.slot("Gift-Box Top", "torso")
            rig.attach("Gift-Box Top", "gift_lid", regions["gift_lid"], 10, 372)
            rig.slot("Gift-Box-Top", "torso")
            rig.attach("Gift-Box-Top", "gift_bow", regions["gift_bow"], 10, 402)
        for side in "LR":
            self._limb("arm_%s_up" % side, "arm_%s_up" % side, regions["upper"], b["upper"])
            self._limb("arm_%s_lo" % side, "arm_%s_lo" % side, regions["fore"], b["fore"] + b["hand"])


def _wrap(a):
    while a > 180:
        a -= 360
    while a < -180:
        a += 360
    return a


# --- painting ----------------------------------------------------------------------------

def _regions(fig):
    """Every picture of a figure, keyed by its part, plus a few placement offsets."""
    lk, b, rig, r = fig.look, fig.b, fig.rig, fig.r
    out = {}

    def reg(key, w, h, painter, shared=None):
        out[key] = rig.region(shared or key, w, h, painter)

    skin, skin_dark = lk.skin, P.darker(lk.skin)
    hand_r = b["hand"]

    # Limbs: drawn upright, joint at the top.
    lw = b["limb"]
    sleeve_long = lk.sleeves == "long"

    def upper(ctx, w, h):
        P.rounded_rect(ctx, 4, 4, w - 8, h - 8, (w - 8) / 2)
        P.fill_stroke(ctx, lk.top if lk.sleeves != "none" else skin)
        if not sleeve_long and lk.sleeves != "none":
            ctx.save()
            P.rounded_rect(ctx, 4, 4, w - 8, h - 8, (w - 8) / 2)
            ctx.clip()
            ctx.rectangle(0, h * 0.58, w, h)
            P.fill_stroke(ctx, skin, width=0)
            ctx.restore()
            P.rounded_rect(ctx, 4, 4, w - 8, h - 8, (w - 8) / 2)
            P.fill_stroke(ctx, None, P.darker(skin))
            P.line(ctx, [(6, h * 0.58), (w - 6, h * 0.58)], P.darker(lk.top), 4)

    aw = b["arm_w"] + 8
    reg("upper", aw, b["upper"] + aw, upper, "arm_upper")

    def fore(ctx, w, h):
        col = lk.top if sleeve_long else skin
        P.rounded_rect(ctx, (w - b["arm_w"]) / 2, 4, b["arm_w"], h - 2 * hand_r, b["arm_w"] / 2)
        P.fill_stroke(ctx, col)
        if sleeve_long:
            P.line(ctx, [((w - b["arm_w"]) / 2 + 3, h - 2 * hand_r - 4),
                         ((w + b["arm_w"]) / 2 - 3, h - 2 * hand_r - 4)], "#ffffff", 5)
        P.ellipse(ctx, w / 2, h - hand_r - 5, hand_r, hand_r)
        P.fill_stroke(ctx, skin)
    fw = max(b["arm_w"], 2 * hand_r) + 10
    reg("fore", fw, b["fore"] + aw / 2 + hand_r + 6, fore, "arm_fore")

    legs_skin = lk.bottom_style in ("shorts", "skirt", "none")

    def thigh(ctx, w, h):
        P.rounded_rect(ctx, 4, 4, w - 8, h - 8, 16)
        P.fill_stroke(ctx, skin if legs_skin else lk.bottom)
    reg("thigh", lw + 8, b.get("thigh", 100) + lw, thigh, "leg_upper")

    def shin(ctx, w, h):
        shoe_h = 46
        col = skin if (legs_skin or fig.seated and lk.bottom_style == "skirt") else lk.bottom
        P.rounded_rect(ctx, (w - lw) / 2, 4, lw, h - shoe_h, 16)
        P.fill_stroke(ctx, col)
        if legs_skin:
            P.rounded_rect(ctx, (w - lw) / 2, h - shoe_h - 34, lw, 34, 6)
            P.fill_stroke(ctx, lk.socks)
        P.rounded_rect(ctx, 4, h - shoe_h - 8, w - 8, shoe_h, shoe_h / 2)
        P.fill_stroke(ctx, lk.shoes)
        P.ellipse(ctx, w * 0.35, h - shoe_h + 6, w * 0.12, 6)
        P.fill_stroke(ctx, P.lighter(lk.shoes, 0.5), width=0)
    reg("shin", lw + 34, b["shin"] + lw / 2 + 30, shin, "leg_lower")

    if fig.seated:
        def lap(ctx, w, h):
            col = lk.skirt or (lk.top if lk.top_style == "dress" else lk.bottom)
            if lk.top_style == "dress" or lk.bottom_style == "skirt":
                P.rounded_rect(ctx, 5, 5, w - 10, h * 0.55, 20)
                P.fill_stroke(ctx, col)
                for cx in (w * 0.3, w * 0.7):
                    P.ellipse(ctx, cx, h * 0.62, w * 0.2, h * 0.3)
                    P.fill_stroke(ctx, skin)
                P.rounded_rect(ctx, 5, 5, w - 10, h * 0.52, 20)
                P.fill_stroke(ctx, col)
            else:
                for cx in (w * 0.28, w * 0.72):
                    P.rounded_rect(ctx, cx - w * 0.23, 5, w * 0.46, h - 10, w * 0.2)
                    P.fill_stroke(ctx, col)
                P.rounded_rect(ctx, w * 0.12, 5, w * 0.76, h * 0.3, 12)
                P.fill_stroke(ctx, col, None, 0)
        reg("lap", b["torso_w"] + 30, 96, lap)
    elif lk.bottom_style in ("shorts", "trousers"):
        def pants(ctx, w, h):
            P.polygon(ctx, [(8, 6), (w - 8, 6), (w - 4, h - 8), (w / 2 + 4, h - 8), (w / 2, h * 0.55),
                            (w / 2 - 4, h - 8), (4, h - 8)])
            P.fill_stroke(ctx, lk.bottom)
        reg("pants", 2 * b["hip_x"] + lw + 20, 100 if lk.bottom_style == "shorts" else 70, pants)

    # Torso: shirt, dress, uniform or apron.
    tw = b["torso_w"]
    waist = b["hip"] - 40
    if lk.top_style in ("dress", "apron") and not fig.seated:
        bottom_y = b["hip"] - 0.62 * b["thigh"]
    else:
        bottom_y = waist
    th = b["torso_top"] - bottom_y + 20

    def torso(ctx, w, h):
        top_w = tw * 0.86
        body_h = b["torso_top"] - waist
        x0 = (w - top_w) / 2
        if lk.top_style in ("dress", "apron") and not fig.seated:
            skirt_col = lk.skirt or lk.top
            P.polygon(ctx, [(x0 + 10, body_h * 0.55), (w - x0 - 10, body_h * 0.55), (w - 6, h - 8),
                            (6, h - 8)])
            P.fill_stroke(ctx, skirt_col)
            for i in range(1, 4):
                xb = 6 + (w - 12) * i / 4
                P.line(ctx, [(w / 2 + (xb - w / 2) * 0.45, body_h * 0.7), (xb, h - 12)],
                       P.darker(skirt_col), 3)
        P.rounded_rect(ctx, x0, 8, top_w, body_h, 40)
        P.fill_stroke(ctx, lk.top)
        if lk.top_style == "apron":
            P.rounded_rect(ctx, w * 0.3, body_h * 0.35, w * 0.4, h - body_h * 0.35 - 16, 18)
            P.fill_stroke(ctx, "#ffffff", "#b8b8c8")
            P.line(ctx, [(w * 0.3, body_h * 0.75), (w * 0.7, body_h * 0.75)], "#e05a7a", 6)
        if lk.top_style == "uniform":
            for i in range(3):
                P.ellipse(ctx, w / 2, 40 + i * (body_h - 60) / 2.5, 6, 6)
                P.fill_stroke(ctx, "#f4d03f", "#8a6d00", 2)
            P.line(ctx, [(w / 2, 12), (w / 2, body_h + 4)], P.darker(lk.top), 3)
            P.rounded_rect(ctx, x0 + 18, body_h * 0.35, top_w * 0.22, 22, 4)
            P.fill_stroke(ctx, P.darker(lk.top, 0.8))
        # collar
        P.polygon(ctx, [(w / 2 - 34, 10), (w / 2, 40), (w / 2 + 34, 10)])
        P.fill_stroke(ctx, "#ffffff" if lk.top_style in ("uniform", "apron") else P.lighter(lk.top), None, 3)
        if "bag" in lk.extras:
            P.line(ctx, [(w - x0 - 14, 14), (x0 + 8, body_h * 0.95)], "#6b3e1f", 12)
        if lk.detail == "star":
            P.star(ctx, w / 2, body_h * 0.55, 30, 13)
            P.fill_stroke(ctx, "#ffe14d", None, 0)
        elif lk.detail == "stripe":
            for yy in (0.45, 0.7):
                ctx.rectangle(x0 + 4, body_h * yy, top_w - 8, 16)
                P.fill_stroke(ctx, P.lighter(lk.top, 0.6), width=0)
        elif lk.detail == "heart":
            ctx.new_path()
            cx, cy, s = w / 2, body_h * 0.52, 18
            ctx.move_to(cx, cy + s)
            ctx.curve_to(cx - 2.2 * s, cy - 0.4 * s, cx - 0.8 * s, cy - 1.8 * s, cx, cy - 0.6 * s)
            ctx.curve_to(cx + 0.8 * s, cy - 1.8 * s, cx + 2.2 * s, cy - 0.4 * s, cx, cy + s)
            P.fill_stroke(ctx, "#ff6f91", None, 0)
        elif lk.detail == "belt":
            ctx.rectangle(x0 + 3, body_h - 22, top_w - 6, 16)
            P.fill_stroke(ctx, "#4a2c14", width=0)
    reg("torso", tw + 24, th, torso)
    out["torso_cy"] = bottom_y + th / 2 - 12

    reg("neck", 56 if lk.build != "adult" else 40, b["neck"] + 30,
        lambda ctx, w, h: (P.rounded_rect(ctx, 6, 4, w - 12, h - 8, 10), P.fill_stroke(ctx, skin_dark, None, 0)))

    # Head and face.
    hw = int(2.36 * r)
    hh = int(2.16 * r)

    def head(ctx, w, h):
        for ex in (w / 2 - 1.02 * r, w / 2 + 1.02 * r):
            P.ellipse(ctx, ex, h / 2 + 0.05 * r, 0.17 * r, 0.22 * r)
            P.fill_stroke(ctx, skin)
        P.ellipse(ctx, w / 2, h / 2, r, 1.03 * r)
        P.fill_stroke(ctx, skin)
    reg("head", hw, hh, head)

    def cheeks(ctx, w, h):
        for cx in (w / 2 - 0.6 * r, w / 2 + 0.6 * r):
            P.ellipse(ctx, cx, h / 2, 0.15 * r, 0.08 * r)
            P.fill_stroke(ctx, "#ff8a9a", None, 0, 0.55)
    reg("cheeks", int(1.6 * r), int(0.26 * r), cheeks)

    ew, eh = int(0.4 * r) + 8, int(0.5 * r) + 8
    ink = "#2a1a14"

    def eye_open(flip):
        def paint(ctx, w, h):
            P.ellipse(ctx, w / 2, h / 2, w / 2 - 4, h / 2 - 4)
            P.fill_stroke(ctx, "#ffffff", ink, 3.5)
            if lk.girl:
                for i in range(3):
                    x = w * (0.62 + 0.14 * i) if not flip else w * (0.38 - 0.14 * i)
                    P.line(ctx, [(x, h * 0.16), (x + (6 if not flip else -6), h * 0.02)], ink, 3)
        return paint

    def eye_closed(flip):
        def paint(ctx, w, h):
            P.ellipse(ctx, w / 2, h / 2, w / 2 - 4, h / 2 - 4)
            P.fill_stroke(ctx, skin, None, 0)
            P.curve(ctx, (6, h * 0.55), (w * 0.3, h * 0.78), (w * 0.7, h * 0.78), (w - 6, h * 0.55), ink, 5)
            if lk.girl:
                for i in range(3):
                    x = w * (0.3 + 0.2 * i)
                    P.line(ctx, [(x, h * 0.72), (x + (-4 if flip else 4), h * 0.9)], ink, 3)
        return paint

    def eye_half(flip):
        def paint(ctx, w, h):
            P.ellipse(ctx, w / 2, h / 2, w / 2 - 4, h / 2 - 4)
            P.fill_stroke(ctx, "#ffffff", ink, 3.5)
            ctx.save()
            P.ellipse(ctx, w / 2, h / 2, w / 2 - 4, h / 2 - 4)
            ctx.clip()
            ctx.rectangle(0, 0, w, h * 0.52)
            P.fill_stroke(ctx, skin, None, 0)
            ctx.restore()
            P.ellipse(ctx, w / 2, h * 0.66, 0.09 * r, 0.09 * r)
            P.fill_stroke(ctx, ink, None, 0)
            tilt = 7 if not flip else -7
            P.line(ctx, [(6, h * 0.52 - tilt), (w - 6, h * 0.52 + tilt)], ink, 5)
        return paint

    for side, flip in (("L", False), ("R", True)):
        reg("eye_open_" + side, ew, eh, eye_open(flip))
        reg("eye_closed_" + side, ew, eh, eye_closed(flip))
        reg("eye_half_" + side, ew, eh, eye_half(flip))

    def pupil(ctx, w, h):
        P.ellipse(ctx, w / 2, h / 2, w / 2 - 2, h / 2 - 2)
        P.fill_stroke(ctx, ink, None, 0)
        P.ellipse(ctx, w * 0.36, h * 0.34, w * 0.16, h * 0.16)
        P.fill_stroke(ctx, "#ffffff", None, 0)
    reg("pupil", int(0.26 * r), int(0.3 * r), pupil)

    reg("nose", int(0.2 * r), int(0.16 * r),
        lambda ctx, w, h: (P.ellipse(ctx, w / 2, h / 2, w / 2 - 3, h / 2 - 3),
                           P.fill_stroke(ctx, P.darker(skin, 0.85), None, 0)))

    mw, mh = int(0.62 * r), int(0.36 * r)

    def smile(ctx, w, h):
        P.curve(ctx, (8, h * 0.3), (w * 0.3, h * 0.85), (w * 0.7, h * 0.85), (w - 8, h * 0.3), "#7a2a1e", 6)
    reg("mouth_smile", mw, mh, smile)

    def open_smile(ctx, w, h):
        ctx.new_path()
        ctx.move_to(8, h * 0.2)
        ctx.curve_to(w * 0.3, h * 0.2, w * 0.7, h * 0.2, w - 8, h * 0.2)
        ctx.curve_to(w * 0.8, h * 1.05, w * 0.2, h * 1.05, 8, h * 0.2)
        ctx.close_path()
        P.fill_stroke(ctx, "#8e2430", "#5a1a1a", 4)
        P.ellipse(ctx, w / 2, h * 0.72, w * 0.2, h * 0.12)
        P.fill_stroke(ctx, "#ff7a8a", None, 0)
        ctx.rectangle(w * 0.28, h * 0.2, w * 0.44, h * 0.14)
        P.fill_stroke(ctx, "#ffffff", None, 0)
    reg("mouth_open", mw, mh, open_smile)

    def sad(ctx, w, h):
        P.curve(ctx, (12, h * 0.78), (w * 0.3, h * 0.3), (w * 0.7, h * 0.3), (w - 12, h * 0.78), "#7a2a1e", 6)
    reg("mouth_sad", mw, mh, sad)

    if "moustache" in lk.extras:
        def moustache(ctx, w, h):
            for sx in (-1, 1):
                ctx.new_path()
                ctx.move_to(w / 2, h * 0.3)
                ctx.curve_to(w / 2 + sx * w * 0.2, h * 0.05, w / 2 + sx * w * 0.45, h * 0.5,
                             w / 2 + sx * (w / 2 - 4), h * 0.75)
                ctx.curve_to(w / 2 + sx * w * 0.3, h * 0.95, w / 2 + sx * w * 0.1, h * 0.9, w / 2, h * 0.6)
                ctx.close_path()
                P.fill_stroke(ctx, lk.hair, None, 0)
        reg("moustache", int(0.8 * r), int(0.26 * r), moustache)

    _hair(fig, reg, out)

    if "cap" in lk.extras:
        def cap(ctx, w, h):
            P.ellipse(ctx, w / 2, h * 0.55, w / 2 - 6, h * 0.4)
            P.fill_stroke(ctx, lk.hat)
            P.rounded_rect(ctx, 8, h * 0.62, w - 16, h * 0.3, h * 0.14)
            P.fill_stroke(ctx, P.darker(lk.hat, 0.75))
            P.ellipse(ctx, w / 2, h * 0.5, h * 0.13, h * 0.13)
            P.fill_stroke(ctx, "#f4d03f", "#8a6d00", 3)
        reg("cap", int(2.2 * r), int(0.78 * r), cap)
    if "bow" in lk.extras:
        def bow(ctx, w, h):
            for sx in (-1, 1):
                P.polygon(ctx, [(w / 2, h / 2), (w / 2 + sx * (w / 2 - 5), 6), (w / 2 + sx * (w / 2 - 5), h - 6)])
                P.fill_stroke(ctx, "#ff5fa2")
            P.ellipse(ctx, w / 2, h / 2, 12, 12)
            P.fill_stroke(ctx, "#ff87b7")
        reg("bow", int(0.7 * r), int(0.42 * r), bow)
    if "glasses" in lk.extras:
        def glasses(ctx, w, h):
            for cx in (w / 2 - 0.37 * r, w / 2 + 0.37 * r):
                P.ellipse(ctx, cx, h / 2, 0.27 * r, 0.27 * r)
                P.fill_stroke(ctx, None, "#222244", 6)
            P.line(ctx, [(w / 2 - 0.1 * r, h / 2 - 4), (w / 2 + 0.1 * r, h / 2 - 4)], "#222244", 6)
        reg("glasses", int(1.4 * r), int(0.66 * r), glasses)
    if "bag" in lk.extras:
        def bag(ctx, w, h):
            P.rounded_rect(ctx, 5, 14, w - 10, h - 20, 16)
            P.fill_stroke(ctx, "#8b5a2b")
            P.rounded_rect(ctx, 5, 14, w - 10, (h - 20) * 0.42, 14)
            P.fill_stroke(ctx, "#6b3e1f")
            P.rounded_rect(ctx, w / 2 - 10, 14 + (h - 20) * 0.34, 20, 16, 4)
            P.fill_stroke(ctx, "#f4d03f", "#8a6d00", 3)
        reg("bag", 118, 100, bag)
    if "tray" in lk.extras:
        def plate(ctx, w, h):
            P.ellipse(ctx, w / 2, h / 2, w / 2 - 5, h / 2 - 5)
            P.fill_stroke(ctx, "#c0c6cf", "#7b8088", 5)
            P.ellipse(ctx, w / 2, h / 2, w * 0.32, h * 0.3)
            P.fill_stroke(ctx, "#ffffff", "#b0b4ba", 4)
        reg("plate", 250, 70, plate)
    if "giftbox" in lk.extras:
        def box(ctx, w, h):
            P.rounded_rect(ctx, 5, 5, w - 10, h - 10, 8)
            P.fill_stroke(ctx, "#e2457a")
            ctx.rectangle(w / 2 - 14, 7, 28, h - 14)
            P.fill_stroke(ctx, "#ffd84d", None, 0)
            for i in range(4):
                P.star(ctx, w * (0.18 + 0.21 * i) if i != 2 else w * 0.78, h * (0.3 + 0.35 * (i % 2)), 9, 4)
                P.fill_stroke(ctx, "#ffffff", None, 0)
        reg("gift_box", 176, 130, box)

        def lid(ctx, w, h):
            P.rounded_rect(ctx, 4, 4, w - 8, h - 8, 8)
            P.fill_stroke(ctx, "#f0608e")
            ctx.rectangle(w / 2 - 14, 6, 28, h - 12)
            P.fill_stroke(ctx, "#ffd84d", None, 0)
        reg("gift_lid", 196, 40, lid)

        def gbow(ctx, w, h):
            for sx in (-1, 1):
                P.ellipse(ctx, w / 2 + sx * w * 0.24, h * 0.52, w * 0.22, h * 0.34)
                P.fill_stroke(ctx, "#ffd84d")
            P.ellipse(ctx, w / 2, h * 0.6, 12, 12)
            P.fill_stroke(ctx, "#ffc400")
        reg("gift_bow", 110, 56, gbow)
    return out


def _hair(fig, reg, out):
    lk, r = fig.look, fig.r
    hair, style = lk.hair, lk.hair_style
    # curls stand out further than a plain cap of hair
    hw = int((2.5 if style == "curly" else fig.b.get("hair_w", 2.5)) * r)

    def cap_path(ctx, w, h, cy, fringe_y, spikes=0, curls=False):
        ctx.new_path()
        ctx.move_to(w / 2 - 1.04 * r, cy + 0.25 * r)
        ctx.curve_to(w / 2 - 1.2 * r, cy - 1.52 * r, w / 2 + 1.2 * r, cy - 1.52 * r, w / 2 + 1.04 * r, cy + 0.25 * r)
        if spikes:
            n = spikes
            for i in range(n + 1):
                x = w / 2 + 1.0 * r - 2.0 * r * i / n
                y = fringe_y + (0.18 * r if i % 2 else 0)
                ctx.line_to(x, y)
        else:
            ctx.curve_to(w / 2 + 0.7 * r, fringe_y, w / 2 + 0.2 * r, fringe_y + 0.18 * r, w / 2 - 0.1 * r, fringe_y)
            ctx.curve_to(w / 2 - 0.4 * r, fringe_y + 0.22 * r, w / 2 - 0.8 * r, fringe_y, w / 2 - 1.04 * r, cy + 0.25 * r)
        ctx.close_path()
        P.fill_stroke(ctx, hair)
        if curls:
            for i in range(7):
                a = math.pi * (1.05 + 0.9 * i / 6)
                P.ellipse(ctx, w / 2 + 1.0 * r * math.cos(a), cy + 0.2 * r + 0.95 * r * math.sin(a), 0.24 * r, 0.24 * r)
                P.fill_stroke(ctx, hair)
        P.ellipse(ctx, w / 2 - 0.45 * r, cy - 0.55 * r, 0.25 * r, 0.08 * r)
        P.fill_stroke(ctx, P.lighter(hair, 0.35), None, 0)

    front_h = int(1.6 * r)
    cy = 1.2 * r   # head centre inside the front picture

    def front(ctx, w, h):
        if style == "spiky":
            for i in range(5):
                x = w / 2 - 0.8 * r + 0.4 * r * i
                P.polygon(ctx, [(x - 0.22 * r, cy - 0.7 * r), (x + 0.05 * r, 0.1 * r + 6), (x + 0.22 * r, cy - 0.7 * r)])
                P.fill_stroke(ctx, hair)
            cap_path(ctx, w, h, cy, cy - 0.42 * r, spikes=8)
        elif style == "curly":
            cap_path(ctx, w, h, cy, cy - 0.45 * r, curls=True)
        elif style == "bun":
            cap_path(ctx, w, h, cy, cy - 0.5 * r)
        else:
            cap_path(ctx, w, h, cy, cy - 0.45 * r)
    reg("hair_front", hw, front_h, front)
    # the head centre lies cy below the picture's top edge
    out["hair_front_dy"] = cy - front_h / 2
    if style in ("ponytail", "pigtails", "bob", "long", "bun", "sidetail", "flowing"):
        # every style but two is drawn within 1.2 r of the middle, so a figure is no wider than
        # its hair; a side tail reaches out to the right, flowing hair spreads over the shoulders
        bw, bh = int({"sidetail": 3.4, "flowing": 2.9}.get(style, 2.5) * r), int(2.9 * r)
        hcy = 1.25 * r
        # a side tail's picture is off centre: from 1.2 r left of the head's middle to 2.2 r right
        dx = 0.5 * r if style == "sidetail" else 0.0

        def back(ctx, w, h):
            ctx.save()
            ctx.translate(-dx, 0)
            _back(ctx, w, h)
            ctx.restore()

        def _back(ctx, w, h):
            if style == "bob":
                P.rounded_rect(ctx, w / 2 - 1.18 * r, hcy - 1.18 * r, 2.36 * r, 2.25 * r, 0.9 * r)
                P.fill_stroke(ctx, hair)
            elif style == "long":
                P.rounded_rect(ctx, w / 2 - 1.17 * r, hcy - 1.15 * r, 2.34 * r, 2.9 * r - 10, 0.9 * r)
                P.fill_stroke(ctx, hair)
            elif style == "flowing":
                # long hair that falls round the head and spreads out over the shoulders
                top, bottom = hcy - 1.15 * r, h - 8
                ctx.new_path()
                ctx.move_to(w / 2, top)
                ctx.curve_to(w / 2 + 1.0 * r, top, w / 2 + 1.2 * r, top + 0.6 * r, w / 2 + 1.2 * r, hcy)
                ctx.curve_to(w / 2 + 1.2 * r, hcy + 0.8 * r, w / 2 + 1.42 * r, bottom - 0.4 * r,
                             w / 2 + 1.3 * r, bottom)
                ctx.line_to(w / 2 - 1.3 * r, bottom)
                ctx.curve_to(w / 2 - 1.42 * r, bottom - 0.4 * r, w / 2 - 1.2 * r, hcy + 0.8 * r,
                             w / 2 - 1.2 * r, hcy)
                ctx.curve_to(w / 2 - 1.2 * r, top + 0.6 * r, w / 2 - 1.0 * r, top, w / 2, top)
                ctx.close_path()
                P.fill_stroke(ctx, hair)
            elif style == "sidetail":
                # a bob with a bunch tied at the right that swings out beside the head
                P.rounded_rect(ctx, w / 2 - 1.18 * r, hcy - 1.18 * r, 2.36 * r, 2.1 * r, 0.9 * r)
                P.fill_stroke(ctx, hair)
                ctx.new_path()
                ctx.move_to(w / 2 + 0.9 * r, hcy - 0.7 * r)
                ctx.curve_to(w / 2 + 2.3 * r, hcy - 0.9 * r, w / 2 + 2.25 * r, hcy + 0.7 * r, w / 2 + 1.75 * r,
                             hcy + 1.3 * r)
                ctx.curve_to(w / 2 + 1.6 * r, hcy + 0.5 * r, w / 2 + 1.3 * r, hcy - 0.1 * r, w / 2 + 0.95 * r,
                             hcy - 0.25 * r)
                ctx.close_path()
                P.fill_stroke(ctx, hair)
                P.ellipse(ctx, w / 2 + 1.05 * r, hcy - 0.5 * r, 0.16 * r, 0.16 * r)
                P.fill_stroke(ctx, "#ffd23f")
            elif style == "bun":
                P.ellipse(ctx, w / 2, hcy - 1.05 * r, 0.5 * r, 0.42 * r)
                P.fill_stroke(ctx, hair)
                P.ellipse(ctx, w / 2, hcy, 1.1 * r, 1.12 * r)
                P.fill_stroke(ctx, hair)
            elif style == "ponytail":
                P.ellipse(ctx, w / 2, hcy, 1.1 * r, 1.12 * r)
                P.fill_stroke(ctx, hair)
                ctx.new_path()
                # the tail hangs close down the right side, behind the shoulder
                ctx.move_to(w / 2 + 0.6 * r, hcy - 0.9 * r)
                ctx.curve_to(w / 2 + 1.3 * r, hcy - 0.85 * r, w / 2 + 1.22 * r, hcy + 0.6 * r, w / 2 + 1.05 * r, hcy + 1.45 * r)
                ctx.curve_to(w / 2 + 0.85 * r, hcy + 0.5 * r, w / 2 + 0.8 * r, hcy - 0.2 * r, w / 2 + 0.6 * r, hcy - 0.85 * r)
                ctx.close_path()
                P.fill_stroke(ctx, hair)
                P.ellipse(ctx, w / 2 + 0.85 * r, hcy - 0.8 * r, 0.14 * r, 0.14 * r)
                P.fill_stroke(ctx, "#ff5fa2")
            elif style == "pigtails":
                P.ellipse(ctx, w / 2, hcy, 1.1 * r, 1.12 * r)
                P.fill_stroke(ctx, hair)
                for sx in (-1, 1):
                    # bunches that hang down close to the cheeks
                    P.ellipse(ctx, w / 2 + sx * 1.0 * r, hcy + 0.35 * r, 0.2 * r, 0.6 * r)
                    P.fill_stroke(ctx, hair)
                    P.ellipse(ctx, w / 2 + sx * 1.0 * r, hcy - 0.25 * r, 0.12 * r, 0.12 * r)
                    P.fill_stroke(ctx, "#7ad0ff")
        reg("hair_back", bw, bh, back)
        out["hair_back_dy"] = hcy - bh / 2
        out["hair_back_dx"] = dx
