"""The grown-ups' helping hand: the pointing hand it moves to what a stuck child should touch.

The hand is the game's own pointing hand (shapes.pointing_hand), tilted so that it points up and
to the left, as a hand reaching in from below on the right does, inside a soft white rim that
keeps it clear on every scene's colours. The engine places the picture by its fingertip
(HelpingHand.cpp, kFingertip): 16 % across from the left and 7 % down from the top.
"""
import math

from . import shapes as S
from .canvas import WHITE
from .catalogue import Pic

HAND_W, HAND_H = 164, 196
FINGERTIP = (0.16, 0.07)        # of the picture, from its top-left corner
TILT = math.radians(-24)        # the upward finger turned to point up and to the left
SCALE = 104                     # pointing_hand's size
TIP_FROM_PALM = (-0.23, -0.95)  # pointing_hand's fingertip from its palm centre, times its size
RIM = 3.2                       # the white rim's line, times the hand's own outline


def _palm_centre():
    """Where the palm goes so that the tilted fingertip lands on FINGERTIP."""
    tx, ty = TIP_FROM_PALM[0] * SCALE, TIP_FROM_PALM[1] * SCALE
    c, s = math.cos(TILT), math.sin(TILT)
    turned = (tx * c - ty * s, tx * s + ty * c)
    return FINGERTIP[0] * HAND_W - turned[0], FINGERTIP[1] * HAND_H - turned[1]


def helping_hand(ctx, w, h):
    px, py = _palm_centre()
    ctx.save()
    ctx.translate(px, py)
    ctx.rotate(TILT)
    S.pointing_hand(ctx, 0, 0, SCALE, skin=WHITE, line=WHITE, line_scale=RIM, cuff=WHITE)
    S.pointing_hand(ctx, 0, 0, SCALE)
    ctx.restore()


def pictures():
    return [
        Pic("helping_hand.png", "sprite", HAND_W, HAND_H,
            "pointing_hand tilted to point up-left, in a white rim; fingertip 16 % across, 7 % down",
            helping_hand),
    ]
