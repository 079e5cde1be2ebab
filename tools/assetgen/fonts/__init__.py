"""The label font. The scenes ask for the font "Felt"; the game ships Comic Neue Bold under
that name: rounded, friendly and easy for young readers, under the SIL Open Font License,
which allows bundling it with the game as long as its licence travels with it.

generate(assets_dir, inventory_dir) copies the font from Debian's fonts-comic-neue package to
assets_dir/fonts/Felt.ttf (OpenType data; the font loader reads it by content) and writes the
licence beside it as Felt.LICENSE.txt.
"""
import shutil
from pathlib import Path

PACKAGE = "fonts-comic-neue"
SOURCE = Path("/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf")
COPYRIGHT = Path("/usr/share/doc/fonts-comic-neue/copyright")
FONT_NAME = "fonts/Felt.ttf"
LICENSE_NAME = "fonts/Felt.LICENSE.txt"


class FontError(RuntimeError):
    pass


def licence_text(copyright_text):
    """The copyright lines and the OFL text of the font, out of the Debian copyright file."""
    lines = copyright_text.splitlines()
    out = []
    in_font = False
    for line in lines:
        if line.startswith("Files:"):
            in_font = line.strip() == "Files: *"
            continue
        if not in_font:
            continue
        if line.startswith("Copyright:"):
            out.append("Copyright " + line[len("Copyright:"):].strip())
        elif line.startswith("License:"):
            out += ["", "Licensed under the " + line[len("License:"):].strip() + ":", ""]
        elif line.startswith(" "):
            body = line[1:]
            if out and out[-1].startswith("Copyright ") and not body.startswith(" "):
                out.append("Copyright " + body.strip())
            else:
                out.append("" if body.strip() == "." else body)
    text = "\n".join(out).strip()
    if "SIL OPEN FONT LICENSE" not in text.upper():
        raise FontError(f"{COPYRIGHT}: no SIL Open Font License text found for the font")
    return "Felt.ttf is Comic Neue Bold by Craig Rozynski and contributors.\n\n" + text + "\n"


def generate(assets_dir, inventory_dir=None):
    """Copies the font and its licence; lists them in inventory_dir/fonts.tsv when given."""
    if not SOURCE.exists() or not COPYRIGHT.exists():
        raise FontError(f"{SOURCE}: not found; install the Debian package {PACKAGE}")
    assets_dir = Path(assets_dir)
    (assets_dir / "fonts").mkdir(parents=True, exist_ok=True)
    shutil.copyfile(SOURCE, assets_dir / FONT_NAME)
    (assets_dir / LICENSE_NAME).write_text(licence_text(COPYRIGHT.read_text(encoding="utf-8")),
                                           encoding="utf-8")
    rows = [(FONT_NAME, "the label font \"Felt\": Comic Neue Bold (OpenType data)", PACKAGE, "SIL OFL 1.1"),
            (LICENSE_NAME, "the font's copyright lines and licence", PACKAGE, "SIL OFL 1.1")]
    if inventory_dir is not None:
        Path(inventory_dir).mkdir(parents=True, exist_ok=True)
        lines = ["file\tshows\tsource\tlicence"] + ["\t".join(r) for r in rows]
        (Path(inventory_dir) / "fonts.tsv").write_text("\n".join(lines) + "\n", encoding="utf-8")
    return rows
