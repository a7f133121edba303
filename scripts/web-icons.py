#!/usr/bin/env python3
"""Draws the web app's home-screen icons: a knife stuck in a wooden target on the loading scene's night blue.

    python3 scripts/web-icons.py OUT_DIR [SIZE ...]     (default sizes 192 and 512)

Writes OUT_DIR/icon-SIZE.png (8-bit RGBA). Shapes are signed distance fields, so every edge is smooth at any size;
the picture is laid out on a 512-unit square and scaled. Nothing but the standard library.
"""

import math
import struct
import sys
import zlib
from pathlib import Path

# The loading scene's background and bar colours, the target's wood, the knife's steel and gold.
NIGHT = (28, 32, 51)
NIGHT_LOW = (20, 23, 38)
WOOD = (196, 138, 84)
WOOD_DARK = (128, 82, 45)
WOOD_RING = (168, 112, 64)
STEEL = (236, 240, 246)
STEEL_SHADE = (176, 186, 200)
GOLD = (242, 201, 76)
HANDLE = (92, 58, 34)


def circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def box(x, y, cx, cy, hw, hh, radius=0.0):
    qx = abs(x - cx) - hw + radius
    qy = abs(y - cy) - hh + radius
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def blade(x, y):
    # A straight blade of half-width 30 from the guard (y 404) up to a point at y 250, the point hidden in the wood.
    half = 30.0
    if y > 310:
        return abs(x - 256) - half
    # The point: the sides meet at (256, 250).
    t = (y - 250) / 60.0
    return abs(x - 256) - half * max(t, 0.0) if t > 0 else math.hypot(x - 256, y - 250)


# Layers from the back, each (signed distance function, colour function, bounding box in units).
def target_colour(x, y):
    d = math.hypot(x - 256, y - 196)
    # Growth rings, darker towards the rim.
    ring = 0.5 + 0.5 * math.cos(d / 11.0)
    base = WOOD_RING if ring > 0.82 else WOOD
    if d > 128:
        base = WOOD_DARK
    return base


def blade_colour(x, y):
    return STEEL if x < 256 else STEEL_SHADE


LAYERS = [
    (lambda x, y: circle(x, y, 256, 206, 150), lambda x, y: (12, 14, 24), (96, 46, 416, 366)),  # shadow
    (lambda x, y: circle(x, y, 256, 196, 146), target_colour, (100, 40, 412, 352)),
    # The visible blade: from the target's rim down to the guard (the rest is in the wood).
    (lambda x, y: max(blade(x, y), -circle(x, y, 256, 196, 140)), blade_colour, (216, 240, 296, 412)),
    (lambda x, y: box(x, y, 256, 414, 62, 11, 6), lambda x, y: GOLD, (184, 396, 328, 432)),
    (lambda x, y: box(x, y, 256, 452, 22, 34, 12), lambda x, y: HANDLE, (226, 414, 286, 492)),
    (lambda x, y: box(x, y, 256, 446, 22, 5, 2), lambda x, y: GOLD, (226, 434, 286, 458)),
    (lambda x, y: circle(x, y, 256, 486, 15), lambda x, y: GOLD, (236, 466, 276, 506)),
]


def draw(size):
    scale = 512.0 / size
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            x = (px + 0.5) * scale
            y = (py + 0.5) * scale
            t = y / 512.0
            colour = [NIGHT[i] * (1 - t) + NIGHT_LOW[i] * t for i in range(3)]
            for distance, paint, (x0, y0, x1, y1) in LAYERS:
                if x < x0 or x > x1 or y < y0 or y > y1:
                    continue
                # Coverage of the pixel from the distance to the edge, in pixels.
                cover = min(max(0.5 - distance(x, y) / scale, 0.0), 1.0)
                if cover > 0:
                    c = paint(x, y)
                    colour = [colour[i] * (1 - cover) + c[i] * cover for i in range(3)]
            row += bytes(int(round(v)) for v in colour) + b"\xff"
        rows.append(bytes(row))
    return rows


def png(size, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in rows)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    out = Path(argv[1])
    out.mkdir(parents=True, exist_ok=True)
    sizes = [int(s) for s in argv[2:]] or [192, 512]
    for size in sizes:
        (out / f"icon-{size}.png").write_bytes(png(size, draw(size)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
