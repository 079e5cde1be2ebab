"""Posing a Spine 3.8 JSON skeleton at a moment of one of its animations.

Independent of the builder: it reads only the written JSON, the way a runtime would, so
the checker and the preview sheet see what the game will see. Supports bone rotate,
translate and scale timelines (linear, stepped and bezier keys), slot attachment and
colour timelines, and region attachments.
"""


from .spine import Affine


def _bezier_y(curve, f):
    """Spine 3.8 bezier: curve = (cx1, cy1, cx2, cy2); y for a given x in 0..1."""
    cx1, cy1, cx2, cy2 = curve
    lo, hi = 0.0, 1.0
    for _ in range(30):
        t = (lo + hi) / 2
        x = 3 * (1 - t) ** 2 * t * cx1 + 3 * (1 - t) * t * t * cx2 + t ** 3
        if x < f:
            lo = t
        else:
            hi = t
    t = (lo + hi) / 2
    return 3 * (1 - t) ** 2 * t * cy1 + 3 * (1 - t) * t * t * cy2 + t ** 3


def _frame(keys, t):
    """(previous key, next key, fraction) around time t; next is None at or past the end."""
    if t < keys[0].get("time", 0):
        return None, keys[0], 0.0
    for k0, k1 in zip(keys, keys[1:]):
        t0, t1 = k0.get("time", 0), k1.get("time", 0)
        if t0 <= t < t1:
            f = (t - t0) / (t1 - t0)
            c = k0.get("curve")
            if c == "stepped":
                f = 0.0
            elif isinstance(c, (int, float)):
                f = _bezier_y((c, k0.get("c2", 0), k0.get("c3", 1), k0.get("c4", 1)), f)
            return k0, k1, f
    return keys[-1], None, 0.0


def _value(keys, t, fields, default):
    k0, k1, f = _frame(keys, t)
    if k0 is None:
        return tuple(k1.get(n, d) for n, d in zip(fields, default))
    v0 = tuple(k0.get(n, d) for n, d in zip(fields, default))
    if k1 is None:
        return v0
    v1 = tuple(k1.get(n, d) for n, d in zip(fields, default))
    return tuple(a + (b - a) * f for a, b in zip(v0, v1))


def _angle(keys, t):
    k0, k1, f = _frame(keys, t)
    if k0 is None:
        return k1.get("angle", 0)
    a0 = k0.get("angle", 0)
    if k1 is None:
        return a0
    d = k1.get("angle", 0) - a0
    d -= (16384 - int(16384.499999999996 - d / 360)) * 360   # the runtime's shortest way
    return a0 + d * f


def _colour(hex_rgba):
    return tuple(int(hex_rgba[i:i + 2], 16) / 255.0 for i in (0, 2, 4, 6))


class Skeleton:
    def __init__(self, doc):
        self.doc = doc
        self.bones = doc["bones"]
        self.bone_index = {b["name"]: i for i, b in enumerate(self.bones)}
        self.slots = doc["slots"]
        skin = next((s for s in doc.get("skins", []) if s.get("name") == "default"), {})
        self.skin = skin.get("attachments", {})
        self.animations = doc.get("animations", {})

    def duration(self, name):
        end = 0.0
        anim = self.animations[name]
        for group in ("bones", "slots"):
            for timelines in anim.get(group, {}).values():
                for keys in timelines.values():
                    if keys:
                        end = max(end, keys[-1].get("time", 0))
        return end

    def pose(self, animation=None, t=0.0):
        """[(slot name, attachment name, attachment dict, world Affine of the attachment, rgba)]."""
        anim = self.animations.get(animation, {}) if animation else {}
        btl = anim.get("bones", {})
        world = {}
        for b in self.bones:
            x, y = b.get("x", 0), b.get("y", 0)
            rot = b.get("rotation", 0)
            sx, sy = b.get("scaleX", 1), b.get("scaleY", 1)
            tl = btl.get(b["name"], {})
            if tl.get("rotate"):
                rot += _angle(tl["rotate"], t)
            if tl.get("translate"):
                dx, dy = _value(tl["translate"], t, ("x", "y"), (0, 0))
                x, y = x + dx, y + dy
            if tl.get("scale"):
                fx, fy = _value(tl["scale"], t, ("x", "y"), (1, 1))
                sx, sy = sx * fx, sy * fy
            local = Affine.local(x, y, rot, sx, sy)
            parent = b.get("parent")
            world[b["name"]] = world[parent] * local if parent else local
        stl = anim.get("slots", {})
        out = []
        for s in self.slots:
            name = s.get("attachment")
            colour = _colour(s.get("color", "ffffffff"))
            tl = stl.get(s["name"], {})
            if tl.get("attachment"):
                k0, _k1, _f = _frame(tl["attachment"], t)
                if k0 is not None:
                    name = k0.get("name")
            if tl.get("color"):
                k0, k1, f = _frame(tl["color"], t)
                c0 = _colour((k0 or k1)["color"])
                c1 = _colour(k1["color"]) if (k0 is not None and k1 is not None) else c0
                colour = tuple(a + (b - a) * f for a, b in zip(c0, c1))
            if name is None:
                continue
            att = self.skin.get(s["name"], {}).get(name)
            if att is None:
                continue
            m = world[s["bone"]] * Affine.local(att.get("x", 0), att.get("y", 0), att.get("rotation", 0),
                                                att.get("scaleX", 1), att.get("scaleY", 1))
            out.append((s["name"], name, att, m, colour))
        return out

    @staticmethod
    def corners(att, m):
        w, h = att["width"] / 2, att["height"] / 2
        return [m.apply(px, py) for px, py in ((-w, -h), (w, -h), (w, h), (-w, h))]
