"""The bus-assembly level: workshop background, sixteen parts, their outlines.

Every part is drawn in design points (y up) exactly where it sits on the
finished bus; its picture is the smallest box centred on the part's place that
holds the drawing. So a fitted part lines up with its neighbours, an outline is
the same shape in one dark colour, and a loose part looks like its place.
"""

import math
from functools import partial

from . import shapes as S
from .canvas import (GLASS, OUTLINE, SILHOUETTE, WHITE, circle, ellipse, fill, fill_stroke, line, polygon,
                     rgb, rounded_rect, shade, stroke, vgradient)
from .catalogue import Pic

BODY = rgb("ffcc1f")
LW = 4.0
WHEEL_L = (259, 321)
WHEEL_R = (749, 319)
WHEEL_RADIUS = 74


def _body_path(ctx):
    ctx.new_path()
    ctx.move_to(78, 318)
    for cx, cy in (WHEEL_L, WHEEL_R):
        ctx.line_to(cx - 86, 318)
        ctx.arc_negative(cx, 318, 86, math.pi, 0)
    ctx.line_to(940, 318)
    ctx.arc(940, 346, 28, -math.pi / 2, 0)
    ctx.line_to(968, 620)
    ctx.arc(898, 620, 70, 0, math.pi / 2)
    ctx.line_to(108, 690)
    ctx.arc(108, 660, 30, math.pi / 2, math.pi)
    ctx.line_to(78, 346)
    ctx.arc(106, 346, 28, math.pi, 1.5 * math.pi)
    ctx.close_path()


def draw_body(ctx):
    _body_path(ctx)
    fill_stroke(ctx, BODY, OUTLINE, LW)
    ctx.save()
    _body_path(ctx)
    ctx.clip()
    ctx.rectangle(60, 318, 930, 30)
    fill(ctx, shade(BODY, 0.8))
    ctx.rectangle(60, 390, 930, 22)
    fill(ctx, rgb("f04a3c"))
    ctx.rectangle(60, 640, 930, 14)
    fill(ctx, rgb("ffffff", 0.5))
    ctx.restore()
    # the band where the windows go and the door frame, a shade deeper
    rounded_rect(ctx, 96, 498, 532, 114, 14)
    fill(ctx, shade(BODY, 0.86))
    rounded_rect(ctx, 668, 418, 114, 250, 10)
    fill(ctx, shade(BODY, 0.86))
    # windscreen
    ctx.new_path()
    ctx.move_to(860, 450)
    ctx.line_to(955, 450)
    ctx.line_to(955, 600)
    ctx.arc(898, 612, 52, 0, math.pi / 2)
    ctx.line_to(860, 664)
    ctx.close_path()
    fill_stroke(ctx, GLASS, OUTLINE, LW * 0.8)
    line(ctx, [(880, 470), (920, 640)], (1, 1, 1, 0.7), 6)


def draw_roof(ctx):
    ctx.new_path()
    ctx.move_to(62, 672)
    ctx.line_to(62, 694)
    ctx.arc_negative(84, 694, 22, math.pi, math.pi / 2)
    ctx.line_to(750, 716)
    ctx.arc_negative(750, 694, 22, math.pi / 2, 0)
    ctx.line_to(772, 672)
    ctx.close_path()
    fill_stroke(ctx, rgb("f04a3c"), OUTLINE, LW)
    rounded_rect(ctx, 330, 700, 160, 14, 5)
    fill_stroke(ctx, rgb("e8eef5"), OUTLINE, 2.5)
    line(ctx, [(80, 684), (754, 684)], (1, 1, 1, 0.5), 4)


def draw_window(ctx, cx, cy):
    rounded_rect(ctx, cx - 56, cy - 47, 112, 94, 14)
    fill_stroke(ctx, rgb("f4f7fb"), OUTLINE, LW)
    rounded_rect(ctx, cx - 47, cy - 38, 94, 76, 9)
    fill_stroke(ctx, GLASS, OUTLINE, 2.5)
    line(ctx, [(cx - 30, cy - 22), (cx - 5, cy + 26)], (1, 1, 1, 0.85), 7)
    line(ctx, [(cx - 10, cy - 26), (cx + 8, cy + 10)], (1, 1, 1, 0.7), 5)


def draw_door(ctx):
    cx, cy = 725, 543
    rounded_rect(ctx, cx - 52, cy - 118, 104, 236, 10)
    fill_stroke(ctx, rgb("f4f7fb"), OUTLINE, LW)
    for dx in (-1, 1):
        x0 = cx + (4 if dx > 0 else -46)
        rounded_rect(ctx, x0, cy - 104, 42, 208, 7)
        fill_stroke(ctx, GLASS, OUTLINE, 2.5)
        line(ctx, [(x0 + 10, cy - 60), (x0 + 30, cy + 60)], (1, 1, 1, 0.8), 5)
        line(ctx, [(cx + dx * 12, cy - 20), (cx + dx * 12, cy + 20)], rgb("7a8592"), 5)
    line(ctx, [(cx, cy - 114), (cx, cy + 114)], OUTLINE, 3)


def draw_wheel(ctx, cx, cy):
    S.wheel(ctx, cx, cy, WHEEL_RADIUS, spokes=6)


def draw_arch(ctx, cx, cy):
    ctx.new_path()
    ctx.arc(cx, cy, 92, 0, math.pi)
    ctx.arc_negative(cx, cy, 78, math.pi, 0)
    ctx.close_path()
    fill_stroke(ctx, rgb("2f6fd0"), OUTLINE, LW)
    for x in (cx - 100, cx + 78):
        rounded_rect(ctx, x, cy - 4, 22, 14, 4)
        fill_stroke(ctx, rgb("2f6fd0"), OUTLINE, 3)


def draw_bumper(ctx):
    rounded_rect(ctx, 64, 310, 106, 40, 14)
    fill_stroke(ctx, rgb("4a4f5a"), OUTLINE, LW)
    line(ctx, [(76, 330), (158, 330)], rgb("9aa3ad"), 5)


def draw_front_light(ctx):
    rounded_rect(ctx, 738, 609, 60, 32, 12)
    fill_stroke(ctx, rgb("ff9a1f"), OUTLINE, LW)
    rounded_rect(ctx, 746, 616, 44, 18, 8)
    fill(ctx, rgb("ffe08a"))


def draw_back_light(ctx):
    rounded_rect(ctx, 72, 574, 28, 72, 10)
    fill_stroke(ctx, rgb("e53b2c"), OUTLINE, LW)
    rounded_rect(ctx, 78, 582, 16, 26, 6)
    fill(ctx, rgb("ff9a8a"))
    rounded_rect(ctx, 78, 614, 16, 24, 6)
    fill(ctx, rgb("ffb020"))


def draw_head_light(ctx):
    cx, cy = 906, 373
    circle(ctx, cx, cy, 30)
    fill_stroke(ctx, rgb("c0c6cf"), OUTLINE, LW)
    circle(ctx, cx, cy, 20)
    fill(ctx, rgb("fff3a0"))
    circle(ctx, cx - 7, cy + 7, 6)
    fill(ctx, WHITE)


def draw_mirror(ctx):
    line(ctx, [(790, 548), (772, 530)], OUTLINE, 8)
    line(ctx, [(790, 548), (772, 530)], rgb("4a4f5a"), 4)
    ellipse(ctx, 768, 506, 16, 26)
    fill_stroke(ctx, rgb("4a4f5a"), OUTLINE, LW)
    ellipse(ctx, 768, 506, 10, 19)
    fill(ctx, GLASS)
    line(ctx, [(764, 498), (770, 514)], (1, 1, 1, 0.9), 3)


# Place: (outline file, fitted file, loose file or None, position, draw, extent x0, y0, x1, y1)
PARTS = [
    ("zud_phase_1_Body_Shadow.png", "zud_phase_1_Body_main.png", "zud_phase_1_Body_move.png",
     (523, 502), draw_body, (72, 312, 974, 696), "body"),
    ("zud_phase_1_Tyre-Up_part_Shadow.png", "zud_phase_1_Tyre-Up_part_main.png",
     "zud_phase_1_Tyre_Up_Part_move.png", (261, 355), partial(draw_arch, cx=WHEEL_L[0], cy=WHEEL_L[1]),
     (157, 313, 361, 415), "rear wheel arch"),
    ("zud_phase_1_Tyre-Up_part_Shadow_2.png", "zud_phase_1_Tyre-Up_part_main_2_front.png",
     "zud_phase_1_Tyre_Up_Part_move_2.png", (771, 382), partial(draw_arch, cx=WHEEL_R[0], cy=WHEEL_R[1]),
     (647, 311, 851, 413), "front wheel arch"),
    ("zud_phase_1_Bus_Doors_Shadow.png", "zud_phase_1_Bus_Doors_main.png", "zud_phase_1_Door_move.png",
     (725, 543), draw_door, (671, 423, 779, 663), "door"),
    ("zud_phase_1_Tyre_Shadow.png", "zud_phase_1_Tyre_main.png", "zud_phase_1_Tyre_move.png",
     (0, 0), partial(draw_wheel, cx=0, cy=0), (-77, -77, 77, 77), "wheel"),
    ("zud_phase_1_Back_MudGuard_Shadow.png", "zud__phase_1_mudBack_MudGuard_main.png",
     "zud_phase_1_Mud_Guard_move.png", (117, 330), draw_bumper, (62, 308, 172, 352), "rear bumper"),
    ("zud_phase_1_Front_light_Shadow.png", "zud_phase_1_Front_light_main.png",
     "zud_phase_1_Front_Light_move.png", (768, 625), draw_front_light, (736, 607, 800, 643), "front lamp"),
    ("zud_phase_1_Back_Light_Shdow.png", "zud_phase_1_Back_Light_main.png", "zud_phase_1_Back_Light_move.png",
     (86, 610), draw_back_light, (70, 572, 102, 648), "back light"),
    ("zud_phase_1_Roof_Shadow.png", "zud_phase_1_Roof_main.png", "zud_phase_1_Roof_move.png",
     (417, 685), draw_roof, (60, 670, 774, 718), "roof"),
    ("zud_phase_1_win_shadow.png", "zud_phase_1_window_main_new.png", "zud_phase_1_Window_move.png",
     (0, 0), partial(draw_window, cx=0, cy=0), (-58, -49, 58, 49), "window"),
    ("zud_phase_1_Head-light_Shadow.png", "zud_phase_1_Head-light_main.png", "zud_phase_1_Headlight_move.png",
     (906, 373), draw_head_light, (874, 341, 938, 405), "head light"),
    ("zud_phase_1_Mirror_Shadow.png", "zud_phase_1_Mirror_main.png", "zud_phase_1_Mirror_move.png",
     (770, 513), draw_mirror, (748, 476, 796, 554), "mirror"),
]


def part_size(pos, extent, margin=3):
    px, py = pos
    x0, y0, x1, y1 = extent
    hw = max(px - x0, x1 - px) + margin
    hh = max(py - y0, y1 - py) + margin
    return int(math.ceil(2 * hw)), int(math.ceil(2 * hh))


# The loose body waits over the mat at (512, 180) and pulses to 1.1: drawn full size it would
# hang 35 points below the screen at the pulse's peak. Its loose copy is drawn smaller inside the
# same picture (same size, same centre), so it shows whole while it waits and fits where it is
# dropped; the fitted body that replaces it is full size.
LOOSE_BODY_SCALE = 0.75


def render_part(ctx, w, h, pos, draw, dark=False, scale=1.0):
    ctx.save()
    ctx.translate(w / 2.0, h / 2.0)
    ctx.scale(scale, scale)
    ctx.translate(-pos[0], pos[1])
    ctx.scale(1, -1)
    if dark:
        ctx.push_group()
        draw(ctx)
        mask = ctx.pop_group()
        ctx.set_source_rgba(*SILHOUETTE)
        ctx.mask(mask)
    else:
        draw(ctx)
    ctx.restore()


def workshop_bg(ctx, w, h):
    vgradient(ctx, 0, 0, w, h * 0.72, rgb("bfe6ff"), rgb("e8f6ff"))
    # pegboard strips with tools at the sides
    for x in (0, w - 60):
        ctx.rectangle(x, 40, 60, h * 0.6)
        fill(ctx, rgb("d9b98a"))
        for i in range(8):
            circle(ctx, x + 30, 70 + i * 52, 4)
            fill(ctx, rgb("a8875a"))
    spanner(ctx, 30, 200, 0.5)
    spanner(ctx, w - 30, 330, -0.5)
    ellipse(ctx, w / 2, h * 0.36, w * 0.46, h * 0.3)
    fill(ctx, (1, 1, 1, 0.45))
    ctx.rectangle(0, h * 0.72, w, h * 0.28)
    fill(ctx, rgb("9aa3ad"))
    for i in range(12):
        line(ctx, [(i * 96, h * 0.72), (i * 96 - 60, h)], rgb("8a939d"), 3)
    # the mat where the loose parts come in
    rounded_rect(ctx, 120, h - 235, w - 240, 190, 30)
    fill_stroke(ctx, rgb("5cc46a"), rgb("3f9a4a"), 5)
    for i in range(1, 6):
        line(ctx, [(120 + i * (w - 240) / 6, h - 230), (120 + i * (w - 240) / 6, h - 50)], rgb("4fb45c"), 3)
    ctx.set_dash([18, 14])
    rounded_rect(ctx, 135, h - 220, w - 270, 160, 24)
    stroke(ctx, (1, 1, 1, 0.7), 4)
    ctx.set_dash([])


def spanner(ctx, cx, cy, ang):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(ang)
    rounded_rect(ctx, -7, -60, 14, 120, 6)
    fill_stroke(ctx, rgb("c0c6cf"), OUTLINE, 2.5)
    circle(ctx, 0, -64, 18)
    fill_stroke(ctx, rgb("c0c6cf"), OUTLINE, 2.5)
    ctx.rectangle(-7, -90, 14, 24)
    fill(ctx, rgb("d9b98a"))
    ctx.restore()


def pictures():
    pics = [Pic("phase_1_I pad.png", "background", 1024, 768,
                "workshop_bg: pale wall, tool boards, grey floor, green parts mat", workshop_bg)]
    for outline, main, loose, pos, draw, extent, name in PARTS:
        w, h = part_size(pos, extent)
        pics.append(Pic(outline, "outline", w, h, "render_part(%s, dark silhouette)" % name,
                        partial(render_part, pos=pos, draw=draw, dark=True)))
        pics.append(Pic(main, "sprite", w, h, "render_part(%s)" % name,
                        partial(render_part, pos=pos, draw=draw)))
        if loose:
            scale = LOOSE_BODY_SCALE if name == "body" else 1.0
            recipe = "render_part(%s), loose copy" % name
            if scale != 1.0:
                recipe += " drawn at %g" % scale
            pics.append(Pic(loose, "sprite", w, h, recipe,
                            partial(render_part, pos=pos, draw=draw, scale=scale)))
    return pics
