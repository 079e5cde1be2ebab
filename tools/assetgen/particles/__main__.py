"""python3 -m particles [ASSETS_DIR [INVENTORY_DIR]] from tools/assetgen."""
import sys
from pathlib import Path

from . import generate

here = Path(__file__).resolve().parent
assets = Path(sys.argv[1]) if len(sys.argv) > 1 else here.parents[2] / "assets"
inventory = Path(sys.argv[2]) if len(sys.argv) > 2 else here.parent / "inventory"
rows = generate(assets, inventory)
print(f"{len(rows)} particle files written to {assets}")
