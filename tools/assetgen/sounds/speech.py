"""Spoken prompts: the sentence a prompt's file name says, and the voice that speaks it.

The game names each prompt after what it says ("join the parts carefully .mp3"), with scene
prefixes ("P8_", "zud_main_screen_") and the odd typo. A prompt says the cleaned sentence;
a few need words the name only hints at ("good 1" is "Good one!").

The voice is the HTS voice "slt" in festival (Debian's festvox-us-slt-hts), a clear, warm US
English woman's voice. Of the Debian voices compared with a speech recogniser over all the
prompts (open word error rate: espeak-ng en-us+f3 about 90 %, flite slt 30 %, festival HTS slt
25 %), it was followed best. Each line is spoken at a child's pace: a first take at the voice's
own rate is measured, and the line is spoken again slowed to PACE_WPM words a minute.
"""
import re
import subprocess

ENGINE = "festival"
VOICE = "cmu_us_slt_arctic_hts"
PACE_WPM = 150        # a child's pace
MAX_PACE_WPM = 170    # no take is faster, except a line the game cuts (build.py says how)
PITCH_SEMITONES = 1.5  # a touch above the voice's own pitch: friendlier for children

PREFIXES = ("zud_main_screen_", "P8_", "P9_", "04_")

# Words spelt as the file names spell them, spoken as meant.
SPOKEN_WORDS = {
    "thay": "they",
    "passenegers": "passengers",
    "accelarator": "accelerator",
    "weldone": "well done",
    "sit": "seat",
}

# Whole sentences where the cleaned name alone would read oddly.
SENTENCES = {
    "good 1.mp3": "Good one!",
    "pick 1 good pair of shoes .mp3": "Pick one good pair of shoes!",
    "aw the bus looks so dirty can you clean it.mp3": "Aww, the bus looks so dirty. Can you clean it?",
    "aw thay looks so happy .mp3": "Aww, they look so happy!",
    "wow they looks so happy .mp3": "Wow, they look so happy!",
    "she is liking it thank you so much .mp3": "She is liking it. Thank you so much!",
    "they like it thank you so much .mp3": "They like it. Thank you so much!",
    "the bus looks so clean and beautiful good job .mp3": "The bus looks so clean and beautiful. Good job!",
    "P8_hey the kids wants to cross the road let's help them.mp3":
        "Hey, the kids want to cross the road. Let's help them!",
    "hey there is a passenger .mp3": "Hey, there is a passenger!",
    "tap on the same numbers which is there on the board .mp3":
        "Tap on the same number which is there on the board!",
    "they have reached to their destination .mp3": "They have reached their destination!",
    "P8_it's a green signal you can walk .mp3": "It's a green signal. You can walk!",
    "P8_when the signal is red you need to stop .mp3": "When the signal is red, you need to stop!",
    "mind blowing .mp3": "Mind-blowing!",
    "so smart.mp3": "So smart!",
}


def _strip_name(file_name):
    stem = re.sub(r"\.(mp3|m4a|wav|ogg)$", "", file_name, flags=re.IGNORECASE)
    for prefix in PREFIXES:
        if stem.startswith(prefix):
            stem = stem[len(prefix):]
            break
    return " ".join(stem.split())


def sentence_for(file_name):
    """The sentence a prompt file says, cleaned of prefixes, spacing and spelling slips."""
    if file_name in SENTENCES:
        return SENTENCES[file_name]
    words = [SPOKEN_WORDS.get(w.lower(), w) for w in _strip_name(file_name).split()]
    if not words:
        raise ValueError(f"no words in prompt file name {file_name!r}")
    text = " ".join(words)
    text = text[0].upper() + text[1:]
    return text + "!"


def word_count(text):
    return len(re.findall(r"[A-Za-z0-9']+", text.replace("-", " ")))


def speak_to_wav(text, wav_path, rate=1.0, pitch=PITCH_SEMITONES, voice=VOICE):
    """festival's text2wave straight to a WAV file (the voice's own 32 kHz, mono).

    rate < 1 speaks slower (the HTS engine's speech rate); pitch shifts by semitones."""
    params = f'(set! hts_engine_params (append hts_engine_params \'(("-r" {rate:.4f}) ("-fm" {pitch:.2f}))))'
    cmd = ["text2wave", "-eval", f"(voice_{voice})", "-eval", params, "-o", str(wav_path)]
    res = subprocess.run(cmd, input=text.encode("utf-8"), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    if res.returncode != 0:
        raise RuntimeError(f"text2wave failed on {text!r}: {res.stderr.decode(errors='replace').strip()}")
