"""The game's application icon: the hero mid-jump on a dusk-sky tile, in pixel art.

The picture is drawn once at 32x32 (the sprite's own pixels, framed) and scaled by whole
pixels for the larger sizes, so every size keeps the crisp pixel look; 16 and 24 are sampled
from the same tile by nearest pixel.
"""
from . import hero
from .gfx import Canvas, OUTLINE, mix, rgb

SIZES = (16, 24, 32, 48, 64, 128, 256)


def _tile():
    """The 32x32 tile: a rounded square of sky with a hill, and the hero in front."""
    cv = Canvas(32, 32)
    top, bottom = rgb("#3b5fa8"), rgb("#f2a65a")
    hill, hill_hi = rgb("#3f7d3a"), rgb("#5da34a")
    for y in range(32):
        sky = mix(top, bottom, y / 31)
        for x in range(32):
            # a square with its corners cut by 3 pixels, outlined
            corner = min(x, 31 - x) + min(y, 31 - y)
            if corner < 3:
                continue
            edge = x in (0, 31) or y in (0, 31) or corner == 3
            if edge:
                cv.put(x, y, OUTLINE)
            elif y > 22 - (x // 6) % 2:
                cv.put(x, y, hill_hi if y == 23 - (x // 6) % 2 else hill)
            else:
                cv.put(x, y, sky)
    jump = dict(hero.frames())["jump1"]
    for y in range(jump.h):
        for x in range(jump.w):
            c = jump.get(x, y)
            if c[3] and 0 < x < 31 and 0 < y - 2 < 31:
                cv.blend(x, y - 2, c)
    return cv


def _scaled(cv, size):
    out = Canvas(size, size)
    for y in range(size):
        for x in range(size):
            out.put(x, y, cv.get(x * cv.w // size, y * cv.h // size))
    return out


def icons():
    """{size: Canvas} for every size of the hicolor theme the game installs."""
    tile = _tile()
    return {size: _scaled(tile, size) for size in SIZES}
