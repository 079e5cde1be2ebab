"""Packing a skeleton's pictures onto one page and writing the Spine/libGDX text atlas.

The page is cut from an ordinary PNG: regions sit on shelves, tallest first, with a
few pixels of clear space around each so that filtering never bleeds a neighbour in.

A page may be painted at a fraction of the skeleton's own units (its pixel scale): each region
then covers footprint(region, scale) pixels and the attachments keep their sizes, so the
figure is drawn exactly as large, from fewer pixels.
"""

import io

import cairo
from PIL import Image

PADDING = 2
MAX_PAGE = 1024


class PackError(Exception):
    pass


def pack(sizes, padding=PADDING, max_side=MAX_PAGE):
    """Places rectangles {name: (w, h)} on the smallest shelf-packed page that holds them.

    Returns (page_w, page_h, {name: (x, y)}). Raises PackError when no page of at most
    max_side x max_side holds them all.
    """
    order = sorted(sizes, key=lambda n: (-sizes[n][1], -sizes[n][0], n))
    area = sum((w + padding) * (h + padding) for w, h in sizes.values())
    widest = max((w for w, _ in sizes.values()), default=0) + 2 * padding
    best = None
    width = max(widest, int(area ** 0.5) // 8 * 8)
    while width <= max_side:
        placed, x, y, shelf = {}, padding, padding, 0
        for name in order:
            w, h = sizes[name]
            if x + w + padding > width:
                x, y, shelf = padding, y + shelf + padding, 0
            placed[name] = (x, y)
            x += w + padding
            shelf = max(shelf, h)
        height = y + shelf + padding
        if height <= max_side and (best is None or width * height < best[0] * best[1]):
            best = (width, height, placed)
        width += 8
    if best is None:
        raise PackError("regions do not fit on a %dx%d page" % (max_side, max_side))
    return best


def footprint(region, scale=1.0):
    """The pixels a region covers on a page painted at `scale`: (width, height), each at least 1."""
    return scaled_size(region.width, region.height, scale)


def scaled_size(width, height, scale):
    """A picture of width x height skeleton units on a page painted at `scale`, in pixels."""
    return max(1, round(width * scale)), max(1, round(height * scale))


def render_region(region, scale=1.0):
    """Paints one Region into a Pillow RGBA image of its footprint at `scale`."""
    w, h = footprint(region, scale)
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    ctx = cairo.Context(surface)
    # The painting fills the footprint exactly, so rounding never shifts a part within its quad.
    ctx.scale(w / region.width, h / region.height)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    region.painter(ctx, region.width, region.height)
    surface.flush()
    return Image.frombuffer("RGBA", (w, h), bytes(surface.get_data()), "raw", "BGRa", surface.get_stride(), 1)


def build_page(regions, scale=1.0):
    """Returns (png bytes, page size, placements) for a list of Regions painted at `scale`."""
    w, h, placed = pack({r.name: footprint(r, scale) for r in regions})
    page = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    for r in regions:
        page.paste(render_region(r, scale), placed[r.name])
    out = io.BytesIO()
    page.save(out, format="PNG", optimize=True)
    return out.getvalue(), (w, h), placed


def atlas_text(page_name, page_size, regions, placed, scale=1.0):
    lines = ["", page_name, "size: %d,%d" % page_size, "format: RGBA8888",
             "filter: Linear,Linear", "repeat: none"]
    for r in sorted(regions, key=lambda r: r.name):
        x, y = placed[r.name]
        w, h = footprint(r, scale)
        lines += [r.name, "  rotate: false", "  xy: %d, %d" % (x, y),
                  "  size: %d, %d" % (w, h), "  orig: %d, %d" % (w, h),
                  "  offset: 0, 0", "  index: -1"]
    return "\n".join(lines) + "\n"


def parse_atlas(text):
    """Reads a one- or many-page text atlas into [{"name", "size", "regions": {name: {...}}}].

    Raises ValueError naming the line for anything it cannot read.
    """
    pages, page, region = [], None, None
    for number, raw in enumerate(text.splitlines(), 1):
        line = raw.rstrip()
        if not line:
            page, region = None, None
            continue
        if page is None:
            page = {"name": line, "size": None, "regions": {}}
            pages.append(page)
            continue
        indented = raw.startswith((" ", "\t"))
        if not indented and region is None and ":" in line:
            key, value = (p.strip() for p in line.split(":", 1))
            if key == "size":
                page["size"] = _pair(value, number)
            continue
        if not indented:
            if line in page["regions"]:
                raise ValueError("line %d: region %r listed twice" % (number, line))
            region = {}
            page["regions"][line] = region
            continue
        if region is None:
            raise ValueError("line %d: region property before any region name" % number)
        if ":" not in line:
            raise ValueError("line %d: expected 'key: value' in region" % number)
        key, value = (p.strip() for p in line.split(":", 1))
        if key in ("xy", "size", "orig", "offset"):
            region[key] = _pair(value, number)
        else:
            region[key] = value
    for p in pages:
        if p["size"] is None:
            raise ValueError("page %r has no size line" % p["name"])
    return pages


def _pair(value, number):
    try:
        a, b = (int(v.strip()) for v in value.split(","))
    except ValueError:
        raise ValueError("line %d: expected two integers, got %r" % (number, value)) from None
    return a, b
