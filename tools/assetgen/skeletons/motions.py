"""Motions of a Figure: each adds channels to an Anim and can be layered with the others.

Every looping motion repeats a whole number of times over the animation's duration and
ends where it starts, so the loop has no seam.
"""

import math

from .spine import wave, hold

BLINK = 0.14


def breathe(a, fig, cycles=1, depth=1.0):
    d = a.duration
    a.scale("torso", [(t, 1.0, 1.0 + v) for t, v in wave(d, 0.025 * depth, cycles)])
    a.translate("head", [(t, 0.0, v) for t, v in wave(d, 5 * depth, cycles, phase=0.1)])
    a.rotate("arm_L_up", wave(d, -2.5 * depth, cycles))
    a.rotate("arm_R_up", wave(d, 2.5 * depth, cycles))


def sway(a, fig, degrees=3.0, cycles=1):
    d = a.duration
    a.rotate("torso", wave(d, degrees, cycles))
    a.rotate("head", wave(d, -degrees * 0.7, cycles, phase=0.05))


def blink(a, fig, times=None):
    """Closes both eyes briefly at each of `times` (default: once, two thirds through)."""
    d = a.duration
    times = times or [d * 0.62]
    for side in "LR":
        eye, pupil = [(0.0, "eye_open_" + side)], [(0.0, "pupil")]
        for t in times:
            eye += [(t, "eye_closed_" + side), (t + BLINK, "eye_open_" + side)]
            pupil += [(t, None), (t + BLINK, "pupil")]
        a.attachment("eye_" + side, eye)
        a.attachment("pupil_" + side, pupil)


def look(a, fig, direction, start=None, end=None):
    """Turns the face towards screen right (direction 1) or left (-1) between start and end."""
    d = a.duration
    start = d * 0.12 if start is None else start
    end = d * 0.88 if end is None else end
    r = fig.r
    a.translate("face", [(t, v, 0.0) for t, v in hold(d, start, end, direction * 0.15 * r, 0.2)])
    a.translate("pupils", [(t, v, 0.0) for t, v in hold(d, start, end, direction * 0.07 * r, 0.2)])
    a.rotate("head", hold(d, start, end, -direction * 6.0, 0.2))


def look_around(a, fig):
    d = a.duration
    look(a, fig, -1, d * 0.08, d * 0.46)
    look(a, fig, 1, d * 0.54, d * 0.92)


def roll_eyes(a, fig, cycles=1):
    d = a.duration
    r = fig.r
    n = 8 * cycles
    keys = []
    for i in range(n + 1):
        ang = 2 * math.pi * i / 8
        keys.append((d * i / n, 0.07 * r * math.sin(ang), 0.06 * r * (1 - math.cos(ang)) * 0.9))
    a.translate("pupils", keys)


def mouth(a, fig, keys):
    a.attachment("mouth", [(0.0, "mouth_smile")] + list(keys))


def walk(a, fig, cycles=1, arms=True):
    """A walk towards the viewer: the body bobs, each leg in turn lifts and bends."""
    d = a.duration
    c = d / cycles
    bob, lift_l, lift_r, knee_l, knee_r = [], [], [], [], []
    for k in range(cycles):
        t0 = k * c
        bob += [(t0, 0.0, 0.0), (t0 + c / 4, 0.0, 14.0), (t0 + c / 2, 0.0, 0.0), (t0 + 3 * c / 4, 0.0, 14.0)]
        lift_l += [(t0, 0.0, 0.0), (t0 + c / 4, 0.0, 26.0), (t0 + c / 2, 0.0, 0.0)]
        lift_r += [(t0 + c / 2, 0.0, 0.0), (t0 + 3 * c / 4, 0.0, 26.0), (t0 + c, 0.0, 0.0)]
        knee_l += [(t0, 1.0, 1.0), (t0 + c / 4, 0.8, 1.0), (t0 + c / 2, 1.0, 1.0)]
        knee_r += [(t0 + c / 2, 1.0, 1.0), (t0 + 3 * c / 4, 0.8, 1.0), (t0 + c, 1.0, 1.0)]
    bob.append((d, 0.0, 0.0))
    lift_l.append((d, 0.0, 0.0))
    lift_r.insert(0, (0.0, 0.0, 0.0))
    knee_l.append((d, 1.0, 1.0))
    knee_r.insert(0, (0.0, 1.0, 1.0))
    a.translate("hip", bob)
    a.translate("leg_L_up", lift_l)
    a.translate("leg_R_up", lift_r)
    a.scale("leg_L_lo", knee_l)
    a.scale("leg_R_lo", knee_r)
    a.rotate("leg_L_up", wave(d, 4.0, cycles))
    a.rotate("leg_R_up", wave(d, 4.0, cycles))
    a.rotate("torso", wave(d, 2.5, cycles))
    a.rotate("head", wave(d, -2.0, cycles))
    if arms:
        a.rotate("arm_L_up", wave(d, 16.0, cycles))
        a.rotate("arm_R_up", wave(d, 16.0, cycles))
        a.rotate("arm_L_lo", wave(d, 8.0, cycles, phase=0.1))
        a.rotate("arm_R_lo", wave(d, 8.0, cycles, phase=0.1))
    else:
        a.rotate("arm_L_up", wave(d, 2.0, cycles))
        a.rotate("arm_R_up", wave(d, -2.0, cycles))


def arm_keys(a, fig, side, keys):
    """Moves one hand through (time, target point or None for the setup pose) keys."""
    up, lo = [], []
    for t, target in keys:
        du, dl = (0.0, 0.0) if target is None else fig.arm_delta(side, target)
        up.append((t, du))
        lo.append((t, dl))
    a.rotate("arm_%s_up" % side, up)
    a.rotate("arm_%s_lo" % side, lo)


def _chest(fig):
    b = fig.b
    return b["sh_y"] - 0.38 * (b["upper"] + b["fore"])


def clap_targets(fig):
    b = fig.b
    y = _chest(fig) + 30
    together = {"L": (-b["hand"] * 0.8, y), "R": (b["hand"] * 0.8, y)}
    apart = {"L": (-b["sh_x"] - 30, y + 20), "R": (b["sh_x"] + 30, y + 20)}
    return together, apart


def clap(a, fig, claps=2):
    d = a.duration
    together, apart = clap_targets(fig)
    c = d / claps
    for side in "LR":
        keys = []
        for k in range(claps):
            keys += [(k * c, apart[side]), (k * c + c * 0.45, together[side]), (k * c + c * 0.6, together[side])]
        keys.append((d, apart[side]))
        arm_keys(a, fig, side, keys)
    a.translate("hip", [(t, 0.0, abs(v)) for t, v in wave(d, 8, claps)])


def clap_end(a, fig):
    d = a.duration
    _, apart = clap_targets(fig)
    for side in "LR":
        arm_keys(a, fig, side, [(0.0, apart[side]), (d * 0.8, None), (d, None)])


def _raised(fig, side):
    b = fig.b
    sx, sy = fig.shoulder[side]
    s = 1 if side == "R" else -1
    return (sx + s * 55, sy + 0.85 * (b["upper"] + b["fore"]))


def raise_arm(a, fig, side, t_from, t_to, up=True):
    target = _raised(fig, side)
    keys = [(t_from, None), (t_to, target)] if up else [(t_from, target), (t_to, None)]
    arm_keys(a, fig, side, [(0.0, keys[0][1])] + keys + [(a.duration, keys[-1][1])])


def wave_hand(a, fig, side, t_from, t_to, cycles=2):
    """While the hand is raised, the forearm waves from side to side."""
    span = t_to - t_from
    keys = [(0.0, 0.0)] + [(t_from + t, v) for t, v in wave(span, 20.0, cycles)] + [(a.duration, 0.0)]
    a.rotate("arm_%s_lo" % side, keys)


def wave_pose(a, fig, side="R", stage="loop"):
    """The stop-the-bus signal: 'start' raises the hand, 'loop' waves it, 'end' lowers it."""
    d = a.duration
    target = _raised(fig, side)
    if stage == "start":
        arm_keys(a, fig, side, [(0.0, None), (d, target)])
    elif stage == "end":
        arm_keys(a, fig, side, [(0.0, target), (d, None)])
    elif stage == "loop":
        arm_keys(a, fig, side, [(0.0, target), (d, target)])
        wave_hand(a, fig, side, 0.0, d, 2)
    else:   # the whole signal, from the setup pose back to it
        arm_keys(a, fig, side, [(0.0, None), (0.3, target), (d - 0.3, target), (d, None)])
        wave_hand(a, fig, side, 0.3, d - 0.3, 2)


def cheer(a, fig, t_up, t_down):
    """Both hands up in a V between t_up and t_down."""
    b = fig.b
    d = a.duration
    for side, s in (("L", -1), ("R", 1)):
        sx, sy = fig.shoulder[side]
        target = (sx + s * 0.55 * (b["upper"] + b["fore"]), sy + 0.75 * (b["upper"] + b["fore"]))
        arm_keys(a, fig, side, [(0.0, None), (t_up, target), (t_down, target), (d, None)])


def jump(a, fig, height=55, cycles=1):
    d = a.duration
    c = d / cycles
    keys = []
    for k in range(cycles):
        t0 = k * c
        keys += [(t0, 0.0, 0.0), (t0 + 0.12 * c, 0.0, -10.0), (t0 + 0.5 * c, 0.0, height),
                 (t0 + 0.88 * c, 0.0, -10.0)]
    keys.append((d, 0.0, 0.0))
    a.translate("root", keys)
    if "leg_L_up" in fig.rig.bones:
        for side in "LR":
            a.scale("leg_%s_lo" % side, [(t, 1.0 - 0.18 * max(0.0, y) / height, 1.0) for t, _, y in keys])


def bounce_seat(a, fig, cycles=2, height=10):
    d = a.duration
    a.translate("hip", [(t, 0.0, abs(v)) for t, v in wave(d, height, cycles)])


def droop(a, fig):
    """Sad: the head sinks and tilts, the shoulders drop, the mouth turns down."""
    d = a.duration
    a.translate("head", [(t, 0.0, v - 12.0) for t, v in wave(d, 3, 1)])
    a.rotate("head", [(t, 7.0 + v) for t, v in wave(d, 3, 1)])
    a.scale("torso", [(0.0, 1.0, 0.96), (d, 1.0, 0.96)])
    a.rotate("arm_L_up", [(0.0, -4.0), (d, -4.0)])
    a.rotate("arm_R_up", [(0.0, 4.0), (d, 4.0)])
    a.attachment("mouth", [(0.0, "mouth_sad")])
    for side in "LR":
        a.attachment("eye_" + side, [(0.0, "eye_half_" + side)])
        a.attachment("pupil_" + side, [(0.0, None)])


def eat(a, fig, side="R"):
    """A hand brings the snack to the mouth, which chews."""
    d = a.duration
    b = fig.b
    mouth_pt = (0.0 + (24 if side == "R" else -24), b["head_y"] - 0.62 * fig.r)
    arm_keys(a, fig, side, [(0.0, None), (0.25 * d, mouth_pt), (0.7 * d, mouth_pt), (d, None)])
    chew = [(0.0, "mouth_smile")]
    for i in range(4):
        chew += [(0.3 * d + i * 0.1 * d, "mouth_open"), (0.35 * d + i * 0.1 * d, "mouth_smile")]
    a.attachment("mouth", chew)
    a.translate("head", [(t, 0.0, abs(v)) for t, v in wave(d, 5, 4)])
