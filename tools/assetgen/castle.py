"""The second world: a castle at dusk.  Its ground tiles, props and parallax backdrop,
in the pixel style of the meadow (outlined shapes lit from the top left)."""
import math

from .gfx import OUTLINE, Canvas, circle, ellipse, hash2, mix, paint, polygon, rect, rgb, shade, with_alpha
from .world import _ridge, _wrap, banded, gradient_sky

# slate and brick under a violet evening light
BRICK, BRICK_HI, BRICK_LO, JOINT = rgb("6e5a7e"), rgb("8e78a0"), rgb("524466"), rgb("3a3048")
CAP, CAP_HI, CAP_LO = rgb("a08cb0"), rgb("d4c0d8"), rgb("7a6890")
EMBER = rgb("ffb45a")
LICHEN = rgb("8aa070")
CLOTH, CLOTH_HI, CLOTH_LO = rgb("b03a48"), rgb("e0605c"), rgb("7a2436")
GOLD = rgb("f0c050")
IRON = rgb("3a3850")


def _bricks(cv, seed):
    """Courses of bricks 8 pixels high, staggered, that tile in both directions."""
    for (x, y) in rect(0, 0, 32, 32):
        cv.put(x, y, JOINT)
    for course in range(4):
        y0 = course * 8
        shift = 0 if course % 2 == 0 else 8
        for k in range(-1, 3):
            x0 = k * 16 + shift
            brick = {(x % 32, y) for (x, y) in rect(x0 + 1, y0 + 1, 15, 7)}
            tone = 0.9 + 0.2 * hash2(k % 2, course, seed)
            paint(cv, brick, shade(BRICK, tone), hi=shade(BRICK_HI, tone), lo=BRICK_LO)
    for (x, y) in rect(0, 0, 32, 32):
        if cv.get(x, y) != JOINT and hash2(x, y, seed + 5) < 0.05:
            cv.put(x, y, BRICK_LO)


def _cap(cv):
    """The top of a wall: a pale capstone course with a warm rim where the last light falls."""
    for x in range(32):
        cv.put(x, 0, OUTLINE)
        cv.put(x, 1, rgb("ffd8a0"))
        cv.put(x, 2, CAP_HI)
        for y in range(3, 8):
            cv.put(x, y, CAP if hash2(x, y, 41) > 0.08 else CAP_LO)
        cv.put(x, 8, CAP_LO)
        cv.put(x, 9, OUTLINE)
    for x in (10, 26):  # joints between the capstones
        for y in range(2, 9):
            cv.put(x, y, CAP_LO)
    for x in (4, 5, 18, 19, 20):  # lichen on the stone
        cv.put(x, 3, LICHEN)


def _side(cv, left):
    edge = 0 if left else 31
    for y in range(32):
        cv.put(edge, y, OUTLINE)
        inner = 1 if left else 30
        c = cv.get(inner, y)
        cv.put(inner, y, mix(c, rgb("ffffff"), 0.15) if left else shade(c, 0.7))


def _corner(cv, left):
    for (x, y) in ([(0, 0), (1, 0), (0, 1)] if left else [(31, 0), (30, 0), (31, 1)]):
        cv.put(x, y, (0, 0, 0, 0))
    for (x, y) in ([(2, 0), (1, 1), (0, 2)] if left else [(29, 0), (30, 1), (31, 2)]):
        cv.put(x, y, OUTLINE)


def ground_frames():
    """The castle's terrain, under the frame names the ground grid looks for: the wall's
    top (grass_*), its body (dirt*), a dark keep block (stone) and a wooden walkway (plank)."""
    out = []

    def tile(top, side):
        cv = Canvas(32, 32)
        _bricks(cv, 3)
        if top:
            _cap(cv)
        if side == "left":
            _side(cv, True)
        if side == "right":
            _side(cv, False)
        if top and side in ("left", "right"):
            _corner(cv, side == "left")
        return cv

    out.append(("grass_left", tile(True, "left")))
    out.append(("grass_mid", tile(True, None)))
    out.append(("grass_right", tile(True, "right")))
    out.append(("dirt", tile(False, None)))
    out.append(("dirt_left", tile(False, "left")))
    out.append(("dirt_right", tile(False, "right")))
    # a block of the keep: one big dressed stone with iron studs
    st = Canvas(32, 32)
    block = rect(1, 1, 30, 30)
    paint(st, block, rgb("5a4c6a"), hi=rgb("84749a"), lo=rgb("3e344e"))
    for (sx, sy) in [(5, 5), (26, 5), (5, 26), (26, 26)]:
        paint(st, circle(sx + 0.5, sy + 0.5, 1.8), IRON, hi=rgb("8a88a8"))
    for (x, y) in [(14, 9), (15, 10), (15, 11), (16, 12), (17, 13), (17, 14)]:
        st.put(x, y, rgb("3e344e"))
    for (x, y) in rect(0, 0, 32, 1) | rect(0, 31, 32, 1) | rect(0, 0, 1, 32) | rect(31, 0, 1, 32):
        st.put(x, y, OUTLINE)
    out.append(("stone", st))
    # a walkway of dark boards on iron brackets
    pl = Canvas(32, 32)
    board = rect(0, 1, 32, 8)
    paint(pl, board, rgb("7a5040"), hi=rgb("a06c50"), lo=rgb("553428"))
    for x in range(32):
        pl.put(x, 0, OUTLINE)
        pl.put(x, 9, OUTLINE)
        if hash2(x, 1, 6) < 0.3:
            pl.put(x, 5, rgb("553428"))
    for y in range(1, 9):
        pl.put(15, y, rgb("3e2620"))
    for bx in (6, 24):
        m = polygon([(bx - 2, 10), (bx + 2, 10), (bx + 1, 15), (bx - 1, 15)])
        paint(pl, m, IRON, hi=rgb("6a6888"), outline=OUTLINE)
    out.append(("plank", pl))
    return out


# ---------- props ----------

def _banner(phase):
    """A long red banner with a gold crown, hanging from an iron rod."""
    cv = Canvas(32, 64)
    rod = rect(4, 3, 24, 2)
    paint(cv, rod, IRON, hi=rgb("7a7898"), outline=OUTLINE)
    cloth = set()
    for y in range(5, 52):
        sway = math.sin(y * 0.12 + phase * math.pi / 2) * (y - 5) * 0.03
        for x in range(8, 24):
            cloth.add((int(round(x + sway)), y))
    for x in range(8, 24):  # the swallowtail
        depth = 52 + (8 - abs(x - 15.5)) * 0.9
        for y in range(52, int(depth)):
            cloth.add((int(round(x + math.sin(y * 0.12 + phase * math.pi / 2) * (y - 5) * 0.03)), y))
    paint(cv, cloth, CLOTH, hi=CLOTH_HI, lo=CLOTH_LO, outline=OUTLINE)
    crown = polygon([(11, 24), (21, 24), (22, 16), (19, 20), (16, 14), (13, 20), (10, 16)])
    for p in crown:
        if p in cloth:
            cv.put(p[0], p[1], GOLD)
    for y in (8, 46):
        for x in range(8, 24):
            if (x, y) in cloth:
                cv.put(x, y, GOLD)
    return cv


def _brazier(phase):
    """An iron fire basket on a short stand, its coals glowing."""
    cv = Canvas(32, 32)
    for r, al in ((14, 26 + 8 * (phase % 2)), (9, 46)):
        for p in circle(16, 12, r):
            cv.blend(p[0], p[1], with_alpha(EMBER, al))
    stand = polygon([(14, 22), (18, 22), (20, 31), (12, 31)])
    paint(cv, stand, IRON, hi=rgb("6a6888"), outline=OUTLINE)
    bowl = polygon([(8, 15), (24, 15), (21, 22), (11, 22)])
    paint(cv, bowl, rgb("4a4866"), hi=rgb("7a7898"), lo=rgb("2a2838"), outline=OUTLINE)
    h = [8, 10, 7, 9][phase]
    sway = [0, 1, 0, -1][phase]
    flame = polygon([(10, 15), (22, 15), (19, 15 - h * 0.5), (16 + sway, 15 - h), (13, 15 - h * 0.6)])
    paint(cv, flame, rgb("ff8a24"), hi=rgb("ffb444"), lo=rgb("e0501c"), outline=OUTLINE)
    core = polygon([(13, 15), (19, 15), (16 + sway * 0.5, 15 - h * 0.55)])
    cv.fill_mask(core, rgb("ffe066"))
    return cv


def _window():
    """An arrow slit with warm light behind it, set into the wall."""
    cv = Canvas(32, 64)
    frame = rect(11, 10, 10, 40) | ellipse(16, 10, 5, 6)
    paint(cv, frame, CAP, hi=CAP_HI, lo=CAP_LO, outline=OUTLINE)
    slit = rect(14, 10, 4, 36) | ellipse(16, 10, 2.2, 3.5)
    for (x, y) in slit:
        t = max(0.0, min(1.0, (y - 6) / 40.0))
        cv.put(x, y, mix(rgb("fff0b0"), rgb("ff9a40"), t))
    return cv


def props_frames():
    f = [("banner%d" % i, _banner(i)) for i in range(2)]
    f += [("window", _window())]
    return f


def brazier_frames():
    return [("brazier%d" % i, _brazier(i)) for i in range(4)]


def glow():
    """A soft round pool of warm light, laid behind a fire so its wall seems lit."""
    cv = Canvas(96, 96)
    for y in range(96):
        for x in range(96):
            d = math.hypot(x + 0.5 - 48, y + 0.5 - 48) / 48.0
            if d < 1:
                a = int(round(70 * (1 - d) ** 1.6))
                if a:
                    cv.put(x, y, with_alpha(rgb("ffa84c"), a))
    return cv


# ---------- backdrop ----------

def sky():
    """Dusk: deep violet overhead through rose to a gold band over the horizon."""
    return gradient_sky([(0, rgb("1e1a40")), (90, rgb("4a3270")), (160, rgb("9a4c78")), (215, rgb("e8805c")),
                         (255, rgb("ffc878"))])


def clouds():
    """Long evening clouds lit from below, and the first stars; tiles sideways."""
    w, h = 512, 128
    cv = Canvas(w, h)
    for i in range(60):
        x, y = int(hash2(i, 0, 51) * w), int(hash2(i, 1, 51) * 60)
        cv.put(x, y, rgb("fff4d8") if hash2(i, 2, 51) < 0.3 else rgb("c8c0e8"))
        if hash2(i, 3, 51) < 0.15:
            for (dx, dy) in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                cv.put((x + dx) % w, y + dy, rgb("8a80b8"))
    for (cx, cy, s) in [(70, 76, 1.2), (210, 96, 0.9), (330, 70, 1.5), (450, 100, 1.0)]:
        band = set()
        for (dx, dy, rx, ry) in [(0, 0, 40, 5), (22, 4, 30, 4), (-26, 5, 26, 4), (8, -4, 22, 4)]:
            band |= ellipse(cx + dx * s, cy + dy * s, rx * s, ry * s)
        # the underside lit by the low sun
        banded(cv, _wrap(band, w), rgb("ffb070"), rgb("b07aa0"), rgb("8a5c8c"), 2)
    return cv


def far_castle():
    """Hills and a far castle as silhouettes, with lit windows; tiles sideways."""
    w, h = 512, 256
    cv = Canvas(w, h)
    hill = [int(round(_ridge(x, w, [(10, 2, 0.8), (6, 5, 2.1)], 196))) for x in range(w)]
    far, far_rim = rgb("3a2c5a"), rgb("6a4a7a")
    tops = list(hill)
    # towers: (x, width, height above the hill), each with a pointed roof
    towers = [(60, 22, 78), (96, 14, 50), (150, 30, 58), (300, 18, 96), (330, 40, 44), (430, 16, 64)]
    for (tx, tw, th) in towers:
        base = min(hill[tx:tx + tw])
        for x in range(tx, tx + tw):
            tops[x] = min(tops[x], base - th)
    for x in range(w):
        for y in range(tops[x], h):
            cv.put(x, y, far if y > tops[x] + 1 else far_rim)
    for (tx, tw, th) in towers:
        base = min(hill[tx:tx + tw])
        roof = polygon([(tx - 3, base - th + 1), (tx + tw + 3, base - th + 1), (tx + tw / 2.0, base - th - tw)])
        for (x, y) in roof:
            cv.put(x % w, y, far_rim if (x - tx) < tw / 2.0 - 2 else far)
        for k in range(int(th / 14)):  # lit windows
            wx = tx + tw // 2 - 1 + (k % 2) * (3 if tw > 20 else 0)
            wy = base - th + 8 + k * 14
            if hash2(tx, k, 61) < 0.7:
                for (x, y) in rect(wx, wy, 2, 4):
                    cv.put(x % w, y, rgb("ffd070"))
    # curtain walls with battlements between the towers, low on the ridge
    for (x0, x1) in [(82, 150), (318, 430)]:
        base = min(hill[x0:x1])
        for x in range(x0, x1):
            top = base - 26 - (4 if (x // 5) % 2 == 0 else 0)
            for y in range(top, hill[x]):
                cv.put(x, y, far)
    # haze over the foot of the hills, lighter towards the horizon glow
    for y in range(h):
        t = max(0.0, (y - 170) / 86.0)
        for x in range(w):
            c = cv.get(x, y)
            if c[3]:
                cv.put(x, y, mix(c, rgb("8a5a86"), 0.35 * t))
    return cv


def near_wall():
    """The outer bailey: a broken wall with arches and banners in front of the far castle."""
    w, h = 512, 256
    cv = Canvas(w, h)
    ground = [int(round(_ridge(x, w, [(3, 2, 0.5), (2, 6, 1.3)], 216))) for x in range(w)]
    wall, wall_hi, wall_lo = rgb("4e3e62"), rgb("6e5882"), rgb("382c4a")
    # a long wall, broken in two places, with its battlements
    for x in range(w):
        broken = 120 < x < 170 or 380 < x < 410
        top = ground[x] - (30 if broken else 92)
        if not broken and (x // 8) % 2 == 0:
            top -= 8
        if 115 < x <= 120 or 170 <= x < 176:
            top = ground[x] - 60 + int(hash2(x, 0, 71) * 10)
        for y in range(top, h):
            c = wall
            if y == top:
                c = OUTLINE
            elif y == top + 1:
                c = wall_hi
            elif (y - top) % 9 == 0 or (x + ((y - top) // 9) * 6) % 16 == 0:
                c = wall_lo
            cv.put(x, y, c)
    # arches cut into the wall, the dusk showing through
    for (ax, aw) in [(40, 34), (230, 40), (300, 30), (460, 30)]:
        gy = ground[ax]
        hole = rect(ax, gy - 50, aw, 52) | ellipse(ax + aw / 2.0, gy - 50, aw / 2.0, aw / 2.2)
        rim = set()
        for (x, y) in hole:
            for (dx, dy) in ((1, 0), (-1, 0), (0, -1)):
                if (x + dx, y + dy) not in hole:
                    rim.add((x + dx, y + dy))
        for (x, y) in hole:
            cv.put(x % w, y, (0, 0, 0, 0))
        for (x, y) in rim:
            cv.put(x % w, y, wall_hi if x < ax + aw / 2.0 else wall_lo)
    # banners hanging from the wall top
    for bx in (14, 196, 270, 350, 490):
        top = ground[bx] - 88
        cloth = rect(bx, top, 10, 34) | polygon([(bx, top + 34), (bx + 10, top + 34), (bx + 5, top + 40)])
        paint(cv, _wrap(cloth, w), CLOTH_LO, hi=CLOTH, outline=OUTLINE)
        for (x, y) in rect(bx + 3, top + 10, 4, 4):
            cv.put(x % w, y, GOLD)
    # rubble at the foot
    for i in range(18):
        rx = int(hash2(i, 0, 73) * w)
        m = _wrap(ellipse(rx, ground[rx] + 1, 5 + hash2(i, 1, 73) * 6, 4), w)
        paint(cv, m, wall, hi=wall_hi, lo=wall_lo, outline=OUTLINE)
    for x in range(w):
        for y in range(ground[x], h):
            cv.put(x, y, rgb("2e2440"))
    # the evening haze that sets the layer back from the playfield
    cv.map(lambda c: mix(c, with_alpha(rgb("a06a90"), c[3]), 0.18))
    return cv
