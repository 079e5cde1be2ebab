"""Atlas pages: each scene's small pictures packed together, so a screen draws from a few pages.

Runs after the pictures and reads whatever pictures are in assets/ at that moment, so it is
re-run whenever a picture changes (the full `assetgen.py` run does so; after
`--only pictures`, run `--only atlases` too). The pictures' own files stay as they are: the
engine looks a picture up by its file name in assets/atlases/index.json first and draws it
from its page, and loads the picture's own file when the index does not list it or lists a
copy of another byte count or SHA-1 (a picture redrawn since the pages were made).

The index checks itself: each page carries the SHA-1 of its file, and `entries_sha1` is the
SHA-1 of the index's own entries (entries_digest: one tab-separated line a page, then one a
packed picture and one an unpacked picture by name; the engine's PictureAtlasIndex computes the
same). The engine treats an index whose entries, page or picture no longer match as stale and
loads the pictures concerned from their own files. `unpacked` records the size of every other
picture a scene draws, so that a picture the engine cannot read keeps its size as a placeholder.

Which scenes draw a picture is declared in the asset inventory, inventory/scenes.tsv (kept by
hand, one row a picture: its file and the scene classes that draw it), and nowhere else: renaming
a source file or a picture moves nothing between pages. A picture declared by several scenes, or
by the settings panel every level embeds, goes on the shared pages, which the engine keeps across
scenes with the title's and the map's. Every picture in assets/ must be declared, except the
skeletons' pages and the particle pictures, which their own files draw (the skeletons' and
particles' inventories name them): a picture no scene declares, or a declared picture that is not
there, is reported with a warning line and stays off the pages.

Packing: pictures of at most 512 pixels a side, tallest first, on shelves of pages up to
2048 x 2048. Each picture is surrounded by a margin of its own edge pixels repeated
(EXTRUDE on every side), so filtering at its border reads the same colours as the picture's
own file does with clamp-to-edge, and never a neighbour's.
"""

import hashlib
import json
import os

PAGE_SIDE = 2048
SMALL_SIDE = 512
EXTRUDE = 2
FOLDER = "atlases"
INDEX = "index.json"
# Screens whose pages stay loaded across scene changes (with the shared pictures).
KEPT_SCENES = ("Zud_Main_Screen", "Level_Screen", "shared")
# The settings panel is part of every level: its pictures are shared.
EMBEDDED_EVERYWHERE = ("SettingPanel",)

# The declared table, beside the other inventories.
SCENES_TABLE = "scenes.tsv"
# The inventories whose pictures are drawn through their own files, and the column naming them.
DRAWN_BY_THEIR_FILES = (("skeletons.tsv", "page"), ("particles.tsv", "texture"))


def read_table(path):
    """The rows of a tab-separated inventory as dicts by its header; none when it is absent."""
    if not os.path.isfile(path):
        return []
    with open(path, encoding="utf-8") as f:
        lines = [line.rstrip("\n").split("\t") for line in f if line.strip()]
    if not lines:
        return []
    header = lines[0]
    return [dict(zip(header, row + [""] * (len(header) - len(row)))) for row in lines[1:]]


def drawn_by_their_files(inventory_dir):
    """The pictures that skeleton and particle files draw: never a scene's to pack."""
    names = set()
    for table, column in DRAWN_BY_THEIR_FILES:
        names.update(r[column] for r in read_table(os.path.join(inventory_dir, table)) if r.get(column))
    return names


def declared_scenes(inventory_dir):
    """{picture: [scenes]} as inventory/scenes.tsv declares them."""
    declared = {}
    for row in read_table(os.path.join(inventory_dir, SCENES_TABLE)):
        scenes = [s.strip() for s in row.get("scenes", "").split(",") if s.strip()]
        declared[row["file"]] = scenes
    return declared


def pictures_by_scene(declared, present, elsewhere=frozenset()):
    """({scene: set of pictures}, warnings): the declared pictures that are present, and a line
    for each present picture no scene declares and each declared one that is not there."""
    found, warnings = {}, []
    for f in sorted(present - set(elsewhere)):
        if not declared.get(f):
            warnings.append("atlases: warning: %s is declared by no scene in inventory/%s; it stays off "
                            "the pages" % (f, SCENES_TABLE))
    for f, scenes in sorted(declared.items()):
        if f not in present:
            warnings.append("atlases: warning: %s is declared in inventory/%s but is not in the assets "
                            "folder" % (f, SCENES_TABLE))
            continue
        for scene in scenes:
            found.setdefault(scene, set()).add(f)
    return found, warnings


def groups(by_scene):
    """{group: sorted pictures}: one group a scene, pictures of several scenes in "shared"."""
    owners = {}
    for scene, files in by_scene.items():
        for f in files:
            owners.setdefault(f, set()).add(scene)
    out = {}
    for f, scenes in owners.items():
        group = next(iter(scenes)) if len(scenes) == 1 else "shared"
        if group in EMBEDDED_EVERYWHERE:
            group = "shared"
        out.setdefault(group, []).append(f)
    return {g: sorted(v) for g, v in sorted(out.items())}


def shelf_pack(sizes, side=PAGE_SIDE):
    """Places (name, w, h) boxes on shelves; returns [(page, name, x, y)] and page heights."""
    order = sorted(sizes, key=lambda s: (-s[2], -s[1], s[0]))
    placed, heights = [], []
    page = x = y = shelf = 0
    started = False
    for name, w, h in order:
        if started and x + w > side:
            x, y, shelf = 0, y + shelf, 0
        if started and y + h > side:
            heights.append(y + shelf)
            page, x, y, shelf = page + 1, 0, 0, 0
        started = True
        placed.append((page, name, x, y))
        x += w
        shelf = max(shelf, h)
    if started:
        heights.append(y + shelf)
    return placed, heights


def extruded(img, margin):
    """The picture with its edge rows and columns repeated `margin` times outwards."""
    from PIL import Image
    w, h = img.size
    out = Image.new("RGBA", (w + 2 * margin, h + 2 * margin), (0, 0, 0, 0))
    out.paste(img, (margin, margin))
    for i in range(margin):
        out.paste(img.crop((0, 0, w, 1)), (margin, i))
        out.paste(img.crop((0, h - 1, w, h)), (margin, margin + h + i))
    for i in range(margin):
        out.paste(out.crop((margin, 0, margin + 1, h + 2 * margin)), (i, 0))
        out.paste(out.crop((margin + w - 1, 0, margin + w, h + 2 * margin)), (margin + w + i, 0))
    return out


def file_digest(path):
    with open(path, "rb") as f:
        return hashlib.sha1(f.read()).hexdigest()


# The fields of a packed picture's line in the digested entries, in order.
PICTURE_FIELDS = ("page", "x", "y", "w", "h", "bytes", "sha1")


def field_text(entry, key):
    """A field as the digested lines give it: a string as it is, anything else as JSON."""
    if not isinstance(entry, dict) or key not in entry:
        return "null"
    value = entry[key]
    return value if isinstance(value, str) else json.dumps(value)


def entries_digest(index):
    """The SHA-1 of the index's pages, packed pictures and unpacked pictures, which the index
    carries as `entries_sha1` (the engine computes the same to see the index is as packed)."""
    lines = []
    for p in index.get("pages", []):
        lines.append("page\t%s\t%s\t%s\n" % (field_text(p, "file"), field_text(p, "keep"), field_text(p, "sha1")))
    pictures = index.get("pictures", {})
    for name in sorted(pictures):
        lines.append("picture\t" + name + "".join("\t" + field_text(pictures[name], k) for k in PICTURE_FIELDS) + "\n")
    unpacked = index.get("unpacked", {})
    for name in sorted(unpacked):
        lines.append("unpacked\t%s\t%s\t%s\n" % (name, field_text(unpacked[name], "w"), field_text(unpacked[name], "h")))
    return hashlib.sha1("".join(lines).encode("utf-8")).hexdigest()


def build(assets_dir, inventory_dir, warn=print):
    """Writes the pages and the index from the declared scenes; returns the index as written.
    Each warning line (see pictures_by_scene) goes to `warn`."""
    from PIL import Image
    present = {f for f in os.listdir(assets_dir) if f.endswith(".png")}
    by_scene, warnings = pictures_by_scene(declared_scenes(inventory_dir), present,
                                           drawn_by_their_files(inventory_dir))
    for line in warnings:
        warn(line)
    out_dir = os.path.join(assets_dir, FOLDER)
    os.makedirs(out_dir, exist_ok=True)
    for old in os.listdir(out_dir):
        if old.endswith(".png") or old == INDEX:
            os.remove(os.path.join(out_dir, old))
    index = {"margin": EXTRUDE, "pages": [], "pictures": {}, "unpacked": {}}
    for group, files in groups(by_scene).items():
        images = {}
        for f in files:
            img = Image.open(os.path.join(assets_dir, f)).convert("RGBA")
            if img.width <= SMALL_SIDE and img.height <= SMALL_SIDE:
                images[f] = img
        if len(images) < 2:
            continue  # a page of one picture saves no draw call
        boxes = [(f, im.width + 2 * EXTRUDE, im.height + 2 * EXTRUDE) for f, im in images.items()]
        placed, heights = shelf_pack(boxes)
        first = len(index["pages"])
        pages = []
        for n, h in enumerate(heights):
            width = max(x + images[f].width + 2 * EXTRUDE for p, f, x, y in placed if p == n)
            pages.append(Image.new("RGBA", (width, h), (0, 0, 0, 0)))
            index["pages"].append({"file": "%s/%s_%d.png" % (FOLDER, group, n + 1),
                                   "keep": group in KEPT_SCENES, "scene": group})
        for p, f, x, y in placed:
            pages[p].paste(extruded(images[f], EXTRUDE), (x, y))
            path = os.path.join(assets_dir, f)
            index["pictures"][f] = {"page": first + p, "x": x + EXTRUDE, "y": y + EXTRUDE,
                                    "w": images[f].width, "h": images[f].height,
                                    "bytes": os.path.getsize(path), "sha1": file_digest(path)}
        for n, page in enumerate(pages):
            entry = index["pages"][first + n]
            page.save(os.path.join(assets_dir, entry["file"]))
            entry["sha1"] = file_digest(os.path.join(assets_dir, entry["file"]))
    index["pictures"] = dict(sorted(index["pictures"].items()))
    drawn = set().union(*by_scene.values()) if by_scene else set()
    for f in sorted(drawn - set(index["pictures"])):
        with Image.open(os.path.join(assets_dir, f)) as img:
            index["unpacked"][f] = {"w": img.width, "h": img.height}
    index["entries_sha1"] = entries_digest(index)
    with open(os.path.join(out_dir, INDEX), "w", encoding="utf-8", newline="\n") as f:
        json.dump(index, f, indent=1, sort_keys=True)
        f.write("\n")
    return index


def write_inventory(index, assets_dir, inventory_dir):
    rows = ["file\tkind\twidth\theight\trecipe"]
    from PIL import Image
    for page in index["pages"]:
        with Image.open(os.path.join(assets_dir, page["file"])) as im:
            w, h = im.size
        count = sum(1 for p in index["pictures"].values() if index["pages"][p["page"]] is page)
        rows.append("%s\tatlas page\t%d\t%d\t%d pictures of %s%s" % (
            page["file"], w, h, count, page["scene"], ", kept across scenes" if page["keep"] else ""))
    rows.append("%s/%s\tatlas index\t\t\twhere each packed picture lies on its page" % (FOLDER, INDEX))
    os.makedirs(inventory_dir, exist_ok=True)
    with open(os.path.join(inventory_dir, "atlases.tsv"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(rows) + "\n")


def generate(assets_dir, inventory_dir):
    index = build(assets_dir, inventory_dir)
    write_inventory(index, assets_dir, inventory_dir)
    print("atlases: %d pictures on %d pages" % (len(index["pictures"]), len(index["pages"])))
    return len(index["pages"]), len(index["pictures"]), 0
