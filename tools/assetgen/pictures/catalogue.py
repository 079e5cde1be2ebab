"""The picture catalogue: one entry per picture file the game loads.

Each screen module lists its pictures with `Pic(file, kind, w, h, recipe, draw)`;
`draw(ctx, w, h)` paints the picture and `recipe` is the readable phrase that
goes into the inventory. The catalogue is the single source of both the files
and inventory/pictures.tsv, so they cannot drift apart.
"""

from dataclasses import dataclass
from typing import Callable


@dataclass(frozen=True)
class Pic:
    file: str
    kind: str
    w: int
    h: int
    recipe: str
    draw: Callable


def numbered(fmt, numbers):
    """Expand a game file-name pattern such as "Ph7_Cap_%d.png"."""
    return [(n, fmt % n) for n in numbers]


def all_pictures():
    from . import assembly, crossing, dressup, drive, helper, journey, menus, race, ride, wash
    pics = []
    for module in (menus, assembly, ride, drive, wash, journey, dressup, crossing, race, helper):
        pics.extend(module.pictures())
    return pics


def check_catalogue(pics):
    """Names must be unique and sizes positive; returns a list of faults."""
    faults = []
    seen = set()
    for p in pics:
        if p.file in seen:
            faults.append("%s: listed twice" % p.file)
        seen.add(p.file)
        if p.w <= 0 or p.h <= 0:
            faults.append("%s: empty size %dx%d" % (p.file, p.w, p.h))
        if "\t" in p.recipe or "\n" in p.recipe:
            faults.append("%s: recipe phrase holds a tab or newline" % p.file)
    return faults
