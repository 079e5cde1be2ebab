#!/usr/bin/python3
"""Make the game's asset set from readable recipes.

    python3 tools/assetgen/assetgen.py [--only NAME ...] [--contact-sheet]

Generators live beside this file as packages tools/assetgen/<name>/ whose
__init__.py has `generate(assets_dir, inventory_dir)`; a package that is
absent, or has no such function, is skipped with a line saying so. Each writes
its files into assets/ and its list into tools/assetgen/inventory/<name>.tsv.
After the generators run, assets/INVENTORY.md is rebuilt from every
inventory/*.tsv present.

--only NAME        run only that generator (repeatable): pictures, skeletons,
                   sounds, particles, fonts, atlases (each scene's small pictures
                   packed on pages: re-run it whenever a picture changes; the full
                   run does), icon (the desktop icon, written into
                   packaging/icons/ beside the assets folder)
--contact-sheet    also write build-assets/contact_sheet.png, every picture of
                   inventory/pictures.tsv tiled small with its name under it
--assets DIR       output folder (default: assets/ at the repository root)
"""

import argparse
import importlib
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))

# Generator packages, in the order they run.
# atlases reads the pictures, so it runs after them.
GENERATORS = ["pictures", "skeletons", "sounds", "particles", "fonts", "atlases", "icon"]


def load_generator(name):
    """The generate function of tools/assetgen/<name>/, or None if absent."""
    if not os.path.isfile(os.path.join(HERE, name, "__init__.py")):
        return None
    if HERE not in sys.path:
        sys.path.insert(0, HERE)
    module = importlib.import_module(name)
    fn = getattr(module, "generate", None)
    return fn if callable(fn) else None


def read_tsv(path):
    with open(path, encoding="utf-8") as f:
        rows = [line.rstrip("\n").split("\t") for line in f if line.strip()]
    if not rows:
        return [], []
    return rows[0], rows[1:]


def write_inventory_md(assets_dir, inventory_dir):
    """One readable table per inventory/*.tsv, merged into assets/INVENTORY.md."""
    names = sorted(n for n in os.listdir(inventory_dir) if n.endswith(".tsv")) \
        if os.path.isdir(inventory_dir) else []
    out = ["# Asset inventory", "",
           "Every file the game loads by name, as made by tools/assetgen "
           "(regenerate with `python3 tools/assetgen/assetgen.py`).", ""]
    for name in names:
        header, rows = read_tsv(os.path.join(inventory_dir, name))
        if not header:
            continue
        out.append("## %s (%d files)" % (name[:-4], len(rows)))
        out.append("")
        out.append("| " + " | ".join(header) + " |")
        out.append("|" + "---|" * len(header))
        for row in rows:
            cells = [c.replace("|", "\\|") for c in row] + [""] * (len(header) - len(row))
            out.append("| " + " | ".join(cells[:len(header)]) + " |")
        out.append("")
    os.makedirs(assets_dir, exist_ok=True)
    with open(os.path.join(assets_dir, "INVENTORY.md"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(out))


def contact_sheet(assets_dir, inventory_dir, out_path, cell=150, cols=14):
    from PIL import Image, ImageDraw, ImageFont
    header, rows = read_tsv(os.path.join(inventory_dir, "pictures.tsv"))
    files = [r[0] for r in rows]
    label_h = 26
    rows_n = (len(files) + cols - 1) // cols
    sheet = Image.new("RGB", (cols * cell, rows_n * (cell + label_h)), (236, 236, 236))
    draw = ImageDraw.Draw(sheet)
    try:
        font = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf", 10)
    except OSError:
        font = ImageFont.load_default()
    for i, name in enumerate(files):
        x, y = (i % cols) * cell, (i // cols) * (cell + label_h)
        # a checker board shows where a picture is transparent
        for cy in range(0, cell, 15):
            for cx in range(0, cell, 15):
                if (cx // 15 + cy // 15) % 2:
                    draw.rectangle([x + cx, y + cy, x + cx + 14, y + cy + 14], fill=(210, 210, 210))
        path = os.path.join(assets_dir, name)
        try:
            img = Image.open(path).convert("RGBA")
        except OSError:
            draw.text((x + 4, y + cell // 2), "MISSING", fill=(220, 0, 0), font=font)
        else:
            img.thumbnail((cell - 6, cell - 6))
            sheet.paste(img, (x + (cell - img.width) // 2, y + (cell - img.height) // 2), img)
        label = name if len(name) <= 30 else name[:14] + "…" + name[-15:]
        draw.text((x + 3, y + cell + 2), label, fill=(0, 0, 0), font=font)
        draw.text((x + 3, y + cell + 13), "%sx%s" % (rows[i][2], rows[i][3]), fill=(90, 90, 90), font=font)
    os.makedirs(os.path.dirname(out_path), exist_ok=True)
    sheet.save(out_path, optimize=True)
    print("contact sheet: %s (%d pictures)" % (out_path, len(files)))


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--only", action="append", choices=GENERATORS, help="run only this generator")
    ap.add_argument("--contact-sheet", action="store_true", help="write build-assets/contact_sheet.png")
    ap.add_argument("--assets", default=os.path.join(ROOT, "assets"), help="output folder")
    args = ap.parse_args(argv)

    inventory_dir = os.path.join(HERE, "inventory")
    status = 0
    for name in GENERATORS:
        if args.only and name not in args.only:
            continue
        fn = load_generator(name)
        if fn is None:
            print("%s: no generator yet, skipped" % name)
            continue
        try:
            result = fn(args.assets, inventory_dir)
        except Exception as exc:
            print("%s: generator failed: %s: %s" % (name, type(exc).__name__, exc), file=sys.stderr)
            status = 1
            continue
        if isinstance(result, tuple) and len(result) == 3 and result[2]:
            status = 1
    write_inventory_md(args.assets, inventory_dir)
    if args.contact_sheet:
        contact_sheet(args.assets, inventory_dir, os.path.join(ROOT, "build-assets", "contact_sheet.png"))
    return status


if __name__ == "__main__":
    sys.exit(main())
