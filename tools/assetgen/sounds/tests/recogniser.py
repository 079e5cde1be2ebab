"""Debian's pocketsphinx with its en-us model as a stand-in for a child's ear.

Two ways of listening. Open: the model's general English language model, whose transcript is
compared with the sentence the file says (the open word error rate). Among the prompts: a
grammar that allows exactly the game's prompt sentences, as a child who knows the game's lines
expects one of them; the sentence decoded is the one "heard". Either transcript is matched to
a sentence by word error rate, lowest first (ties go to the first in the list, so a garbled
take cannot win by luck).
"""
import array
import re
import warnings

with warnings.catch_warnings():
    warnings.simplefilter("ignore", DeprecationWarning)
    import audioop  # resampling in C; deprecated in later Pythons, present in Debian 12
from pathlib import Path

MODEL = Path("/usr/share/pocketsphinx/model/en-us")
RATE = 16000  # what the en-us acoustic model was trained on


def available():
    """True when the Python binding and the en-us model are installed."""
    try:
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            import pocketsphinx  # noqa: F401
    except ImportError:
        return False
    return (MODEL / "en-us").is_dir() and (MODEL / "cmudict-en-us.dict").is_file()


# Words the prompts spell otherwise than the recogniser's dictionary does.
DICTIONARY_SPELLING = {"aww": "aw"}


def words(text):
    """Lower-case words without punctuation, spelt as the dictionary spells them; "let's" stays
    one word, as the dictionary has it."""
    found = re.findall(r"[a-z']+", text.lower().replace("-", " "))
    return [DICTIONARY_SPELLING.get(w, w) for w in found]


def word_errors(reference, hypothesis):
    """Substitutions, insertions and deletions turning `reference` into `hypothesis` (word lists)."""
    prev = list(range(len(hypothesis) + 1))
    for i, r in enumerate(reference, 1):
        cur = [i] + [0] * len(hypothesis)
        for j, h in enumerate(hypothesis, 1):
            cur[j] = min(prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (r != h))
        prev = cur
    return prev[-1]


def pick_sentence(transcript, sentences):
    """The index of the sentence closest to the transcript (lowest word error rate)."""
    heard = words(transcript)
    best, best_rate = 0, None
    for i, s in enumerate(sentences):
        ref = words(s)
        rate = word_errors(ref, heard) / max(1, len(ref))
        if best_rate is None or rate < best_rate:
            best, best_rate = i, rate
    return best


def to_model_rate(samples, rate):
    """Float samples at `rate` as 16-bit bytes at the model's rate."""
    pcm = array.array("h", (int(max(-1.0, min(1.0, v)) * 32767) for v in samples)).tobytes()
    if rate == RATE:
        return pcm
    out, _ = audioop.ratecv(pcm, 2, 1, rate, RATE, None)
    return out


def jsgf(sentences, known):
    """A JSGF grammar whose only utterances are the sentences (words the dictionary lacks left out)."""
    alternatives = []
    for s in sentences:
        ws = [w for w in words(s) if known(w)]
        if ws and " ".join(ws) not in alternatives:
            alternatives.append(" ".join(ws))
    return "#JSGF V1.0;\ngrammar prompts;\npublic <prompt> = " + " | ".join(f"( {a} )" for a in alternatives) + " ;\n"


class Recogniser:
    """One decoder, loaded once; transcribe() takes float samples and their rate.

    With `sentences`, transcribe(..., among_prompts=True) decodes with a grammar of them."""

    def __init__(self, sentences=None):
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            from pocketsphinx import Decoder
        config = Decoder.default_config()
        config.set_string("-hmm", str(MODEL / "en-us"))
        config.set_string("-lm", str(MODEL / "en-us.lm.bin"))
        config.set_string("-dict", str(MODEL / "cmudict-en-us.dict"))
        config.set_string("-logfn", "/dev/null")
        self.decoder = Decoder(config)
        self.has_grammar = False
        if sentences:
            known = lambda w: self.decoder.lookup_word(w) is not None
            self.decoder.set_jsgf_string("prompts", jsgf(sentences, known))
            self.has_grammar = True

    def transcribe(self, samples, rate, among_prompts=False):
        d = self.decoder
        d.set_search("prompts" if among_prompts and self.has_grammar else "_default")
        d.start_utt()
        d.process_raw(to_model_rate(samples, rate), False, True)
        d.end_utt()
        hyp = d.hyp()
        return hyp.hypstr if hyp is not None else ""
