"""Pixel canvases, shape masks, shading and PNG / sprite-sheet output.

Coordinates are pixels with x to the right and y down; colours are (r, g, b, a)
tuples with 0..255 channels.  Everything is integer arithmetic or plain floats, so
the same inputs always give the same bytes.
"""
import json
import math
import os
import struct
import zlib

OUTLINE = (34, 28, 46, 255)
CLEAR = (0, 0, 0, 0)


def rgb(hex_text, a=255):
    hex_text = hex_text.lstrip("#")
    return (int(hex_text[0:2], 16), int(hex_text[2:4], 16), int(hex_text[4:6], 16), a)


def mix(c1, c2, t):
    """Linear blend of two colours, t in 0..1 (0 gives c1)."""
    return tuple(int(round(c1[i] + (c2[i] - c1[i]) * t)) for i in range(4))


def shade(c, f):
    """Scales the colour channels by f (keeps alpha)."""
    return (min(255, int(c[0] * f)), min(255, int(c[1] * f)), min(255, int(c[2] * f)), c[3])


def with_alpha(c, a):
    return (c[0], c[1], c[2], a)


class Canvas:
    def __init__(self, w, h, fill=CLEAR):
        self.w = w
        self.h = h
        self.px = [fill] * (w * h)

    def inside(self, x, y):
        return 0 <= x < self.w and 0 <= y < self.h

    def get(self, x, y):
        if not self.inside(x, y):
            return CLEAR
        return self.px[y * self.w + x]

    def put(self, x, y, c):
        """Replaces a pixel."""
        if self.inside(x, y):
            self.px[y * self.w + x] = c

    def blend(self, x, y, c):
        """Draws c over the pixel with its alpha (source-over)."""
        if not self.inside(x, y) or c[3] == 0:
            return
        if c[3] == 255:
            self.px[y * self.w + x] = c
            return
        d = self.px[y * self.w + x]
        sa = c[3] / 255.0
        da = d[3] / 255.0
        oa = sa + da * (1 - sa)
        if oa <= 0:
            return
        out = [int(round((c[i] * sa + d[i] * da * (1 - sa)) / oa)) for i in range(3)]
        self.px[y * self.w + x] = (out[0], out[1], out[2], int(round(oa * 255)))

    def opaque(self, x, y):
        return self.get(x, y)[3] > 0

    def fill_mask(self, mask, c, blend=False):
        for (x, y) in mask:
            if blend:
                self.blend(x, y, c)
            else:
                self.put(x, y, c)

    def blit(self, src, dx, dy):
        for y in range(src.h):
            for x in range(src.w):
                c = src.px[y * src.w + x]
                if c[3]:
                    self.blend(x + dx, y + dy, c)

    def copy(self):
        c = Canvas(self.w, self.h)
        c.px = list(self.px)
        return c

    def mask(self):
        return {(i % self.w, i // self.w) for i, c in enumerate(self.px) if c[3] > 0}

    def bbox(self):
        xs = [i % self.w for i, c in enumerate(self.px) if c[3] > 0]
        ys = [i // self.w for i, c in enumerate(self.px) if c[3] > 0]
        if not xs:
            return (0, 0, 0, 0)
        return (min(xs), min(ys), max(xs), max(ys))

    def map(self, fn):
        self.px = [fn(c) if c[3] else c for c in self.px]

    def scaled(self, k):
        out = Canvas(self.w * k, self.h * k)
        for y in range(out.h):
            for x in range(out.w):
                out.px[y * out.w + x] = self.px[(y // k) * self.w + x // k]
        return out

    def flipped_x(self):
        out = Canvas(self.w, self.h)
        for y in range(self.h):
            for x in range(self.w):
                out.px[y * self.w + (self.w - 1 - x)] = self.px[y * self.w + x]
        return out


# ---------- masks: sets of (x, y) ----------

def rect(x0, y0, w, h):
    return {(x, y) for y in range(y0, y0 + h) for x in range(x0, x0 + w)}


def ellipse(cx, cy, rx, ry):
    """Pixels whose centres lie inside the ellipse (centre and radii in pixels, may be fractional)."""
    out = set()
    for y in range(int(math.floor(cy - ry)) - 1, int(math.ceil(cy + ry)) + 2):
        for x in range(int(math.floor(cx - rx)) - 1, int(math.ceil(cx + rx)) + 2):
            dx = (x + 0.5 - cx) / rx if rx > 0 else 0
            dy = (y + 0.5 - cy) / ry if ry > 0 else 0
            if dx * dx + dy * dy <= 1.0:
                out.add((x, y))
    return out


def circle(cx, cy, r):
    return ellipse(cx, cy, r, r)


def ring(cx, cy, r_out, r_in):
    return circle(cx, cy, r_out) - circle(cx, cy, r_in)


def polygon(points):
    """Scan-line fill of a polygon given by (x, y) vertices in pixel units."""
    out = set()
    ys = [p[1] for p in points]
    n = len(points)
    for y in range(int(math.floor(min(ys))), int(math.ceil(max(ys))) + 1):
        sy = y + 0.5
        xs = []
        for i in range(n):
            x1, y1 = points[i]
            x2, y2 = points[(i + 1) % n]
            if (y1 <= sy < y2) or (y2 <= sy < y1):
                xs.append(x1 + (sy - y1) * (x2 - x1) / (y2 - y1))
        xs.sort()
        for i in range(0, len(xs) - 1, 2):
            for x in range(int(math.ceil(xs[i] - 0.5)), int(math.floor(xs[i + 1] - 0.5)) + 1):
                out.add((x, y))
    return out


def line(x0, y0, x1, y1, thick=1):
    """A thick line: discs of diameter thick along the segment."""
    out = set()
    steps = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
    r = thick / 2.0
    for i in range(steps + 1):
        t = i / steps
        x = x0 + (x1 - x0) * t
        y = y0 + (y1 - y0) * t
        if thick <= 1:
            out.add((int(math.floor(x + 0.5)), int(math.floor(y + 0.5))))
        else:
            out |= circle(x + 0.5, y + 0.5, r)
    return out


def rounded_rect(x0, y0, w, h, r):
    out = set()
    for y in range(y0, y0 + h):
        for x in range(x0, x0 + w):
            cx = min(max(x + 0.5, x0 + r), x0 + w - r)
            cy = min(max(y + 0.5, y0 + r), y0 + h - r)
            if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                out.add((x, y))
    return out


def grow(mask, n=1, diagonal=False):
    out = set(mask)
    for _ in range(n):
        edge = set()
        for (x, y) in out:
            edge.update(((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)))
            if diagonal:
                edge.update(((x + 1, y + 1), (x - 1, y - 1), (x + 1, y - 1), (x - 1, y + 1)))
        out |= edge
    return out


def shrink(mask, n=1):
    out = set(mask)
    for _ in range(n):
        out = {(x, y) for (x, y) in out
               if (x + 1, y) in out and (x - 1, y) in out and (x, y + 1) in out and (x, y - 1) in out}
    return out


def paint(cv, mask, base, hi=None, lo=None, outline=None):
    """Fills a shape lit from the top-left: a highlight on its top and left edges and a
    shadow on its bottom and right edges; an optional outline ring is drawn first."""
    if outline is not None:
        for p in grow(mask) - mask:
            cv.put(p[0], p[1], outline)
    for (x, y) in mask:
        c = base
        if lo is not None and ((x, y + 1) not in mask or (x + 1, y) not in mask):
            c = lo
        if hi is not None and ((x, y - 1) not in mask or (x - 1, y) not in mask):
            c = hi
        cv.put(x, y, c)


def outline(cv, color=OUTLINE, diagonal=False):
    """Adds a one-pixel outline around every opaque pixel (4-neighbour unless diagonal)."""
    m = {(x, y) for (x, y) in cv.mask() if cv.get(x, y)[3] >= 128}
    ring_px = grow(m, 1, diagonal) - cv.mask()
    for (x, y) in ring_px:
        cv.put(x, y, color)


def rotated(cv, degrees, cx, cy):
    """Nearest-neighbour rotation about (cx, cy) (pixel units), onto a canvas of the same size."""
    out = Canvas(cv.w, cv.h)
    a = math.radians(degrees)
    ca, sa = math.cos(a), math.sin(a)
    if abs(degrees) % 90 == 0:
        ca, sa = round(ca), round(sa)
    for y in range(cv.h):
        for x in range(cv.w):
            dx = x + 0.5 - cx
            dy = y + 0.5 - cy
            sx = ca * dx + sa * dy + cx
            sy = -sa * dx + ca * dy + cy
            ix, iy = int(math.floor(sx)), int(math.floor(sy))
            out.px[y * cv.w + x] = cv.get(ix, iy)
    return out


# ---------- deterministic noise ----------

def hash2(x, y, seed=0):
    """A repeatable pseudo-random value in [0, 1) for an integer lattice point."""
    h = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    h ^= h >> 16
    return (h & 0xFFFFFF) / float(0x1000000)


# ---------- output ----------

def png_bytes(cv):
    raw = bytearray()
    for y in range(cv.h):
        raw.append(0)
        for x in range(cv.w):
            raw.extend(cv.px[y * cv.w + x])

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    ihdr = struct.pack(">IIBBBBB", cv.w, cv.h, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def write_file(path, data, written):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    written.append(path)


def write_png(path, cv, written):
    write_file(path, png_bytes(cv), written)


def json_text(obj):
    return json.dumps(obj, indent=2) + "\n"


def write_sheet(root, name, frames, fw, fh, pivot, ppu=32, columns=None, written=None):
    """Lays out named frames (a list of (name, Canvas)) on a grid and writes NAME.png and NAME.json."""
    n = len(frames)
    if columns is None:
        columns = n
        while columns > 8 and columns * fw > 512:
            columns -= 1
        columns = max(1, min(columns, n))
    rows = (n + columns - 1) // columns
    sheet = Canvas(columns * fw, rows * fh)
    for i, (_, cv) in enumerate(frames):
        assert cv.w == fw and cv.h == fh, (name, i, cv.w, cv.h)
        ox, oy = (i % columns) * fw, (i // columns) * fh
        for y in range(fh):
            for x in range(fw):
                sheet.px[(oy + y) * sheet.w + ox + x] = cv.px[y * fw + x]
    meta = {
        "pixelsPerUnit": ppu,
        "frameWidth": fw,
        "frameHeight": fh,
        "pivot": list(pivot),
        "margin": 0,
        "spacing": 0,
        "frameCount": n,
        "frames": [f[0] for f in frames],
    }
    write_png(os.path.join(root, "sprites", name + ".png"), sheet, written)
    write_file(os.path.join(root, "sprites", name + ".json"), json_text(meta).encode(), written)
    return sheet
