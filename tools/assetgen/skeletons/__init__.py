"""The game's skeletal animations: Spine 3.8 JSON, a text atlas and one page picture each.

generate(assets_dir, inventory_dir) writes every skeleton of the catalogue into the assets
folder and the list of them, with the animations and slots the game uses, into
inventory_dir/skeletons.tsv. The same sources always give byte-identical files.
"""

import os

from . import atlas
from .catalogue import entries

INVENTORY = "skeletons.tsv"
COLUMNS = ["json", "atlas", "page", "page_size", "page_scale", "character", "animations", "slots", "one_shot"]
LIST_SEP = ";"


def build(entry):
    """Returns (json text, atlas text, page png bytes, page size, rig) for one catalogue entry."""
    rig = entry.make()
    regions = sorted(rig.regions.values(), key=lambda r: r.name)
    png, size, placed = atlas.build_page(regions, entry.page_scale)
    page = entry.name + ".png"
    return rig.to_json(), atlas.atlas_text(page, size, regions, placed, entry.page_scale), png, size, rig


def _write(path, data):
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(path, mode, **({} if mode == "wb" else {"encoding": "utf-8", "newline": "\n"})) as f:
        f.write(data)


def generate(assets_dir, inventory_dir, only=None):
    os.makedirs(assets_dir, exist_ok=True)
    os.makedirs(inventory_dir, exist_ok=True)
    rows = ["\t".join(COLUMNS)]
    for entry in entries():
        if only and entry.name not in only:
            continue
        text, atlas_text, png, size, rig = build(entry)
        _write(os.path.join(assets_dir, entry.name + ".json"), text)
        _write(os.path.join(assets_dir, entry.name + ".atlas"), atlas_text)
        _write(os.path.join(assets_dir, entry.name + ".png"), png)
        one_shot = [n for n, a in rig.animations.items() if not a.loop]
        rows.append("\t".join([entry.name + ".json", entry.name + ".atlas", entry.name + ".png",
                               "%dx%d" % size, "%g" % entry.page_scale, entry.character, LIST_SEP.join(entry.used_animations),
                               LIST_SEP.join(entry.used_slots), LIST_SEP.join(one_shot)]))
    if not only:
        _write(os.path.join(inventory_dir, INVENTORY), "\n".join(rows) + "\n")


def read_inventory(path):
    """Rows of skeletons.tsv as dicts; list columns split into lists."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    header = lines[0].split("\t")
    out = []
    for line in lines[1:]:
        if not line:
            continue
        row = dict(zip(header, line.split("\t")))
        for key in ("animations", "slots", "one_shot"):
            row[key] = [n for n in row.get(key, "").split(LIST_SEP) if n]
        out.append(row)
    return out
