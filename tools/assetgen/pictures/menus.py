"""Title screen, level map and the settings-panel buttons."""

import math
import random
from functools import partial

from . import shapes as S
from .canvas import (GLASS, GRASS, OUTLINE, WHITE, circle, ellipse, fill, fill_stroke, line, polygon,
                     rgb, rounded_rect, shade, star_path, stroke, text, vgradient)
from .catalogue import Pic

W, H = 1024, 768

# ---------------------------------------------------------------- title screen


def title_bg(ctx, w, h, frame):
    vgradient(ctx, 0, 0, w, h * 0.7, rgb("5cc4ff"), rgb("c8f0ff"))
    # the sun's rays turn a little from frame to frame
    cx, cy = 150, 130
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(math.radians(frame * 10))
    for i in range(16):
        a = i * math.pi / 8
        polygon(ctx, [(0, 0), (math.cos(a - 0.09) * 700, math.sin(a - 0.09) * 700),
                      (math.cos(a + 0.09) * 700, math.sin(a + 0.09) * 700)])
        fill(ctx, (1, 1, 1, 0.16))
    ctx.restore()
    S.sun(ctx, cx, cy, 62)
    for i, (x, y, s) in enumerate(((420, 110, 1.0), (760, 170, 1.2), (960, 80, 0.8))):
        S.cloud(ctx, x + frame * 6 * (1 if i % 2 else -1), y, 200 * s, 90 * s)
    S.hills(ctx, w, h * 0.55, h * 0.2, rgb("9be070"))
    S.hills(ctx, w, h * 0.63, h * 0.2, rgb("6cc64a"))
    ctx.rectangle(0, h * 0.72, w, h * 0.28)
    fill(ctx, GRASS)
    # road towards the viewer, where the bus stands
    polygon(ctx, [(w * 0.42, h * 0.72), (w * 0.58, h * 0.72), (w * 0.86, h), (w * 0.14, h)])
    fill(ctx, rgb("6d6f78"))
    for i in range(4):
        y0 = h * (0.74 + i * 0.065)
        line(ctx, [(w / 2, y0), (w / 2, y0 + h * 0.03)], WHITE, 6 + i * 2)
    rnd = random.Random(11 + frame)
    for i in range(26):
        x = rnd.uniform(0, w)
        y = rnd.uniform(h * 0.75, h * 0.98)
        if abs(x - w / 2) < (y - h * 0.72) * 0.9 + 90:
            continue
        S.flower(ctx, x, y, 9, [rgb("ff6fa8"), rgb("ffd83a"), rgb("ffffff"), rgb("b37dff")][(i + frame) % 4])
    for x, kind in ((60, 0), (250, 1), (800, 4), (980, 2)):
        S.tree(ctx, x, h * 0.74, 170, kind)


def title_logo(ctx, w, h):
    letters = "Tirimo"
    cols = [rgb("f04a3c"), rgb("ff9a1f"), rgb("ffc928"), rgb("4cc04a"), rgb("3b8df0"), rgb("a35cf0")]
    rounded_rect(ctx, 10, 20, w - 20, h - 40, 60)
    fill_stroke(ctx, rgb("ffffff", 0.9), rgb("3b8df0"), 8)
    step = (w - 80) / len(letters)
    for i, ch in enumerate(letters):
        cx = 40 + step * (i + 0.5)
        cy = h / 2 + (8 if i % 2 else -8)
        text(ctx, ch, cx, cy, 150, cols[i], outline=OUTLINE, outline_w=10, family="Comic Neue")
    star_path(ctx, w - 40, 40, 26, 11)
    fill_stroke(ctx, rgb("ffd83a"), OUTLINE, 3)
    star_path(ctx, 46, h - 42, 20, 8)
    fill_stroke(ctx, rgb("ffd83a"), OUTLINE, 3)


def play_button(ctx, w, h):
    S.round_button(ctx, w, rgb("3ec94a"), S.play_icon)


def panel_button(ctx, w, h, col, icon, pressed=False):
    S.round_button(ctx, w, col, icon, pressed=pressed)


# ---------------------------------------------------------------- level map

# The bus's route on the map, from the gate to stop 9, in design points.
ROUTE = [(435, 60), (435, 150), (354, 236), (185, 330), (123, 370), (101, 405), (96, 468), (128, 512),
         (220, 545), (295, 505), (378, 438), (468, 428), (538, 480), (563, 547), (589, 610), (642, 635),
         (748, 622), (821, 588), (823, 568), (830, 540), (830, 510), (746, 464), (652, 406), (629, 330),
         (635, 317), (690, 261), (740, 255), (835, 250), (900, 259), (990, 262)]


def _road_point(x, y):
    # the road picture is drawn 1.05 times wider than the screen, centred
    return (512 + (x - 512) / 1.05, H - y)


def _smooth_path(ctx, pts):
    ctx.new_path()
    ctx.move_to(*pts[0])
    for i in range(1, len(pts) - 1):
        mx = (pts[i][0] + pts[i + 1][0]) / 2
        my = (pts[i][1] + pts[i + 1][1]) / 2
        ctx.curve_to(pts[i][0], pts[i][1], pts[i][0], pts[i][1], mx, my)
    ctx.line_to(*pts[-1])


def map_bg(ctx, w, h):
    ctx.rectangle(0, 0, w, h)
    fill(ctx, rgb("8fd86a"))
    rnd = random.Random(5)
    for i in range(60):
        x, y = rnd.uniform(0, w), rnd.uniform(0, h)
        ellipse(ctx, x, y, rnd.uniform(30, 90), rnd.uniform(12, 30))
        fill(ctx, rgb("7fcc5c", 0.6))
    # a pond and a small river
    ellipse(ctx, 140, 140, 90, 40)
    fill_stroke(ctx, rgb("6ec8ff"), rgb("3b9ee0"), 5)
    ellipse(ctx, 120, 130, 30, 8)
    fill(ctx, (1, 1, 1, 0.5))
    ctx.new_path()
    ctx.move_to(w, 520)
    ctx.curve_to(930, 560, 960, 640, 880, 700)
    ctx.curve_to(840, 730, 860, 760, 850, h)
    stroke(ctx, rgb("6ec8ff"), 28)
    for i in range(70):
        x, y = rnd.uniform(0, w), rnd.uniform(0, h)
        S.flower(ctx, x, y, 6, [rgb("ff6fa8"), rgb("ffd83a"), rgb("ffffff")][i % 3])


def map_road(ctx, w, h):
    pts = [_road_point(x, y) for x, y in ROUTE]
    _smooth_path(ctx, pts)
    stroke(ctx, rgb("ffffff"), 66)
    _smooth_path(ctx, pts)
    stroke(ctx, rgb("6d6f78"), 56)
    _smooth_path(ctx, pts)
    ctx.set_dash([16, 16])
    stroke(ctx, rgb("ffe066"), 5)
    ctx.set_dash([])


def gate(ctx, w, h):
    for x in (22, w - 22):
        rounded_rect(ctx, x - 14, 30, 28, h - 36, 6)
        fill_stroke(ctx, rgb("c0392b"), OUTLINE, 3)
        circle(ctx, x, 28, 16)
        fill_stroke(ctx, rgb("ffd83a"), OUTLINE, 3)
    rounded_rect(ctx, 8, 38, w - 16, 42, 14)
    fill_stroke(ctx, rgb("ffc928"), OUTLINE, 4)
    S.bus_side(ctx, w / 2 - 40, 42, 80, 34, windows=3, door=False)
    polygon(ctx, [(40, 80), (w - 40, 80), (w - 40, 96), (40, 96)])
    fill(ctx, rgb("f04a3c"))


def icon_back(ctx, w, h, col):
    """The rounded tile every stop icon stands on."""
    rounded_rect(ctx, 6, 10, w - 12, h - 14, 26)
    fill(ctx, (0, 0, 0, 0.18))
    rounded_rect(ctx, 4, 4, w - 12, h - 14, 26)
    fill_stroke(ctx, col, WHITE, 6)
    rounded_rect(ctx, 14, 12, w - 32, (h - 14) * 0.35, 18)
    fill(ctx, (1, 1, 1, 0.25))


def body_parts(ctx, w, h):
    """A bus body shell without its wheels, for the assembly stop."""
    S.bus_side(ctx, 4, 6, w - 8, h - 6, wheels=False, windows=3)
    for cx in (0.2, 0.78):
        circle(ctx, 4 + (w - 8) * cx, h - 6, h * 0.16)
        fill(ctx, rgb("5a5a60"))


def tyre_small(ctx, w, h):
    S.wheel(ctx, w / 2, h / 2, w / 2 - 2)


def rhymes(ctx, w, h, frame):
    icon_back(ctx, w, h, rgb("b37dff"))
    for i in range(2):
        x = w * (0.35 + 0.3 * i)
        y = h * (0.55 + 0.08 * ((frame + i) % 2))
        ellipse(ctx, x, y, 16, 12)
        fill(ctx, OUTLINE)
        line(ctx, [(x + 14, y), (x + 14, y - 60)], OUTLINE, 6)
    line(ctx, [(w * 0.35 + 14, h * 0.55 - 60), (w * 0.65 + 14, h * 0.55 - 60)], OUTLINE, 10)


def bus_frames(ctx, w, h, frame):
    """The drop-off stop's bus, bouncing with turning wheels."""
    bounce = [0, -3, 0, 2][frame]
    ctx.save()
    ctx.translate(0, bounce)
    S.bus_side(ctx, 6, 8, w - 12, h - 24, faces=True, wheels=False)
    ctx.restore()
    for fx in (0.2, 0.78):
        cx, cy = 6 + (w - 12) * fx, h - 14
        ctx.save()
        ctx.translate(cx, cy)
        ctx.rotate(frame * math.pi / 6)
        S.wheel(ctx, 0, 0, 14)
        ctx.restore()


def stop_waving(ctx, w, h, frame):
    """The pick-up stop: a child waving at a bus stop."""
    icon_back(ctx, w, h, rgb("43b3ff"))
    rounded_rect(ctx, 22, 30, 12, h - 50, 4)
    fill_stroke(ctx, rgb("9aa3ad"), OUTLINE, 2)
    circle(ctx, 28, 32, 20)
    fill_stroke(ctx, rgb("ffffff"), rgb("f04a3c"), 6)
    S.bus_top(ctx, 28, 32, 14, 22)
    arm = frame % 2 == 0
    S.kid(ctx, w * 0.4, h - 16, 84, shirt=rgb("ff6fa8"), girl=True, wave=arm, arms_up=frame == 2)
    S.bus_side(ctx, w * 0.58, h * 0.42 + (frame % 2) * 2, w * 0.38, h * 0.4, windows=2, door=False)


def conductor_small(ctx, w, h):
    S.kid(ctx, w / 2, h - 4, h - 8, skin=S.SKINS[1], hair=S.HAIRS[1], shirt=rgb("2f6fd0"), legs=rgb("1f2f5f"))
    rounded_rect(ctx, w / 2 - 18, 4, 36, 10, 3)
    fill_stroke(ctx, rgb("1f2f5f"), OUTLINE, 2)


def machine_small(ctx, w, h):
    rounded_rect(ctx, 4, 8, w - 8, h - 12, 10)
    fill_stroke(ctx, rgb("f04a3c"), OUTLINE, 3)
    rounded_rect(ctx, 12, 16, w - 24, h * 0.3, 4)
    fill(ctx, rgb("bfe9ff"))
    circle(ctx, w / 2, h * 0.7, h * 0.13)
    fill_stroke(ctx, rgb("3ec94a"), OUTLINE, 2)
    ctx.rectangle(w * 0.3, 0, w * 0.4, 10)
    fill_stroke(ctx, WHITE, OUTLINE, 2)


def ticket(ctx, w, h, col=rgb("ffd83a")):
    ctx.new_path()
    ctx.move_to(4, 4)
    ctx.line_to(w - 4, 4)
    ctx.arc_negative(w - 4, h / 2, h * 0.14, -math.pi / 2, math.pi / 2)
    ctx.line_to(w - 4, h - 4)
    ctx.line_to(4, h - 4)
    ctx.arc_negative(4, h / 2, h * 0.14, math.pi / 2, -math.pi / 2)
    ctx.close_path()
    fill_stroke(ctx, col, OUTLINE, max(2, h * 0.05))
    ctx.set_dash([h * 0.08, h * 0.08])
    line(ctx, [(w * 0.72, 8), (w * 0.72, h - 8)], OUTLINE, max(1.5, h * 0.03))
    ctx.set_dash([])
    S.bus_top(ctx, w * 0.36, h / 2, h * 0.3, h * 0.52) if False else None
    S.bus_side(ctx, w * 0.12, h * 0.24, w * 0.5, h * 0.44, windows=3, door=False)
    star_path(ctx, w * 0.86, h / 2, h * 0.2, h * 0.09)
    fill(ctx, rgb("f04a3c"))


def driver_small(ctx, w, h):
    S.kid(ctx, w / 2, h - 4, h - 8, skin=S.SKINS[0], hair=S.HAIRS[0], shirt=rgb("3ec94a"), legs=rgb("2f4f8f"))


def cap(ctx, w, h, col=rgb("f04a3c"), peak_right=False, logo=True):
    ctx.save()
    if peak_right:
        ctx.translate(w, 0)
        ctx.scale(-1, 1)
    lw = max(2, h * 0.05)
    ctx.new_path()
    ctx.move_to(w * 0.2, h * 0.78)
    ctx.curve_to(w * 0.2, h * 0.05, w * 0.85, h * 0.05, w * 0.85, h * 0.78)
    ctx.close_path()
    fill_stroke(ctx, col, OUTLINE, lw)
    ellipse(ctx, w * 0.2, h * 0.8, w * 0.2, h * 0.1)
    fill_stroke(ctx, shade(col, 0.75), OUTLINE, lw)
    circle(ctx, w * 0.52, h * 0.16, h * 0.06)
    fill(ctx, shade(col, 0.7))
    if logo:
        star_path(ctx, w * 0.55, h * 0.5, h * 0.17, h * 0.07)
        fill(ctx, WHITE)
    ctx.restore()


def goggles(ctx, w, h, frame=rgb("3b8df0"), lens=rgb("7fd0ff", 0.85), shape=0):
    lw = max(2, h * 0.08)
    r = min(w * 0.22, h * 0.42)
    cy = h / 2
    line(ctx, [(4, cy - r * 0.3), (w * 0.12, cy - r * 0.3)], frame, lw)
    line(ctx, [(w - 4, cy - r * 0.3), (w * 0.88, cy - r * 0.3)], frame, lw)
    for cx in (w * 0.3, w * 0.7):
        if shape == 1:
            rounded_rect(ctx, cx - r * 1.1, cy - r * 0.8, r * 2.2, r * 1.6, r * 0.3)
        elif shape == 2:
            star_path(ctx, cx, cy, r * 1.15, r * 0.6)
        elif shape == 3:
            S.heart_path(ctx, cx, cy - r * 0.1, r * 0.95)
        else:
            circle(ctx, cx, cy, r)
        ctx.set_source_rgba(*lens)
        ctx.fill_preserve()
        stroke(ctx, frame, lw)
        ellipse(ctx, cx - r * 0.35, cy - r * 0.35, r * 0.25, r * 0.14)
        fill(ctx, (1, 1, 1, 0.7))
    line(ctx, [(w * 0.3 + r * 0.9, cy - r * 0.2), (w * 0.7 - r * 0.9, cy - r * 0.2)], frame, lw)


def zebra_frames(ctx, w, h, frame):
    icon_back(ctx, w, h, rgb("9aa3ad"))
    ctx.rectangle(12, h * 0.45, w - 36, h * 0.35)
    fill(ctx, rgb("55575f"))
    for i in range(6):
        x = 22 + i * (w - 56) / 6
        ctx.rectangle(x, h * 0.47, (w - 56) / 12, h * 0.31)
        fill(ctx, WHITE)
    rounded_rect(ctx, w - 58, 14, 36, 78, 8)
    fill_stroke(ctx, rgb("2b2b30"), OUTLINE, 2)
    circle(ctx, w - 40, 34, 11)
    fill(ctx, rgb("f04a3c") if frame == 0 else rgb("5a2020"))
    circle(ctx, w - 40, 70, 11)
    fill(ctx, rgb("3ec94a") if frame == 1 else rgb("1f4a20"))
    kx = w * 0.3 + frame * 18
    S.kid(ctx, kx, h * 0.74, 62, shirt=rgb("ffc928"), wave=frame == 1)


def race_icon(ctx, w, h):
    icon_back(ctx, w, h, rgb("ff9a1f"))
    S.bus_side(ctx, 18, h * 0.24, w * 0.5, h * 0.34, body=rgb("ff6fb5"), windows=3, door=False)
    S.bus_side(ctx, 40, h * 0.5, w * 0.56, h * 0.36, windows=3, door=False)
    line(ctx, [(w - 34, h - 20), (w - 34, 20)], OUTLINE, 5)
    for r in range(4):
        for c in range(3):
            ctx.rectangle(w - 32 + c * 9, 20 + r * 9, 9, 9)
            fill(ctx, OUTLINE if (r + c) % 2 else WHITE)


# The map's labels stand 26 to 39 above the board's bottom edge, about 50 from its left, and a label
# that wraps does so inside a box sized from the board (the game's layout holds it to 104 x 80) and
# starts at the top of that box: so lettering covers the picture from about 8 to 54 below its top
# edge and nearly its full width. The face is one plain dark colour over all of that, with only a
# thin rim at the very edge and the posts below it, so no line of the board runs through a word.
BOARD_W, BOARD_H = 104, 80
BOARD_FACE_BOTTOM = 62


def board(ctx, w, h):
    for x in (w * 0.3, w * 0.7):
        ctx.rectangle(x - 4, BOARD_FACE_BOTTOM - 4, 8, h - BOARD_FACE_BOTTOM + 4)
        fill_stroke(ctx, rgb("7a4a25"), rgb("5a3416"), 2)
    # A dark wooden face, so the board's white lettering stands out.
    rounded_rect(ctx, 1.5, 1.5, w - 3, BOARD_FACE_BOTTOM - 1.5, 8)
    fill_stroke(ctx, rgb("7f4f24"), rgb("4f2d12"), 3)


TREE_KINDS = [
    (0, "3fae49"), (1, "2f8f3f"), (4, "4cbf4a"), (2, "5cc46a"), (3, "3da64a"), (0, "69c43a"),
    (5, "3fae49"), (1, "2e7d4f"), (4, "55b84a"), (2, "47a35a"), (0, "6fcf4a"), (3, "45b04f"),
    (1, "3a9a4a"), (0, "58c052"), (4, "3fae49"), (2, "62bb55"), (5, "4aa84a"),
]


def map_tree(ctx, w, h, kind, col):
    S.tree(ctx, w / 2, h - 4, h - 8, kind, rgb(col))


def map_cloud(ctx, w, h):
    S.cloud(ctx, w / 2, h / 2, w * 0.9, h * 0.8)


def pictures():
    pics = []
    for f in (1, 2, 3):
        pics.append(Pic("zud_main_screen_BG%d.png" % f, "background", W, H,
                        "title_bg(frame=%d): sunny sky with turning rays, hills, road, flowers" % f,
                        partial(title_bg, frame=f - 1)))
    pics += [
        Pic("Title.png", "sprite", 640, 230, "title_logo: 'Tirimo' in rainbow letters on a white plate",
            title_logo),
        Pic("zud_main_screen_play.png", "button", 250, 250, "round_button(green, play triangle)", play_button),
        Pic("Setting_soundon.png", "button", 92, 92, "round_button(blue, speaker with waves)",
            partial(panel_button, col=rgb("3b8df0"), icon=partial(S.speaker_icon, on=True))),
        Pic("Setting_soundof.png", "button", 92, 92, "round_button(grey pressed, speaker crossed out)",
            partial(panel_button, col=rgb("8a93a0"), icon=partial(S.speaker_icon, on=False), pressed=True)),
        Pic("Setting_pre.png", "button", 86, 86, "round_button(orange, home)",
            partial(panel_button, col=rgb("ff9a1f"), icon=S.home_icon)),
        Pic("Setting_setting.png", "button", 92, 92, "round_button(purple, gear)",
            partial(panel_button, col=rgb("a35cf0"), icon=S.gear_icon)),
        Pic("Setting_menu.png", "button", 92, 92, "round_button(green, folded road map)",
            partial(panel_button, col=rgb("3ec94a"), icon=S.map_icon)),
        Pic("Setting_share.png", "button", 92, 92, "round_button(pink, share dots)",
            partial(panel_button, col=rgb("ff5fa2"), icon=S.share_icon)),
        Pic("Setting_replay.png", "button", 100, 100, "round_button(orange, circular replay arrow)",
            partial(panel_button, col=rgb("ff9a1f"), icon=S.replay_icon)),
        Pic("level_Bgipad.png", "background", W, H, "map_bg: meadow with pond, river and flowers", map_bg),
        Pic("Road_Ipad.png", "background", W, H,
            "map_road: grey road through the nine stop poses, drawn 1/1.05 narrower", map_road),
        Pic("main_Bus.png", "sprite", 34, 62, "bus_top: yellow bus from above, front up",
            lambda c, w, h: S.bus_top(c, w / 2, h / 2, w - 4, h - 2)),
        Pic("Gate.png", "sprite", 200, 140, "gate: red posts, yellow arch with a bus", gate),
        Pic("Level_1_Back.png", "icon", 190, 120, "icon_back(yellow)",
            lambda c, w, h: icon_back(c, w, h, rgb("ffc928"))),
        Pic("Body-Parts.png", "icon", 120, 66, "body_parts: bus shell without wheels", body_parts),
        Pic("Tyre.png", "icon", 48, 48, "wheel(small)", tyre_small),
        Pic("Level_3_Back.png", "icon", 180, 130, "icon_back(green)",
            lambda c, w, h: icon_back(c, w, h, rgb("5cc46a"))),
        Pic("Level5_Back.png", "icon", 190, 110, "icon_back(pink)",
            lambda c, w, h: icon_back(c, w, h, rgb("ff7fbf"))),
        Pic("Brush.png", "icon", 56, 90, "paint brush, red tip", lambda c, w, h: brush_icon(c, w, h)),
        Pic("Color.png", "icon", 76, 70, "paint bucket with rainbow drips", lambda c, w, h: paint_bucket(c, w, h)),
        Pic("Level_6_Back.png", "icon", 190, 130, "icon_back(orange)",
            lambda c, w, h: icon_back(c, w, h, rgb("ffa43a"))),
        Pic("level6_COnductor.png", "icon", 50, 96, "kid(conductor, blue uniform, cap)", conductor_small),
        Pic("level6_Machine.png", "icon", 64, 74, "ticket machine, red, green button", machine_small),
        Pic("level6_Ticket.png", "icon", 70, 40, "ticket(yellow, bus and star)", ticket),
        Pic("Level_7_Back.png", "icon", 200, 150, "icon_back(sky blue)",
            lambda c, w, h: icon_back(c, w, h, rgb("4fb8ff"))),
        Pic("level7_Driver.png", "icon", 56, 100, "kid(driver, green shirt)", driver_small),
        Pic("level7_Cap_on_Bus].png", "icon", 70, 44, "cap(red, star)", cap),
        Pic("level7_Goggles.png", "icon", 60, 28, "goggles(blue, round)", goggles),
        Pic("level7_Goggles2.png", "icon", 60, 28, "goggles(pink, star lenses)",
            lambda c, w, h: goggles(c, w, h, rgb("ff5fa2"), rgb("ffe066", 0.85), 2)),
        Pic("Lvl9.png", "icon", 180, 130, "race_icon: pink and yellow buses, chequered flag", race_icon),
        Pic("Map_Board.png", "sprite", BOARD_W, BOARD_H, "board: plain dark wooden face over the label area, thin rim, two posts", board),
        Pic("Cloud].png", "sprite", 190, 96, "cloud(white)", map_cloud),
    ]
    for f in range(1, 5):
        pics.append(Pic("Animation_Rhymes%d.png" % f, "icon", 150, 130, "rhymes(frame=%d): music notes" % f,
                        partial(rhymes, frame=f - 1)))
        pics.append(Pic("Bus_Animation%d.png" % f, "icon", 140, 84,
                        "bus_frames(frame=%d): bus with children, bouncing, wheels turning" % f,
                        partial(bus_frames, frame=f - 1)))
        pics.append(Pic("Level_4_Animation%d.png" % f, "icon", 180, 140,
                        "stop_waving(frame=%d): girl waving at a bus stop" % f, partial(stop_waving, frame=f - 1)))
    for f in (1, 2):
        pics.append(Pic("LEvel8_Animation%d.png" % f, "icon", 180, 130,
                        "zebra_frames(frame=%d): crossing and traffic light %s" % (f, "red" if f == 1 else "green"),
                        partial(zebra_frames, frame=f - 1)))
    for n in range(1, 18):
        kind, col = TREE_KINDS[n - 1]
        h = 90 + (n * 37) % 40
        pics.append(Pic("level_screen_trees_%d.png" % n, "sprite", int(h * 0.8), h,
                        "tree(kind=%d, leaf=#%s)" % (kind, col), partial(map_tree, kind=kind, col=col)))
    return pics


def brush_icon(ctx, w, h, tip=rgb("f04a3c")):
    rounded_rect(ctx, w / 2 - 7, 4, 14, h * 0.55, 6)
    fill_stroke(ctx, rgb("c98b5e"), OUTLINE, 2.5)
    ctx.rectangle(w / 2 - 11, h * 0.52, 22, h * 0.12)
    fill_stroke(ctx, rgb("c0c6cf"), OUTLINE, 2.5)
    ctx.new_path()
    ctx.move_to(w / 2 - 12, h * 0.64)
    ctx.curve_to(w / 2 - 16, h * 0.85, w / 2, h - 2, w / 2 + 2, h - 3)
    ctx.curve_to(w / 2 + 8, h * 0.9, w / 2 + 16, h * 0.8, w / 2 + 12, h * 0.64)
    ctx.close_path()
    fill_stroke(ctx, tip, OUTLINE, 2.5)


def paint_bucket(ctx, w, h):
    polygon(ctx, [(w * 0.15, h * 0.3), (w * 0.85, h * 0.3), (w * 0.76, h - 4), (w * 0.24, h - 4)])
    fill_stroke(ctx, rgb("c0c6cf"), OUTLINE, 3)
    ellipse(ctx, w / 2, h * 0.3, w * 0.35, h * 0.1)
    fill_stroke(ctx, rgb("3b8df0"), OUTLINE, 3)
    for i, col in enumerate((rgb("f04a3c"), rgb("ffc928"), rgb("3ec94a"))):
        x = w * (0.3 + 0.2 * i)
        rounded_rect(ctx, x - 5, h * 0.3, 10, h * (0.2 + 0.1 * (i % 2)), 5)
        fill(ctx, col)
    ctx.new_path()
    ctx.arc(w / 2, h * 0.3, w * 0.38, math.pi, 2 * math.pi)
    stroke(ctx, OUTLINE, 3)
