"""Every sound file the game plays, by the exact name the scenes use.

Names bind exactly, spaces before the extension, double spaces, typos and capitals included
("tap on the  passenger.mp3", " bus start.mp3", "P9_forth speed.mp3"). Spoken prompts are
listed here; effects, music and songs are listed by their recipes (effects.py, music.py).
"""
from . import effects, music, speech

# The prompts by the level that speaks them.
PROMPTS_BY_LEVEL = {
    "bus assembly": [
        "join the parts carefully .mp3",
        "attach the body of the bus .mp3",
        "zud_main_screen_fix the mud guard .mp3",
        "zud_main_screen_attach the door .mp3",
        "zud_main_screen_place the tires .mp3",
        "place the bumper.mp3",
        "zud_main_screen_place the front light .mp3",
        "zud_main_screen_let's place the back light.mp3",
        "zud_main_screen_attach the roof.mp3",
        "zud_main_screen_fix the window.mp3",
        "zud_main_screen_place the head light .mp3",
        "zud_main_screen_fix the mirror .mp3",
        "zud_main_screen_the bus is ready to go .mp3",
    ],
    "drop-off ride": [
        "it's time to drop the passengers.mp3",
        "tap on the same numbers which is there on the board .mp3",
        "tap on the  passenger.mp3",
        "good going .mp3",
    ],
    "pick-up drive": [
        "let's drive the bus.mp3",
        "drive it carefully .mp3",
        "hey there is a passenger .mp3",
        "pick the passenger .mp3",
        "tap on the passenger.mp3",
    ],
    "wash and paint": [
        "aw the bus looks so dirty can you clean it.mp3",
        "let's wash the bus .mp3",
        "wipe it properly .mp3",
        "it's time to color the bus .mp3",
        "choose your favorite color .mp3",
        "let's make design on bus .mp3",
        "choose your favorite sticker .mp3",
        "choose the stickers .mp3",
        "it's time to change the tires.mp3",
        "stylish tire .mp3",
        "nice color.mp3",
        "good choice.mp3",
        "super cool.mp3",
        "lovely.mp3",
        "so smart.mp3",
        "awesome.mp3",
        "very good.mp3",
        "the bus looks so clean and beautiful good job .mp3",
    ],
    "journey": [
        "tap on the passenegers to fasten the sit belt.mp3",
        "tap on the bag .mp3",
        "click the button .mp3",
        "give the tickets to the passengers .mp3",
        "it's snacks time .mp3",
        "serve the foods to passengers .mp3",
        "enjoy the snacks .mp3",
        "she is liking it thank you so much .mp3",
        "tasty .mp3",
        "yummy .mp3",
        "delicious .mp3",
        "open the surprise .mp3",
        "tap on the box .mp3",
        "distribute the gifts to passengers .mp3",
        "aw thay looks so happy .mp3",
        "wow they looks so happy .mp3",
        "they like it thank you so much .mp3",
        "they have reached to their destination .mp3",
    ],
    "dress-up": [
        "it's dress up time.mp3",
        "choose a dress.mp3",
        "select the bottoms .mp3",
        "pick 1 good pair of shoes .mp3",
        "it's time to choose the cap .mp3",
        "now choose the glares .mp3",
        "wow .mp3",
        "awesome .mp3",
        "fantastic .mp3",
        "interesting.mp3",
        "looking so good.mp3",
        "weldone .mp3",
        "great job .mp3",
        "nice job .mp3",
        "good 1.mp3",
        "good .mp3",
        "mind blowing .mp3",
        "amazing .mp3",
        "thank you for the dress up .mp3",
    ],
    "zebra crossing": [
        "P8_hey the kids wants to cross the road let's help them.mp3",
        "P8_observe the signal .mp3",
        "P8_when the signal is red you need to stop .mp3",
        "P8_it's a green signal you can walk .mp3",
        "P8_good job .mp3",
    ],
    "bus race": [
        "P9_it's a bus racing time.mp3",
        "P9_let's race .mp3",
        "P9_tap on the accelarator .mp3",
    ],
}
PROMPTS = [f for prompts in PROMPTS_BY_LEVEL.values() for f in prompts]


# Longest a prompt may last, in seconds. The first group is hard: the game plays these as
# timed sounds and cuts them off at that length. The rest are the windows the game holds a
# step or a prompt lock for; a prompt that overruns them talks over the next line.
HARD_LIMITS = {
    "P8_hey the kids wants to cross the road let's help them.mp3": 2.5,
    "P8_observe the signal .mp3": 2.0,
    "P8_when the signal is red you need to stop .mp3": 2.5,
    "P8_it's a green signal you can walk .mp3": 2.5,
    "P8_good job .mp3": 1.0,
    "P9_it's a bus racing time.mp3": 2.5,
    "P9_let's race .mp3": 1.0,
    "P9_tap on the accelarator .mp3": 2.0,
}
SOFT_LIMITS = {
    "let's wash the bus .mp3": 1.62,
    "wipe it properly .mp3": 1.44,
    "awesome.mp3": 1.2,
    "very good.mp3": 1.41,
    "let's drive the bus.mp3": 2.0,
    "attach the body of the bus .mp3": 2.0,
    "zud_main_screen_fix the mud guard .mp3": 2.0,
    "zud_main_screen_attach the door .mp3": 2.0,
    "zud_main_screen_place the tires .mp3": 2.0,
    "place the bumper.mp3": 2.0,
    "zud_main_screen_place the front light .mp3": 2.0,
    "zud_main_screen_let's place the back light.mp3": 2.0,
    "zud_main_screen_attach the roof.mp3": 2.0,
    "zud_main_screen_fix the window.mp3": 2.0,
    "zud_main_screen_place the head light .mp3": 2.0,
    "zud_main_screen_fix the mirror .mp3": 2.0,
    "choose a dress.mp3": 3.0,
    "select the bottoms .mp3": 3.0,
    "pick 1 good pair of shoes .mp3": 3.0,
    "it's time to choose the cap .mp3": 3.0,
    "now choose the glares .mp3": 3.0,
}
# Effects the game times: cut off after these many seconds.
EFFECT_LIMITS = {
    "P8_Bus stop.mp3": 1.0,
    "P8_traffic light blink.mp3": 0.2,
    " bus start.mp3": 5.0,
    "CountDown_SOund1.m4a": 1.0,
    "CountDown_SOund2.m4a": 1.0,
    "CountDown_SOund3.m4a": 1.0,
    "CountDown_SOund4.m4a": 1.0,
}

KINDS = ("prompt", "effect", "music", "song", "countdown")


class Entry:
    """One sound file: its kind, how it is made, and the longest it may last (or None)."""

    def __init__(self, file, kind, recipe, limit=None, loop=False):
        self.file = file
        self.kind = kind
        self.recipe = recipe
        self.limit = limit
        self.loop = loop

    @property
    def data_format(self):
        # Looped effects are stored as Ogg Vorbis data: the MP3 decoder pads every pass with
        # tens of milliseconds of silence, which stutters a loop; Vorbis loops sample-exactly.
        # The audio engine recognises the data by its content, not its name.
        return "ogg" if self.loop else "mp3"


def entries():
    out = []
    for f in PROMPTS:
        out.append(Entry(f, "prompt", speech.sentence_for(f), HARD_LIMITS.get(f) or SOFT_LIMITS.get(f)))
    for f, r in effects.RECIPES.items():
        kind = "countdown" if f.startswith("CountDown_SOund") else "effect"
        out.append(Entry(f, kind, r.description, EFFECT_LIMITS.get(f), r.loop))
    for f, (kind, description, _make) in music.SONGS.items():
        out.append(Entry(f, kind, description))
    names = [e.file for e in out]
    dupes = {n for n in names if names.count(n) > 1}
    if dupes:
        raise ValueError("sound files listed twice: " + ", ".join(sorted(dupes)))
    return sorted(out, key=lambda e: e.file)
