"""Every sound of the game: spoken prompts, effects, the title music and the short songs.

generate(assets_dir, inventory_dir) writes each file the scenes play into assets_dir under its
exact name, the list of spoken prompts beside them (SPEECH_LIST: the audio engine lowers the
music while one plays), the sentence each prompt says (CAPTIONS: the engine shows it while the
prompt plays, when a grown-up turns captions on), and lists the sounds in
inventory_dir/sounds.tsv (file, kind, seconds, data, integrated loudness, recipe). Needs
festival with festvox-us-slt-hts, sox, lame and ffmpeg on the PATH; the two lists need none of
them (write_lists).
"""
import json
from concurrent.futures import ProcessPoolExecutor
from pathlib import Path

from . import build, catalogue

INVENTORY_COLUMNS = ("file", "kind", "seconds", "data", "lufs", "recipe")
SPEECH_LIST = "speech_files.txt"
CAPTIONS = "captions.json"


def write_speech_list(entries, path):
    """One prompt file name a line, as the audio engine reads it (AudioEngine::loadSpeechList)."""
    names = sorted(e.file for e in entries if e.kind == "prompt")
    for n in names:
        if n != n.strip() or "\n" in n or n.startswith("#"):
            raise ValueError("a prompt name the speech list cannot hold: " + repr(n))
    head = "# The spoken prompts, one file name a line: the game lowers the music while one plays.\n"
    Path(path).write_text(head + "".join(n + "\n" for n in names), encoding="utf-8")


def write_captions(entries, path):
    """{prompt file: the sentence it says}, as the engine reads it (engine/runtime/CaptionTable.h):
    the same sentence the inventory's recipe gives ("says ..."), one entry a line, sorted."""
    sentences = {e.file: e.recipe for e in entries if e.kind == "prompt"}
    text = json.dumps(sentences, ensure_ascii=False, indent=0, sort_keys=True)
    Path(path).write_text(text + "\n", encoding="utf-8")


def write_lists(assets_dir):
    """The speech list and the captions, from the catalogue alone."""
    entries = catalogue.entries()
    write_speech_list(entries, Path(assets_dir) / SPEECH_LIST)
    write_captions(entries, Path(assets_dir) / CAPTIONS)


def _tsv_field(text):
    if "\t" in text or "\n" in text:
        raise ValueError("tab or newline in inventory field: " + repr(text))
    return text


def write_inventory(rows, path):
    lines = ["\t".join(INVENTORY_COLUMNS)]
    for row in rows:
        lines.append("\t".join(_tsv_field(str(v)) for v in row))
    Path(path).write_text("\n".join(lines) + "\n", encoding="utf-8")


def generate(assets_dir, inventory_dir, workers=None, only=None):
    """Renders the sounds (all, or the names in `only`) and rewrites the inventory.

    Returns the inventory rows. Raises build.BuildError naming the file and the fault."""
    missing = build.tools_missing()
    if missing:
        raise build.BuildError("missing tools: " + ", ".join(missing))
    assets_dir, inventory_dir = Path(assets_dir), Path(inventory_dir)
    assets_dir.mkdir(parents=True, exist_ok=True)
    inventory_dir.mkdir(parents=True, exist_ok=True)
    entries = [e for e in catalogue.entries() if only is None or e.file in only]
    jobs = [(e.file, str(assets_dir)) for e in entries]
    with ProcessPoolExecutor(max_workers=workers or build.default_workers()) as pool:
        results = dict((r[0], r) for r in pool.map(build.render_by_name, jobs))
    rows = []
    for e in entries:
        _file, seconds, lufs, note = results[e.file]
        recipe = e.recipe if e.kind != "prompt" else f'says "{e.recipe}" ({note})'
        if e.loop:
            recipe += "; loops seamlessly"
        rows.append((e.file, e.kind, f"{seconds:.2f}", e.data_format, f"{lufs:.1f}", recipe))
    write_lists(assets_dir)
    if only is None:
        write_inventory(rows, inventory_dir / "sounds.tsv")
    return rows
