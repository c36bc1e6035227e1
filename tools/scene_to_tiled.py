#!/usr/bin/env python3
"""Moves a level scene into a Tiled map, so that from then on it is drawn in Tiled.

    tools/scene_to_tiled.py RezirEderi-Level-7

reads assets/scenes/NAME.json and writes
  - assets/scenes/NAME.tmj: the map. Each ground grid at the scene's root becomes a
    tile layer (tiles of the ground sheet, each with its "sprite" property; terrain shows
    as grass over dirt, as the game draws it); each root
    instance of a template with plain overrides, and each named marker, becomes an
    object of the "Objects" layer (its class the template, its overrides properties
    "Component.field", a reference to another object of the layer an object property);
  - assets/scenes/NAME-Base.json: everything else (camera, backdrop, heroes, HUD), the
    map's "base";
and removes NAME.json. The game loads the map as the scene it was (see
src/platform/data/TiledMap.h); open the .tmj in Tiled to go on editing the level.
"""
import json
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets"))
PIXELS = 32  # a tile's pixels in the map: the ground sheet's cells
OWN_KEYS = ("active", "tag", "layer")


def ground_sheet():
    with open(os.path.join(ROOT, "sprites", "ground.json")) as f:
        sheet = json.load(f)
    return sheet["frames"], sheet["frameCount"], 4  # the sheet is four cells wide


def is_grid(o):
    return list(o.get("components", {})) == ["GroundGrid"] and not o.get("children")


def is_plain_value(v):
    return isinstance(v, (bool, int, float, str)) or v is None or isinstance(v, list)


def movable(o):
    """A template instance or a marker whose whole description fits an object's properties."""
    if set(o) - {"template", "name", "position", "components"} - set(OWN_KEYS):
        return False
    if "template" not in o and (o.get("components") or "name" not in o):
        return False
    if "position" not in o:
        return False
    for fields in o.get("components", {}).values():
        if not isinstance(fields, dict) or not all(is_plain_value(v) for v in fields.values()):
            return False
    return True


def prop(name, value, ids):
    if isinstance(value, bool):
        return {"name": name, "type": "bool", "value": value}
    if isinstance(value, int):
        return {"name": name, "type": "int", "value": value}
    if isinstance(value, float):
        return {"name": name, "type": "float", "value": value}
    if isinstance(value, str) and value.startswith("/") and value[1:] in ids:
        return {"name": name, "type": "object", "value": ids[value[1:]]}
    if isinstance(value, str):
        return {"name": name, "type": "string", "value": value}
    return {"name": name, "type": "string", "value": json.dumps(value)}


def convert(name):
    path = os.path.join(ROOT, "scenes", name + ".json")
    with open(path) as f:
        scene = json.load(f)
    objects = scene["objects"]
    grids = [o for o in objects if is_grid(o)]
    if not grids:
        sys.exit("scene_to_tiled: %s has no ground grid at its root" % path)
    names = [o.get("name") for o in objects]
    moved = [o for o in objects if not is_grid(o) and movable(o)
             and (o.get("name") is None or names.count(o.get("name")) == 1)]
    base = [o for o in objects if not is_grid(o) and o not in moved]

    # The map covers every grid; its bottom-left corner is the lowest, leftmost one's.
    boxes = []
    for g in grids:
        grid = g["components"]["GroundGrid"]
        if grid.get("tileSize", 1) != 1:
            sys.exit("scene_to_tiled: %s: only grids of 1-unit tiles" % g.get("name"))
        x, y = g.get("position", [0, 0])
        rows = grid["rows"]
        boxes.append((x, y, max(len(r) for r in rows), len(rows)))
    left = min(b[0] for b in boxes)
    bottom = min(b[1] for b in boxes)
    width = int(max(b[0] + b[2] for b in boxes) - left)
    height = int(max(b[1] + b[3] for b in boxes) - bottom)
    for o in moved:  # objects above the ground get room over it
        height = max(height, int(o["position"][1] - bottom) + 2)

    frames, count, columns = ground_sheet()
    tiles, gid_of = [], {}

    def gid(sprite, decorative, covered):
        # Terrain, which the game draws as grass on top and dirt below, shows so in Tiled
        # too: two tiles of the sheet, both "terrain".
        frame = sprite.split("/", 1)[-1]
        if sprite == "terrain":
            frame = "dirt" if covered else "grass_mid"
        key = (sprite, decorative, frame)
        if key not in gid_of:
            tile = frames.index(frame) if frame in frames else count
            while tile in [t["id"] for t in tiles]:
                tile += 1
            props = [{"name": "sprite", "type": "string", "value": sprite}]
            if decorative:
                props.append({"name": "decorative", "type": "bool", "value": True})
            tiles.append({"id": tile, "properties": props})
            gid_of[key] = tile + 1
        return gid_of[key]

    layers = []
    next_id = 1
    for g in grids:
        grid = g["components"]["GroundGrid"]
        rows, legend = grid["rows"], grid["legend"]
        decorative = grid.get("decorative", "")
        x0 = int(g.get("position", [0, 0])[0] - left)
        y_top = int(height - (g.get("position", [0, 0])[1] - bottom) - len(rows))
        data = [0] * (width * height)
        for r, row in enumerate(rows):
            for c, symbol in enumerate(row):
                if symbol in legend:
                    above = rows[r - 1][c] if r > 0 and c < len(rows[r - 1]) else "."
                    covered = legend.get(above) == "terrain"
                    data[(y_top + r) * width + x0 + c] = gid(legend[symbol], symbol in decorative,
                                                             covered)
        layer = {"type": "tilelayer", "id": next_id, "name": g.get("name", "Ground"), "x": 0,
                 "y": 0, "width": width, "height": height, "opacity": 1, "visible": True,
                 "data": data}
        props = []
        if "sortingOrder" in grid:
            props.append({"name": "sortingOrder", "type": "int", "value": grid["sortingOrder"]})
        for key in ("tag", "layer"):
            if g.get(key, "Ground") != "Ground":
                props.append({"name": key, "type": "string", "value": g[key]})
        # The grid's other fields (a world's own terrain sheet, open ends) go as they are.
        for field, value in grid.items():
            if field not in ("rows", "legend", "decorative", "tileSize", "sortingOrder"):
                props.append(prop("GroundGrid." + field, value, {}))
        if props:
            layer["properties"] = props
        layers.append(layer)
        next_id += 1

    ids = {o["name"]: i + 1 for i, o in enumerate(moved) if o.get("name")}
    map_objects = []
    for i, o in enumerate(moved):
        x, y = o["position"]
        props = [prop("%s.%s" % (component, field), value, ids)
                 for component, fields in o.get("components", {}).items()
                 for field, value in fields.items()]
        props += [prop(key, o[key], ids) for key in OWN_KEYS if key in o]
        obj = {"id": i + 1, "name": o.get("name", ""), "type": o.get("template", ""),
               "point": True, "x": round((x - left) * PIXELS, 3),
               "y": round((height - (y - bottom)) * PIXELS, 3), "width": 0, "height": 0,
               "rotation": 0, "visible": True}
        if props:
            obj["properties"] = props
        map_objects.append(obj)
    layers.append({"type": "objectgroup", "id": next_id, "name": "Objects", "draworder": "topdown",
                   "objects": map_objects, "opacity": 1, "visible": True, "x": 0, "y": 0})

    tmj = {
        "type": "map", "version": "1.8", "tiledversion": "1.8.2", "orientation": "orthogonal",
        "renderorder": "right-down", "infinite": False, "width": width, "height": height,
        "tilewidth": PIXELS, "tileheight": PIXELS, "nextlayerid": next_id + 1,
        "nextobjectid": len(moved) + 1, "compressionlevel": -1,
        "properties": [
            {"name": "base", "type": "string", "value": name + "-Base"},
            {"name": "originX", "type": "float", "value": float(left)},
            {"name": "originY", "type": "float", "value": float(bottom)},
        ],
        "tilesets": [{
            "firstgid": 1, "name": "ground", "image": "../sprites/ground.png",
            "imagewidth": columns * PIXELS, "imageheight": (count + columns - 1) // columns * PIXELS,
            "tilewidth": PIXELS, "tileheight": PIXELS, "columns": columns,
            "tilecount": max(count, max(t["id"] for t in tiles) + 1), "margin": 0, "spacing": 0,
            "tiles": sorted(tiles, key=lambda t: t["id"]),
        }],
        "layers": layers,
    }
    with open(os.path.join(ROOT, "scenes", name + ".tmj"), "w") as f:
        json.dump(tmj, f, indent=1)
        f.write("\n")
    with open(os.path.join(ROOT, "scenes", name + "-Base.json"), "w") as f:
        json.dump({"objects": base}, f, indent=1, ensure_ascii=False)
        f.write("\n")
    os.remove(path)
    print("scene_to_tiled: %s -> %s.tmj (%d layers, %d objects) and %s-Base.json (%d objects)"
          % (name, name, len(layers), len(moved), name, len(base)))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    convert(sys.argv[1])
