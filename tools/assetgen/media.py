"""Icons of the shop, the gallery, the music and the volume setting (32x32)."""
from .gfx import Canvas, circle, line, outline, paint, polygon, rect, rgb, ring, rounded_rect

WHITE = rgb("ffffff")
CREAM, CREAM_LO = rgb("fdfaf0"), rgb("c8c0b0")


def _camera():
    cv = Canvas(32, 32)
    paint(cv, rounded_rect(10, 6, 10, 6, 2), rgb("5a6070"), hi=rgb("8a90a0"), lo=rgb("3a3e4a"))
    paint(cv, rounded_rect(3, 9, 26, 18, 4), rgb("4c5260"), hi=rgb("7c8496"), lo=rgb("30343e"))
    paint(cv, circle(16, 18, 7.5), rgb("20242c"))
    paint(cv, circle(16, 18, 5.5), rgb("4c9cf0"), hi=rgb("a8d4ff"), lo=rgb("2a5cb8"))
    for p in circle(14, 16, 1.6):
        cv.put(p[0], p[1], WHITE)
    for p in rect(23, 12, 3, 2):
        cv.put(p[0], p[1], rgb("ffd040"))
    outline(cv)
    return cv


def _picture():
    cv = Canvas(32, 32)
    paint(cv, rounded_rect(3, 5, 26, 22, 3), rgb("c89858"), hi=rgb("e8c088"), lo=rgb("8a6030"))
    paint(cv, rect(6, 8, 20, 16), rgb("7ec8f0"))
    for p in polygon([(6, 24), (13, 14), (19, 21), (22, 17), (26, 24)]):
        cv.put(p[0], p[1], rgb("3e9a48"))
    for p in circle(21, 12, 2.2):
        cv.put(p[0], p[1], rgb("ffe060"))
    outline(cv)
    return cv


def _speaker():
    cv = Canvas(32, 32)
    body = rect(4, 12, 6, 8) | polygon([(9, 12), (17, 5), (17, 27), (9, 20)])
    paint(cv, body, CREAM, hi=WHITE, lo=CREAM_LO)
    for r in (6, 10):
        arc = {(x, y) for (x, y) in ring(17, 16, r + 1.2, r - 0.6) if x >= 20}
        cv.fill_mask(arc, CREAM)
    outline(cv)
    return cv


def _cart():
    cv = Canvas(32, 32)
    basket = polygon([(6, 9), (28, 9), (25, 20), (9, 20)])
    paint(cv, basket, rgb("ffcc30"), hi=rgb("fff29a"), lo=rgb("d8901c"))
    cv.fill_mask(line(2, 6, 6, 9, 2) | line(9, 20, 9, 23, 2) | line(9, 23, 26, 23, 2), rgb("5a6070"))
    for cx in (11, 23):
        paint(cv, circle(cx, 26, 2.6), rgb("30343e"), hi=rgb("7c8496"))
    outline(cv)
    return cv


def _arrow(right):
    cv = Canvas(32, 32)
    pts = [(6, 16), (18, 4), (18, 11), (27, 11), (27, 21), (18, 21), (18, 28)]
    if right:
        pts = [(32 - x, y) for (x, y) in pts]
    paint(cv, polygon(pts), CREAM, hi=WHITE, lo=CREAM_LO)
    outline(cv)
    return cv


def _note():
    cv = Canvas(32, 32)
    stems = rect(12, 6, 3, 17) | rect(24, 4, 3, 17) | polygon([(12, 6), (27, 3), (27, 8), (12, 11)])
    heads = circle(10, 23.5, 4) | circle(22, 21.5, 4)
    paint(cv, stems | heads, rgb("f0c040"), hi=rgb("fff29a"), lo=rgb("b88a20"))
    outline(cv)
    return cv


def media_frames():
    return [("camera", _camera()), ("picture", _picture()), ("speaker", _speaker()), ("cart", _cart()),
            ("arrow_left", _arrow(False)), ("arrow_right", _arrow(True)), ("note", _note())]
