"""Building Spine 3.8 skeletons from a rig described in world coordinates.

A Rig is laid out the way an artist thinks of it: every bone and every attachment is
placed by its world position in the setup pose, and the rig turns that into the
parent-relative numbers the Spine JSON wants. An Anim is a set of channels (one per
bone timeline or slot timeline) whose keys are relative to the setup pose, as Spine's
own timelines are; channels added twice to the same bone are combined (angles and
offsets add, scales multiply), so motions can be layered: a walk plus a blink plus a
look to the left.
"""

import json
import math


def _num(v, places=2):
    """A number as the JSON should print it: rounded, integral values without '.0'."""
    r = round(float(v), places)
    if r == 0:
        return 0
    if r == int(r):
        return int(r)
    return r


class Affine:
    """A 2x3 matrix [a b x; c d y] mapping local points to world points (y up)."""

    __slots__ = ("a", "b", "c", "d", "x", "y")

    def __init__(self, a=1.0, b=0.0, c=0.0, d=1.0, x=0.0, y=0.0):
        self.a, self.b, self.c, self.d, self.x, self.y = a, b, c, d, x, y

    @staticmethod
    def local(x, y, rotation, sx=1.0, sy=1.0):
        r = math.radians(rotation)
        cos, sin = math.cos(r), math.sin(r)
        return Affine(cos * sx, -sin * sy, sin * sx, cos * sy, x, y)

    def __mul__(self, o):
        return Affine(self.a * o.a + self.b * o.c, self.a * o.b + self.b * o.d,
                      self.c * o.a + self.d * o.c, self.c * o.b + self.d * o.d,
                      self.a * o.x + self.b * o.y + self.x, self.c * o.x + self.d * o.y + self.y)

    def apply(self, px, py):
        return (self.a * px + self.b * py + self.x, self.c * px + self.d * py + self.y)

    def inverse(self):
        det = self.a * self.d - self.b * self.c
        ia, ib, ic, id_ = self.d / det, -self.b / det, -self.c / det, self.a / det
        return Affine(ia, ib, ic, id_, -(ia * self.x + ib * self.y), -(ic * self.x + id_ * self.y))

    def rotation(self):
        return math.degrees(math.atan2(self.c, self.a))


class Bone:
    def __init__(self, name, parent, x, y, rotation, length, world):
        self.name, self.parent = name, parent
        self.x, self.y, self.rotation, self.length = x, y, rotation, length
        self.world = world


class Region:
    """A picture in the atlas: its pixel size and the function that paints it (cairo, y down)."""

    def __init__(self, name, width, height, painter):
        self.name, self.width, self.height, self.painter = name, int(width), int(height), painter


class Rig:
    def __init__(self, name):
        self.name = name
        self.bones = {}
        self.slots = []          # [name, bone, setup attachment or None, color or None]
        self.skin = {}           # slot -> {attachment name -> dict}
        self.regions = {}
        self.animations = {}

    # --- structure -------------------------------------------------------------------

    def bone(self, name, parent, wx, wy, wrot=0.0, length=0.0):
        """Adds a bone whose origin is at world (wx, wy) and whose x axis points at wrot degrees."""
        assert name not in self.bones, name
        world = Affine.local(wx, wy, wrot)
        if parent is None:
            local = world
        else:
            local = self.bones[parent].world.inverse() * world
        self.bones[name] = Bone(name, parent, local.x, local.y, local.rotation(), length, world)
        return name

    def region(self, name, width, height, painter):
        if name not in self.regions:
            self.regions[name] = Region(name, width, height, painter)
        return self.regions[name]

    def slot(self, name, bone, color=None):
        assert bone in self.bones, bone
        assert all(s[0] != name for s in self.slots), name
        self.slots.append([name, bone, None, color])
        self.skin[name] = {}
        return name

    def attach(self, slot, name, region, cx, cy, wrot=0.0, setup=False):
        """Puts region `region` (a Region) on `slot` as attachment `name`, centred at world (cx, cy).

        An attachment is named after its region (no "path" indirection), so a runtime that
        finds regions by attachment name alone draws it right.
        """
        assert region.name == name, (name, region.name)
        entry = next(s for s in self.slots if s[0] == slot)
        bone = self.bones[entry[1]]
        local = bone.world.inverse() * Affine.local(cx, cy, wrot)
        att = {"x": _num(local.x), "y": _num(local.y), "rotation": _num(local.rotation()),
               "width": region.width, "height": region.height}
        self.skin[slot][name] = att
        if setup or entry[2] is None:
            entry[2] = name

    def hide_in_setup(self, slot):
        next(s for s in self.slots if s[0] == slot)[2] = None

    def setup_attachment(self, slot):
        return next(s for s in self.slots if s[0] == slot)[2]

    def slot_color(self, slot):
        return next(s for s in self.slots if s[0] == slot)[3] or "ffffffff"

    def animation(self, name, anim):
        assert name not in self.animations, name
        self.animations[name] = anim

    # --- output ---------------------------------------------------------------------

    def bounds(self):
        xs, ys = [], []
        for slot, _bone, setup, _color in self.slots:
            if setup is None:
                continue
            att = self.skin[slot][setup]
            bone = self.bones[_bone]
            m = bone.world * Affine.local(att["x"], att["y"], att["rotation"])
            for px, py in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                x, y = m.apply(px * att["width"] / 2, py * att["height"] / 2)
                xs.append(x)
                ys.append(y)
        return min(xs), min(ys), max(xs), max(ys)

    def complete_animations(self):
        """Keys, in every animation, each channel that any animation of the rig keys.

        A track that is cleared and given a new animation keeps whatever pose the last
        one left on channels the new one does not key (a head turned aside, a closed
        window); keying every moving channel everywhere makes each animation own the
        whole pose, whatever played before it.
        """
        channels = {}
        for anim in self.animations.values():
            for key in anim.channels:
                channels.setdefault(key, None)
        for anim in self.animations.values():
            for key in channels:
                if key in anim.channels:
                    continue
                kind, target, prop = key
                if prop == "attachment":
                    anim.channels[key] = [(0.0, self.setup_attachment(target))]
                elif prop == "color":
                    anim.channels[key] = [(0.0, self.slot_color(target))]
                else:
                    anim.channels[key] = [(0.0, _IDENTITY[prop])]

    def to_json(self):
        self.complete_animations()
        x0, y0, x1, y1 = self.bounds()
        bones = []
        for b in self.bones.values():
            e = {"name": b.name}
            if b.parent:
                e["parent"] = b.parent
            e.update({"length": _num(b.length), "x": _num(b.x), "y": _num(b.y),
                      "rotation": _num(b.rotation), "scaleX": 1, "scaleY": 1})
            bones.append(e)
        slots = []
        for name, bone, setup, color in self.slots:
            e = {"name": name, "bone": bone}
            if setup is not None:
                e["attachment"] = setup
            if color:
                e["color"] = color
            slots.append(e)
        skins = [{"name": "default",
                  "attachments": {s: dict(a) for s, a in self.skin.items() if a}}]
        doc = {
            "skeleton": {"spine": "3.8.99", "x": _num(x0), "y": _num(y0),
                         "width": _num(x1 - x0), "height": _num(y1 - y0), "images": "", "audio": ""},
            "bones": bones,
            "slots": slots,
            "skins": skins,
            "animations": {n: a.to_json() for n, a in self.animations.items()},
        }
        return json.dumps(doc, separators=(",", ":"), ensure_ascii=False) + "\n"


_IDENTITY = {"rotate": (0.0,), "translate": (0.0, 0.0), "scale": (1.0, 1.0)}


def _sample(keys, t):
    """Value of a piecewise-linear channel at time t (held flat outside its keys)."""
    if t <= keys[0][0]:
        return keys[0][1]
    for (t0, v0), (t1, v1) in zip(keys, keys[1:]):
        if t <= t1:
            f = 0.0 if t1 == t0 else (t - t0) / (t1 - t0)
            return tuple(a + (b - a) * f for a, b in zip(v0, v1))
    return keys[-1][1]


def _combine(prop, a, b):
    if prop == "scale":
        return tuple(x * y for x, y in zip(a, b))
    return tuple(x + y for x, y in zip(a, b))


class Anim:
    """One animation: a duration and its channels, keyed (bone|slot, name, property)."""

    def __init__(self, duration, loop=True):
        self.duration = duration
        self.loop = loop
        self.channels = {}

    def _add_numeric(self, key, keys):
        keys = sorted({(float(t), tuple(float(x) for x in v)) for t, v in keys})
        old = self.channels.get(key)
        if old is None:
            self.channels[key] = keys
            return
        # Both channels are piecewise linear, so their sum (or product, for scale, up to
        # the sampling) is exact at the union of their key times.
        times = sorted({t for t, _ in old} | {t for t, _ in keys})
        self.channels[key] = [(t, _combine(key[2], _sample(old, t), _sample(keys, t))) for t in times]

    def rotate(self, bone, keys):
        self._add_numeric(("bone", bone, "rotate"), [(t, (a,)) for t, a in keys])
        return self

    def translate(self, bone, keys):
        self._add_numeric(("bone", bone, "translate"), [(t, (x, y)) for t, x, y in keys])
        return self

    def scale(self, bone, keys):
        self._add_numeric(("bone", bone, "scale"), [(t, (x, y)) for t, x, y in keys])
        return self

    def attachment(self, slot, keys):
        """Attachment keys (time, name or None); later keys at the same time win."""
        key = ("slot", slot, "attachment")
        merged = dict(self.channels.get(key, []))
        for t, name in keys:
            merged[float(t)] = name
        self.channels[key] = sorted(merged.items())
        return self

    def color(self, slot, keys):
        self.channels[("slot", slot, "color")] = sorted((float(t), c) for t, c in keys)
        return self

    def to_json(self):
        bones, slots = {}, {}
        for (kind, target, prop), keys in sorted(self.channels.items(), key=lambda kv: kv[0]):
            if kind == "bone":
                out = []
                for t, v in keys:
                    if prop == "rotate":
                        out.append({"time": _num(t, 4), "angle": _num(v[0])})
                    else:
                        out.append({"time": _num(t, 4), "x": _num(v[0], 3), "y": _num(v[1], 3)})
                bones.setdefault(target, {})[prop] = out
            else:
                if prop == "attachment":
                    out = [{"time": _num(t, 4), "name": n} for t, n in keys]
                else:
                    out = [{"time": _num(t, 4), "color": c} for t, c in keys]
                slots.setdefault(target, {})[prop] = out
        doc = {}
        if slots:
            doc["slots"] = slots
        if bones:
            doc["bones"] = bones
        return doc


# --- key helpers ------------------------------------------------------------------------

def wave(duration, amplitude, cycles=1, phase=0.0, offset=0.0, samples_per_cycle=8):
    """(time, value) keys of a sine that repeats `cycles` times over `duration` (loops seamlessly)."""
    n = max(2, int(samples_per_cycle * cycles))
    keys = []
    for i in range(n + 1):
        t = duration * i / n
        keys.append((t, offset + amplitude * math.sin(2 * math.pi * (cycles * i / n + phase))))
    return keys


def pulse(duration, peak_at, width, amplitude):
    """Keys that stay 0, rise to `amplitude` around `peak_at` and fall back (a bump)."""
    t0, t1 = max(0.0, peak_at - width), min(duration, peak_at + width)
    return [(0.0, 0.0), (t0, 0.0), (peak_at, amplitude), (t1, 0.0), (duration, 0.0)]


def hold(duration, start, end, amplitude, ramp=0.15):
    """Keys that ramp from 0 to `amplitude` at `start`, hold, and come back to 0 by `end`."""
    return [(0.0, 0.0), (start, 0.0), (start + ramp, amplitude), (end - ramp, amplitude),
            (end, 0.0), (duration, 0.0)]
