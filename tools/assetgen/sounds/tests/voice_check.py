"""The voice check: can a child follow the prompts as the game plays them?

    cd tools/assetgen && /usr/bin/python3 -m sounds.tests.voice_check [--workers N]

Every distinct prompt sentence (the first file that says it) is decoded as the game decodes it
(SDL2_mixer) and transcribed by pocketsphinx alone and mixed as a level plays it, with effects
at the level's 0.3 over the title tune looped underneath at the level's 1.0, ducked by the
audio engine's envelope while the prompt sounds. Each is heard twice (recogniser.py): openly,
with the model's general English, and among the prompts, with a grammar of the 83 sentences. A
transcript counts as the right sentence when it is closer (word error rate) to the prompt's own
sentence than to any other prompt's; the grammar's picks are the check's figure.

Prints the open word error rate, the right-sentence counts alone and in the mix, the prompts'
level over the music per level (RMS over the spoken part, before and after ducking), and the
loudness spread per kind from the inventory. Exits 1 when fewer than MIN_RIGHT_IN_MIX prompts
are picked right in the mix among the prompts.
"""
import argparse
import math
import os
import statistics
import sys
from concurrent.futures import ProcessPoolExecutor
from pathlib import Path

from sounds import catalogue, speech
from sounds.tests import recogniser
from sounds.tests.mixer import RATE, mixer

HERE = Path(__file__).resolve().parent
ASSETS = Path(os.environ.get("TIRIMO_ASSETS", HERE.parents[3] / "assets"))
INVENTORY = HERE.parents[1] / "inventory" / "sounds.tsv"

MIN_RIGHT_IN_MIX = 75
LEVEL_EFFECTS_VOLUME = 0.3
LEVEL_MUSIC_VOLUME = 1.0
LEVEL_MUSIC = "ZUD_MainScreen.mp3"
LEAD_IN = 0.6    # seconds of music before the prompt starts
TAIL = 0.4       # and after it ends
# The audio engine's ducking (engine/audio/MusicDucking.h): 10 dB down in 0.12 s, back in 0.5 s,
# moved once per game step of 1/60 s.
DUCK_DB, DUCK_ATTACK, DUCK_RELEASE, STEP = 10.0, 0.12, 0.5, 1 / 60


def distinct_prompts():
    """(file, sentence, level) for the first file of each distinct sentence, in catalogue order."""
    seen, out = set(), []
    for level, files in catalogue.PROMPTS_BY_LEVEL.items():
        for f in files:
            s = speech.sentence_for(f)
            if s not in seen:
                seen.add(s)
                out.append((f, s, level))
    return out


def duck_gains(n_samples, speech_from, speech_to):
    """The music's gain for each sample: the engine's ramp, moved once a step."""
    gains, down = [], 0.0
    step_samples = RATE * STEP
    k = 0
    while len(gains) < n_samples:
        t = k * STEP
        speaking = speech_from <= t < speech_to
        target = DUCK_DB if speaking else 0.0
        ramp = DUCK_ATTACK if speaking else DUCK_RELEASE
        delta = DUCK_DB * STEP / ramp
        down = min(target, down + delta) if speaking else max(target, down - delta)
        g = 10 ** (-down / 20)
        end = min(n_samples, int(round((k + 1) * step_samples)))
        gains.extend([g] * (end - len(gains)))
        k += 1
    return gains


def level_mix(prompt, music, offset):
    """The prompt as a level plays it: music from `offset` (looped), the prompt after a lead-in.

    Returns the mix and the RMS of the prompt, of the music under it, and of the ducked music."""
    start = int(LEAD_IN * RATE)
    n = start + len(prompt) + int(TAIL * RATE)
    gains = duck_gains(n, LEAD_IN, LEAD_IN + len(prompt) / RATE)
    out, spoken, under, ducked = [], 0.0, 0.0, 0.0
    for i in range(n):
        m = music[(offset + i) % len(music)] * LEVEL_MUSIC_VOLUME
        j = i - start
        p = prompt[j] * LEVEL_EFFECTS_VOLUME if 0 <= j < len(prompt) else 0.0
        if 0 <= j < len(prompt):
            spoken += p * p
            under += m * m
            ducked += (m * gains[i]) ** 2
        out.append(max(-1.0, min(1.0, p + m * gains[i])))
    count = max(1, len(prompt))
    rms = lambda e: math.sqrt(e / count)
    return out, rms(spoken), rms(under), rms(ducked)


def db(ratio):
    return 20 * math.log10(ratio) if ratio > 0 else float("-inf")


def check_chunk(args):
    """Transcribes each (index, file) of the chunk alone and in the level mix."""
    chunk, sentences = args
    rec = recogniser.Recogniser(sentences)
    music = mixer().decode(ASSETS / LEVEL_MUSIC)
    results = []
    for index, file in chunk:
        prompt = mixer().decode(ASSETS / file)
        # Each prompt meets a different stretch of the tune, spread over the whole loop.
        offset = int((index * 7.37 % (len(music) / RATE)) * RATE)
        mixed, spoken, under, ducked = level_mix(prompt, music, offset)
        # Alone, the prompt is heard in quiet: as much silence around it as the mix has music.
        alone = [0.0] * int(LEAD_IN * RATE) + prompt + [0.0] * int(TAIL * RATE)
        results.append({
            "index": index, "file": file,
            "alone": rec.transcribe(alone, RATE), "mixed": rec.transcribe(mixed, RATE),
            "alone_among": rec.transcribe(alone, RATE, among_prompts=True),
            "mixed_among": rec.transcribe(mixed, RATE, among_prompts=True),
            "margin": db(spoken / under) if under else float("inf"),
            "margin_ducked": db(spoken / ducked) if ducked else float("inf"),
        })
    return results


def inventory_loudness():
    import csv
    with open(INVENTORY, encoding="utf-8", newline="") as f:
        rows = list(csv.DictReader(f, delimiter="\t", quoting=csv.QUOTE_NONE))
    by_kind = {}
    for r in rows:
        by_kind.setdefault(r["kind"], []).append(float(r["lufs"]))
    return by_kind


def run(workers=None, out=sys.stdout):
    """Runs the check and prints its figures; returns the summary as a dict."""
    prompts = distinct_prompts()
    sentences = [s for _f, s, _l in prompts]
    workers = workers or max(1, min(4, os.cpu_count() or 1))
    indexed = list(enumerate(f for f, _s, _l in prompts))
    chunks = [indexed[i::workers] for i in range(workers)]
    with ProcessPoolExecutor(max_workers=workers) as pool:
        results = sorted((r for part in pool.map(check_chunk, [(c, sentences) for c in chunks]) for r in part),
                         key=lambda r: r["index"])
    errors = words = 0
    right = {"alone": 0, "mixed": 0, "alone_among": 0, "mixed_among": 0}
    for r in results:
        ref = recogniser.words(sentences[r["index"]])
        errors += recogniser.word_errors(ref, recogniser.words(r["alone"]))
        words += len(ref)
        for way in right:
            r["right_" + way] = recogniser.pick_sentence(r[way], sentences) == r["index"]
            right[way] += r["right_" + way]
        if not (r["right_alone_among"] and r["right_mixed_among"]):
            print(f"  missed {sentences[r['index']]!r}: alone {r['alone_among']!r}, "
                  f"in the mix {r['mixed_among']!r}", file=out)
    wer = errors / max(1, words)
    n = len(results)
    print(f"open word error rate (alone): {100 * wer:.1f} % over {words} words", file=out)
    print(f"right sentence, heard openly: alone {right['alone']} of {n}, in the level mix {right['mixed']} of {n}",
          file=out)
    print(f"right sentence, heard among the prompts: alone {right['alone_among']} of {n}, "
          f"in the level mix {right['mixed_among']} of {n} (needs {MIN_RIGHT_IN_MIX})", file=out)
    print("prompt over the music in a level (dB, RMS over the spoken part; median, lowest; ducked):", file=out)
    for level in catalogue.PROMPTS_BY_LEVEL:
        rs = [r for r in results if prompts[r["index"]][2] == level]
        plain = [r["margin"] for r in rs]
        ducked = [r["margin_ducked"] for r in rs]
        print(f"  {level:15s} {statistics.median(plain):5.1f} {min(plain):5.1f};"
              f"  ducked {statistics.median(ducked):5.1f} {min(ducked):5.1f}", file=out)
    try:
        spread = inventory_loudness()
    except (OSError, KeyError, ValueError) as err:
        print(f"no loudness figures: the inventory cannot be read ({err})", file=out)
        spread = {}
    if spread:
        print("integrated loudness by kind (LUFS; lowest, highest):", file=out)
        for kind, values in sorted(spread.items()):
            print(f"  {kind:10s} {min(values):6.1f} {max(values):6.1f}  ({len(values)} files)", file=out)
    return {"wer": wer, "right": right, "count": n, "results": results}


def main(argv=None):
    ap = argparse.ArgumentParser(description="transcribes every prompt alone and in a level's mix")
    ap.add_argument("--workers", type=int, default=None)
    args = ap.parse_args(argv)
    if not recogniser.available():
        print("pocketsphinx (python3-pocketsphinx) or its en-us model (pocketsphinx-en-us) is missing")
        return 2
    summary = run(args.workers)
    return 0 if summary["right"]["mixed_among"] >= MIN_RIGHT_IN_MIX else 1


if __name__ == "__main__":
    sys.exit(main())
