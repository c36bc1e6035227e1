#!/usr/bin/env python3
"""Seeds the fuzzers: fuzz/seeds.py OUT [TARGET...] lays out OUT/seeds/TARGET/ from the shipped files
and the kept cases of tests/fuzz/cases/TARGET/, and OUT/TARGET.dict with the words of
the shipped files (keys, names, a few hostile numbers), for the TARGETs given (default
all), leaving the others' alone, so runs of different targets can go side by side."""
import json
import pathlib
import shutil
import struct
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
ASSETS = ROOT / "assets"
TARGETS = ["scene", "template", "input", "sheet", "graph", "picture"]
HOSTILE = ["1e400", "-1e400", "1e308", "1e39", "3e38", "1e30", "1e15", "2147483647", "-2147483648",
           "4294967296", "9223372036854775807", "0.0", "-0", "1e-45", "[]", "{}", "null", "true", "\"\""]


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if len(head) < 24 or head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def words(value, into):
    if isinstance(value, dict):
        for k, v in value.items():
            into.add(json.dumps(k))
            words(v, into)
    elif isinstance(value, list):
        for v in value:
            words(v, into)
    elif isinstance(value, str) and len(value) <= 40:
        into.add(json.dumps(value))


def write_dict(path, entries):
    """libFuzzer's dictionary format: one quoted entry a line, other bytes as \\xNN."""
    with open(path, "w") as f:
        for e in sorted(entries):
            data = e.encode("latin-1") if all(ord(c) < 256 for c in e) else e.encode("utf-8")
            f.write('"' + "".join(chr(b) if 32 <= b < 127 and b not in (34, 92) else "\\x%02X" % b
                                  for b in data) + '"\n')


def main(out, targets):
    out = pathlib.Path(out)
    seeds = {t: [] for t in TARGETS}
    seeds["scene"] = sorted((ASSETS / "scenes").glob("*.json"))
    seeds["template"] = sorted((ASSETS / "templates").glob("*.json"))
    seeds["input"] = sorted((ROOT / "tests/data").glob("*.json"))
    seeds["graph"] = sorted((ASSETS / "animations").glob("*.json"))
    seeds["picture"] = [p for p in sorted((ASSETS / "sprites").glob("*.png")) if p.stat().st_size <= 64 * 1024]
    for t in targets:
        folder = out / "seeds" / t
        if folder.exists():
            shutil.rmtree(folder)
        folder.mkdir(parents=True)
        for i, p in enumerate(seeds[t]):
            shutil.copyfile(p, folder / ("shipped-" + p.name))
        cases = ROOT / "tests/fuzz/cases" / t
        if cases.is_dir():
            for p in sorted(cases.iterdir()):
                shutil.copyfile(p, folder / ("case-" + p.name))
    # A sheet seed is "WIDTH HEIGHT" of its picture on the first line, then its JSON.
    for j in sorted((ASSETS / "sprites").glob("*.json")) if "sheet" in targets else []:
        size = png_size(j.with_suffix(".png"))
        if size:
            (out / "seeds/sheet" / ("shipped-" + j.name)).write_bytes(
                ("%d %d\n" % size).encode() + j.read_bytes())
            seeds["sheet"].append(j)
    for t in targets:
        entries = set(HOSTILE) if t != "picture" else set()
        for p in seeds[t]:
            if p.suffix == ".json":
                try:
                    words(json.loads(p.read_text()), entries)
                except ValueError:
                    pass
        if t == "picture":
            entries |= {"\x89PNG\r\n\x1a\n", "IHDR", "IDAT", "IEND", "PLTE", "tRNS", "gAMA", "\x00\x00\x10\x00",
                        "\xff\xff\xff\xff", "\x08\x06\x00\x00\x00"}
        write_dict(out / (t + ".dict"), entries)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2:] or TARGETS)
