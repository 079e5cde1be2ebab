"""Writes the skeletons on their own: python3 -m skeletons [ASSETS_DIR [INVENTORY_DIR]] from
tools/assetgen (defaults: the repository's assets/ and tools/assetgen/inventory/)."""

import os
import sys

from . import generate

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", "..", ".."))

if __name__ == "__main__":
    assets = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "assets")
    inventory = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "tools", "assetgen", "inventory")
    only = sys.argv[3:] or None
    generate(assets, inventory, only)
