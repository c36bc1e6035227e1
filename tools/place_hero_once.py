#!/usr/bin/env python3
"""Rewrites a level so that the hero is placed once and its backgrounds cover it.

    tools/place_hero_once.py SCENE.json...          rewrite the files in place
    tools/place_hero_once.py --check SCENE.json...  exit 1 when a file would change

In each file:
- the four hero objects (the "Varnok" template, one a bullet type, each with the
  HUD wiring) become one placing of the "Hero" template at their position, when
  they are exactly what that template makes there; otherwise they are left alone
  and the reason is printed;
- the main camera that follows "/Varnok" starts from him (`startAtTarget` and
  `startOffset` of its CameraFollow) instead of at its own position;
- a ParallaxLayer whose children are copies of one tile in an even row keeps the
  first tile and covers the view by itself (`cover`, `spacing`).

Only those values are edited in the file's text, in its own indentation; every
other byte stays as it is. Running it again changes nothing.
"""

import json
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
HERO_TEMPLATE = ROOT / "assets" / "templates" / "Hero.json"
DECODER = json.JSONDecoder()
WHITESPACE = " \t\r\n"


class Node:
    """A value of the file with where its text lies: [start, end)."""

    def __init__(self, value, start, end, members=None, items=None, key_start=None):
        self.value = value
        self.start = start
        self.end = end
        self.members = members or {}  # key -> Node, for an object
        self.items = items or []      # Nodes, for an array
        self.key_start = key_start    # where the member's key begins, for a member


def skip(text, i):
    while i < len(text) and text[i] in WHITESPACE:
        i += 1
    return i


def parse(text, i=0):
    i = skip(text, i)
    if text[i] == "{":
        members = {}
        j = skip(text, i + 1)
        if text[j] == "}":
            return Node({}, i, j + 1)
        while True:
            key_start = j
            key, j = DECODER.raw_decode(text, j)
            j = skip(text, j)
            assert text[j] == ":", f"expected ':' at {j}"
            node = parse(text, j + 1)
            node.key_start = key_start
            members[key] = node
            j = skip(text, node.end)
            if text[j] == ",":
                j = skip(text, j + 1)
                continue
            assert text[j] == "}", f"expected '}}' at {j}"
            return Node({k: n.value for k, n in members.items()}, i, j + 1, members=members)
    if text[i] == "[":
        items = []
        j = skip(text, i + 1)
        if text[j] == "]":
            return Node([], i, j + 1)
        while True:
            node = parse(text, j)
            items.append(node)
            j = skip(text, node.end)
            if text[j] == ",":
                j = skip(text, j + 1)
                continue
            assert text[j] == "]", f"expected ']' at {j}"
            return Node([n.value for n in items], i, j + 1, items=items)
    value, end = DECODER.raw_decode(text, i)
    return Node(value, i, end)


def line_indent(text, i):
    """The whitespace that opens the line holding position i."""
    begin = text.rfind("\n", 0, i) + 1
    end = begin
    while end < len(text) and text[end] in " \t":
        end += 1
    return text[begin:end]


def indent_unit(text):
    """The file's step of indentation: that of its first indented line."""
    for line in text.splitlines()[1:]:
        stripped = line.lstrip(" ")
        if stripped and len(stripped) < len(line):
            return len(line) - len(stripped)
    return 1


def dumps(value, base, unit):
    """A value written as the file writes it, its first line at the caller's place."""
    return json.dumps(value, indent=unit, ensure_ascii=False).replace("\n", "\n" + base)


def number(x):
    x = round(x, 6)
    return int(x) if x == int(x) else x


class Edits:
    def __init__(self, text):
        self.text = text
        self.unit = indent_unit(text)
        self.changes = []  # (start, end, replacement)

    def replace(self, node, value):
        self.changes.append((node.start, node.end, dumps(value, line_indent(self.text, node.start), self.unit)))

    def remove_member(self, obj, key):
        """Drops a member with its line, and the comma that joins it to its neighbours."""
        node = obj.members[key]
        keys = list(obj.members)
        at = keys.index(key)
        if at + 1 < len(keys):
            begin = self.text.rfind("\n", 0, node.key_start) + 1
            after = obj.members[keys[at + 1]].key_start
            end = self.text.rfind("\n", 0, after) + 1
            if end <= node.end:  # the next member is on the same line
                begin, end = node.key_start, after
        else:
            previous = obj.members[keys[at - 1]] if at else None
            begin = previous.end if previous else obj.start + 1
            end = node.end
        self.changes.append((begin, end, ""))

    def add_members(self, obj, members):
        """Appends members after the object's last one, each on its own line."""
        last = list(obj.members.values())[-1]
        base = line_indent(self.text, last.key_start)
        text = "".join(
            ",\n" + base + json.dumps(k) + ": " + dumps(v, base, self.unit) for k, v in members.items())
        self.changes.append((last.end, last.end, text))

    def apply(self):
        text = self.text
        for start, end, replacement in sorted(self.changes, reverse=True):
            text = text[:start] + replacement + text[end:]
        return text


def merged(into, over):
    """Merges as the loader merges a template's variants: objects key by key, children add up."""
    out = json.loads(json.dumps(into))
    for key, value in over.items():
        if key not in out:
            out[key] = value
        elif key == "children" and isinstance(out[key], list) and isinstance(value, list):
            out[key] = out[key] + value
        elif isinstance(out[key], dict) and isinstance(value, dict):
            out[key] = merged(out[key], value)
        else:
            out[key] = value
    return out


def hero_variants():
    template = json.loads(HERO_TEMPLATE.read_text())
    shared = {k: v for k, v in template.items() if k != "variants"}
    return [merged(shared, variant) for variant in template["variants"]]


def place_hero(edits, objects, notes):
    variants = hero_variants()
    heroes = [i for i, node in enumerate(objects.items) if node.value.get("template") == "Varnok"]
    if not heroes:
        return None
    if len(heroes) != len(variants) or heroes != list(range(heroes[0], heroes[0] + len(heroes))):
        notes.append(f"{len(heroes)} hero objects, not {len(variants)} in a row: left as they are")
        return None
    nodes = [objects.items[i] for i in heroes]
    position = nodes[0].value.get("position", [0, 0])
    for node, variant in zip(nodes, variants):
        own = {k: v for k, v in node.value.items() if k != "position"}
        if own != variant or node.value.get("position", [0, 0]) != position:
            notes.append("the hero objects differ from what the Hero template makes: left as they are")
            return None
    base = line_indent(edits.text, nodes[0].start)
    placing = {"template": "Hero", "position": position}
    edits.changes.append((nodes[0].start, nodes[-1].end, dumps(placing, base, edits.unit)))
    return position


def hero_position(objects):
    for node in objects.items:
        if node.value.get("template") in ("Hero", "Varnok"):
            return node.value.get("position", [0, 0])
    return None


def start_camera(edits, objects, hero, notes):
    for node in objects.items:
        follow = node.members.get("components")
        follow = follow.members.get("CameraFollow") if follow else None
        if not follow or follow.value.get("followObject") != "/Varnok":
            continue
        if follow.value.get("startAtTarget") or "position" not in node.members:
            return
        camera = node.value["position"]
        offset = [number(camera[0] - hero[0]), number(camera[1] - hero[1])]
        if len(camera) > 2 and camera[2] != 0:
            notes.append("the camera has a depth: its position is kept")
            return
        edits.remove_member(node, "position")
        edits.add_members(follow, {"startAtTarget": True, "startOffset": offset})
        return


def even_row(tiles):
    """The spacing of tiles that are one object copied along x at even steps, else None."""
    if len(tiles) < 2:
        return None
    first = tiles[0].value
    if set(first) - {"name", "position", "scale", "components"} or "children" in first:
        return None
    xs = []
    for tile in tiles:
        value = tile.value
        rest = {k: v for k, v in value.items() if k != "position"}
        if rest != {k: v for k, v in first.items() if k != "position"}:
            return None
        position = value.get("position", [0, 0])
        if position[1:] != first.get("position", [0, 0])[1:]:
            return None
        xs.append(position[0])
    step = (xs[-1] - xs[0]) / (len(xs) - 1)
    if step <= 0 or any(abs(x - (xs[0] + i * step)) > 1e-3 for i, x in enumerate(xs)):
        return None
    return number(step)


def cover_backgrounds(edits, objects):
    for node in objects.items:
        components = node.value.get("components", {})
        if "ParallaxBackground" not in components or "children" not in node.members:
            continue
        for layer in node.members["children"].items:
            parts = layer.members.get("components")
            parallax = parts.members.get("ParallaxLayer") if parts else None
            if not parallax or parallax.value.get("cover") or "children" not in layer.members:
                continue
            tiles = layer.members["children"]
            spacing = even_row(tiles.items)
            if spacing is None:
                continue
            # The first tile stays as it is written; the copies after it go.
            edits.changes.append((tiles.items[0].end, tiles.items[-1].end, ""))
            extra = {"cover": True, "spacing": spacing}
            if parallax.members:
                edits.add_members(parallax, extra)
            else:
                edits.replace(parallax, extra)


def convert(text):
    notes = []
    root = parse(text)
    objects = root.members.get("objects")
    if not objects or not isinstance(objects.value, list):
        return text, notes
    edits = Edits(text)
    place_hero(edits, objects, notes)
    hero = hero_position(objects)
    if hero is not None:
        start_camera(edits, objects, hero, notes)
    cover_backgrounds(edits, objects)
    out = edits.apply()
    if json.loads(out) is None:  # the result must still be a document
        raise ValueError("not JSON after the edits")
    return out, notes


def main(argv):
    check = "--check" in argv
    files = [a for a in argv if a != "--check"]
    if not files:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    changed = False
    for name in files:
        path = pathlib.Path(name)
        try:
            text = path.read_text(encoding="utf-8")
            out, notes = convert(text)
        except (OSError, ValueError, AssertionError, IndexError) as e:
            print(f"{name}: {e}", file=sys.stderr)
            return 1
        for note in notes:
            print(f"{name}: {note}", file=sys.stderr)
        if out != text:
            changed = True
            if check:
                print(f"{name}: would change", file=sys.stderr)
            else:
                path.write_text(out, encoding="utf-8")
                print(f"{name}: rewritten")
    return 1 if check and changed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
