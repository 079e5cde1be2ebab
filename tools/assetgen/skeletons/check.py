"""Checks the written skeletons against the inventory, and draws a preview sheet.

    python3 -m skeletons.check [ASSETS_DIR [INVENTORY_TSV [SHEET_PNG]]]

from tools/assetgen. For every row of the inventory it loads the JSON, the atlas and the
page picture and reports, one line each: files that are missing or do not parse; bones,
slots and attachments that point at nothing; regions missing from the atlas or lying off
their page; animations and slots the game uses that the skeleton lacks; animations that
never change the pose, that are outside 0.5-2 s, or whose loop does not close (last pose
unlike the first). Exit status 1 when anything is wrong. The sheet shows a few poses of
every skeleton for a look by eye.
"""

import json
import math
import os
import sys

from . import read_inventory
from .atlas import parse_atlas, scaled_size, MAX_PAGE
from .pose import Skeleton

MIN_DURATION, MAX_DURATION = 0.5, 2.0
MOVE_EPSILON = 0.5      # skeleton units a vertex must move for an animation to count as moving
SEAM_EPSILON = 0.05


def load(assets_dir, row):
    """Returns (skeleton, atlas page dict, page size, faults)."""
    faults = []
    name = row["json"]
    try:
        with open(os.path.join(assets_dir, name), encoding="utf-8") as f:
            doc = json.load(f)
    except (OSError, ValueError) as e:
        return None, None, None, ["%s: cannot read skeleton: %s" % (name, e)]
    page = None
    try:
        with open(os.path.join(assets_dir, row["atlas"]), encoding="utf-8") as f:
            pages = parse_atlas(f.read())
        if len(pages) != 1:
            faults.append("%s: %d pages, expected one" % (row["atlas"], len(pages)))
        page = pages[0] if pages else None
    except (OSError, ValueError) as e:
        faults.append("%s: cannot read atlas: %s" % (row["atlas"], e))
    size = None
    if page is not None:
        if page["name"] != row["page"]:
            faults.append("%s: page is %r, inventory says %r" % (row["atlas"], page["name"], row["page"]))
        try:
            from PIL import Image
            with Image.open(os.path.join(assets_dir, page["name"])) as im:
                size = im.size
        except OSError as e:
            faults.append("%s: cannot read page picture: %s" % (page["name"], e))
        if size is not None and tuple(size) != tuple(page["size"]):
            faults.append("%s: picture is %dx%d, atlas says %dx%d" % (page["name"], *size, *page["size"]))
        if max(page["size"]) > MAX_PAGE:
            faults.append("%s: page %dx%d is larger than %d" % (row["atlas"], *page["size"], MAX_PAGE))
    try:
        skel = Skeleton(doc)
    except (KeyError, TypeError) as e:
        return None, page, size, faults + ["%s: malformed skeleton: %s" % (name, e)]
    return skel, page, size, faults


def check_structure(name, skel, page, page_scale=1.0):
    """Faults of the skeleton's bones, slots, skin and keys against its atlas page, whose regions
    are the attachments' sizes times `page_scale` (rounded, at least one pixel)."""
    faults = []
    seen = set()
    for b in skel.bones:
        parent = b.get("parent")
        if parent is not None and parent not in seen:
            faults.append("%s: bone %r has parent %r that is not listed before it" % (name, b["name"], parent))
        seen.add(b["name"])
    slot_names = set()
    for s in skel.slots:
        slot_names.add(s["name"])
        if s.get("bone") not in seen:
            faults.append("%s: slot %r is on unknown bone %r" % (name, s["name"], s.get("bone")))
        setup = s.get("attachment")
        if setup is not None and setup not in skel.skin.get(s["name"], {}):
            faults.append("%s: slot %r shows attachment %r that its skin lacks" % (name, s["name"], setup))
    for slot, atts in skel.skin.items():
        if slot not in slot_names:
            faults.append("%s: skin has attachments for unknown slot %r" % (name, slot))
        for att_name, att in atts.items():
            if att.get("type", "region") != "region":
                faults.append("%s: %s/%s is a %s attachment, only regions are used" %
                              (name, slot, att_name, att.get("type")))
                continue
            region_name = att.get("path", att_name)
            if page is None:
                continue
            region = page["regions"].get(region_name)
            if region is None:
                faults.append("%s: %s/%s needs region %r, not in the atlas" % (name, slot, att_name, region_name))
                continue
            (x, y), (w, h) = region.get("xy", (0, 0)), region.get("size", (0, 0))
            pw, ph = page["size"]
            if x < 0 or y < 0 or x + w > pw or y + h > ph:
                faults.append("%s: region %r (%d,%d %dx%d) lies off its %dx%d page" %
                              (name, region_name, x, y, w, h, pw, ph))
            aw, ah = att.get("width"), att.get("height")
            if not isinstance(aw, (int, float)) or not isinstance(ah, (int, float)) or \
                    (w, h) != scaled_size(aw, ah, page_scale):
                faults.append("%s: region %r is %dx%d but %s/%s is drawn %sx%s at page scale %g" %
                              (name, region_name, w, h, slot, att_name, aw, ah, page_scale))
    for anim_name, anim in skel.animations.items():
        for bone in anim.get("bones", {}):
            if bone not in seen:
                faults.append("%s: animation %r moves unknown bone %r" % (name, anim_name, bone))
        for slot, tls in anim.get("slots", {}).items():
            if slot not in slot_names:
                faults.append("%s: animation %r keys unknown slot %r" % (name, anim_name, slot))
                continue
            for key in tls.get("attachment", []):
                n = key.get("name")
                if n is not None and n not in skel.skin.get(slot, {}):
                    faults.append("%s: animation %r shows %r on slot %r, which has no such attachment" %
                                  (name, anim_name, n, slot))
    return faults


def _signature(pose):
    """What a pose looks like: per slot, its attachment, its corners and its colour."""
    return {slot: (att_name, Skeleton.corners(att, m), colour) for slot, att_name, att, m, colour in pose}


def _difference(a, b):
    """Largest corner movement between two poses; infinity if an attachment or colour changed."""
    if a.keys() != b.keys():
        return math.inf
    worst = 0.0
    for slot in a:
        na, ca, cola = a[slot]
        nb, cb, colb = b[slot]
        if na != nb or max(abs(x - y) for x, y in zip(cola, colb)) > 0.02:
            return math.inf
        for (x0, y0), (x1, y1) in zip(ca, cb):
            worst = max(worst, math.hypot(x1 - x0, y1 - y0))
    return worst


def check_animations(name, skel, row, sound=True):
    """Names the game needs; and, for a structurally sound skeleton, how each animation moves."""
    faults = []
    for anim_name in row["animations"]:
        if anim_name not in skel.animations:
            faults.append("%s: the game plays %r, which the skeleton lacks" % (name, anim_name))
    slot_names = {s["name"] for s in skel.slots}
    for slot in row["slots"]:
        if slot not in slot_names:
            faults.append("%s: the game looks up slot %r, which the skeleton lacks" % (name, slot))
    if not sound:
        return faults
    for anim_name in skel.animations:
        d = skel.duration(anim_name)
        if not MIN_DURATION - 1e-6 <= d <= MAX_DURATION + 1e-6:
            faults.append("%s: %r lasts %.2f s, outside %.1f-%.1f s" % (name, anim_name, d, MIN_DURATION,
                                                                        MAX_DURATION))
        first = _signature(skel.pose(anim_name, 0.0))
        samples = [_signature(skel.pose(anim_name, d * i / 16)) for i in range(1, 17)]
        if max((_difference(first, s) for s in samples), default=0.0) < MOVE_EPSILON:
            faults.append("%s: %r never changes the pose" % (name, anim_name))
        if anim_name not in row["one_shot"] and _difference(first, samples[-1]) > SEAM_EPSILON:
            faults.append("%s: %r loops with a jump: its last pose differs from its first" % (name, anim_name))
    return faults


def _page_scale(row, faults):
    """The row's page scale: 1 when the column is absent; a fault and 1 when it is not in (0, 1]."""
    text = row.get("page_scale", "1")
    try:
        scale = float(text)
    except ValueError:
        scale = 0
    if not 0 < scale <= 1:
        faults.append("%s: page scale %r is not a number in (0, 1]" % (row["json"], text))
        return 1.0
    return scale


def check(assets_dir, inventory_path):
    faults = []
    try:
        rows = read_inventory(inventory_path)
    except OSError as e:
        return ["%s: cannot read inventory: %s" % (inventory_path, e)]
    for row in rows:
        skel, page, _size, f = load(assets_dir, row)
        faults += f
        if skel is None:
            continue
        structure = check_structure(row["json"], skel, page, _page_scale(row, faults))
        faults += structure
        faults += check_animations(row["json"], skel, row, sound=not structure)
    return faults


# --- the preview sheet -------------------------------------------------------------------

CELL = 170


def _poses(skel, row, count=6):
    names = [n for n in row["animations"] if n in skel.animations]
    picks = [(None, 0.0)]
    for n in names[:count]:
        picks.append((n, skel.duration(n) * 0.4))
    return picks


def draw_pose(ctx, skel, page_surface, page, animation, t, cx, cy, scale):
    for _slot, att_name, att, m, colour in skel.pose(animation, t):
        region = page["regions"].get(att.get("path", att_name))
        if region is None:
            continue
        (rx, ry), (rw, rh) = region["xy"], region["size"]
        ctx.save()
        ctx.translate(cx, cy)
        ctx.scale(scale, -scale)
        ctx.transform(_cairo_matrix(m))
        w, h = att["width"], att["height"]
        ctx.translate(-w / 2, h / 2)
        ctx.scale(w / rw, -h / rh)
        ctx.rectangle(0, 0, rw, rh)
        ctx.clip()
        ctx.set_source_surface(page_surface, -rx, -ry)
        ctx.paint_with_alpha(colour[3])
        ctx.restore()


def _cairo_matrix(m):
    import cairo
    return cairo.Matrix(m.a, m.c, m.b, m.d, m.x, m.y)


def render_sheet(assets_dir, inventory_path, out_path, only=None, cell=CELL, count=6):
    import cairo
    rows = [r for r in read_inventory(inventory_path) if not only or r["json"][:-5] in only]
    cols = count + 1
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, cols * cell, len(rows) * cell)
    ctx = cairo.Context(surface)
    ctx.set_source_rgb(0.93, 0.95, 0.98)
    ctx.paint()
    for i, row in enumerate(rows):
        skel, page, _size, faults = load(assets_dir, row)
        if skel is None or page is None:
            continue
        page_surface = cairo.ImageSurface.create_from_png(os.path.join(assets_dir, page["name"]))
        info = skel.doc["skeleton"]
        w, h = info.get("width", 100), info.get("height", 100)
        scale = 0.8 * cell / max(w, h * 1.15)
        for j, (anim, t) in enumerate(_poses(skel, row, count)):
            x0, y0 = j * cell, i * cell
            ctx.set_source_rgb(0.85, 0.88, 0.93) if (i + j) % 2 else ctx.set_source_rgb(0.9, 0.92, 0.96)
            ctx.rectangle(x0, y0, cell, cell)
            ctx.fill()
            cx = x0 + cell / 2 - (info.get("x", -w / 2) + w / 2) * scale
            cy = y0 + cell * 0.92 + min(0, info.get("y", 0)) * scale
            draw_pose(ctx, skel, page_surface, page, anim, t, cx, cy, scale)
            ctx.set_source_rgb(0.2, 0.2, 0.3)
            ctx.select_font_face("DejaVu Sans")
            ctx.set_font_size(10)
            ctx.move_to(x0 + 3, y0 + 11)
            ctx.show_text((row["json"][:-5] + " setup") if anim is None else anim)
    os.makedirs(os.path.dirname(out_path) or ".", exist_ok=True)
    surface.write_to_png(out_path)


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.normpath(os.path.join(here, "..", "..", ".."))
    assets = argv[1] if len(argv) > 1 else os.path.join(root, "assets")
    inventory = argv[2] if len(argv) > 2 else os.path.join(root, "tools", "assetgen", "inventory", "skeletons.tsv")
    sheet = argv[3] if len(argv) > 3 else os.path.join(root, "build-assets", "skeleton_sheet.png")
    faults = check(assets, inventory)
    for f in faults:
        print(f)
    render_sheet(assets, inventory, sheet)
    print("%d skeleton fault(s); sheet at %s" % (len(faults), sheet))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
