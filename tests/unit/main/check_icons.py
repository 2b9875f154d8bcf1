#!/usr/bin/env python3
"""Checks the committed icon files: what the drawing script makes, PNG form
(IHDR, IDAT, IEND only; 8-bit RGBA; not interlaced), every pixel opaque,
green corners and border, the mark's extents, and the window icon's pixels.

usage: check_icons.py <source folder> <generated icon_pixels.cpp>
"""
import os
import re
import struct
import sys
import tempfile
import unittest

SOURCE = sys.argv.pop(1)
PIXELS_CPP = sys.argv.pop(1)
sys.path.insert(0, os.path.join(SOURCE, "tools", "icons"))

import icon_pixels  # noqa: E402
import make_icons  # noqa: E402

SIZES = (16, 24, 32, 48, 64, 256)
GREEN = (12, 123, 91, 255)


def icon_path(size):
    return os.path.join(SOURCE, "icons", f"{size}x{size}.png")


def read(size):
    with open(icon_path(size), "rb") as f:
        return f.read()


def pixel(rgba, width, x, y):
    at = (y * width + x) * 4
    return tuple(rgba[at:at + 4])


class IconFiles(unittest.TestCase):
    def test_files_are_what_the_drawing_script_makes(self):
        with tempfile.TemporaryDirectory() as folder:
            sys.argv = ["make_icons.py", folder]
            make_icons.main()
            for size in SIZES:
                with self.subTest(size=size), open(os.path.join(folder, f"{size}x{size}.png"), "rb") as f:
                    self.assertEqual(f.read(), read(size), "icons/ is stale: rerun make_icons.py")

    def test_png_form(self):
        for size in SIZES:
            with self.subTest(size=size):
                chunks = list(icon_pixels.chunks(read(size)))
                self.assertEqual([kind for kind, _ in chunks], [b"IHDR", b"IDAT", b"IEND"])
                width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", chunks[0][1])
                self.assertEqual((width, height, depth, colour, interlace), (size, size, 8, 6, 0))

    def test_every_pixel_opaque_and_corners_green(self):
        for size in SIZES:
            with self.subTest(size=size):
                width, height, rgba = icon_pixels.decode(read(size))
                self.assertTrue(all(a == 255 for a in rgba[3::4]))
                for x, y in ((0, 0), (width - 1, 0), (0, height - 1), (width - 1, height - 1)):
                    self.assertEqual(pixel(rgba, width, x, y), GREEN)

    def test_large_image_border_green_and_mark_within_its_extents(self):
        width, height, rgba = icon_pixels.decode(read(256))
        border = [(x, 0) for x in range(256)] + [(x, 255) for x in range(256)]
        border += [(0, y) for y in range(256)] + [(255, y) for y in range(256)]
        self.assertTrue(all(pixel(rgba, width, x, y) == GREEN for x, y in border))
        marked = [(x, y) for y in range(height) for x in range(width) if pixel(rgba, width, x, y) != GREEN]
        self.assertEqual(min(x for x, _ in marked), 11)
        self.assertEqual(max(x for x, _ in marked), 250)
        self.assertEqual(min(y for _, y in marked), 56)
        self.assertEqual(max(y for _, y in marked), 199)
        white = sum(1 for y in range(height) for x in range(width)
                    if pixel(rgba, width, x, y) == (255, 255, 255, 255))
        self.assertAlmostEqual(white / (width * height), 0.36, delta=0.02)

    def test_window_icon_pixels_are_the_32_pixel_image(self):
        _, _, rgba = icon_pixels.decode(read(32))
        with open(PIXELS_CPP) as f:
            body = f.read().split("{", 2)[2]
        generated = [int(v) for v in re.findall(r"\d+", body)]
        self.assertEqual(generated, list(rgba))
        self.assertEqual(len(generated), 4096)


if __name__ == "__main__":
    unittest.main()
