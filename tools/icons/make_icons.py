#!/usr/bin/env python3
"""Draws the application icon at every size the program ships and writes
icons/<n>x<n>.png: a green field edge to edge with a white "M" on it.

The mark is one polygon in the coordinates of the 256-pixel image; smaller
sizes scale it. Edges are smoothed by sampling each pixel on a grid and
blending white over green by the share of samples inside the mark.

PNG output is 8-bit RGBA, not interlaced, with IHDR, IDAT and IEND only.
Run from anywhere: python3 tools/icons/make_icons.py [output folder]
"""
import os
import struct
import sys
import zlib

SIZES = (16, 24, 32, 48, 64, 256)
FIELD = (12, 123, 91)
MARK = (255, 255, 255)
SAMPLES = 8  # per pixel and axis

# A bold "M" spanning columns 11-250 and rows 56-199 of the 256-pixel image.
M_OUTLINE = (
    (11, 56), (60, 56), (131, 128), (202, 56), (251, 56),
    (251, 200), (205, 200), (205, 130), (131, 199.5), (57, 130),
    (57, 200), (11, 200),
)


def crossings(polygon, y):
    """The x positions where the horizontal line at y crosses the outline."""
    xs = []
    count = len(polygon)
    for i in range(count):
        x0, y0 = polygon[i]
        x1, y1 = polygon[(i + 1) % count]
        if (y0 <= y) != (y1 <= y):
            xs.append(x0 + (y - y0) * (x1 - x0) / (y1 - y0))
    xs.sort()
    return xs


def coverage(size):
    """Share of each pixel covered by the mark, row by row."""
    scale = size / 256.0
    polygon = [(x * scale, y * scale) for x, y in M_OUTLINE]
    grid = [[0] * size for _ in range(size)]
    step = 1.0 / SAMPLES
    for row in range(size):
        for sy in range(SAMPLES):
            y = row + (sy + 0.5) * step
            xs = crossings(polygon, y)
            for start, end in zip(xs[0::2], xs[1::2]):
                # Samples at column + (k + 0.5) * step that fall in [start, end).
                first = int(start * SAMPLES - 0.5 + 1 - 1e-9)
                first = max(first, 0)
                last = min(int(end * SAMPLES - 0.5 - 1e-9), size * SAMPLES - 1)
                for sample in range(first, last + 1):
                    grid[row][sample // SAMPLES] += 1
    total = SAMPLES * SAMPLES
    return [[count / total for count in line] for line in grid]


def pixels(size):
    rows = []
    for line in coverage(size):
        row = bytearray()
        for share in line:
            for field, mark in zip(FIELD, MARK):
                row.append(round(field + (mark - field) * share))
            row.append(255)
        rows.append(bytes(row))
    return rows


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(size, rows):
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    raw = b"".join(b"\x00" + row for row in rows)  # filter type 0 on every row
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "icons")
    os.makedirs(folder, exist_ok=True)
    for size in SIZES:
        path = os.path.join(folder, f"{size}x{size}.png")
        with open(path, "wb") as out:
            out.write(png(size, pixels(size)))


if __name__ == "__main__":
    main()
