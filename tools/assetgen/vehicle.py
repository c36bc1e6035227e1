"""The truck of the vehicle levels: a flatbed with a glazed cab, four units long.

Frames face right.  The cab's window is tinted glass, so the hero drawn behind
the truck shows through it while he drives."""
import math

from .gfx import Canvas, circle, line, outline, paint, polygon, rect, rgb, rounded_rect, shade, with_alpha

W, H = 128, 64
BODY, BODY_HI, BODY_LO = rgb("d2503c"), rgb("f07a5a"), rgb("9a3428")
BED, BED_HI, BED_LO = rgb("8a5230"), rgb("c07c44"), rgb("5a3420")
TYRE, TYRE_HI = rgb("2a2634"), rgb("4a4658")
HUB, HUB_LO = rgb("b8bece"), rgb("646a82")
GLASS = rgb("9fd8f0", 110)
LAMP = rgb("ffe27a")
SMOKE = rgb("c8c4d0", 170)

WHEELS = ((28, 52), (100, 52))  # centres, pixels (y down)


def _wheel(cv, cx, cy, turn):
    paint(cv, circle(cx, cy, 10.5), TYRE, hi=TYRE_HI)
    paint(cv, circle(cx, cy, 5), HUB, lo=HUB_LO)
    for k in range(3):
        a = math.radians(turn + k * 120)
        for p in line(int(round(cx)), int(round(cy)),
                      int(round(cx + 7.5 * math.cos(a))), int(round(cy + 7.5 * math.sin(a)))):
            cv.put(p[0], p[1], HUB_LO)


def _truck(turn, bounce, smoke):
    cv = Canvas(W, H)
    dy = bounce
    # the flatbed behind, the cab in front (right)
    paint(cv, rect(4, 26 + dy, 80, 8), BED, hi=BED_HI, lo=BED_LO)
    for x in range(10, 84, 12):
        for y in range(27 + dy, 33 + dy):
            cv.put(x, y, BED_LO)
    paint(cv, rect(2, 34 + dy, 122, 12), BODY, hi=BODY_HI, lo=BODY_LO)
    cab = polygon([(82, 46 + dy), (82, 6 + dy), (106, 6 + dy), (120, 24 + dy), (124, 26 + dy), (124, 46 + dy)])
    paint(cv, cab, BODY, hi=BODY_HI, lo=BODY_LO)
    window = polygon([(87, 26 + dy), (87, 11 + dy), (104, 11 + dy), (114, 26 + dy)])
    for (x, y) in window:
        cv.put(x, y, GLASS)
    for p in line(96, 12 + dy, 96, 25 + dy):
        cv.put(p[0], p[1], BODY_LO)
    for (x, y) in rect(118, 30 + dy, 5, 4):
        cv.put(x, y, LAMP)
    for (x, y) in rect(0, 40 + dy, 4, 4):
        cv.put(x, y, BODY_LO)
    for (cx, cy) in WHEELS:
        _wheel(cv, cx, cy, turn)
    outline(cv)
    # the glass stays see-through: the outline ring skips it
    for (x, y) in window:
        cv.put(x, y, GLASS)
    if smoke:
        for (cx, cy, r) in smoke:
            for (x, y) in circle(cx, cy, r):
                cv.blend(x, y, SMOKE)
    return cv


def truck_frames():
    out = [("parked", _truck(0, 0, None))]
    puffs = [[(3, 38, 2.5)], [(1, 35, 3.5)], [(3, 38, 2.5), (0, 31, 2)], [(1, 35, 3)]]
    for i in range(4):
        out.append(("drive%d" % i, _truck(i * 30, i % 2, puffs[i])))
    return out
