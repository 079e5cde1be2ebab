"""The particle files of the game and their small textures.

generate(assets_dir, inventory_dir) writes each .plist the scenes load (Apple XML property
lists) and the particle_*.png pictures they name into assets_dir, and lists them in
inventory_dir/particles.tsv (file, shows, texture, emitter, duration, used).
"""
import plistlib
from pathlib import Path

from . import emitters, textures

INVENTORY_COLUMNS = ("file", "shows", "texture", "emitter", "duration", "used")


def plist_bytes(emitter):
    return plistlib.dumps(emitter.plist_dict(), fmt=plistlib.FMT_XML, sort_keys=True)


def _inventory_row(e):
    s = e.settings
    kind = "radius" if s["emitterType"] == emitters.RADIUS else "gravity"
    duration = "until stopped" if s["duration"] < 0 else f"{s['duration']:g} s"
    rate = s["maxParticles"] / s["particleLifespan"]
    kind += f", {s['maxParticles']} max, {rate:.0f}/s"
    return (e.file, e.shows, s["textureFileName"], kind, duration, e.used)


def generate(assets_dir, inventory_dir):
    """Writes every particle file and texture; returns the inventory rows."""
    assets_dir, inventory_dir = Path(assets_dir), Path(inventory_dir)
    assets_dir.mkdir(parents=True, exist_ok=True)
    inventory_dir.mkdir(parents=True, exist_ok=True)
    for name, (draw, _what) in textures.TEXTURES.items():
        textures.save_png(draw(), assets_dir / name)
    rows = []
    for e in emitters.EMITTERS:
        texture = e.settings["textureFileName"]
        if texture not in textures.TEXTURES:
            raise ValueError(f"{e.file}: no recipe for its texture {texture}")
        (assets_dir / e.file).write_bytes(plist_bytes(e))
        rows.append(_inventory_row(e))
    lines = ["\t".join(INVENTORY_COLUMNS)] + ["\t".join(r) for r in rows]
    (inventory_dir / "particles.tsv").write_text("\n".join(lines) + "\n", encoding="utf-8")
    return rows
