"""The enemies: a horned goblin with a club, a shambling zombie and the big ogre boss.

One figure drawn from parts (legs, body, head, arm, weapon) in a pose serves all three;
a palette and the size of the canvas make each one.  All of them face right, like the hero.
"""
import math

from .gfx import Canvas, OUTLINE, circle, ellipse, line, outline, paint, polygon, rect, rgb

GOBLIN = {
    "skin": (rgb("7cc05a"), rgb("a8e07c"), rgb("4e8a3a")),
    "cloth": (rgb("8a5a3a"), rgb("b07a50"), rgb("5e3a24")),
    "horn": (rgb("f0e6c8"), rgb("ffffff"), rgb("b8a888")),
    "weapon": (rgb("9a6a40"), rgb("c8945c"), rgb("6a4428")),
    "eye": rgb("ffe040"),
    "horns": True,
    "arms_forward": False,
}
ZOMBIE = {
    "skin": (rgb("8ab0a0"), rgb("b4d4c4"), rgb("5a7c70")),
    "cloth": (rgb("5a5078"), rgb("7a70a0"), rgb("3c3454")),
    "horn": None,
    "weapon": None,
    "eye": rgb("ff5048"),
    "horns": False,
    "arms_forward": True,
}
OGRE = {
    "skin": (rgb("c0605a"), rgb("e8887c"), rgb("8a3c3c")),
    "cloth": (rgb("3c3c4c"), rgb("5c5c70"), rgb("24242e")),
    "horn": (rgb("f0e6c8"), rgb("ffffff"), rgb("b8a888")),
    "weapon": (rgb("96a0b4"), rgb("d2dce8"), rgb("5a6078")),
    "eye": rgb("ffe040"),
    "horns": True,
    "arms_forward": False,
}


def _figure(pal, pose, size):
    """A 32x32 figure (feet at the bottom centre), drawn at `size` / 32 scale by the caller."""
    cv = Canvas(32, 32)
    skin, cloth, weapon = pal["skin"], pal["cloth"], pal["weapon"]
    bob = pose.get("bob", 0)
    step = pose.get("step", 0)
    swing = pose.get("swing", 0)  # weapon angle, degrees from straight up (positive forward)
    lean = pose.get("lean", 0)
    # legs
    for hip_x, phase, shade_k in ((13, -step, 0.8), (18, step, 1.0)):
        foot = (hip_x + phase, 29)
        paint(cv, line(hip_x, 22 + bob, foot[0], foot[1], 3), cloth[2] if shade_k < 1 else cloth[0],
              lo=cloth[2], outline=OUTLINE)
        paint(cv, rect(foot[0] - 1, 29, 4, 2), rgb("3c2822"), outline=OUTLINE)
    # body: a round belly
    body = ellipse(15.5 + lean * 0.5, 18 + bob, 6.5, 6)
    paint(cv, body, skin[0], hi=skin[1], lo=skin[2], outline=OUTLINE)
    paint(cv, rect(10 + lean // 2, 20 + bob, 12, 3), cloth[0], hi=cloth[1], lo=cloth[2])
    # head
    hx, hy = 17 + lean, 9 + bob
    head = ellipse(hx, hy, 5.5, 5)
    if pal["horns"]:
        for sx in (-1, 1):
            horn = polygon([(hx + sx * 3, hy - 3), (hx + sx * 6, hy - 8), (hx + sx * 1, hy - 4)])
            paint(cv, horn, pal["horn"][0], hi=pal["horn"][1], lo=pal["horn"][2], outline=OUTLINE)
    paint(cv, head, skin[0], hi=skin[1], lo=skin[2], outline=OUTLINE)
    for ex in (hx + 1, hx + 4):
        cv.put(ex, hy - 1, pal["eye"])
        cv.put(ex, hy, OUTLINE)
    for x in range(hx + 1, hx + 5):  # a grim mouth
        cv.put(x, hy + 3, OUTLINE)
    cv.put(hx + 2, hy + 2, rgb("ffffff"))
    # arm and weapon
    shoulder = (16 + lean, 15 + bob)
    if pal["arms_forward"]:
        reach = pose.get("reach", 0)
        for dy in (0, 2):
            hand = (shoulder[0] + 9 + reach, shoulder[1] + dy - reach // 2)
            paint(cv, line(shoulder[0], shoulder[1] + dy, hand[0], hand[1], 2), skin[0], lo=skin[2], outline=OUTLINE)
    else:
        a = math.radians(swing)
        hand = (int(round(shoulder[0] + 4 + math.sin(a) * 3)), int(round(shoulder[1] + 4 - math.cos(a) * 3)))
        tip = (hand[0] + math.sin(a) * 10, hand[1] - math.cos(a) * 10)
        if weapon is not None:
            paint(cv, line(hand[0], hand[1], tip[0], tip[1], 2), weapon[2], outline=OUTLINE)
            paint(cv, circle(tip[0], tip[1], 2.6), weapon[0], hi=weapon[1], lo=weapon[2], outline=OUTLINE)
        paint(cv, line(shoulder[0], shoulder[1], hand[0], hand[1], 3), skin[0], lo=skin[2], outline=OUTLINE)
    outline(cv)
    if size == 32:
        return cv
    return cv.scaled(size // 32)


POSES = [
    ("idle0", {}), ("idle1", {"bob": 1}),
    ("walk0", {"step": 3}), ("walk1", {"step": 1, "bob": 1}), ("walk2", {"step": -3}), ("walk3", {"step": -1, "bob": 1}),
    ("attack0", {"swing": -40, "lean": -1, "reach": -2}), ("attack1", {"swing": -70, "lean": -2, "reach": -3}),
    ("attack2", {"swing": 60, "lean": 2, "reach": 3}), ("attack3", {"swing": 100, "lean": 1, "reach": 2}),
]


def frames(pal, size=32):
    return [(name, _figure(pal, pose, size)) for name, pose in POSES]


def goblin_frames():
    return frames(GOBLIN)


def zombie_frames():
    return frames(ZOMBIE)


def ogre_frames():
    return frames(OGRE, 64)
