"""Every skeleton the game loads, with the character it shows and the animations and slots
the scenes ask for by name (spelt exactly as the game spells them, typos included).

Figures that play the same part in several scenes share one animation set, so any name
one scene uses on a figure of that kind works on every figure of the kind.
"""

from . import motions as M
from . import buses as B
from .figure import Figure, Look
from .spine import Anim

# --- the animation sets ------------------------------------------------------------------

def _idle(fig, d=2.0, blink=False, **_):
    a = Anim(d)
    M.breathe(a, fig)
    if blink:
        M.blink(a, fig)
    return a


def _sway_idle(fig, d=2.0, blink=False, look=0, **_):
    a = Anim(d)
    M.breathe(a, fig)
    M.sway(a, fig, 2.5)
    if look:
        M.look(a, fig, look)
    if blink:
        M.blink(a, fig, [d * 0.5])
    return a


def _look_idle(fig, direction, blink=False, d=2.0):
    a = Anim(d)
    M.breathe(a, fig)
    M.look(a, fig, direction)
    if blink:
        M.blink(a, fig, [d * 0.55])
    return a


def _walk(fig, d=1.0, blink=False, arms=True, look=None, cycles=1):
    a = Anim(d)
    M.walk(a, fig, cycles, arms)
    if look in ("around", "left_right"):
        M.look_around(a, fig)
    elif look is not None:
        M.look(a, fig, look)
    if blink:
        M.blink(a, fig, [d * 0.3] if d <= 1.0 else [d * 0.3, d * 0.8])
    return a


def _clap(fig, d=1.0, blink=False):
    a = Anim(d)
    M.clap(a, fig, 2)
    M.mouth(a, fig, [(0.0, "mouth_open")])
    if blink:
        M.blink(a, fig, [d * 0.55])
    return a


def _clap_end(fig, d=0.6):
    a = Anim(d, loop=False)
    M.clap_end(a, fig)
    M.mouth(a, fig, [(0.0, "mouth_open"), (d * 0.8, "mouth_smile")])
    return a


def _signal(fig, stage, d):
    a = Anim(d, loop=stage in ("loop", "full"))
    M.breathe(a, fig)
    M.wave_pose(a, fig, "R", stage)
    M.mouth(a, fig, [(0.0, "mouth_open")] if stage in ("loop", "full") else [])
    return a


def _happy(fig, d=0.8, blink=False):
    a = Anim(d)
    M.jump(a, fig, 55)
    M.cheer(a, fig, d * 0.35, d * 0.65)
    M.mouth(a, fig, [(0.0, "mouth_open")])
    if blink:
        M.blink(a, fig, [d * 0.7])
    return a


def standing_child_animations(fig):
    return {
        "idle_stand": _idle(fig),
        "idle_stand_Normal": _idle(fig, 1.8),
        "idle_stand_with_iblink": _idle(fig, blink=True),
        "idle_stand_looking_right": _look_idle(fig, 1),
        "idle_stand_looking_left": _look_idle(fig, -1),
        "idle_stand_looking_right_with_iblink": _look_idle(fig, 1, True),
        "idle_stand_looking_left_with_iblink": _look_idle(fig, -1, True),
        "Ideal": _sway_idle(fig),
        "Ideal_EB": _sway_idle(fig, blink=True),
        "Ideal_rightside": _sway_idle(fig, look=1),
        "Ideal_leftside": _sway_idle(fig, look=-1),
        "Ideal_Rightside_EB": _sway_idle(fig, look=1, blink=True),
        "Ideal_Leftside_EB": _sway_idle(fig, look=-1, blink=True),
        "walk_2": _walk(fig),
        "walk_2_with_iblink": _walk(fig, blink=True),
        "Walk": _walk(fig, 1.2),
        "Walk_EB": _walk(fig, 1.2, blink=True),
        "clap_loop": _clap(fig),
        "clap_loop_with_iblink": _clap(fig, blink=True),
        "clap_end_pose": _clap_end(fig),
        "Clap": _clap(fig, 1.2),
        "Clap_EB": _clap(fig, 1.2, blink=True),
        "Happy_2": _happy(fig),
        "Happy_2_with_iblink": _happy(fig, blink=True),
        "stop_the_van_start_pose": _signal(fig, "start", 0.5),
        "stop_the_van_Loop": _signal(fig, "loop", 1.0),
        "stop_the_van_loop": _signal(fig, "loop", 1.0),
        "stop_the_van_end_pose": _signal(fig, "end", 0.5),
        "Stopping_Bus": _signal(fig, "full", 1.6),
    }


def _seated_happy(fig, d=1.2):
    a = Anim(d)
    M.bounce_seat(a, fig, 2, 10)
    M.sway(a, fig, 5, 1)
    M.cheer(a, fig, d * 0.3, d * 0.7)
    M.mouth(a, fig, [(0.0, "mouth_open")])
    return a


def _seated_sad(fig, d=2.0):
    a = Anim(d)
    M.droop(a, fig)
    return a


def _seated_idle(fig, d=2.0, blink=False):
    a = Anim(d)
    M.breathe(a, fig)
    M.sway(a, fig, 2, 1)
    if blink:
        M.blink(a, fig, [d * 0.6])
    return a


def bus_seat_animations(fig):
    """Passengers seated in the drop-off bus and its driver."""
    return {
        "idel": _seated_idle(fig),
        "idel eyeblink": _seated_idle(fig, blink=True),
        "happy_bus_runtime": _seated_happy(fig),
        "sad_bus_stoptime": _seated_sad(fig),
    }


def _eyeball(fig, d=2.0):
    a = Anim(d)
    M.breathe(a, fig)
    M.roll_eyes(a, fig, 1)
    return a


def _reaction(fig, d=1.6, blink=False):
    a = Anim(d)
    M.bounce_seat(a, fig, 2, 12)
    M.sway(a, fig, 6, 2)
    M.cheer(a, fig, d * 0.25, d * 0.75)
    M.mouth(a, fig, [(0.0, "mouth_open")])
    if blink:
        M.blink(a, fig, [d * 0.5])
    return a


def _eat(fig, d=1.6):
    a = Anim(d)
    M.breathe(a, fig)
    M.eat(a, fig)
    return a


def journey_passenger_animations(fig):
    """Passengers of the journey bus (seat belts, tickets, snacks, gifts)."""
    return {
        "idel": _seated_idle(fig),
        "idel (eyeblink)": _seated_idle(fig, blink=True),
        "idle (eyeblink)": _seated_idle(fig, blink=True),
        "idle ( eyeblink )": _seated_idle(fig, blink=True),
        "eyeball_rotetion": _eyeball(fig),
        "eyeball_rotation": _eyeball(fig),
        "movment": _reaction(fig),
        "movment_eyeblink": _reaction(fig, blink=True),
        "eat": _eat(fig),
    }


def _happy_idle(fig, d=2.0):
    a = Anim(d)
    M.breathe(a, fig)
    M.look_around(a, fig)
    M.cheer(a, fig, d * 0.2, d * 0.8)
    M.bounce_seat(a, fig, 2, 8)
    M.mouth(a, fig, [(0.0, "mouth_open")])
    return a


def carrier_animations(fig):
    """The waitress and the gift girl, who walk up the aisle carrying something."""
    return {
        "Simple_idle": _idle(fig),
        "Simple_idle_iblink": _idle(fig, blink=True),
        "Simple_walk_iblink": _walk(fig, 2.0, blink=True, arms=False, cycles=2),
        "Simple_walk_looking_around": _walk(fig, 2.0, arms=False, look="around", cycles=2),
        "Simple_walk_looking_left_iblink": _walk(fig, 2.0, blink=True, arms=False, look=-1, cycles=2),
        "Simple_walk_looking_left_right_iblink": _walk(fig, 2.0, blink=True, arms=False,
                                                       look="left_right", cycles=2),
        "Simple_idle_looking_right_iblink": _look_idle(fig, 1, True),
        "Simple_idle_looking_around_happy": _happy_idle(fig),
    }


def conductor_animations(fig):
    return {
        "idle_stand": _idle(fig),
        "idle_stand_with_iblink": _idle(fig, blink=True),
        "walk_1": _walk(fig, 1.0),
    }


def side_bus_animations(rig):
    def anim(d, run=False, blink=None, wave=False, closed=False):
        a = Anim(d)
        B.side_run(a) if run else B.side_idle(a)
        if blink is not None:
            B.side_blink(a, blink)
        if wave:
            B.side_wave(a)
        B.side_windows(a, closed)
        return a
    return {
        "idel": anim(2.0),
        "idel eyeblink": anim(2.0, blink=1.2),
        "run": anim(1.0, run=True),
        "run eyeblink": anim(1.0, run=True, blink=0.6),
        "run hand shek": anim(1.0, run=True, wave=True),
        "idel close window": anim(2.0, closed=True),
        "run close window": anim(1.0, run=True, closed=True),
    }


def front_bus_animations(rig):
    def anim(d, blink=None, lights=False, wipers=False):
        a = Anim(d)
        B.front_idle(a)
        if blink is not None:
            B.front_blink(a, blink)
        B.front_lights(a, [(0.15, 0.55), (0.95, 1.35)] if lights else [])
        if wipers:
            B.front_wipers(a, 2)
        else:
            a.rotate("wiper_L", [(0.0, 0.0)])
            a.rotate("wiper_R", [(0.0, 0.0)])
        return a
    return {
        "idel": anim(1.6),
        "idel_light": anim(1.6, lights=True),
        "idel eyeblink": anim(1.6, blink=0.9),
        "idel eyeblink_light": anim(1.6, blink=0.9, lights=True),
        "idel_wiper_movment": anim(1.6, wipers=True),
        "idel_wiper_movment_light": anim(1.6, wipers=True, lights=True),
    }


# --- the cast ---------------------------------------------------------------------------

SKIN_LIGHT, SKIN_TAN, SKIN_BROWN, SKIN_DEEP = "#f7d2b4", "#e9b48a", "#c68a5e", "#8d5a3b"

LOOKS = {
    # the four children who stand, walk, clap and wave (and ride the drop-off bus)
    "boy_red": dict(skin=SKIN_TAN, hair="#5b3a1e", hair_style="short", top="#e94b3c", detail="star",
                    bottom="#2f5fb3", bottom_style="shorts", shoes="#2e2e36"),
    "boy_green": dict(skin=SKIN_BROWN, hair="#1f1712", hair_style="spiky", top="#3fb56b",
                      detail="stripe", bottom="#35507e", shoes="#e4572e"),
    "girl_purple": dict(skin=SKIN_LIGHT, hair="#e0782a", hair_style="pigtails", top="#9b5de5",
                        top_style="dress", bottom_style="none", shoes="#d6336c", girl=True,
                        detail="heart"),
    "girl_yellow": dict(skin=SKIN_DEEP, hair="#15100c", hair_style="ponytail", top="#ffcf3f",
                        top_style="dress", skirt="#ff6fae", bottom_style="none", shoes="#7048e8",
                        girl=True, extras=("bow",)),
}

SEATED_DRIVER = dict(skin=SKIN_TAN, hair="#3a2a1e", hair_style="short", top="#2b4a8c",
                     top_style="uniform", bottom="#1d335f", sleeves="long", shoes="#2e2e36",
                     extras=("cap", "moustache"))

JOURNEY = {
    "character_1": dict(skin=SKIN_LIGHT, hair="#c8912e", hair_style="curly", top="#ff8c42",
                        detail="stripe", bottom="#3a5fb0", shoes="#2e2e36", extras=("glasses",)),
    "character_2": dict(skin=SKIN_BROWN, hair="#2a1a14", hair_style="sidetail", top="#ff5fa2",
                        top_style="dress", skirt="#ff5fa2", girl=True, detail="heart",
                        bottom_style="skirt", shoes="#7048e8"),
    "character_3": dict(skin=SKIN_DEEP, hair="#15100c", hair_style="short", top="#2ec4b6",
                        detail="star", bottom="#5a4a8a", shoes="#e4572e"),
    "character_4": dict(skin=SKIN_TAN, hair="#6b2f1a", hair_style="flowing", top="#ffd23f",
                        top_style="dress", skirt="#4d96ff", girl=True, bottom_style="skirt",
                        shoes="#d6336c", extras=("bow",)),
}


def _look(build, d):
    return Look(build, **d)


class Entry:
    """One skeleton file: what it shows, how it is made and what the game asks of it."""

    def __init__(self, name, character, make, used_animations, used_slots=(), page_scale=1.0):
        self.name, self.character, self.make = name, character, make
        self.used_animations = list(used_animations)
        self.used_slots = list(used_slots)
        self.page_scale = page_scale


def _figure(name, look, animations, arm_targets=None):
    def make():
        fig = Figure(name, look, arm_targets)
        for n, a in animations(fig).items():
            fig.rig.animation(n, a)
        return fig.rig
    return make


def _bus(name, rig_fn, animations):
    def make():
        rig = rig_fn(name)
        for n, a in animations(rig).items():
            rig.animation(n, a)
        return rig
    return make


# What each scene plays or looks up, per file.
USED = {
    "phase_2_front_view": ["idel_light", "idel eyeblink", "idel_wiper_movment",
                           "idel_wiper_movment_light", "idel eyeblink_light"],
    "bus": ["run", "run eyeblink", "run hand shek", "idel close window", "run close window", "idel",
            "idel eyeblink"],
    "bus_pink": ["idel", "run"],
    "seated": ["happy_bus_runtime", "idel eyeblink", "idel", "sad_bus_stoptime"],
    "cap_driver": ["happy_bus_runtime", "idel eyeblink", "idel"],
    "Boy_2": ["Happy_2", "idle_stand", "stop_the_van_start_pose", "stop_the_van_loop",
              "stop_the_van_Loop", "idle_stand_with_iblink", "idle_stand_looking_right",
              "idle_stand_looking_left", "Happy_2_with_iblink"],
    "boy_3": ["clap_loop_with_iblink", "clap_end_pose", "idle_stand", "idle_stand_looking_right_with_iblink",
              "idle_stand_looking_left_with_iblink", "Ideal", "stop_the_van_start_pose", "stop_the_van_Loop",
              "stop_the_van_end_pose", "idle_stand_with_iblink", "idle_stand_looking_right",
              "idle_stand_looking_left", "walk_2_with_iblink", "clap_loop", "walk_2"],
    "Girl_1": ["clap_loop", "clap_end_pose", "idle_stand", "idle_stand_looking_right_with_iblink",
               "idle_stand_looking_left_with_iblink", "stop_the_van_start_pose", "stop_the_van_Loop",
               "stop_the_van_end_pose", "idle_stand_Normal", "idle_stand_with_iblink",
               "idle_stand_looking_right", "idle_stand_looking_left", "Ideal_EB", "Clap", "Clap_EB",
               "walk_2", "walk_2_with_iblink"],
    "Girl_2": ["Clap", "Ideal", "Ideal_leftside", "Ideal_rightside", "Stopping_Bus", "Ideal_EB", "Clap_EB",
               "Ideal_Rightside_EB", "Ideal_Leftside_EB", "Walk", "Walk_EB"],
    "character_2": ["idel", "eyeball_rotetion", "idle (eyeblink)", "movment_eyeblink", "eat"],
    "character_1": ["idel (eyeblink)", "eyeball_rotation", "movment", "eat"],
    "character_4": ["idle (eyeblink)", "eyeball_rotetion", "idel", "movment_eyeblink", "eat"],
    "character_3": ["idel", "eyeball_rotetion", "idle ( eyeblink )", "movment_eyeblink", "eat"],
    "Conductor": ["idle_stand", "idle_stand_with_iblink", "walk_1"],
    "Waitress": ["Simple_idle", "Simple_walk_iblink", "Simple_walk_looking_around",
                 "Simple_walk_looking_left_iblink", "Simple_idle_looking_right_iblink",
                 "Simple_idle_looking_around_happy", "Simple_idle_iblink"],
    "girl_gifft": ["Simple_idle", "Simple_walk_iblink", "Simple_walk_looking_around",
                   "Simple_walk_looking_left_iblink", "Simple_walk_looking_left_right_iblink",
                   "Simple_idle_looking_around_happy", "Simple_idle_iblink"],
}


# The seated passengers, the driver and the standing children are only ever shown at about a
# third of their size (0.31 to 0.36 of a page pixel per screen point at 1024 x 768), so their
# pages are painted at half resolution: still more pixels than the design screen shows, and
# a quarter of the memory (12 MB less in the drop-off ride).
SMALL_FIGURE_PAGE = 0.5


def entries():
    out = [
        Entry("phase_2_front_view", "the yellow bus seen from the front: eyes on the windscreen, "
              "wipers, headlights, a smiling grille",
              _bus("phase_2_front_view", B.front_bus, front_bus_animations), USED["phase_2_front_view"]),
        Entry("bus", "the yellow bus from the side, driving right, the driver in his window",
              _bus("bus", B.side_bus, side_bus_animations), USED["bus"]),
        Entry("bus_pink", "the pink rival bus from the side",
              _bus("bus_pink", lambda n: B.side_bus(n, "#ff7eb6", "#7048e8"), side_bus_animations),
              USED["bus_pink"]),
    ]
    seated = [("body_b1", "boy_red", "boy in a red star T-shirt, seated (drop-off passenger 1)"),
              ("body_patlu", "boy_green", "boy with spiky hair and a green striped shirt, seated "
                                          "(drop-off passenger 2)"),
              ("body_g2", "girl_purple", "girl with orange pigtails in a purple dress, seated "
                                         "(drop-off passenger 3)"),
              ("dress", "girl_yellow", "girl with a black ponytail and a pink bow, seated "
                                       "(drop-off passenger 4)")]
    for name, look, text in seated:
        out.append(Entry(name, text, _figure(name, _look("seated", LOOKS[look]), bus_seat_animations),
                         USED["seated"], page_scale=SMALL_FIGURE_PAGE))
    out.append(Entry("cap_driver", "the bus driver with cap and moustache, seated at the wheel",
                     _figure("cap_driver", _look("seated", SEATED_DRIVER), bus_seat_animations),
                     USED["cap_driver"], page_scale=SMALL_FIGURE_PAGE))
    standing = [("Boy_2", "boy_red", "boy in a red star T-shirt and shorts"),
                ("boy_3", "boy_green", "boy with spiky hair, a green striped shirt and jeans"),
                ("Girl_1", "girl_purple", "girl with orange pigtails in a purple dress"),
                ("Girl_2", "girl_yellow", "girl with a black ponytail, a yellow top and a pink skirt")]
    for name, look, text in standing:
        out.append(Entry(name, text, _figure(name, _look("kid", LOOKS[look]), standing_child_animations),
                         USED[name], page_scale=SMALL_FIGURE_PAGE))
    journey_text = {
        "character_1": "boy with curly fair hair and glasses, seated (journey passenger B)",
        "character_2": "girl with a black bob and a side bunch in pink, seated (journey passenger A)",
        "character_3": "little boy in a teal star T-shirt, seated (journey passenger D, by the right edge)",
        "character_4": "girl with long auburn hair and a bow, seated (journey passenger C)",
    }
    for name in sorted(JOURNEY):
        build = {"character_2": "seated_passenger_edge", "character_3": "seated_small"}.get(name, "seated_passenger")
        out.append(Entry(name, journey_text[name],
                         _figure(name, _look(build, JOURNEY[name]), journey_passenger_animations),
                         USED[name]))
    conductor = Look("adult", SKIN_BROWN, "#2a1a14", "short", "#8a5a2b", "uniform", "#4a3320",
                     sleeves="long", shoes="#2e2e36", detail="belt", extras=("cap", "bag", "moustache"),
                     hat="#6b4423")
    out.append(Entry("Conductor", "the conductor in a brown uniform and cap, a ticket bag at his side",
                     _figure("Conductor", conductor, conductor_animations), USED["Conductor"]))
    # Both carry something in front of them, hands at its sides, in every animation.
    waitress = Look("adult", SKIN_LIGHT, "#5b3a1e", "bun", "#1fa5a0", "apron", bottom_style="none",
                    shoes="#2e2e36", girl=True, extras=("tray",))
    out.append(Entry("Waitress", "the waitress in a teal dress and white apron, holding a plate",
                     _figure("Waitress", waitress, carrier_animations, {"L": (-112, 368), "R": (112, 368)}),
                     USED["Waitress"], ["Plate"]))
    gift_girl = Look("adult", SKIN_TAN, "#3b2314", "long", "#e63946", "dress", skirt="#ff8fab",
                     bottom_style="none", shoes="#7048e8", girl=True, extras=("giftbox", "bow"))
    out.append(Entry("girl_gifft", "a girl in a red dress carrying a wrapped gift box",
                     _figure("girl_gifft", gift_girl, carrier_animations, {"L": (-82, 300), "R": (102, 300)}),
                     USED["girl_gifft"], ["Gift-Box", "Gift-Box Top", "Gift-Box-Top"]))
    return out
