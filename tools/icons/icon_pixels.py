#!/usr/bin/env python3
"""Decodes one PNG icon to RGBA and writes it as C++ constant data.

usage: icon_pixels.py <icon.png> <output folder>
Writes icon_pixels.hpp and icon_pixels.cpp, declaring in mervolt::app
icon_width, icon_height and icon_rgba (4 bytes a pixel, rows from the top).
Only what the icon files use is accepted: 8-bit RGBA, not interlaced.
"""
import os
import struct
import sys
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"


def chunks(data):
    if not data.startswith(SIGNATURE):
        raise ValueError("not a PNG file")
    at = len(SIGNATURE)
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind = data[at + 4:at + 8]
        body = data[at + 8:at + 8 + length]
        (crc,) = struct.unpack(">I", data[at + 8 + length:at + 12 + length])
        if zlib.crc32(kind + body) & 0xFFFFFFFF != crc:
            raise ValueError(f"bad CRC in chunk {kind!r}")
        yield kind, body
        at += 12 + length


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def unfilter(raw, width, height, bpp=4):
    stride = width * bpp
    rows = []
    previous = bytearray(stride)
    at = 0
    for _ in range(height):
        kind = raw[at]
        line = bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - bpp] if i >= bpp else 0
            up = previous[i]
            corner = previous[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                line[i] = (line[i] + paeth(left, up, corner)) & 0xFF
            elif kind != 0:
                raise ValueError(f"unknown filter type {kind}")
        rows.append(bytes(line))
        previous = line
    return b"".join(rows)


def decode(data):
    header = None
    compressed = b""
    for kind, body in chunks(data):
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed += body
    if header is None:
        raise ValueError("no IHDR chunk")
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour != 6 or interlace != 0:
        raise ValueError("only 8-bit RGBA without interlacing is supported")
    return width, height, unfilter(zlib.decompress(compressed), width, height)


HEADER = """// Generated from {source} by tools/icons/icon_pixels.py. Do not edit.
#pragma once

#include <array>
#include <cstdint>

namespace mervolt::app {{

inline constexpr std::uint32_t icon_width = {width};
inline constexpr std::uint32_t icon_height = {height};
// RGBA, 4 bytes a pixel, rows from the top.
extern const std::array<std::uint8_t, {size}> icon_rgba;

}}  // namespace mervolt::app
"""

SOURCE = """// Generated from {source} by tools/icons/icon_pixels.py. Do not edit.
#include "icon_pixels.hpp"

namespace mervolt::app {{

const std::array<std::uint8_t, {size}> icon_rgba = {{
{bytes}
}};

}}  // namespace mervolt::app
"""


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: icon_pixels.py <icon.png> <output folder>")
    source, folder = sys.argv[1], sys.argv[2]
    with open(source, "rb") as f:
        width, height, rgba = decode(f.read())
    lines = ",\n".join(
        "    " + ", ".join(str(b) for b in rgba[i:i + 16]) for i in range(0, len(rgba), 16))
    values = dict(source=os.path.basename(source), width=width, height=height, size=len(rgba))
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "icon_pixels.hpp"), "w") as f:
        f.write(HEADER.format(**values))
    with open(os.path.join(folder, "icon_pixels.cpp"), "w") as f:
        f.write(SOURCE.format(bytes=lines, **values))


if __name__ == "__main__":
    main()
