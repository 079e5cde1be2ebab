"""The small particle pictures. All but the confetti are white, so an emitter's colours tint them.

Each is drawn four times larger and scaled down, which gives soft anti-aliased edges.
"""
import math

from PIL import Image, ImageDraw, ImageFilter

SUPERSAMPLE = 4


def _canvas(size):
    big = size * SUPERSAMPLE
    return Image.new("RGBA", (big, big), (255, 255, 255, 0)), big


def _finish(img, size, blur=0.0):
    if blur:
        img = img.filter(ImageFilter.GaussianBlur(blur * SUPERSAMPLE))
    return img.resize((size, size), Image.LANCZOS)


def star_points(cx, cy, outer, inner, points=5, turn=-90):
    pts = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = math.radians(turn + i * 180 / points)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def star(size=64):
    img, big = _canvas(size)
    d = ImageDraw.Draw(img)
    c = big / 2
    d.polygon(star_points(c, c * 1.04, c * 0.94, c * 0.42), fill=(255, 255, 255, 255))
    return _finish(img, size, blur=0.4)


def sparkle(size=64):
    """A four-pointed glint with a bright core: the twinkle of something magic."""
    img, big = _canvas(size)
    d = ImageDraw.Draw(img)
    c = big / 2
    d.polygon(star_points(c, c, c * 0.98, c * 0.16, points=4, turn=-90), fill=(255, 255, 255, 255))
    core = c * 0.28
    d.ellipse((c - core, c - core, c + core, c + core), fill=(255, 255, 255, 255))
    return _finish(img, size, blur=0.5)


def droplet(size=32):
    """A water drop, point up: round below, tapering to a tip."""
    img, big = _canvas(size)
    d = ImageDraw.Draw(img)
    c = big / 2
    r = big * 0.30
    cy = big * 0.64
    d.ellipse((c - r, cy - r, c + r, cy + r), fill=(255, 255, 255, 235))
    d.polygon([(c, big * 0.06), (c - r * 0.92, cy - r * 0.35), (c + r * 0.92, cy - r * 0.35)],
              fill=(255, 255, 255, 235))
    hl = r * 0.3
    d.ellipse((c - r * 0.45 - hl, cy - r * 0.2 - hl, c - r * 0.45 + hl, cy - r * 0.2 + hl),
              fill=(255, 255, 255, 255))
    return _finish(img, size, blur=0.3)


def confetti_handful(size=64):
    """A handful of paper strips in five bright party colours, scattered and turned every way.

    The emitter's colours vary each channel on its own, which mixes many muddy pieces; so this
    texture carries the colours itself and the confetti emitter tints it white."""
    img, big = _canvas(size)
    d = ImageDraw.Draw(img)
    pieces = [  # centre x, centre y (0..1), turn in degrees, colour
        (0.27, 0.25, 20, (240, 74, 60)), (0.72, 0.22, -35, (255, 210, 31)), (0.5, 0.52, 70, (59, 141, 240)),
        (0.24, 0.76, -60, (62, 201, 74)), (0.76, 0.74, 40, (255, 95, 162)),
    ]
    lw, lh = big * 0.11, big * 0.26
    for cx, cy, turn, col in pieces:
        a = math.radians(turn)
        corners = []
        for px, py in ((-lw / 2, -lh / 2), (lw / 2, -lh / 2), (lw / 2, lh / 2), (-lw / 2, lh / 2)):
            corners.append((cx * big + px * math.cos(a) - py * math.sin(a),
                            cy * big + px * math.sin(a) + py * math.cos(a)))
        d.polygon(corners, fill=col + (255,))
    return _finish(img, size)


def bubble(size=64):
    """A soap bubble: a clear middle, a bright rim and a highlight."""
    img, big = _canvas(size)
    d = ImageDraw.Draw(img)
    c = big / 2
    r = big * 0.46
    d.ellipse((c - r, c - r, c + r, c + r), fill=(255, 255, 255, 60), outline=(255, 255, 255, 230),
              width=int(big * 0.06))
    hr = big * 0.10
    hx, hy = c - r * 0.45, c - r * 0.45
    d.ellipse((hx - hr, hy - hr, hx + hr, hy + hr), fill=(255, 255, 255, 255))
    return _finish(img, size, blur=0.3)


def crumb(size=16):
    """An uneven little lump; drawn from fixed corner offsets, so every run makes the same one."""
    img, big = _canvas(size)
    d = ImageDraw.Draw(img)
    c = big / 2
    offsets = [0.92, 0.7, 0.85, 0.62, 0.95, 0.75, 0.8, 0.66]
    pts = []
    for i, k in enumerate(offsets):
        a = math.radians(i * 360 / len(offsets))
        pts.append((c + c * k * math.cos(a), c + c * k * math.sin(a)))
    d.polygon(pts, fill=(255, 255, 255, 255))
    return _finish(img, size)


def heart(size=64):
    img, big = _canvas(size)
    d = ImageDraw.Draw(img)
    r = big * 0.25
    y = big * 0.36
    d.ellipse((big * 0.5 - 2 * r, y - r, big * 0.5, y + r), fill=(255, 255, 255, 255))
    d.ellipse((big * 0.5, y - r, big * 0.5 + 2 * r, y + r), fill=(255, 255, 255, 255))
    d.polygon([(big * 0.5 - 2 * r + big * 0.012, y + r * 0.25), (big * 0.5 + 2 * r - big * 0.012, y + r * 0.25),
               (big * 0.5, big * 0.92)], fill=(255, 255, 255, 255))
    return _finish(img, size, blur=0.3)


TEXTURES = {
    "particle_star.png": (star, "a five-pointed star"),
    "particle_sparkle.png": (sparkle, "a four-pointed glint"),
    "particle_droplet.png": (droplet, "a water drop"),
    "particle_confetti.png": (confetti_handful, "five strips of confetti in red, yellow, blue, green and pink"),
    "particle_bubble.png": (bubble, "a soap bubble"),
    "particle_crumb.png": (crumb, "a crumb"),
    "particle_heart.png": (heart, "a heart"),
}


def save_png(img, path):
    # No metadata chunks and a fixed compression level: the same picture gives the same bytes.
    img.save(path, format="PNG", optimize=False, compress_level=9)
