"""Plain pictures of the game: backgrounds, sprites, buttons, outlines, icons.

`generate(assets_dir, inventory_dir)` renders every catalogue entry into
assets_dir and writes inventory_dir/pictures.tsv. Rendering is deterministic:
recipes use fixed seeds and the PNG writer stores no timestamps.
"""

import multiprocessing
import os
import sys

from .canvas import new_canvas, save_png
from .catalogue import all_pictures, check_catalogue

_PICS = None


def _render(index):
    pic = _PICS[index]
    surface, ctx = new_canvas(pic.w, pic.h)
    try:
        pic.draw(ctx, pic.w, pic.h)
    except Exception as exc:  # one broken recipe must not stop the others
        return (pic.file, -1, "%s: %s" % (type(exc).__name__, exc))
    size = save_png(surface, os.path.join(_OUT, pic.file))
    return (pic.file, size, "")


_OUT = ""


def write_inventory(pics, inventory_dir):
    os.makedirs(inventory_dir, exist_ok=True)
    path = os.path.join(inventory_dir, "pictures.tsv")
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("file\tkind\twidth\theight\trecipe\n")
        for p in sorted(pics, key=lambda p: p.file.lower()):
            f.write("%s\t%s\t%d\t%d\t%s\n" % (p.file, p.kind, p.w, p.h, p.recipe))
    return path


def generate(assets_dir, inventory_dir, only=None, jobs=None):
    """Render the pictures (all, or those whose file names are in `only`).

    Returns (count, total bytes, failures)."""
    global _PICS, _OUT
    pics = all_pictures()
    faults = check_catalogue(pics)
    for fault in faults:
        print("pictures: " + fault, file=sys.stderr)
    write_inventory(pics, inventory_dir)
    if only:
        pics = [p for p in pics if p.file in only]
    os.makedirs(assets_dir, exist_ok=True)
    _PICS, _OUT = pics, assets_dir
    jobs = jobs or min(16, os.cpu_count() or 1)
    if jobs > 1 and len(pics) > 8:
        with multiprocessing.get_context("fork").Pool(jobs) as pool:
            results = pool.map(_render, range(len(pics)), chunksize=2)
    else:
        results = [_render(i) for i in range(len(pics))]
    failures = [(name, why) for name, size, why in results if size < 0]
    for name, why in failures:
        print("pictures: %s: recipe failed: %s" % (name, why), file=sys.stderr)
    total = sum(size for _, size, _ in results if size > 0)
    print("pictures: %d written, %.2f MB" % (len(results) - len(failures), total / 1e6))
    return len(results) - len(failures), total, failures
