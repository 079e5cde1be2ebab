"""Spoken prompts: the sentence a prompt's file name says, and espeak-ng to speak it.

The game names each prompt after what it says ("join the parts carefully .mp3"), with scene
prefixes ("P8_", "zud_main_screen_") and the odd typo. A prompt says the cleaned sentence;
a few need words the name only hints at ("good 1" is "Good one!").
"""
import re
import subprocess

VOICE = "en-us+f3"     # a clear female variant; friendlier than the default male voice
SPEED = 140            # words per minute: slow enough for small children
PITCH = 62             # a little above espeak's 50 for a friendly tone
MAX_SPEED = 330        # beyond this espeak stops being understandable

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


def speak_to_wav(text, wav_path, speed=SPEED, pitch=PITCH, voice=VOICE):
    """espeak-ng straight to a WAV file (22.05 kHz mono, espeak's own rate)."""
    cmd = ["espeak-ng", "-v", voice, "-s", str(int(speed)), "-p", str(int(pitch)),
           "-g", "1", "-w", str(wav_path), text]
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
