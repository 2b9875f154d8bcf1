#!/usr/bin/env python3
"""Writes the executable's resource script and the raw resources it embeds.

windres rewrites icon files and version statements in its own way, so every
resource is written here byte for byte and embedded as raw data under its
numeric type: icons (3), the icon group (14), the version block (16) and the
manifest (24), all in language 1033.

    make_resources.py ICON_DIR OUT_DIR VERSION

VERSION is the project's version, MAJOR.MINOR.PATCH, as the build gives it.
"""
import struct
import sys
from pathlib import Path

# Icon names 1..6 in this order; the group lists them the same way, so the
# 32-pixel image comes first.
ICON_SIZES = (32, 16, 24, 48, 64, 256)
ICON_GROUP_NAME = 32512
LANGUAGE_EN_US = (0x09, 0x01)

PRODUCT_NAME = "Mervolt"
STRING_TABLE_KEY = "000004b0"      # language neutral, code page 1200
TRANSLATION = (0x0000, 0x04B0)


def manifest() -> bytes:
    identity = "  ".join((
        "<assemblyIdentity",
        'type="win32"',
        'name="Microsoft.Windows.Common-Controls"',
        'version="6.0.0.0"',
        'processorArchitecture="*"',
        'publicKeyToken="6595b64144ccf1df"',
        'language="*"',
        "/>",
    ))
    tags = (
        '<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">',
        "<dependency>",
        "<dependentAssembly>",
        identity,
        "</dependentAssembly>",
        "</dependency>",
        "</assembly>",
    )
    return (" " + "  ".join(tags) + " ").encode("ascii")


def icon_group(png_sizes: list[int]) -> bytes:
    data = struct.pack("<HHH", 0, 1, len(ICON_SIZES))
    for name, (pixels, size) in enumerate(zip(ICON_SIZES, png_sizes), start=1):
        edge = 0 if pixels == 256 else pixels
        data += struct.pack("<BBBBHHIH", edge, edge, 0, 0, 1, 32, size, name)
    return data


def _pad4(data: bytes) -> bytes:
    return data + b"\0" * (-len(data) % 4)


def _utf16z(text: str) -> bytes:
    return (text + "\0").encode("utf-16-le")


def _block(key: str, value: bytes, value_length: int, value_type: int, children: bytes = b"") -> bytes:
    """One version-block node: header, key, value and children, each aligned to 4 bytes."""
    head = _pad4(struct.pack("<HHH", 0, value_length, value_type) + _utf16z(key))
    body = head + (_pad4(value) if children else value) + children
    return struct.pack("<H", len(body)) + body[2:]


def _children(nodes: list[bytes]) -> bytes:
    # Siblings start on 4-byte boundaries; a parent ends where its last child ends.
    return b"".join(_pad4(node) for node in nodes[:-1]) + nodes[-1]


def version_strings(version: str) -> tuple[tuple[str, str], ...]:
    return (
        ("ProductName", PRODUCT_NAME),
        ("ProductVersion", version),
        ("FileVersion", version),
        ("FileDescription", PRODUCT_NAME),
    )


def version_numbers(version: str) -> tuple[int, int, int, int]:
    """MAJOR.MINOR.PATCH as the four numbers of the fixed block, build 0."""
    parts = version.split(".")
    if len(parts) != 3 or not all(part.isdigit() and int(part) <= 0xFFFF for part in parts):
        raise ValueError(f"not a MAJOR.MINOR.PATCH version of 16-bit numbers: {version!r}")
    major, minor, patch = (int(part) for part in parts)
    return major, minor, patch, 0


def version_block(version: str) -> bytes:
    major, minor, patch, build = version_numbers(version)
    most, least = (major << 16) | minor, (patch << 16) | build
    fixed = struct.pack("<13I", 0xFEEF04BD, 0x00010000, most, least, most, least,
                        0x3F, 0, 0x00040004, 1, 0, 0, 0)
    strings = [_block(key, _utf16z(value), len(value) + 1, 1) for key, value in version_strings(version)]
    table = _block(STRING_TABLE_KEY, b"", 0, 1, _children(strings))
    string_info = _block("StringFileInfo", b"", 0, 1, table)
    translation = _block("Translation", struct.pack("<HH", *TRANSLATION), 4, 0)
    var_info = _block("VarFileInfo", b"", 0, 1, translation)
    return _block("VS_VERSION_INFO", fixed, len(fixed), 0, _children([string_info, var_info]))


def resource_script(out: Path, icons: list[Path]) -> str:
    def quoted(path: Path) -> str:
        return '"' + str(path).replace("\\", "/") + '"'

    lines = [f"LANGUAGE {LANGUAGE_EN_US[0]:#04x}, {LANGUAGE_EN_US[1]:#04x}"]
    lines += [f"{name} 3 {quoted(path)}" for name, path in enumerate(icons, start=1)]
    lines.append(f"{ICON_GROUP_NAME} 14 {quoted(out / 'icon_group.bin')}")
    lines.append(f"1 16 {quoted(out / 'version.bin')}")
    lines.append(f"1 24 {quoted(out / 'manifest.bin')}")
    return "\n".join(lines) + "\n"


def main() -> int:
    if len(sys.argv) != 4:
        print("usage: make_resources.py ICON_DIR OUT_DIR VERSION", file=sys.stderr)
        return 2
    icon_dir, out, version = Path(sys.argv[1]), Path(sys.argv[2]), sys.argv[3]
    try:
        version_numbers(version)
    except ValueError as error:
        print(error, file=sys.stderr)
        return 1
    out.mkdir(parents=True, exist_ok=True)
    icons = [icon_dir / f"{size}x{size}.png" for size in ICON_SIZES]
    missing = [str(path) for path in icons if not path.is_file()]
    if missing:
        print("missing icon images: " + ", ".join(missing), file=sys.stderr)
        return 1
    (out / "icon_group.bin").write_bytes(icon_group([path.stat().st_size for path in icons]))
    (out / "version.bin").write_bytes(version_block(version))
    (out / "manifest.bin").write_bytes(manifest())
    (out / "mervolt.rc").write_text(resource_script(out, [path.resolve() for path in icons]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
