"""The truck of the vehicle levels: a flatbed with a glazed cab, four units long.

Frames face right.  The cab's window is tinted glass, so the hero drawn behind
the truck shows through it while he drives."""
import math

from .gfx import Canvas, circle, line, outline, paint, polygon, rect, rgb, rounded_rect, shade, with_alpha

W, H = 128, 48
BODY, BODY_HI, BODY_LO = rgb("d2503c"), rgb("f07a5a"), rgb("9a3428")
BED, BED_HI, BED_LO = rgb("8a5230"), rgb("c07c44"), rgb("5a3420")
TYRE, TYRE_HI = rgb("2a2634"), rgb("4a4658")
HUB, HUB_LO = rgb("b8bece"), rgb("646a82")
GLASS = rgb("9fd8f0", 110)
LAMP = rgb("ffe27a")
SMOKE = rgb("c8c4d0", 170)

WHEELS = ((28, 38), (100, 38))  # centres, pixels (y down)


def _wheel(cv, cx, cy, turn):
    paint(cv, circle(cx, cy, 9.5), TYRE, hi=TYRE_HI)
    paint(cv, circle(cx, cy, 5), HUB, lo=HUB_LO)
    for k in range(3):
        a = math.radians(turn + k * 120)
        for p in line(int(round(cx)), int(round(cy)),
                      int(round(cx + 7 * math.cos(a))), int(round(cy + 7 * math.sin(a)))):
            cv.put(p[0], p[1], HUB_LO)


def _truck(turn, bounce, smoke):
    cv = Canvas(W, H)
    dy = bounce
    # the flatbed behind, the cab in front (right); the window sits low enough
    # to show the head of a hero standing on the ground behind it
    paint(cv, rect(4, 16 + dy, 78, 6), BED, hi=BED_HI, lo=BED_LO)
    for x in range(10, 82, 12):
        for y in range(17 + dy, 21 + dy):
            cv.put(x, y, BED_LO)
    paint(cv, rect(2, 22 + dy, 122, 12), BODY, hi=BODY_HI, lo=BODY_LO)
    cab = polygon([(82, 34 + dy), (82, 4 + dy), (104, 4 + dy), (118, 16 + dy), (124, 18 + dy), (124, 34 + dy)])
    paint(cv, cab, BODY, hi=BODY_HI, lo=BODY_LO)
    window = polygon([(87, 30 + dy), (87, 9 + dy), (102, 9 + dy), (114, 20 + dy), (114, 30 + dy)])
    for (x, y) in window:
        cv.put(x, y, GLASS)
    for (x, y) in rect(119, 22 + dy, 4, 4):
        cv.put(x, y, LAMP)
    for (x, y) in rect(0, 28 + dy, 4, 4):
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
    puffs = [[(3, 26, 2.5)], [(1, 23, 3.5)], [(3, 26, 2.5), (0, 19, 2)], [(1, 23, 3)]]
    for i in range(4):
        out.append(("drive%d" % i, _truck(i * 30, i % 2, puffs[i])))
    return out
