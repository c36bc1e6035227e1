"""The level's ground tiles, props and parallax backgrounds."""
import math

from .gfx import (CLEAR, OUTLINE, Canvas, circle, ellipse, grow, hash2, line, mix, outline, paint,
                  polygon, rect, rgb, rounded_rect, shade, with_alpha)

DIRT, DIRT_DK, DIRT_LT, DIRT_DEEP = rgb("9a6440"), rgb("7a4a30"), rgb("b47c50"), rgb("5e3826")
GRASS, GRASS_HI, GRASS_DK, GRASS_TOP = rgb("5cbe48"), rgb("9ae068"), rgb("2f8a48"), rgb("c4f08a")
STONE, STONE_HI, STONE_LO, MORTAR = rgb("8c92a6"), rgb("b8bece"), rgb("646a82"), rgb("4a4e64")
MOSS = rgb("6aa84a")
WOOD, WOOD_HI, WOOD_LO, WOOD_DK = rgb("c07c44"), rgb("e4a462"), rgb("8a5230"), rgb("5a3420")
IRON = rgb("3a3850")


def _dirt(cv, seed=1):
    for y in range(32):
        for x in range(32):
            n = hash2(x, y, seed)
            c = DIRT
            if n < 0.10:
                c = DIRT_DK
            elif n > 0.94:
                c = DIRT_LT
            cv.put(x, y, c)
    # pebbles at fixed places so tiles repeat seamlessly
    for (px, py, r) in [(6, 9, 1.6), (22, 5, 1.2), (14, 20, 2.0), (27, 25, 1.4), (4, 27, 1.2), (19, 13, 1.0)]:
        paint(cv, circle(px + 0.5, py + 0.5, r), DIRT_LT, lo=DIRT_DK)


def _grass_top(cv, left, right):
    # the lower edge of the turf: a wavy line that repeats every 32 pixels
    depth = [7 + int(round(1.6 * math.sin(x * 2 * math.pi / 32 * 2) + 1.0 * math.sin(x * 2 * math.pi / 32 * 3 + 1)))
             for x in range(32)]
    for x in range(32):
        for y in range(depth[x] + 1):
            cv.put(x, y, GRASS)
        cv.put(x, depth[x] + 1, GRASS_DK)
        cv.put(x, depth[x] + 2, DIRT_DEEP)
        if hash2(x, 0, 7) < 0.3:  # blades hanging a little lower
            cv.put(x, depth[x] + 1, GRASS)
            cv.put(x, depth[x] + 2, GRASS_DK)
        cv.put(x, 1, GRASS_TOP)
        cv.put(x, 2, GRASS_HI)
        if hash2(x, 3, 9) < 0.25:
            cv.put(x, 3, GRASS_HI)
        if hash2(x, 5, 9) < 0.12:
            cv.put(x, 5, GRASS_DK)
        cv.put(x, 0, OUTLINE)
    # tufts poking up are not possible inside the cell, so the top row is the outline


def _side(cv, left):
    xs = range(0, 3) if left else range(29, 32)
    edge = 0 if left else 31
    for y in range(32):
        for x in xs:
            c = cv.get(x, y)
            d = abs(x - edge)
            if d == 0:
                cv.put(x, y, OUTLINE)
            elif d == 1:
                cv.put(x, y, shade(c, 0.72) if not left else shade(c, 1.0))
            else:
                cv.put(x, y, shade(c, 0.88) if not left else c)
        if left:
            cv.put(1, y, mix(cv.get(1, y), rgb("ffffff"), 0.12))


def _round_corner(cv, left):
    pts = [(0, 0), (1, 0), (2, 0), (0, 1), (0, 2), (1, 1)] if left else [(31, 0), (30, 0), (29, 0), (31, 1), (31, 2), (30, 1)]
    for (x, y) in pts:
        cv.put(x, y, CLEAR)
    for (x, y) in ([(2, 1), (1, 2), (3, 0), (0, 3)] if left else [(29, 1), (30, 2), (28, 0), (31, 3)]):
        cv.put(x, y, OUTLINE)


def ground_frames():
    out = []

    def grass(kind):
        cv = Canvas(32, 32)
        _dirt(cv)
        _grass_top(cv, kind == "left", kind == "right")
        if kind == "left":
            _side(cv, True)
            _round_corner(cv, True)
        if kind == "right":
            _side(cv, False)
            _round_corner(cv, False)
        return cv

    out.append(("grass_left", grass("left")))
    out.append(("grass_mid", grass("mid")))
    out.append(("grass_right", grass("right")))
    d = Canvas(32, 32)
    _dirt(d)
    out.append(("dirt", d))
    for name, left in (("dirt_left", True), ("dirt_right", False)):
        cv = Canvas(32, 32)
        _dirt(cv)
        _side(cv, left)
        out.append((name, cv))
    # stone block: two rows of bricks inside a dark frame, a little moss on top
    st = Canvas(32, 32)
    for (x, y) in rect(0, 0, 32, 32):
        st.put(x, y, MORTAR)
    bricks = [(1, 1, 18, 14), (20, 1, 11, 14), (1, 16, 9, 15), (11, 16, 20, 15)]
    for (bx, by, bw, bh) in bricks:
        m = rect(bx, by, bw, bh)
        paint(st, m, STONE, hi=STONE_HI, lo=STONE_LO)
        for (x, y) in m:
            n = hash2(x, y, 3)
            if n < 0.06 and (x, y - 1) in m and (x, y + 1) in m:
                st.put(x, y, STONE_LO)
    for x in (4, 5, 6, 13, 14, 24, 25, 26, 27):
        st.put(x, 1, MOSS)
    st.put(5, 2, MOSS)
    st.put(25, 2, MOSS)
    st.put(14, 2, MOSS)
    # a crack in the big brick
    for (x, y) in [(24, 20), (25, 21), (25, 22), (26, 23), (26, 24), (27, 25)]:
        st.put(x, y, MORTAR)
    for (x, y) in rect(0, 0, 32, 1) | rect(0, 31, 32, 1) | rect(0, 0, 1, 32) | rect(31, 0, 1, 32):
        st.put(x, y, OUTLINE)
    out.append(("stone", st))
    # one-way plank: a board on the top third, with brackets below
    pl = Canvas(32, 32)
    board = rect(0, 1, 32, 8)
    paint(pl, board, WOOD, hi=WOOD_HI, lo=WOOD_LO)
    for x in range(32):
        if hash2(x, 1, 5) < 0.35:
            pl.put(x, 4, WOOD_LO)
        if hash2(x, 2, 5) < 0.25:
            pl.put(x, 6, WOOD_LO)
        pl.put(x, 0, OUTLINE)
        pl.put(x, 9, OUTLINE)
    for y in range(1, 9):
        pl.put(15, y, WOOD_DK)
        pl.put(16, y, WOOD_HI if y > 1 else WOOD_HI)
    for (nx, ny) in [(3, 3), (12, 3), (19, 3), (28, 3), (3, 6), (12, 6), (19, 6), (28, 6)]:
        pl.put(nx, ny, IRON)
    for bx in (6, 24):
        m = polygon([(bx - 2, 10), (bx + 2, 10), (bx + 1, 15), (bx - 1, 15)])
        paint(pl, m, WOOD_LO, hi=WOOD, outline=OUTLINE)
    out.append(("plank", pl))
    return out


# ---------- props ----------

def _crate():
    cv = Canvas(32, 32)
    box = rect(2, 2, 28, 28)
    paint(cv, box, WOOD, hi=WOOD_HI, lo=WOOD_LO)
    for y in range(6, 27):
        for x in range(6, 26):
            cv.put(x, y, WOOD_LO if (y - 6) % 7 == 6 else mix(WOOD, WOOD_LO, 0.25))
    frame_m = rect(2, 2, 28, 4) | rect(2, 26, 28, 4) | rect(2, 2, 4, 28) | rect(26, 2, 4, 28)
    paint(cv, frame_m, WOOD, hi=WOOD_HI, lo=WOOD_LO)
    paint(cv, line(6, 25, 25, 6, 3), WOOD, hi=WOOD_HI, lo=WOOD_LO, outline=WOOD_DK)
    for (x, y) in [(3, 3), (28, 3), (3, 28), (28, 28)]:
        paint(cv, rect(x, y, 2, 2), rgb("b0b4c8"), lo=IRON)
    outline(cv)
    return cv


def _ball():
    cv = Canvas(32, 32)
    m = circle(16, 16, 13.5)
    red, white = rgb("e8483c"), rgb("f8f4ec")
    for (x, y) in m:
        band = (y - 16) + (x - 16) * 0.15
        cv.put(x, y, white if abs(band) < 3.5 else red)
    for (x, y) in m:
        d = math.hypot(x + 0.5 - 11, y + 0.5 - 10)
        c = cv.get(x, y)
        if d < 4:
            cv.put(x, y, mix(c, rgb("ffffff"), 0.55))
        dd = math.hypot(x + 0.5 - 16, y + 0.5 - 16)
        lightdir = ((x + 0.5 - 16) + (y + 0.5 - 16)) / 13.5
        if dd > 10 and lightdir > 0.3:
            cv.put(x, y, shade(c, 0.72))
    paint(cv, circle(16, 16, 3.0), rgb("ffd23c"), hi=rgb("fff0a0"), lo=rgb("c89020"), outline=OUTLINE)
    outline(cv)
    return cv


def _rune(phase):
    cv = Canvas(32, 32)
    glow = rgb("7cf0c8")
    a = [90, 150][phase % 2]
    for r, al in ((14, a // 3), (11, a // 2), (8, a)):
        for p in circle(16, 16, r):
            cv.blend(p[0], p[1], with_alpha(glow, al))
    stone = circle(16, 16, 9)
    paint(cv, stone, STONE, hi=STONE_HI, lo=STONE_LO, outline=OUTLINE)
    bright = rgb("c8fff0") if phase % 2 else rgb("8cf8d8")
    pts = [(16, 10), (16, 22), (12, 13), (20, 19), (20, 13), (12, 19)]
    for i in range(0, len(pts), 2):
        for p in line(pts[i][0], pts[i][1], pts[i + 1][0], pts[i + 1][1]):
            cv.put(p[0], p[1], bright)
    for p in circle(16, 16, 2):
        cv.put(p[0], p[1], rgb("ffffff"))
    return cv


def _flame(cv, cx, by, phase, scale=1.0):
    h = [9, 10, 8, 11][phase] * scale
    sway = [0, 1, 0, -1][phase]
    outer = polygon([(cx - 4 * scale, by), (cx + 4 * scale, by), (cx + 3 * scale + sway * 0.5, by - h * 0.5),
                     (cx + sway, by - h), (cx - 3 * scale + sway * 0.5, by - h * 0.55)])
    paint(cv, outer, rgb("ff8a24"), hi=rgb("ffb444"), lo=rgb("e0501c"), outline=OUTLINE)
    inner = polygon([(cx - 2 * scale, by), (cx + 2 * scale, by), (cx + sway * 0.5, by - h * 0.6)])
    cv.fill_mask(inner, rgb("ffe066"))
    cv.fill_mask(rect(int(cx) - 1, int(by) - 2, 2, 2), rgb("fffbe0"))


def _torch(phase):
    cv = Canvas(32, 32)
    glow = rgb("ffb040")
    for r, al in ((12, 30 + 8 * (phase % 2)), (8, 45)):
        for p in circle(16, 10, r):
            cv.blend(p[0], p[1], with_alpha(glow, al))
    handle = polygon([(14, 16), (18, 16), (17.5, 31), (14.5, 31)])
    paint(cv, handle, WOOD, hi=WOOD_HI, lo=WOOD_LO, outline=OUTLINE)
    cup = rect(12, 14, 8, 3)
    paint(cv, cup, rgb("9aa0b8"), hi=rgb("d0d6e4"), lo=rgb("5a6078"), outline=OUTLINE)
    _flame(cv, 16, 14, phase)
    for i, (sx, sy) in enumerate([(19, 4), (13, 2), (20, 1), (12, 5)]):
        if (i + phase) % 4 < 2:
            cv.put(sx, sy - (phase % 2), rgb("ffe066"))
    return cv


def _flag(phase, h):
    """An exit flag on a pole, the pole standing on the bottom row; h is the cell height."""
    cv = Canvas(32, h)
    top = 2
    pole = rect(7, top + 2, 2, h - top - 2)
    paint(cv, pole, rgb("d8dce8"), hi=rgb("ffffff"), lo=rgb("8a90a8"), outline=OUTLINE)
    paint(cv, circle(8, top + 2, 2.2), rgb("ffd23c"), hi=rgb("fff0a0"), lo=rgb("c89020"), outline=OUTLINE)
    base = rect(4, h - 4, 8, 3)
    paint(cv, base, STONE, hi=STONE_HI, lo=STONE_LO, outline=OUTLINE)
    fh = 10 if h <= 32 else 14
    fw = 18 if h <= 32 else 20
    cloth = set()
    for x in range(fw):
        wave = math.sin(x * 0.45 - phase * math.pi / 2) * (0.4 + x * 0.09)
        y0 = top + 4 + wave
        for y in range(int(round(y0)), int(round(y0 + fh - x * 0.12))):
            cloth.add((9 + x, y))
    green, green_hi, green_lo = rgb("4cd07a"), rgb("94f0a8"), rgb("2a9858")
    paint(cv, cloth, green, hi=green_hi, lo=green_lo, outline=OUTLINE)
    # a star on the cloth
    ys = [y for (x, y) in cloth if x == 15]
    if ys:
        cy = (min(ys) + max(ys)) / 2.0
        for p in _star_mask(15.5, cy + 0.5, 3.2 if h > 32 else 2.6, 1.3):
            if p in cloth:
                cv.put(p[0], p[1], rgb("fff4a0"))
    return cv


def _star_mask(cx, cy, ro, ri, n=5):
    pts = []
    for i in range(n * 2):
        r = ro if i % 2 == 0 else ri
        a = -math.pi / 2 + i * math.pi / n
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return polygon(pts)


def _lantern(lit):
    """A checkpoint lantern hanging from a post's arm: dark glass, or lit with a flame and a glow."""
    cv = Canvas(32, 64)
    if lit:
        glow = rgb("ffc850")
        for r, al in ((15, 26), (11, 40), (7, 60)):
            for p in circle(19, 24, r):
                cv.blend(p[0], p[1], with_alpha(glow, al))
    post = rect(6, 10, 4, 52)
    paint(cv, post, WOOD, hi=WOOD_HI, lo=WOOD_LO, outline=OUTLINE)
    arm = rect(6, 9, 16, 3)
    paint(cv, arm, WOOD, hi=WOOD_HI, lo=WOOD_LO, outline=OUTLINE)
    foot = rect(3, 59, 10, 4)
    paint(cv, foot, STONE, hi=STONE_HI, lo=STONE_LO, outline=OUTLINE)
    for p in line(19, 12, 19, 15):
        cv.put(p[0], p[1], IRON)
    cap = polygon([(14, 19), (24, 19), (21, 15), (17, 15)])
    paint(cv, cap, rgb("5a6078"), hi=rgb("9aa0b8"), lo=IRON, outline=OUTLINE)
    glass = rect(15, 19, 8, 11)
    if lit:
        paint(cv, glass, rgb("ffd86a"), hi=rgb("fff4c0"), lo=rgb("e8a038"), outline=OUTLINE)
        _flame(cv, 19, 28, 0, 0.55)
    else:
        paint(cv, glass, rgb("4a5270"), hi=rgb("6a7494"), lo=rgb("343a54"), outline=OUTLINE)
    for x in (15, 22):
        for p in line(x, 19, x, 29):
            cv.put(p[0], p[1], IRON)
    base = rect(14, 30, 10, 2)
    paint(cv, base, rgb("5a6078"), hi=rgb("9aa0b8"), lo=IRON, outline=OUTLINE)
    outline(cv)
    return cv


def lantern_frames():
    return [("unlit", _lantern(False)), ("lit", _lantern(True))]


def props_frames():
    f = [("crate", _crate()), ("ball", _ball()), ("rune", _rune(0)), ("rune_glow", _rune(1))]
    f += [("torch%d" % i, _torch(i)) for i in range(4)]
    f += [("flag%d" % i, _flag(i, 32)) for i in range(4)]
    return f


def exit_flag_frames():
    return [("flag%d" % i, _flag(i, 64)) for i in range(4)]


# ---------- backgrounds ----------

def sky():
    return gradient_sky([(0, rgb("4a86d8")), (110, rgb("8cc4f0")), (200, rgb("cfe8f4")), (255, rgb("fbe4c0"))])


def gradient_sky(stops):
    """A sky 64x256 pixels, top to bottom through the colours at the given rows."""
    cv = Canvas(64, 256)
    for y in range(256):
        for i in range(len(stops) - 1):
            if stops[i][0] <= y <= stops[i + 1][0]:
                t = (y - stops[i][0]) / float(stops[i + 1][0] - stops[i][0])
                c = mix(stops[i][1], stops[i + 1][1], t)
        for x in range(64):
            cv.put(x, y, c)
    return cv


def _wrap(mask, w):
    return {(x % w, y) for (x, y) in mask}


def _ridge(x, w, terms, base):
    return base + sum(a * math.sin(2 * math.pi * k * x / w + ph) for (a, k, ph) in terms)


def clouds():
    """A strip of drifting clouds on a clear ground; tiles sideways."""
    w, h = 512, 128
    cv = Canvas(w, h)
    for (cx, cy, s) in [(50, 44, 1.3), (170, 84, 0.9), (282, 36, 1.6), (400, 76, 1.1), (470, 30, 0.7)]:
        puffs = set()
        for (dx, dy, r) in [(0, 0, 12), (15, 4, 10), (-15, 5, 9), (28, 8, 7), (-26, 9, 6), (6, -6, 9)]:
            puffs |= ellipse(cx + dx * s, cy + dy * s, r * s * 1.3, r * s)
        banded(cv, _wrap(puffs, w), rgb("c6d8ec"), rgb("ffffff"), rgb("eef5fb"), 3)
    return cv


def banded(cv, mask, underside, top, body, underside_depth):
    """Paints a cloud: its underside the given rows deep, a rim of two on top, the body between."""
    for (x, y) in mask:
        if (x, y + underside_depth) not in mask:
            c = underside
        elif (x, y - 2) not in mask:
            c = top
        else:
            c = body
        cv.put(x, y, c)


def hills():
    w, h = 512, 256
    cv = Canvas(w, h)
    # soft clouds high up
    for (cx, cy, s) in [(60, 40, 1.0), (230, 62, 0.8), (390, 34, 1.2), (470, 80, 0.6)]:
        puffs = set()
        for (dx, dy, r) in [(0, 0, 12), (14, 4, 10), (-14, 5, 9), (26, 8, 7), (-24, 9, 6)]:
            puffs |= ellipse(cx + dx * s, cy + dy * s, r * s * 1.3, r * s)
        puffs = _wrap(puffs, w)
        for (x, y) in puffs:
            bottom = (x, y + 2) not in puffs
            cv.put(x, y, rgb("eef6fc") if not bottom else rgb("cfe0f0"))
    layers = [
        (rgb("9cc8c8"), rgb("bce0dc"), [(18, 2, 0.3), (10, 5, 1.7), (5, 9, 2.2)], 150),
        (rgb("78b49c"), rgb("9cd0ac"), [(14, 3, 2.1), (9, 4, 0.4), (4, 11, 1.1)], 185),
    ]
    for li, (col, rim, terms, base) in enumerate(layers):
        tops = [int(round(_ridge(x, w, terms, base))) for x in range(w)]
        if li == 0:
            # the silhouette of a ruined tower on the far ridge
            for (tx, tw, th) in [(300, 14, 46), (318, 8, 26)]:
                t = min(tops[tx:tx + tw])
                for x in range(tx, tx + tw):
                    notch = (x - tx) % 4 < 2 and x - tx < tw
                    tops[x] = min(tops[x], t - th - (3 if notch else 0))
        for x in range(w):
            for y in range(tops[x], h):
                c = col
                if y < tops[x] + 2:
                    c = rim
                cv.put(x, y, c)
    # a few darker specks of bushes on the near ridge
    for i in range(40):
        x = int(hash2(i, 1, 11) * w)
        tops = int(round(_ridge(x, w, layers[1][2], layers[1][3])))
        for p in _wrap(ellipse(x, tops + 6 + hash2(i, 2, 11) * 30, 4, 3), w):
            if cv.get(*p)[3] and p[1] > tops + 3:
                cv.put(p[0], p[1], rgb("6aa690"))
    return cv


def trees():
    w, h = 512, 256
    cv = Canvas(w, h)
    trunk, trunk_lo = rgb("5a4034"), rgb("3e2c26")
    leaf, leaf_hi, leaf_lo = rgb("3e9456"), rgb("5cb868"), rgb("2a6e48")
    ruin, ruin_hi, ruin_lo = rgb("8e8aa0"), rgb("b0acc0"), rgb("68667e")
    # ground band
    ground_top = [int(round(_ridge(x, w, [(4, 2, 0.5), (2, 7, 1.3)], 214))) for x in range(w)]
    # ruined pillars and an arch between trees
    for (px, ph) in [(150, 70), (196, 50), (420, 60)]:
        m = _wrap(rect(px, ground_top[px % w] - ph, 14, ph + 20), w)
        paint(cv, m, ruin, hi=ruin_hi, lo=ruin_lo, outline=rgb("4a4860"))
        cap = _wrap(rect(px - 3, ground_top[px % w] - ph - 5, 20, 6), w)
        paint(cv, cap, ruin, hi=ruin_hi, lo=ruin_lo, outline=rgb("4a4860"))
        for k in range(3):
            y = ground_top[px % w] - ph + 10 + k * 16
            for x in range(px + 2, px + 12):
                cv.put(x % w, y, ruin_lo)
    arch = set()
    for a in range(0, 181, 2):
        r = math.radians(a)
        arch |= circle(173 + 23 * math.cos(r), ground_top[150] - 74 - 16 * math.sin(r), 3.5)
    paint(cv, _wrap(arch, w), ruin, hi=ruin_hi, lo=ruin_lo, outline=rgb("4a4860"))
    # trees: a trunk and a clump of round leaves each; spaced so the picture tiles
    for i in range(9):
        cx = int(i * w / 9 + (hash2(i, 0, 21) - 0.5) * 24)
        if 135 < cx % w < 225 or 405 < cx % w < 445:
            continue
        th = 50 + int(hash2(i, 1, 21) * 40)
        gy = ground_top[cx % w]
        tm = _wrap(polygon([(cx - 4, gy + 4), (cx + 4, gy + 4), (cx + 3, gy - th), (cx - 2, gy - th)]), w)
        paint(cv, tm, trunk, lo=trunk_lo, outline=rgb("2a1e1a"))
        crown = set()
        rr = 20 + hash2(i, 2, 21) * 10
        for j in range(6):
            ang = j * math.pi / 3 + hash2(i, j, 22)
            crown |= circle(cx + math.cos(ang) * rr * 0.7, gy - th - 8 + math.sin(ang) * rr * 0.5, rr * 0.62)
        crown |= circle(cx, gy - th - 12, rr * 0.8)
        crown = _wrap(crown, w)
        for p in grow(crown) - crown:
            cv.put(p[0], p[1], rgb("1e4434"))
        for (x, y) in crown:
            lx = ((x - cx + w // 2) % w - w // 2)
            d = (lx + (y - (gy - th - 12))) / rr
            c = leaf_hi if d < -0.7 else (leaf_lo if d > 0.5 else leaf)
            if hash2(x, y, 23) < 0.05:
                c = leaf_hi if c == leaf else leaf
            cv.put(x, y, c)
    # grass and bushes at the foot
    for x in range(w):
        for y in range(ground_top[x], h):
            cv.put(x, y, rgb("3a8a52") if y > ground_top[x] + 1 else rgb("5cb868"))
        if hash2(x, 0, 31) < 0.3:
            cv.put(x, ground_top[x] - 1, rgb("3a8a52"))
    for i in range(14):
        bx = int(hash2(i, 5, 33) * w)
        m = _wrap(ellipse(bx, ground_top[bx] + 2, 12 + hash2(i, 6, 33) * 8, 8), w)
        paint(cv, m, rgb("46a05c"), hi=rgb("6cc476"), lo=rgb("2e7648"), outline=rgb("1e4434"))
    # a touch of haze so the layer sits behind the playfield
    haze = rgb("a4d0dc")
    cv.map(lambda c: mix(c, with_alpha(haze, c[3]), 0.22))
    return cv


def platform_frames():
    """Special platforms, 3 units wide and half a unit thick: a bobbing or
    travelling stone slab, a cracked wooden plank that falls, a crystal that fades."""
    out = []
    slab = Canvas(96, 16)
    m = rounded_rect(0, 0, 96, 16, 4)
    paint(slab, m, STONE, hi=STONE_HI, lo=STONE_LO)
    for x in (24, 48, 72):
        for y in range(2, 14):
            slab.put(x, y, MORTAR)
    for x in range(4, 92, 6):
        slab.put(x, 1, MOSS)
    for (cx, cy) in ((12, 8), (84, 8)):
        paint(slab, circle(cx, cy, 2.2), IRON, hi=rgb("7a7898"))
    outline(slab)
    out.append(("moving", slab))

    plank = Canvas(96, 16)
    m = rect(0, 2, 96, 12)
    paint(plank, m, WOOD, hi=WOOD_HI, lo=WOOD_LO)
    for x in range(96):
        if hash2(x, 7, 5) < 0.2:
            plank.put(x, 7, WOOD_LO)
    for (x0, y0, x1, y1) in ((30, 3, 36, 12), (36, 12, 40, 8), (62, 4, 58, 13), (58, 9, 54, 6)):
        for p in line(x0, y0, x1, y1):
            plank.put(p[0], p[1], WOOD_DK)
    for x in (6, 90):
        for y in (5, 10):
            plank.put(x, y, IRON)
    outline(plank)
    out.append(("falling", plank))

    crystal = Canvas(96, 16)
    m = rounded_rect(0, 0, 96, 16, 6)
    paint(crystal, m, rgb("7ad8f0"), hi=rgb("d4f6ff"), lo=rgb("3a98c8"))
    for i in range(0, 96, 12):
        for p in line(i, 14, i + 8, 2):
            if p in m:
                crystal.put(p[0], p[1], rgb("b8ecfa"))
    outline(crystal, color=rgb("1e5a88"))
    out.append(("fading", crystal))
    return out
