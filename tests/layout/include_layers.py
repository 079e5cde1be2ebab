#!/usr/bin/env python3
"""The ranks of the tree, bottom to top, and the one way their includes may point.

    engine:  platform  ->  core  ->  graphics, audio  ->  content  ->  runtime
    host/    (the hosts behind the bridge; above the whole engine)
    game:    shell  ->  widgets  ->  screens  ->  levels  ->  flow     (Classes/)
    app/     (the program's entries; on top of everything)

A file may include headers of its own rank or of a rank below it, never one above; folders of
equal rank (graphics and audio) do not include each other. Two seams are narrower than their
rank: the game knows its hosts only through the bridge's interface (host/HostActivity.h: which
host it talks to is the program's choice, made in app/), and nothing below app/ includes app/.
Prints every offending include line and exits 1 when there is one.

    include_layers.py [REPOSITORY_ROOT]
"""
import pathlib
import re
import sys

ENGINE = {"platform": 0, "core": 1, "graphics": 2, "audio": 2, "content": 3, "runtime": 4}
GAME = {"shell": 0, "widgets": 1, "screens": 2, "levels": 3, "flow": 4}
# The whole-tree order: every engine layer, then the hosts, then the game's ranks, then app/.
HOST_RANK = len(set(ENGINE.values()))
GAME_BASE = HOST_RANK + 1
APP_RANK = GAME_BASE + len(GAME)
# The one host header the game may include.
HOST_INTERFACE = "host/HostActivity.h"
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def rank_of(path: str):
    """(rank, name) of the folder a repository path belongs to, or None outside the ranked tree."""
    parts = path.split("/")
    top = parts[0]
    sub = parts[1] if len(parts) > 2 else None
    if top == "engine" and sub in ENGINE:
        return ENGINE[sub], f"engine/{sub}"
    if top == "host":
        return HOST_RANK, "host"
    if top == "Classes" and sub in GAME:
        return GAME_BASE + GAME[sub], f"Classes/{sub}"
    if top == "app":
        return APP_RANK, "app"
    return None


def verdict(source: str, target: str):
    """Why `source` may not include `target` (both repository paths), or None when it may."""
    own = rank_of(source)
    other = rank_of(target)
    if own is None or other is None:
        return None
    (own_rank, own_name), (other_rank, other_name) = own, other
    if own_name.startswith("Classes/") and other_name == "host" and target != HOST_INTERFACE:
        return f"the game knows its hosts only through {HOST_INTERFACE}; app/ chooses the host"
    if other_rank > own_rank:
        return f"{own_name} may not include {other_name}, a rank above it"
    if other_rank == own_rank and other_name != own_name:
        return f"{own_name} may not include {other_name}, beside it"
    return None


def offences(root: pathlib.Path):
    for top in ("engine", "host", "Classes", "app"):
        folder = root / top
        if not folder.is_dir():
            continue
        for source in sorted(folder.rglob("*")):
            if source.suffix not in (".h", ".cpp") or not source.is_file():
                continue
            relative = source.relative_to(root).as_posix()
            for number, line in enumerate(source.read_text(errors="replace").splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                why = verdict(relative, match.group(1))
                if why:
                    yield f"{relative}:{number}: {line.strip()}  ({why})"


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    if not (root / "engine").is_dir():
        print(f"include_layers: no engine/ folder under {root}", file=sys.stderr)
        return 2
    found = list(offences(root))
    for line in found:
        print(line)
    if found:
        print(f"include_layers: {len(found)} include(s) point up a rank", file=sys.stderr)
        return 1
    print("include_layers: every include points down or within its own rank")
    return 0


if __name__ == "__main__":
    sys.exit(main())
