#!/usr/bin/env python3
"""Checks the sprite sheets and animation graphs under assets/.

Every sprites/NAME.json must describe a grid that fits NAME.png, with unique frame names;
every frame an animation graph names ("sheet", "sheet/index" or "sheet/frameName") must
exist.  Usage: check_assets.py [ASSETS_DIR] (default: the assets/ next to tools/).
Prints one line per problem and exits with 1 when there is any.
"""
import json
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", "assets"))


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if len(head) < 24 or head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise ValueError("not a PNG file")
    return struct.unpack(">II", head[16:24])


def check_sheet(name, png, meta_path, problems):
    """Returns the frame count and the frame names, or None when the sheet is unusable."""
    try:
        w, h = png_size(png)
    except (OSError, ValueError) as e:
        problems.append("%s: %s" % (png, e))
        return None
    if not os.path.exists(meta_path):
        return (1, [])
    try:
        with open(meta_path, encoding="utf-8") as f:
            meta = json.load(f)
    except (OSError, ValueError) as e:
        problems.append("%s: cannot read: %s" % (meta_path, e))
        return None
    if not isinstance(meta, dict):
        problems.append("%s: expected an object" % meta_path)
        return None

    def num(key, default, positive):
        v = meta.get(key, default)
        if not isinstance(v, int) or isinstance(v, bool) or (v <= 0 if positive else v < 0):
            problems.append("%s: %s should be a %s integer, found %r" % (meta_path, key,
                                                                       "positive" if positive else "non-negative", v))
            return None
        return v

    known = {"pixelsPerUnit", "frameWidth", "frameHeight", "pivot", "margin", "spacing", "frameCount", "frames"}
    for k in meta:
        if k not in known:
            problems.append("%s: unknown key %r" % (meta_path, k))
    ppu = meta.get("pixelsPerUnit", 100)
    if not isinstance(ppu, (int, float)) or isinstance(ppu, bool) or ppu <= 0:
        problems.append("%s: pixelsPerUnit should be a positive number, found %r" % (meta_path, ppu))
    fw, fh = num("frameWidth", w, True), num("frameHeight", h, True)
    margin, spacing = num("margin", 0, False), num("spacing", 0, False)
    if None in (fw, fh, margin, spacing):
        return None
    pivot = meta.get("pivot", [0.5, 0.5])
    if (not isinstance(pivot, list) or len(pivot) != 2
            or not all(isinstance(v, (int, float)) and not isinstance(v, bool) for v in pivot)):
        problems.append("%s: pivot should be [x, y], found %r" % (meta_path, pivot))
    cols = (w - 2 * margin + spacing) // (fw + spacing) if w - 2 * margin >= fw else 0
    rows = (h - 2 * margin + spacing) // (fh + spacing) if h - 2 * margin >= fh else 0
    cells = cols * rows
    if cells == 0:
        problems.append("%s: a %dx%d frame does not fit the %dx%d picture %s" % (meta_path, fw, fh, w, h, png))
        return None
    count = num("frameCount", cells, True)
    if count is None:
        return None
    if count > cells:
        problems.append("%s: frameCount %d is more than the %d cells (%dx%d) of %s" % (meta_path, count, cells,
                                                                                  cols, rows, png))
    names = meta.get("frames", [])
    if not isinstance(names, list) or not all(isinstance(n, str) for n in names):
        problems.append("%s: frames should be a list of names" % meta_path)
        names = []
    if len(names) > count:
        problems.append("%s: %d frame names for %d frames" % (meta_path, len(names), count))
    seen = set()
    for n in names:
        if n in seen:
            problems.append("%s: frame name %r is used twice" % (meta_path, n))
        seen.add(n)
        if n == "" or n.isdigit() or "/" in n:
            problems.append("%s: frame name %r cannot be told from an index" % (meta_path, n))
    return (min(count, cells), names)


def sprite_exists(ref, sheets):
    sheet, _, frame = ref.partition("/")
    if sheet not in sheets:
        return False
    count, names = sheets[sheet]
    if frame in ("",):
        return True
    if frame.isdigit():
        return int(frame) < count
    return frame in names


def main(argv):
    root = argv[1] if len(argv) > 1 else ROOT
    problems = []
    sheets = {}
    sprite_dir = os.path.join(root, "sprites")
    for f in sorted(os.listdir(sprite_dir)) if os.path.isdir(sprite_dir) else []:
        base, ext = os.path.splitext(f)
        path = os.path.join(sprite_dir, f)
        if ext == ".json" and not os.path.exists(os.path.join(sprite_dir, base + ".png")):
            problems.append("%s: no picture %s.png next to it" % (path, base))
        if ext != ".png":
            continue
        r = check_sheet(base, path, os.path.join(sprite_dir, base + ".json"), problems)
        if r is not None:
            sheets[base] = r
    anim_dir = os.path.join(root, "animations")
    for f in sorted(os.listdir(anim_dir)) if os.path.isdir(anim_dir) else []:
        if not f.endswith(".json"):
            continue
        path = os.path.join(anim_dir, f)
        try:
            with open(path, encoding="utf-8") as fh:
                graph = json.load(fh)
        except (OSError, ValueError) as e:
            problems.append("%s: cannot read: %s" % (path, e))
            continue
        states = graph.get("states") if isinstance(graph, dict) else None
        if not isinstance(states, list) or not states:
            problems.append("%s: states should be a non-empty list" % path)
            continue
        for i, st in enumerate(states):
            frames = st.get("frames") if isinstance(st, dict) else None
            if not isinstance(frames, list) or not frames:
                problems.append("%s: /states/%d/frames should be a non-empty list" % (path, i))
                continue
            for j, ref in enumerate(frames):
                if not isinstance(ref, str) or not sprite_exists(ref, sheets):
                    problems.append("%s: /states/%d/frames/%d names no sprite: %r" % (path, i, j, ref))
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
