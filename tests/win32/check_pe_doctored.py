#!/usr/bin/env python3
"""Shows that check_pe.py catches a fault in the image: each doctored copy of
EXE breaks one setting, and the check of that setting must fail on it while
passing on EXE itself. Prints one line per case; exits 1 when a case is not
caught.

    check_pe_doctored.py EXE ICON_DIR
"""
import subprocess
import sys
import tempfile
from pathlib import Path

import pefile

CHECK_PE = Path(__file__).resolve().with_name("check_pe.py")
MANIFEST_TYPE = 24

IMAGE_FILE_LINE_NUMS_STRIPPED = 0x0004
IMAGE_FILE_DLL = 0x2000
IMAGE_FILE_LARGE_ADDRESS_AWARE = 0x0020


def add_file_flag(flag):
    def doctor(pe):
        pe.FILE_HEADER.Characteristics |= flag
    return doctor


def drop_file_flag(flag):
    def doctor(pe):
        pe.FILE_HEADER.Characteristics &= ~flag
    return doctor


def manifest_size(change):
    """Moves the end of the manifest's resource data by `change` bytes."""
    def doctor(pe):
        for type_entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
            if type_entry.id != MANIFEST_TYPE:
                continue
            for name_entry in type_entry.directory.entries:
                for language_entry in name_entry.directory.entries:
                    language_entry.data.struct.Size += change
    return doctor


# (what is doctored, how, the check that must fail)
CASES = [
    ("an extra file flag (line numbers stripped)", add_file_flag(IMAGE_FILE_LINE_NUMS_STRIPPED),
     "characteristics: executable, 32-bit, large-address aware"),
    ("an extra file flag (DLL)", add_file_flag(IMAGE_FILE_DLL),
     "characteristics: executable, 32-bit, large-address aware"),
    ("a missing file flag (large-address aware)", drop_file_flag(IMAGE_FILE_LARGE_ADDRESS_AWARE),
     "characteristics: executable, 32-bit, large-address aware"),
    ("a manifest one byte short", manifest_size(-1), "manifest is 334 bytes"),
    ("a manifest one byte long", manifest_size(+1), "manifest is 334 bytes"),
]


def check_lines(exe, icon_dir):
    """{check name: passed} from one run of check_pe.py."""
    run = subprocess.run([sys.executable, str(CHECK_PE), str(exe), str(icon_dir)],
                         capture_output=True, text=True)
    lines = {}
    for line in run.stdout.splitlines():
        verdict, _, rest = line.partition("  ")
        if verdict in ("pass", "FAIL"):
            lines[rest.split(": got ")[0]] = verdict == "pass"
    return lines


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    exe, icon_dir = Path(sys.argv[1]), Path(sys.argv[2])
    original = check_lines(exe, icon_dir)
    missed = 0
    with tempfile.TemporaryDirectory() as folder:
        for index, (what, doctor, check) in enumerate(CASES):
            if not original.get(check, False):
                print(f"FAIL  {check!r} does not pass on the image itself")
                missed += 1
                continue
            pe = pefile.PE(str(exe))
            doctor(pe)
            copy = Path(folder) / f"doctored-{index}.exe"
            pe.write(str(copy))
            pe.close()
            caught = check_lines(copy, icon_dir).get(check) is False
            print(f"{'pass' if caught else 'FAIL'}  {what}: {check!r} {'fails' if caught else 'still passes'}")
            missed += 0 if caught else 1
    print(f"{len(CASES) - missed} caught, {missed} missed")
    return 0 if missed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
