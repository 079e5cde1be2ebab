#!/usr/bin/env python3
"""The engine's layers, bottom to top, and the one way their includes may point.

    platform  ->  core  ->  graphics, audio  ->  content  ->  runtime

A file may include headers of its own layer or of a layer below it, never one above; no engine
file includes the game (`Classes/`) or the hosts (`host/`). Prints every offending include line
and exits 1 when there is one.

    include_layers.py [REPOSITORY_ROOT]
"""
import pathlib
import re
import sys

# Rank of each engine folder; folders of equal rank do not include each other.
RANKS = {"platform": 0, "core": 1, "graphics": 2, "audio": 2, "content": 3, "runtime": 4}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def layer_of(path: str):
    """The engine layer a repository path belongs to, or None."""
    parts = path.split("/")
    if len(parts) >= 2 and parts[0] == "engine" and parts[1] in RANKS:
        return parts[1]
    return None


def offences(root: pathlib.Path):
    for source in sorted((root / "engine").rglob("*")):
        if source.suffix not in (".h", ".cpp") or not source.is_file():
            continue
        own = layer_of(source.relative_to(root).as_posix())
        if own is None:
            continue
        for number, line in enumerate(source.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1)
            where = f"{source.relative_to(root).as_posix()}:{number}: {line.strip()}"
            if target.startswith(("Classes/", "host/")):
                yield f"{where}  (the engine knows nothing of the game or its hosts)"
                continue
            other = layer_of(target)
            if other is None:
                continue
            if RANKS[other] > RANKS[own] or (RANKS[other] == RANKS[own] and other != own):
                yield f"{where}  ({own} may not include {other})"


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    if not (root / "engine").is_dir():
        print(f"include_layers: no engine/ folder under {root}", file=sys.stderr)
        return 2
    found = list(offences(root))
    for line in found:
        print(line)
    if found:
        print(f"include_layers: {len(found)} include(s) point up a layer", file=sys.stderr)
        return 1
    print("include_layers: every engine include points down or sideways within its layer")
    return 0


if __name__ == "__main__":
    sys.exit(main())
