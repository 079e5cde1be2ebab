"""Bus race: the road strips, pedal, gear box, count-down, bars, result pop-up."""

import math
from functools import partial

from . import shapes as S
from .canvas import (GLASS, GRASS, OUTLINE, WHITE, circle, ellipse, fill, fill_stroke, line, polygon, rgb,
                     rounded_rect, shade, star_path, stroke, text, vgradient)
from .catalogue import Pic
from .ride import accelerator


def road_strip(ctx, w, h, kind):
    """One 1024-wide piece of the race road; the middle pieces tile seamlessly."""
    ctx.save()
    ctx.scale(w / 1024.0, h / 768.0)
    vgradient(ctx, 0, 0, 1024, 300, rgb("62c6ff"), rgb("d4f3ff"))
    for x in (180, 700):
        S.cloud(ctx, x, 110, 200, 80)
    ctx.rectangle(0, 240, 1024, 120)
    fill(ctx, GRASS)
    for x in (100, 400, 650, 900):
        S.tree(ctx, x, 330, 140, (x // 100) % 3)
    # two lanes: the rival's (y 394 up) and the player's (y 248 up)
    ctx.rectangle(0, 330, 1024, 360)
    fill(ctx, rgb("5f626b"))
    ctx.rectangle(0, 330, 1024, 10)
    fill(ctx, WHITE)
    ctx.rectangle(0, 680, 1024, 10)
    fill(ctx, WHITE)
    for i in range(8):
        rounded_rect(ctx, 24 + i * 128, 455, 80, 10, 5)
        fill(ctx, rgb("ffe066"))
    ctx.rectangle(0, 690, 1024, 78)
    fill(ctx, GRASS)
    if kind == "start":
        _line(ctx, 420)
        _banner(ctx, 420, "START", rgb("3ec94a"))
    elif kind == "finish":
        _line(ctx, 672)
        _banner(ctx, 672, "FINISH", rgb("f04a3c"))
    ctx.restore()


def _line(ctx, x):
    for r in range(18):
        for c in range(2):
            ctx.rectangle(x - 20 + c * 20, 340 + r * 19, 20, 19)
            fill(ctx, WHITE if (r + c) % 2 else OUTLINE)


def _banner(ctx, x, word, col):
    for px in (x - 150, x + 150):
        ctx.rectangle(px - 6, 150, 12, 190)
        fill_stroke(ctx, rgb("9aa3ad"), OUTLINE, 3)
    rounded_rect(ctx, x - 160, 140, 320, 70, 16)
    fill_stroke(ctx, col, OUTLINE, 4)
    text(ctx, word, x, 175, 44, WHITE, outline=OUTLINE, outline_w=4)


def gear_box(ctx, w, h):
    rounded_rect(ctx, 4, 4, w - 8, h - 8, 24)
    fill_stroke(ctx, rgb("4a4f5a"), OUTLINE, 4)
    track_x = 13           # design x 845 on a box centred at 942, 220 wide
    rounded_rect(ctx, track_x - 8, h / 2 - 90, 16, 180, 8)
    fill(ctx, rgb("1f242c"))
    for g, y in ((1, 126), (2, 176), (3, 226), (4, 276)):
        iy = h / 2 - (y - 201)
        circle(ctx, 70, iy, 20)
        fill_stroke(ctx, rgb("ffc928"), OUTLINE, 3)
        text(ctx, str(g), 70, iy, 24, OUTLINE)
        line(ctx, [(track_x + 10, iy), (48, iy)], rgb("9aa3ad"), 3)
    text(ctx, "GEAR", 140, h / 2, 26, WHITE)


def handle(ctx, w, h):
    rounded_rect(ctx, w / 2 - 8, h * 0.45, 16, h * 0.52, 6)
    fill_stroke(ctx, rgb("9aa3ad"), OUTLINE, 3)
    circle(ctx, w / 2, w / 2 + 2, w / 2 - 4)
    fill_stroke(ctx, rgb("3b8df0"), OUTLINE, 4)
    ellipse(ctx, w / 2 - 8, w / 2 - 8, 9, 6)
    fill(ctx, (1, 1, 1, 0.5))


def count_down(ctx, w, h, n):
    cols = [rgb("f04a3c"), rgb("ff9a1f"), rgb("ffc928"), rgb("3ec94a")]
    circle(ctx, w / 2, h / 2, w / 2 - 10)
    fill_stroke(ctx, cols[n - 1], WHITE, 14)
    word = ["3", "2", "1", "GO!"][n - 1]
    text(ctx, word, w / 2, h / 2, 200 if n < 4 else 120, WHITE, outline=OUTLINE, outline_w=10)


def bar(ctx, w, h, col, back=False):
    rounded_rect(ctx, 2, 2, w - 4, h - 4, h / 2 - 2)
    if back:
        fill_stroke(ctx, rgb("ffffff", 0.85), OUTLINE, 3)
    else:
        fill(ctx, col)
        rounded_rect(ctx, 8, 6, w - 16, h * 0.25, h * 0.12)
        fill(ctx, (1, 1, 1, 0.4))


def bus_icon(ctx, w, h, col):
    S.bus_side(ctx, 3, 3, w - 6, h - 6, body=col, windows=3, door=False)


# The result pop-up is one picture for a win and a loss alike: the game lays the words "You Won"
# or "You Lost" over it at (512, 464) and its two buttons at (412, 300) and (612, 300). So the
# picture itself must read well for either result without words: both buses beam side by side on
# a pink-and-yellow podium under a smiling sun (everyone who races is cheered; nobody frowns), the
# words sit on a plain cream band, and the replay button gets a bright "go again" ring of arrows.
# It is 700 x 560, centred on the screen, so in its own pixels the words' middle is at (350, 200)
# and the buttons' at (250, 364) and (450, 364).
POP_W, POP_H = 700, 560


def _beaming_bus(ctx, x, y, w, h, col):
    S.bus_side(ctx, x, y, w, h, body=col, windows=3, door=False)
    # a face on the front: two eyes on the windscreen and a wide smile under it
    bh = h - h * 0.22 * 0.7
    fx = x + w * 0.92
    for dy in (0.22, 0.40):
        circle(ctx, fx, y + bh * dy, h * 0.055)
        fill(ctx, OUTLINE)
        circle(ctx, fx + h * 0.015, y + bh * dy - h * 0.02, h * 0.018)
        fill(ctx, WHITE)
    ctx.new_path()
    ctx.arc(x + w * 0.84, y + bh * 0.6, h * 0.1, 0.2, math.pi - 0.2)
    stroke(ctx, OUTLINE, max(2.0, h * 0.035))


def _podium(ctx, x, y, w, h, col, mark):
    rounded_rect(ctx, x, y, w, h, 10)
    fill_stroke(ctx, col, OUTLINE, 4)
    rounded_rect(ctx, x + 8, y + 6, w - 16, h * 0.22, 6)
    fill(ctx, (1, 1, 1, 0.35))
    star_path(ctx, x + w / 2, y + h * 0.58, h * 0.3, h * 0.13)
    fill_stroke(ctx, mark, OUTLINE, 3)


def _replay_ring(ctx, cx, cy, r):
    """Three bright arrows chasing round the replay button: "round again"."""
    for i, col in enumerate((rgb("3ec94a"), rgb("3b8df0"), rgb("ff5fa2"))):
        a0 = -math.pi / 2 + i * 2 * math.pi / 3 + 0.25
        a1 = a0 + 2 * math.pi / 3 - 0.6
        ctx.new_path()
        ctx.arc(cx, cy, r, a0, a1)
        stroke(ctx, col, 9)
        tip = (cx + r * math.cos(a1 + 0.2), cy + r * math.sin(a1 + 0.2))
        back = a1 - 0.05
        polygon(ctx, [tip, (cx + (r - 12) * math.cos(back), cy + (r - 12) * math.sin(back)),
                      (cx + (r + 12) * math.cos(back), cy + (r + 12) * math.sin(back))])
        fill(ctx, col)


def popup_frame(ctx, w, h):
    rounded_rect(ctx, 6, 6, w - 12, h - 12, 44)
    fill_stroke(ctx, rgb("fff6d8"), rgb("ff9a1f"), 12)
    # the sky over the podium
    ctx.save()
    rounded_rect(ctx, 12, 12, w - 24, 150, 38)
    ctx.clip()
    vgradient(ctx, 0, 12, w, 150, rgb("bfe9ff"), rgb("fff6d8"))
    ctx.restore()
    S.sun(ctx, 88, 70, 34)
    for x, y, r, col in ((600, 42, 14, "ffd21f"), (640, 100, 10, "ff5fa2"), (560, 120, 9, "3ec94a"),
                         (150, 130, 9, "3b8df0"), (175, 34, 10, "ff5fa2")):
        star_path(ctx, x, y, r, r * 0.45)
        fill_stroke(ctx, rgb(col), OUTLINE, 2)
    # both buses beaming on a pink-and-yellow podium of the same height
    _podium(ctx, 205, 112, 140, 48, rgb("ff6fb5"), rgb("ffd21f"))
    _podium(ctx, 355, 112, 140, 48, rgb("ffcc1f"), rgb("ff5fa2"))
    _beaming_bus(ctx, 212, 46, 126, 70, rgb("ff6fb5"))
    _beaming_bus(ctx, 362, 46, 126, 70, rgb("ffcc1f"))
    # a plain band for the words
    rounded_rect(ctx, 60, 168, w - 120, 70, 24)
    fill(ctx, rgb("fffdf3"))
    # the replay button's "go again" ring; a soft glow behind the map button
    circle(ctx, 250, 364, 62)
    fill(ctx, rgb("3ec94a", 0.18))
    _replay_ring(ctx, 450, 364, 70)
    # a row of bunting along the bottom
    for i in range(12):
        x = 70 + i * 48
        polygon(ctx, [(x, 470), (x + 40, 470), (x + 20, 505)])
        fill_stroke(ctx, rgb(["f04a3c", "ffd21f", "3b8df0", "3ec94a", "ff5fa2", "ff9a1f"][i % 6]), OUTLINE, 2)
    line(ctx, [(62, 470), (w - 62, 470)], OUTLINE, 3)


def pictures():
    pics = [
        Pic("Phase9_startbg.png", "background", 1024, 768, "road_strip(start line at x 420, START banner)",
            partial(road_strip, kind="start")),
        Pic("Phase9_midlebg.png", "background", 1024, 768, "road_strip(middle, tiles seamlessly)",
            partial(road_strip, kind="middle")),
        Pic("Phase9_finishbg.png", "background", 1024, 768, "road_strip(finish line at x 672, FINISH banner)",
            partial(road_strip, kind="finish")),
        Pic("Phase9_gas.png", "button", 150, 190, "accelerator: tall black ribbed rubber pedal in a silver rim on a hinge", accelerator),
        Pic("Phase9_gear_box.png", "sprite", 220, 300, "gear_box: track and gears 1-4 at the handle heights",
            gear_box),
        Pic("Phase9_handle.png", "button", 74, 120, "handle: blue knob on a stick", handle),
        Pic("Bus1-Progress_back.png", "frame", 700, 34, "bar(back)", partial(bar, col=None, back=True)),
        Pic("Bus_2_Progress_Back.png", "frame", 700, 34, "bar(back)", partial(bar, col=None, back=True)),
        Pic("Bus_2_Progress.png", "sprite", 700, 34, "bar(pink, the rival)", partial(bar, col=rgb("ff5fa2"))),
        Pic("Bus1-Progress.png", "sprite", 700, 34, "bar(yellow, the player)", partial(bar, col=rgb("ffc928"))),
        Pic("Progress_Bus1.png", "icon", 76, 44, "bus_side(pink)", partial(bus_icon, col=rgb("ff6fb5"))),
        Pic("Progress_Bus2.png", "icon", 76, 44, "bus_side(yellow)", partial(bus_icon, col=rgb("ffcc1f"))),
        Pic("Complete_PopupBg.png", "background", 1024, 768, "dim: black at 45%",
            lambda c, w, h: (c.rectangle(0, 0, w, h), fill(c, (0, 0, 0, 0.45)))),
        Pic("Pop.png", "frame", POP_W, POP_H,
            "popup_frame: both buses beaming on a pink-and-yellow podium under a smiling sun, a plain band "
            "for the words, a ring of arrows round the replay button, bunting", popup_frame),
    ]
    for n in range(1, 5):
        pics.append(Pic("countDown%d.png" % n, "sprite", 360, 360, "count_down(%s)" % ["3", "2", "1", "GO!"][n - 1],
                        partial(count_down, n=n)))
    return pics
