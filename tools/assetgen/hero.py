"""Varnok, the hero: a small hooded adventurer with a yellow scarf and a blaster, facing right.

The figure is drawn from parts (legs, tunic, hood, scarf, arm, blaster) in a pose, shaded
from the top-left and outlined, so every frame of every animation shares one design.
"""
import math

from .gfx import (Canvas, OUTLINE, circle, ellipse, line, mix, outline, paint, polygon, rect, rgb,
                  rotated, with_alpha)

SKIN, SKIN_LO = rgb("ffcfa4"), rgb("e69e7a")
BLUSH = rgb("f59a8c")
HOOD, HOOD_HI, HOOD_LO = rgb("d23a42"), rgb("f26a60"), rgb("962438")
SCARF, SCARF_HI, SCARF_LO = rgb("fcc440"), rgb("ffe882"), rgb("d68a24")
TUNIC, TUNIC_HI, TUNIC_LO = rgb("3e76ce"), rgb("68a2f0"), rgb("284e96")
PANTS, PANTS_LO = rgb("6e4e3c"), rgb("503628")
BOOT, BOOT_HI = rgb("54342a"), rgb("7c5238")
BELT, BUCKLE = rgb("3c2822"), rgb("fad25a")
METAL, METAL_HI, METAL_LO = rgb("96a0b4"), rgb("d2dce8"), rgb("5a6078")
GLOW = rgb("6ef0ff")
FLASH_IN, FLASH_OUT = rgb("fffbe0"), rgb("ffd23c")
EYE = OUTLINE

DEFAULT_POSE = {
    "bob": 0,               # pixels the upper body sinks
    "front": (2, 0),        # front foot: x offset from its hip, lift in pixels
    "back": (-2, 0),
    "lean": 0,              # head and chest shift in x (negative = backwards)
    "hand": (0, 0),         # offset of the gun hand from its rest place
    "gun_back": 0,          # recoil: gun pulled back by this many pixels
    "flash": 0,             # 0 none, 1 big muzzle flash, 2 small one
    "scarf": 0,             # flutter phase, 0..5
    "scarf_lift": 0.0,      # > 0 streams the tail up (falling), < 0 down (rising)
    "face": "open",         # open | blink | hurt | x
    "tint": None,           # (colour, amount) mixed over the finished figure
    "angle": 0,             # rotation about the feet, degrees; negative falls backwards
    "raise": 0,             # lifts a rotated figure off the ground
    "gun": True,
}


def _leg(cv, hip, foot, pants, pants_lo, boot, boot_hi):
    hx, hy = hip
    fx, lift = foot
    ax, ay = hx + fx, 27 - lift
    m = line(hx, hy, ax, ay, 3)
    paint(cv, m, pants, lo=pants_lo, outline=OUTLINE)
    b = rect(ax - 1, ay + 1, 4, 3) | rect(ax - 1, ay, 3, 1)
    paint(cv, b, boot, hi=boot_hi, outline=OUTLINE)


def _scarf_tail(cv, x0, y0, phase, lift):
    pts = []
    for i in range(8):
        wave = math.sin(phase * math.pi / 3 + i * 0.9) * (0.4 + i * 0.15)
        droop = i * (0.35 - lift * 0.5)
        pts.append((x0 - i * 1.0, y0 + droop + wave))
    m = set()
    for i in range(len(pts) - 1):
        thick = 3 if i < 4 else 2
        m |= line(pts[i][0], pts[i][1], pts[i + 1][0], pts[i + 1][1], thick)
    paint(cv, m, SCARF, hi=SCARF_HI, lo=SCARF_LO, outline=OUTLINE)


def _figure(p, ox, oy):
    """Draws the un-outlined figure on a 48x48 canvas, feet bottom at (16 + ox, 30 + oy)."""
    cv = Canvas(48, 48)
    b = p["bob"]
    lean = p["lean"]

    def at(m):
        return {(x + ox, y + oy) for (x, y) in m}

    # Layers are drawn back to front into a work canvas in local coordinates.
    w = Canvas(48, 48)
    # scarf tail behind everything
    _scarf_tail(w, 12 + lean, 15 + b, p["scarf"], p["scarf_lift"])
    # back leg (darker), then the front one
    _leg(w, (14, 23 + b), p["back"], PANTS_LO, shade_c(PANTS_LO, 0.85), shade_c(BOOT, 0.8), BOOT)
    _leg(w, (18, 23 + b), p["front"], PANTS, PANTS_LO, BOOT, BOOT_HI)
    # tunic: a little trapezoid, flared at the hem
    tl = lean // 2
    tunic = polygon([(13 + tl, 15 + b), (20 + tl, 15 + b), (21, 24 + b), (11, 24 + b)])
    paint(w, tunic, TUNIC, hi=TUNIC_HI, lo=TUNIC_LO, outline=OUTLINE)
    for x in range(12, 21):
        w.put(x, 21 + b, BELT)
    w.put(17 + tl, 21 + b, BUCKLE)
    w.put(18 + tl, 21 + b, BUCKLE)
    # head: hood with the face cut out on the front
    hx = lean
    hood = ellipse(15.5 + hx, 10 + b, 7.2, 6.6) | polygon([(9 + hx, 10 + b), (6 + hx, 16 + b), (11 + hx, 14 + b)])
    paint(w, hood, HOOD, hi=HOOD_HI, lo=HOOD_LO, outline=OUTLINE)
    face = ellipse(18 + hx, 11.5 + b, 4.6, 4.0)
    paint(w, face, SKIN, lo=SKIN_LO)
    for (x, y) in face:  # the hood's rim above the brow
        if y <= 8 + b:
            w.put(x, y, HOOD_HI if x < 18 + hx else HOOD)
    # eyes
    ex, ey = 17 + hx, 10 + b
    face_kind = p["face"]
    for e in (ex, ex + 3):
        if face_kind == "open":
            w.put(e, ey, EYE)
            w.put(e, ey + 1, EYE)
        elif face_kind == "blink":
            w.put(e, ey + 1, EYE)
        elif face_kind == "hurt":
            w.put(e - 1, ey, EYE)
            w.put(e, ey + 1, EYE)
            w.put(e - 1, ey + 2, EYE)
        elif face_kind == "x":
            w.put(e - 1, ey, EYE)
            w.put(e, ey + 1, EYE)
            w.put(e - 1, ey + 2, EYE)
            w.put(e + 1, ey, EYE)
            w.put(e + 1, ey + 2, EYE)
    w.put(ex - 1, ey + 3, BLUSH)
    w.put(ex + 4, ey + 3, BLUSH)
    if face_kind in ("hurt", "x"):
        w.put(ex + 1, ey + 4, EYE)
        w.put(ex + 2, ey + 4, EYE)
    # scarf round the neck, over the chin
    neck = rect(12 + tl, 15 + b, 9, 2) | rect(13 + tl, 14 + b, 7, 1)
    paint(w, neck, SCARF, hi=SCARF_HI, lo=SCARF_LO, outline=OUTLINE)
    # front arm and blaster
    hdx, hdy = p["hand"]
    g = -p["gun_back"]
    sx, sy = 16 + tl, 17 + b
    hand = (21 + hdx + g, 19 + b + hdy)
    if p["gun"]:
        gy = hand[1] - 2
        gx = hand[0] - 1
        body = rect(gx, gy, 6, 3) | rect(gx + 1, gy + 3, 2, 2)
        paint(w, body, METAL, hi=METAL_HI, lo=METAL_LO, outline=OUTLINE)
        barrel = rect(gx + 6, gy + 1, 1, 1)
        paint(w, barrel, METAL_LO, outline=OUTLINE)
        w.put(gx + 3, gy + 1, GLOW)
        w.put(gx + 4, gy + 1, GLOW)
        w.put(gx + 7, gy + 1, GLOW)
        if p["flash"]:
            fx, fy = gx + 9, gy + 1
            big = p["flash"] == 1
            if big:
                outer = circle(fx + 0.5, fy + 0.5, 2.6) | rect(fx - 1, fy, 5, 1) | rect(fx, fy - 3, 1, 7)
            else:
                outer = circle(fx + 0.5, fy + 0.5, 1.6)
            for q in outer:
                w.put(q[0], q[1], FLASH_OUT)
            for q in circle(fx + 0.5, fy + 0.5, 1.4 if big else 0.8):
                w.put(q[0], q[1], FLASH_IN)
    arm = line(sx, sy, hand[0] - 1, hand[1], 3)
    paint(w, arm, TUNIC, hi=TUNIC_HI, lo=TUNIC_LO, outline=OUTLINE)
    paint(w, circle(hand[0] + 0.5, hand[1] + 0.5, 1.5), SKIN, lo=SKIN_LO, outline=OUTLINE)

    if p["tint"] is not None:
        col, amt = p["tint"]
        w.map(lambda c: c if c == OUTLINE else mix(c, with_alpha(col, c[3]), amt))
    cv.blit(w, ox, oy)
    return cv


def shade_c(c, f):
    return (int(c[0] * f), int(c[1] * f), int(c[2] * f), c[3])


def frame(**overrides):
    p = dict(DEFAULT_POSE)
    p.update(overrides)
    big = _figure(p, 8, 8)
    out = Canvas(32, 32)
    if p["angle"] == 0:
        out.blit(big, -8, -8)
    else:
        r = rotated(big, p["angle"], 8 + 16, 8 + 30.5)
        x0, y0, x1, y1 = r.bbox()
        t = min(1.0, abs(p["angle"]) / 90.0)
        feet_dx = -8
        centre_dx = int(round(15.5 - (x0 + x1) / 2.0))
        dx = int(round(feet_dx + (centre_dx - feet_dx) * t))
        dy = 30 - p["raise"] - y1
        out.blit(r, dx, dy)
    outline(out)
    return out


def frames():
    """The hero's named frames, in sheet order."""
    f = []
    # idle: breathing, the scarf stirring, a blink on the last frame
    for i, (bob, face) in enumerate([(0, "open"), (0, "open"), (1, "open"), (1, "blink")]):
        f.append(("idle%d" % i, frame(bob=bob, scarf=i, face=face, hand=(0, bob * 0))))
    # run: contact, down, passing, contact, down, passing
    run = [((4, 0), (-4, 1), 0), ((2, 0), (-2, 3), 1), ((0, 1), (1, 4), 0),
           ((-3, 1), (4, 0), 0), ((-2, 3), (2, 0), 1), ((1, 4), (0, 1), 0)]
    for i, (front, back, bob) in enumerate(run):
        f.append(("run%d" % i, frame(front=front, back=back, bob=bob, scarf=i, scarf_lift=0.4,
                                     hand=(0, bob))))
    # jump: rising with legs tucked, then falling with legs reaching down
    f.append(("jump0", frame(front=(3, 4), back=(-2, 2), bob=-1, scarf=1, scarf_lift=-0.6, hand=(0, -2))))
    f.append(("jump1", frame(front=(2, 0), back=(-3, 1), bob=0, scarf=4, scarf_lift=1.0, hand=(1, -3))))
    # shoot: the flash, then the recoil
    f.append(("shoot0", frame(flash=1, scarf=0, hand=(1, 0))))
    f.append(("shoot1", frame(flash=2, gun_back=1, scarf=1, lean=-1)))
    # hit: thrown back, a white flash then a red tint
    f.append(("hit0", frame(lean=-2, bob=1, face="hurt", hand=(-1, -3), front=(3, 0), back=(-3, 1),
                            tint=(rgb("ffffff"), 0.65), scarf=3, scarf_lift=0.6)))
    f.append(("hit1", frame(lean=-2, bob=1, face="hurt", hand=(-1, -2), front=(3, 0), back=(-3, 1),
                            tint=(rgb("ff5040"), 0.25), scarf=4, scarf_lift=0.4)))
    # death: stagger, topple backwards, bounce, lie still
    f.append(("death0", frame(lean=-2, bob=2, face="hurt", hand=(-1, -3), front=(3, 1), back=(-2, 0),
                              scarf=2, scarf_lift=0.8)))
    f.append(("death1", frame(lean=-2, bob=1, face="hurt", hand=(-1, -4), angle=-30, scarf=3, scarf_lift=1.0)))
    f.append(("death2", frame(lean=-1, face="hurt", hand=(0, -4), angle=-65, scarf=4, scarf_lift=1.0)))
    f.append(("death3", frame(face="x", angle=-90, scarf=5, **{"raise": 2}, hand=(0, -2))))
    f.append(("death4", frame(face="x", angle=-90, scarf=0, hand=(0, -1), gun=False)))
    return f
