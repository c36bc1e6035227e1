"""Bullets, pickups, small effects and the user-interface pictures."""
import math

from .gfx import (CLEAR, OUTLINE, Canvas, circle, ellipse, grow, line, mix, outline, paint, polygon,
                  rect, rgb, ring, rounded_rect, shade, with_alpha)
from .world import _star_mask

WHITE = rgb("ffffff")


def _glow(cv, cx, cy, r, col, alpha):
    for k in range(3):
        rr = r * (1.0 - k * 0.28)
        for p in circle(cx, cy, rr):
            cv.blend(p[0], p[1], with_alpha(col, alpha // (3 - k) + 10))


def _bolt(core, mid, edge, trail=True, size=1.0):
    cv = Canvas(16, 16)
    _glow(cv, 9, 8, 6.5 * size, mid, 70)
    if trail:
        for i in range(6):
            for p in ellipse(7 - i * 1.1, 8, 1.6 - i * 0.2, 1.8 - i * 0.25):
                cv.blend(p[0], p[1], with_alpha(edge, 200 - i * 30))
    body = ellipse(9.5, 8, 4.2 * size, 3.0 * size)
    paint(cv, body, mid, hi=core, lo=edge, outline=OUTLINE)
    for p in ellipse(10, 7.5, 2.0 * size, 1.2 * size):
        cv.put(p[0], p[1], core)
    return cv


def _flame_bolt():
    cv = Canvas(16, 16)
    _glow(cv, 9, 8, 6.5, rgb("ff8a24"), 70)
    tail = polygon([(1, 8), (6, 4.5), (9, 8), (6, 11.5)])
    paint(cv, tail, rgb("ff5a1c"), hi=rgb("ff8a24"), outline=OUTLINE)
    head = ellipse(10, 8, 4.0, 3.4)
    paint(cv, head, rgb("ff9a2c"), hi=rgb("ffe066"), lo=rgb("e0501c"), outline=OUTLINE)
    for p in ellipse(10.5, 7.5, 1.8, 1.4):
        cv.put(p[0], p[1], rgb("fffbe0"))
    return cv


def _ice_shard():
    cv = Canvas(16, 16)
    _glow(cv, 9, 8, 6.5, rgb("7ae8ff"), 60)
    m = polygon([(2, 8), (8, 5), (14, 8), (8, 11)])
    paint(cv, m, rgb("8ce8ff"), hi=rgb("e8fcff"), lo=rgb("3aa8e0"), outline=OUTLINE)
    for p in line(5, 8, 12, 8):
        cv.put(p[0], p[1], rgb("e8fcff"))
    return cv


def _missile():
    cv = Canvas(16, 16)
    body = rect(3, 6, 9, 4)
    paint(cv, body, rgb("9aa0b8"), hi=rgb("d0d6e4"), lo=rgb("5a6078"), outline=OUTLINE)
    nose = polygon([(12, 5.5), (15, 8), (12, 10.5)])
    paint(cv, nose, rgb("e8483c"), hi=rgb("ff8a70"), outline=OUTLINE)
    fins = polygon([(2, 4), (6, 6), (6, 10), (2, 12)])
    paint(cv, fins, rgb("b03050"), outline=OUTLINE)
    paint(cv, body, rgb("9aa0b8"), hi=rgb("d0d6e4"), lo=rgb("5a6078"))
    cv.put(0, 8, rgb("ffd23c"))
    cv.put(1, 8, rgb("ff8a24"))
    cv.put(1, 7, rgb("ff8a24"))
    cv.put(1, 9, rgb("ff8a24"))
    return cv


def bullets_frames():
    return [
        ("basic", _bolt(rgb("fffbe0"), rgb("ffe040"), rgb("e8a020"))),
        ("fire", _flame_bolt()),
        ("ice", _ice_shard()),
        ("enemy", _bolt(rgb("f4d8ff"), rgb("b058f0"), rgb("7030b8"), size=1.05)),
        ("missile", _missile()),
    ]


# ---------- pickups (16x16) ----------

GOLD, GOLD_HI, GOLD_LO, GOLD_DK = rgb("ffcc30"), rgb("fff29a"), rgb("d8901c"), rgb("a06018")


def _coin(i):
    cv = Canvas(16, 16)
    widths = [6.0, 4.8, 2.8, 0.9, 2.8, 4.8]
    rx = widths[i]
    if rx < 1.5:
        m = rect(7, 2, 2, 12)
        paint(cv, m, GOLD_LO, hi=GOLD)
    else:
        m = ellipse(8, 8, rx, 6.0)
        paint(cv, m, GOLD, hi=GOLD_HI, lo=GOLD_LO)
        inner = ellipse(8, 8, max(0.6, rx - 2.2), 3.8)
        for p in inner:
            cv.put(p[0], p[1], GOLD_LO if i < 3 else GOLD)
        for p in inner:
            if (p[0] + 1, p[1] + 1) not in inner:
                cv.put(p[0], p[1], GOLD_HI)
        if rx > 4:
            for y in range(6, 10):
                cv.put(8, y, GOLD_HI)
    if i in (0, 1):
        cv.put(5, 4, WHITE)
    outline(cv)
    return cv


def _heart_mask(cx, cy, s):
    m = circle(cx - 2.2 * s, cy - 1.2 * s, 2.6 * s) | circle(cx + 2.2 * s, cy - 1.2 * s, 2.6 * s)
    m |= polygon([(cx - 4.75 * s, cy - 0.5 * s), (cx + 4.75 * s, cy - 0.5 * s), (cx, cy + 5.0 * s)])
    return m


def _heart(size, s):
    cv = Canvas(size, size)
    c = size / 2.0
    m = _heart_mask(c, c - 0.5 * s, s)
    paint(cv, m, rgb("f04a5a"), lo=rgb("b02848"))
    for p in circle(c - 2.4 * s, c - 2.4 * s, 1.1 * s):
        if p in m:
            cv.put(p[0], p[1], rgb("ffb0b4"))
    outline(cv)
    return cv


def _ammo_box():
    cv = Canvas(16, 16)
    box = rect(2, 6, 12, 8)
    paint(cv, box, rgb("5a8a4a"), hi=rgb("7cae62"), lo=rgb("3c6236"), outline=OUTLINE)
    for x in (4, 7, 10):
        shell = rect(x, 2, 2, 4)
        paint(cv, shell, GOLD, hi=GOLD_HI, lo=GOLD_LO, outline=OUTLINE)
        cv.put(x, 2, rgb("c0c4d0"))
        cv.put(x + 1, 2, rgb("c0c4d0"))
    paint(cv, box, rgb("5a8a4a"), hi=rgb("7cae62"), lo=rgb("3c6236"))
    for x in range(4, 12):
        cv.put(x, 9, rgb("f0e0a0"))
        cv.put(x, 10, rgb("f0e0a0") if x in (4, 11) else rgb("3c6236"))
    outline(cv)
    return cv


def _gem(col, hi, lo, symbol):
    cv = Canvas(16, 16)
    for p in circle(8, 8, 7.5):
        cv.blend(p[0], p[1], with_alpha(col, 50))
    m = polygon([(8, 1), (14, 6), (8, 15), (2, 6)])
    paint(cv, m, col, hi=hi, lo=lo)
    for p in polygon([(4, 6), (12, 6), (8, 14)]):
        if p in m:
            cv.put(p[0], p[1], shade(col, 0.85))
    for (x, y) in [(8, 2), (7, 3), (6, 4), (5, 5)]:
        cv.put(x, y, WHITE)
    sym = WHITE
    if symbol == "speed":
        for p in [(9, 5), (8, 6), (7, 7), (8, 7), (9, 7), (8, 8), (7, 9)]:
            cv.put(p[0], p[1], sym)
    elif symbol == "jump":
        for p in [(8, 5), (7, 6), (8, 6), (9, 6), (6, 7), (8, 7), (10, 7), (8, 8), (8, 9)]:
            cv.put(p[0], p[1], sym)
    else:
        for p in [(6, 7), (7, 7), (8, 7), (9, 6), (9, 8), (10, 7), (6, 8), (6, 6)]:
            cv.put(p[0], p[1], sym)
    out = Canvas(16, 16)
    out.px = list(cv.px)
    border = grow(m) - m
    for p in border:
        out.put(p[0], p[1], OUTLINE)
    return out


def _potion():
    # a round flask of red healing draught with a cork, for the health effect pickup
    cv = Canvas(16, 16)
    body = circle(8, 10, 5.2)
    paint(cv, body, rgb("e23c5a"), hi=rgb("ff8aa0"), lo=rgb("a01c3c"))
    for p in rect(6, 2, 4, 4):
        cv.put(p[0], p[1], rgb("cfe6f0"))
    for p in rect(6, 1, 4, 2):
        cv.put(p[0], p[1], WOOD_CORK)
    for (x, y) in [(5, 8), (5, 9), (6, 7)]:
        cv.put(x, y, WHITE)
    for (x, y) in [(7, 10), (8, 9), (8, 10), (9, 10), (8, 11)]:
        cv.put(x, y, WHITE)
    outline(cv)
    return cv


WOOD_CORK = rgb("b07a48")


def pickups_frames():
    f = [("coin%d" % i, _coin(i)) for i in range(6)]
    f.append(("heart", _heart(16, 1.2)))
    f.append(("ammo", _ammo_box()))
    f.append(("gem_speed", _gem(rgb("4cd07a"), rgb("a8f4b8"), rgb("2a9858"), "speed")))
    f.append(("gem_jump", _gem(rgb("4c9cf0"), rgb("a8d4ff"), rgb("2a5cb8"), "jump")))
    f.append(("gem_bullet", _gem(rgb("f05a8c"), rgb("ffb0cc"), rgb("b02858"), "bullet")))
    f.append(("potion", _potion()))
    return f


# ---------- effects (16x16) ----------

def effects_frames():
    f = []
    dust, dust_lo = rgb("e8dcc4"), rgb("b09c80")
    for i in range(4):
        cv = Canvas(16, 16)
        a = 255 - i * 55
        for (dx, dy, r) in [(-3, 1, 3.0), (2, 0, 3.4), (0, -2, 2.6), (4, 2, 2.2)]:
            rr = r * (0.8 + i * 0.35) - (i * 0.5 if i == 3 else 0)
            spread = 1.0 + i * 0.6
            for p in circle(8 + dx * spread, 10 + dy * spread - i, max(0.8, rr)):
                lo = (p[0] - 8) + (p[1] - 10) > 2
                cv.blend(p[0], p[1], with_alpha(dust_lo if lo else dust, a))
        f.append(("dust%d" % i, cv))
    spark_core, spark = rgb("fffbe0"), rgb("ffd23c")
    for i in range(4):
        cv = Canvas(16, 16)
        length = [3, 6, 7, 6][i]
        inner = [1, 2, 4, 5][i]
        for k in range(8):
            ang = k * math.pi / 4 + (math.pi / 8 if i % 2 else 0)
            for t in range(inner, length + 1):
                x = int(round(7.5 + math.cos(ang) * t))
                y = int(round(7.5 + math.sin(ang) * t))
                cv.put(x, y, spark_core if t < inner + 2 and i < 3 else spark)
        if i < 2:
            for p in circle(8, 8, 2.5 - i):
                cv.put(p[0], p[1], spark_core)
        f.append(("spark%d" % i, cv))
    dot = Canvas(16, 16)
    for p in circle(8, 8, 2.2):
        dot.put(p[0], p[1], WHITE)
    for p in ring(8, 8, 3.2, 2.2):
        dot.blend(p[0], p[1], with_alpha(WHITE, 110))
    f.append(("dot", dot))
    f.extend(_poof_frames())
    return f


def _poof_frames():
    """A beaten enemy's puff: a white flash, then a smoke ball that swells,
    breaks into lobes and thins out."""
    f = []
    smoke, smoke_hi, smoke_lo = rgb("b8aec8"), rgb("ece6f4"), rgb("6e6484")
    flash = Canvas(16, 16)
    for p in circle(7.5, 7.5, 4.6):
        flash.put(p[0], p[1], smoke_hi)
    for p in circle(7.5, 7.5, 2.8):
        flash.put(p[0], p[1], WHITE)
    for k in range(8):
        ang = k * math.pi / 4
        for t in (6, 7):
            flash.put(int(round(7.5 + math.cos(ang) * t)), int(round(7.5 + math.sin(ang) * t)), WHITE)
    f.append(("poof0", flash))
    lobes = [(-3, 1), (3, 1), (0, -3), (-2, -2), (2, -2), (0, 2)]
    for i in range(1, 5):
        cv = Canvas(16, 16)
        a = [255, 235, 170, 100][i - 1]
        spread = [0.5, 0.9, 1.25, 1.5][i - 1]
        r = [3.2, 3.0, 2.6, 2.0][i - 1]
        for (dx, dy) in lobes:
            cx, cy = 7.5 + dx * spread, 7.5 + dy * spread - (i - 1) * 0.5
            for p in circle(cx, cy, r):
                lo = (p[0] - cx) + (p[1] - cy) > 1.5
                hi = (p[0] - cx) + (p[1] - cy) < -2
                cv.blend(p[0], p[1], with_alpha(smoke_lo if lo else smoke_hi if hi else smoke, a))
        f.append(("poof%d" % i, cv))
    return f


# ---------- user interface ----------

def _icon_heart():
    return _heart(32, 2.4)


def _icon_coin():
    cv = Canvas(32, 32)
    m = circle(16, 16, 12.5)
    paint(cv, m, GOLD, hi=GOLD_HI, lo=GOLD_LO)
    inner = circle(16, 16, 8.5)
    for p in inner:
        cv.put(p[0], p[1], GOLD_LO)
    for p in inner - circle(15, 15, 8.5):
        cv.put(p[0], p[1], GOLD_HI)
    star = _star_mask(16, 16.5, 6.0, 2.6)
    for p in star:
        cv.put(p[0], p[1], GOLD)
    for p in circle(10, 9, 1.6):
        cv.put(p[0], p[1], WHITE)
    outline(cv)
    return cv


def _icon_ammo():
    cv = Canvas(32, 32)
    for i, x in enumerate((7, 14, 21)):
        case = rect(x, 12, 5, 14)
        paint(cv, case, GOLD, hi=GOLD_HI, lo=GOLD_LO, outline=OUTLINE)
        tip = polygon([(x, 12), (x + 5, 12), (x + 4, 7), (x + 2.5, 5), (x + 1, 7)])
        paint(cv, tip, rgb("c0c4d0"), hi=WHITE, lo=rgb("7a8098"), outline=OUTLINE)
        paint(cv, case, GOLD, hi=GOLD_HI, lo=GOLD_LO)
        for xx in range(x, x + 5):
            cv.put(xx, 22, GOLD_DK)
    outline(cv)
    return cv


def _icon_skull():
    cv = Canvas(32, 32)
    bone, bone_lo = rgb("f4eee0"), rgb("c4b8a4")
    head = ellipse(16, 13, 10.5, 9.5) | rect(10, 18, 12, 8)
    paint(cv, head, bone, lo=bone_lo)
    for cx in (11.5, 20.5):
        for p in ellipse(cx, 15, 3.2, 3.4):
            cv.put(p[0], p[1], OUTLINE)
    for p in polygon([(16, 18), (14, 22), (18, 22)]):
        cv.put(p[0], p[1], OUTLINE)
    for x in (13, 16, 19):
        for y in range(23, 26):
            cv.put(x, y, bone_lo)
    outline(cv)
    return cv


def _icon_swords():
    cv = Canvas(32, 32)
    steel, steel_hi, steel_lo = rgb("c8d0e0"), rgb("ffffff"), rgb("7a8098")
    for flip in (False, True):
        layer = Canvas(32, 32)
        blade = line(6, 6, 22, 22, 3)
        paint(layer, blade, steel, hi=steel_hi, lo=steel_lo, outline=OUTLINE)
        guard = line(18, 25, 25, 18, 3)
        paint(layer, guard, GOLD, hi=GOLD_HI, lo=GOLD_LO, outline=OUTLINE)
        grip = line(23, 23, 27, 27, 3)
        paint(layer, grip, rgb("8a5230"), hi=rgb("c07c44"), outline=OUTLINE)
        if flip:
            layer = layer.flipped_x()
        cv.blit(layer, 0, 0)
    outline(cv)
    return cv


def _icon_star():
    cv = Canvas(32, 32)
    m = _star_mask(16, 17, 13.5, 6.0)
    paint(cv, m, GOLD, hi=GOLD_HI, lo=GOLD_LO)
    for p in _star_mask(15, 16, 6, 2.6):
        if p in m:
            cv.put(p[0], p[1], GOLD_HI)
    outline(cv)
    return cv


def _icon_clock():
    cv = Canvas(32, 32)
    rim = circle(16, 16, 13.5)
    paint(cv, rim, rgb("4c9cf0"), hi=rgb("a8d4ff"), lo=rgb("2a5cb8"))
    face = circle(16, 16, 10)
    paint(cv, face, rgb("fdfaf0"), lo=rgb("d8d0c0"))
    for k in range(12):
        a = k * math.pi / 6
        x, y = int(round(15.5 + math.cos(a) * 8)), int(round(15.5 + math.sin(a) * 8))
        cv.put(x, y, OUTLINE if k % 3 == 0 else rgb("a09888"))
    for p in line(16, 16, 16, 8, 2) | line(16, 16, 21, 18, 2):
        cv.put(p[0], p[1], OUTLINE)
    cv.put(16, 16, rgb("e8483c"))
    outline(cv)
    return cv


def _icon_pause():
    cv = Canvas(32, 32)
    for x in (8, 18):
        bar = rounded_rect(x, 6, 6, 20, 2)
        paint(cv, bar, rgb("fdfaf0"), hi=WHITE, lo=rgb("c8c0b0"))
    outline(cv)
    return cv


def ui_frames():
    return [("heart", _icon_heart()), ("coin", _icon_coin()), ("ammo", _icon_ammo()),
            ("skull", _icon_skull()), ("swords", _icon_swords()), ("star", _icon_star()),
            ("clock", _icon_clock()), ("pause", _icon_pause())]


def _button(face, face_hi, face_lo, pressed):
    w, h = 192, 64
    cv = Canvas(w, h)
    down = 4 if pressed else 0
    shadow = rounded_rect(2, 8, w - 4, h - 10, 14)
    cv.fill_mask(shadow, shade(face_lo, 0.7))
    body = rounded_rect(2, 2 + down, w - 4, h - 10, 14)
    cv.fill_mask(body, face)
    top = rounded_rect(6, 5 + down, w - 12, (h - 10) // 2 - 2, 10)
    cv.fill_mask(top, mix(face, face_hi, 0.45))
    for p in body:
        if (p[0], p[1] - 2) not in body and not pressed:
            cv.put(p[0], p[1], face_hi)
    for p in grow(shadow | body) - (shadow | body):
        cv.put(p[0], p[1], OUTLINE)
    for (x, y) in [(14, 9 + down), (15, 9 + down), (12, 11 + down), (12, 12 + down)]:
        cv.put(x, y, rgb("ffffff"))
    return cv


def button_frames():
    return [("normal", _button(rgb("38a058"), rgb("8ee0a0"), rgb("226a3c"), False)),
            ("pressed", _button(rgb("2c8848"), rgb("66c480"), rgb("1c5a32"), True)),
            ("disabled", _button(rgb("8a8c9a"), rgb("b4b6c2"), rgb("5c5e6c"), False))]


def panel():
    w, h = 256, 160
    cv = Canvas(w, h)
    outer = rounded_rect(0, 0, w, h, 14)
    cv.fill_mask(outer, OUTLINE)
    frame_m = rounded_rect(1, 1, w - 2, h - 2, 13)
    paint(cv, frame_m, rgb("c8904a"), hi=rgb("f0c070"), lo=rgb("8a5a30"))
    inner = rounded_rect(7, 7, w - 14, h - 14, 9)
    for p in grow(inner) - inner:
        cv.put(p[0], p[1], OUTLINE)
    for (x, y) in inner:
        t = (y - 7) / float(h - 14)
        cv.put(x, y, with_alpha(mix(rgb("2c2a48"), rgb("1c1a30"), t), 205))
    for (x, y) in rounded_rect(10, 10, w - 20, 3, 1):
        cv.put(x, y, with_alpha(rgb("5a5888"), 200))
    for (cx, cy) in [(7, 7), (w - 8, 7), (7, h - 8), (w - 8, h - 8)]:
        paint(cv, circle(cx + 0.5, cy + 0.5, 3.2), GOLD, hi=GOLD_HI, lo=GOLD_LO, outline=OUTLINE)
    return cv


def joystick_base():
    cv = Canvas(128, 128)
    for p in circle(64, 64, 62):
        cv.put(p[0], p[1], with_alpha(rgb("1c1a30"), 90))
    for p in ring(64, 64, 62, 58):
        cv.put(p[0], p[1], with_alpha(WHITE, 170))
    for p in ring(64, 64, 63, 62) | ring(64, 64, 58, 57):
        cv.put(p[0], p[1], with_alpha(OUTLINE, 160))
    for p in ring(64, 64, 40, 38):
        cv.put(p[0], p[1], with_alpha(WHITE, 60))
    for ang in range(4):
        a = ang * math.pi / 2
        cx, cy = 64 + math.cos(a) * 49, 64 + math.sin(a) * 49
        tri = polygon([(cx + math.cos(a) * 5, cy + math.sin(a) * 5),
                       (cx + math.cos(a + 2.3) * 5, cy + math.sin(a + 2.3) * 5),
                       (cx + math.cos(a - 2.3) * 5, cy + math.sin(a - 2.3) * 5)])
        for p in tri:
            cv.put(p[0], p[1], with_alpha(WHITE, 190))
    return cv


def joystick_knob():
    cv = Canvas(64, 64)
    for p in circle(32, 34, 29):
        cv.put(p[0], p[1], with_alpha(OUTLINE, 120))
    m = circle(32, 31, 28)
    for (x, y) in m:
        d = math.hypot(x + 0.5 - 24, y + 0.5 - 22) / 40.0
        cv.put(x, y, with_alpha(mix(rgb("fdfaf0"), rgb("a8aec8"), min(1.0, d)), 225))
    for p in grow(m) - m:
        cv.put(p[0], p[1], with_alpha(OUTLINE, 220))
    for p in ring(32, 31, 16, 14):
        cv.put(p[0], p[1], with_alpha(rgb("8a90a8"), 200))
    return cv


def _touch_button(col, col_hi, col_lo, symbol):
    cv = Canvas(96, 96)
    for p in circle(48, 51, 44):
        cv.put(p[0], p[1], with_alpha(OUTLINE, 110))
    m = circle(48, 47, 43)
    for (x, y) in m:
        d = math.hypot(x + 0.5 - 36, y + 0.5 - 32) / 62.0
        cv.put(x, y, with_alpha(mix(col_hi, col_lo, min(1.0, d)), 200))
    for p in ring(48, 47, 43, 40):
        cv.put(p[0], p[1], with_alpha(mix(col_hi, WHITE, 0.5), 220))
    for p in grow(m) - m:
        cv.put(p[0], p[1], with_alpha(OUTLINE, 230))
    sym = set()
    if symbol == "jump":
        sym = polygon([(48, 22), (70, 46), (57, 46), (57, 70), (39, 70), (39, 46), (26, 46)])
    elif symbol == "down":
        sym = polygon([(48, 72), (70, 48), (57, 48), (57, 24), (39, 24), (39, 48), (26, 48)])
    elif symbol == "car":
        sym = rect(20, 40, 56, 16) | polygon([(54, 40), (54, 24), (66, 24), (76, 38), (76, 40)]) \
            | circle(32, 60, 7) | circle(64, 60, 7)
        sym -= polygon([(58, 37), (58, 28), (64, 28), (70, 37)])
    else:
        sym = ring(48, 47, 19, 14) | rect(46, 20, 4, 16) | rect(46, 58, 4, 16) | rect(21, 45, 16, 4) \
            | rect(59, 45, 16, 4) | circle(48, 47, 4)
    for p in grow(sym, 2, True) - sym:
        cv.put(p[0], p[1], with_alpha(OUTLINE, 200))
    for p in sym:
        cv.put(p[0], p[1], with_alpha(WHITE, 245))
    return cv


def touch_frames():
    return [("jump", _touch_button(rgb("4cb86a"), rgb("a0eeb0"), rgb("2a7a48"), "jump")),
            ("down", _touch_button(rgb("4c9cf0"), rgb("a8d4ff"), rgb("2a5cb8"), "down")),
            ("shoot", _touch_button(rgb("f05a5a"), rgb("ffb0a0"), rgb("b02838"), "shoot")),
            ("car", _touch_button(rgb("f0a83c"), rgb("ffd890"), rgb("b86a1c"), "car"))]
