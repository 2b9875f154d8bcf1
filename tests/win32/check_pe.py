#!/usr/bin/env python3
"""Reads the 32-bit Mervolt.exe back and compares its image settings and
resources with what the program must carry. Prints one line per check and a
summary; exits 1 when any check fails.

    check_pe.py EXE ICON_DIR [CA_CERT]

CA_CERT, when given, is the test certificate the build signed with; the
signature is then verified against it with osslsigncode.
"""
import re
import struct
import subprocess
import sys
import zlib
from pathlib import Path

import pefile

# The PNG reader of the icon-pixel generator reads the same files.
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools" / "icons"))
import icon_pixels  # noqa: E402

ICON_SIZES = (32, 16, 24, 48, 64, 256)
GREEN = (12, 123, 91, 255)
EN_US = 1033
MANIFEST = (
    b' <assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">  <dependency>'
    b'  <dependentAssembly>  <assemblyIdentity  type="win32"  name="Microsoft.Windows.Common-Controls"'
    b'  version="6.0.0.0"  processorArchitecture="*"  publicKeyToken="6595b64144ccf1df"  language="*"'
    b'  />  </dependentAssembly>  </dependency>  </assembly> '
)
MANIFEST_LENGTH = 334


def project_version() -> str:
    """The version the top-level CMakeLists.txt gives the project: the one source."""
    cmake_lists = (Path(__file__).resolve().parents[2] / "CMakeLists.txt").read_text()
    return re.search(r"project\(mervolt VERSION (\d+\.\d+\.\d+)", cmake_lists).group(1)


VERSION = project_version()
MAJOR, MINOR, PATCH = (int(part) for part in VERSION.split("."))
VERSION_STRINGS = [("ProductName", "Mervolt"), ("ProductVersion", VERSION),
                   ("FileVersion", VERSION), ("FileDescription", "Mervolt")]

IMAGE_FILE_EXECUTABLE_IMAGE = 0x0002
IMAGE_FILE_LARGE_ADDRESS_AWARE = 0x0020
IMAGE_FILE_32BIT_MACHINE = 0x0100
DYNAMIC_BASE, NX_COMPAT, TERMINAL_SERVER_AWARE = 0x0040, 0x0100, 0x8000


class Checks:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def expect(self, name, actual, expected):
        if actual == expected:
            self.passed += 1
            print(f"pass  {name}")
        else:
            self.failed += 1
            print(f"FAIL  {name}: got {actual!r}, want {expected!r}")


def resources(pe):
    """{type: {name: {language: bytes}}}"""
    table = {}
    for type_entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        for name_entry in type_entry.directory.entries:
            for language_entry in name_entry.directory.entries:
                data = language_entry.data.struct
                blob = pe.get_data(data.OffsetToData, data.Size)
                table.setdefault(type_entry.id, {}).setdefault(name_entry.id, {})[language_entry.id] = blob
    return table


def png_chunks(blob):
    return [(kind.decode("latin-1"), body) for kind, body in icon_pixels.chunks(blob)]


def png_rgba_rows(width, height, idat):
    """Unfiltered RGBA rows of an 8-bit, non-interlaced image."""
    pixels = icon_pixels.unfilter(zlib.decompress(idat), width, height)
    return [pixels[y * width * 4:(y + 1) * width * 4] for y in range(height)]


def pixel(rows, x, y):
    return tuple(rows[y][x * 4:x * 4 + 4])


def check_image(checks, pe):
    header, optional = pe.FILE_HEADER, pe.OPTIONAL_HEADER
    checks.expect("machine is 32-bit x86", header.Machine, 0x14C)
    # Exactly these flags: any other (a DLL, stripped-symbol notes) is a fault.
    wanted = IMAGE_FILE_EXECUTABLE_IMAGE | IMAGE_FILE_32BIT_MACHINE | IMAGE_FILE_LARGE_ADDRESS_AWARE
    checks.expect("characteristics: executable, 32-bit, large-address aware", hex(header.Characteristics), hex(wanted))
    checks.expect("subsystem Windows GUI", optional.Subsystem, 2)
    checks.expect("subsystem version 6.0",
                  (optional.MajorSubsystemVersion, optional.MinorSubsystemVersion), (6, 0))
    checks.expect("operating-system version 6.0",
                  (optional.MajorOperatingSystemVersion, optional.MinorOperatingSystemVersion), (6, 0))
    checks.expect("DLL characteristics: dynamic base, NX, terminal-server aware",
                  optional.DllCharacteristics, DYNAMIC_BASE | NX_COMPAT | TERMINAL_SERVER_AWARE)
    checks.expect("stack 1 MiB reserved, 4 KiB committed",
                  (optional.SizeOfStackReserve, optional.SizeOfStackCommit), (0x100000, 0x1000))
    checks.expect("heap 1 MiB reserved, 4 KiB committed",
                  (optional.SizeOfHeapReserve, optional.SizeOfHeapCommit), (0x100000, 0x1000))

    directories = {entry.name: entry for entry in optional.DATA_DIRECTORY}
    export = directories["IMAGE_DIRECTORY_ENTRY_EXPORT"]
    checks.expect("no export directory", (export.VirtualAddress, export.Size), (0, 0))
    for name, label in (("IMAGE_DIRECTORY_ENTRY_TLS", "thread-local storage"),
                        ("IMAGE_DIRECTORY_ENTRY_LOAD_CONFIG", "load configuration"),
                        ("IMAGE_DIRECTORY_ENTRY_DEBUG", "debug information"),
                        ("IMAGE_DIRECTORY_ENTRY_SECURITY", "signature")):
        checks.expect(f"{label} directory present", directories[name].Size > 0, True)

    load_config = getattr(pe, "DIRECTORY_ENTRY_LOAD_CONFIG", None)
    if load_config is not None:
        config = load_config.struct
        checks.expect("load configuration has a security cookie", config.SecurityCookie != 0, True)
        checks.expect("load configuration has the table of registered handlers",
                      config.Size >= 0x48 and config.SEHandlerTable != 0, True)
        checks.expect("security cookie lies inside the image",
                      pe.get_offset_from_rva(config.SecurityCookie - optional.ImageBase) is not None, True)
    checks.expect("debug directory holds an entry", len(getattr(pe, "DIRECTORY_ENTRY_DEBUG", [])) > 0, True)
    checks.expect("header checksum is correct", optional.CheckSum, pe.generate_checksum())


def check_signature(checks, exe, ca_cert):
    verified = subprocess.run(["osslsigncode", "verify", "-in", str(exe), "-CAfile", str(ca_cert)],
                              capture_output=True, text=True)
    checks.expect("Authenticode signature verifies", verified.returncode, 0)


def check_resource_directory(checks, table):
    layout = {kind: sorted(names) for kind, names in table.items()}
    checks.expect("resource types and names",
                  layout, {3: [1, 2, 3, 4, 5, 6], 14: [32512], 16: [1], 24: [1]})
    languages = {language for names in table.values() for entries in names.values() for language in entries}
    checks.expect("every resource in language 1033", languages, {EN_US})


def check_icons(checks, table, icon_dir):
    images = {}
    for name, size in enumerate(ICON_SIZES, start=1):
        blob = table.get(3, {}).get(name, {}).get(EN_US, b"")
        images[name] = blob
        checks.expect(f"icon {name} is icons/{size}x{size}.png", blob, (icon_dir / f"{size}x{size}.png").read_bytes())
        try:
            chunks = png_chunks(blob)
        except ValueError as problem:
            checks.expect(f"icon {name} is a PNG", str(problem), "")
            continue
        kinds = [kind for kind, _ in chunks]
        checks.expect(f"icon {name} has only IHDR, IDAT and IEND",
                      set(kinds) == {"IHDR", "IDAT", "IEND"} and kinds[0] == "IHDR" and kinds[-1] == "IEND", True)
        width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", chunks[0][1])
        checks.expect(f"icon {name}: {size}x{size}, 8-bit RGBA, not interlaced",
                      (width, height, depth, colour, interlace), (size, size, 8, 6, 0))
        rows = png_rgba_rows(width, height, b"".join(data for kind, data in chunks if kind == "IDAT"))
        checks.expect(f"icon {name}: every pixel opaque", all(row[3::4] == b"\xff" * width for row in rows), True)
        corners = {pixel(rows, x, y) for x in (0, width - 1) for y in (0, height - 1)}
        checks.expect(f"icon {name}: corners are opaque green", corners, {GREEN})
        if size == 256:
            border = {pixel(rows, x, y) for x in range(width) for y in (0, height - 1)}
            border |= {pixel(rows, x, y) for y in range(height) for x in (0, width - 1)}
            checks.expect("icon 6: the whole outer border is green", border, {GREEN})
    return images


def check_icon_group(checks, table, images):
    group = table.get(14, {}).get(32512, {}).get(EN_US, b"")
    checks.expect("icon group is 6 + 6 x 14 bytes", len(group), 6 + 6 * 14)
    if len(group) != 6 + 6 * 14:
        return
    checks.expect("icon group header", struct.unpack_from("<HHH", group, 0), (0, 1, 6))
    for index, size in enumerate(ICON_SIZES):
        name = index + 1
        entry = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * index)
        edge = 0 if size == 256 else size
        checks.expect(f"icon group entry {name} ({size} pixels)", entry,
                      (edge, edge, 0, 0, 1, 32, len(images[name]), name))


def check_version(checks, pe, table):
    blob = table.get(16, {}).get(1, {}).get(EN_US, b"")
    checks.expect("version block length field matches its size", struct.unpack_from("<H", blob)[0], len(blob))
    fixed = pe.VS_FIXEDFILEINFO[0]
    checks.expect("fixed file info", (
        fixed.Signature, fixed.StrucVersion, fixed.FileVersionMS, fixed.FileVersionLS,
        fixed.ProductVersionMS, fixed.ProductVersionLS, fixed.FileFlagsMask, fixed.FileFlags,
        fixed.FileOS, fixed.FileType, fixed.FileSubtype, fixed.FileDateMS, fixed.FileDateLS),
        (0xFEEF04BD, 0x00010000, MAJOR << 16 | MINOR, PATCH << 16, MAJOR << 16 | MINOR, PATCH << 16,
         0x3F, 0, 0x00040004, 1, 0, 0, 0))
    tables, translations = [], []
    for info in pe.FileInfo[0]:
        if info.Key == b"StringFileInfo":
            tables += [(table_entry.LangID, list(table_entry.entries.items())) for table_entry in info.StringTable]
        elif info.Key == b"VarFileInfo":
            translations += [var.entry for var in info.Var]
    expected_strings = [(key.encode(), value.encode()) for key, value in VERSION_STRINGS]
    checks.expect("one string table 000004b0 with exactly the four texts, in order",
                  tables, [(b"000004b0", expected_strings)])
    checks.expect("translation: neutral language, code page 1200", translations, [{b"Translation": "0x0000 0x04b0"}])


def check_manifest(checks, table):
    manifest = table.get(24, {}).get(1, {}).get(EN_US, b"")
    checks.expect("manifest bytes", manifest, MANIFEST)
    checks.expect("manifest is 334 bytes", len(manifest), MANIFEST_LENGTH)


def main():
    if len(sys.argv) not in (3, 4):
        print(__doc__, file=sys.stderr)
        return 2
    exe, icon_dir = Path(sys.argv[1]), Path(sys.argv[2])
    if not exe.is_file():
        print(f"FAIL  {exe} does not exist")
        return 1
    checks = Checks()
    pe = pefile.PE(str(exe))
    table = resources(pe)
    check_image(checks, pe)
    if len(sys.argv) == 4:
        check_signature(checks, exe, Path(sys.argv[3]))
    check_resource_directory(checks, table)
    images = check_icons(checks, table, icon_dir)
    check_icon_group(checks, table, images)
    check_version(checks, pe, table)
    check_manifest(checks, table)
    print(f"{checks.passed} passed, {checks.failed} failed")
    return 0 if checks.failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
