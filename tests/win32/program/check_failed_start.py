#!/usr/bin/env python3
"""Starts Mervolt.exe of the x86-64 build under Wine, where no web-view
runtime exists, and checks the failed start: exit status 101 and, on standard
error, the fatal stop's diagnostic naming thread 'main' and the run error.

    check_failed_start.py WINE_RUN EXE
"""
import re
import subprocess
import sys

DIAGNOSTIC = re.compile(
    r"\nthread 'main' \((?P<thread>[0-9]+)\) [^\n]* at src/main/[^\n:]+:[0-9]+:[0-9]+:\n"
    r"(?P<message>[^\n]+): WebviewCreation\((?P<details>[^\n]*)\)\n")


def main() -> int:
    wine_run, exe = sys.argv[1], sys.argv[2]
    finished = subprocess.run([wine_run, "--display", exe], capture_output=True, timeout=300)
    stderr = finished.stderr.decode("utf-8", errors="replace").replace("\r\n", "\n")
    failures = []
    if finished.returncode != 101:
        failures.append(f"exit status {finished.returncode}, want 101")
    found = DIAGNOSTIC.search(stderr)
    if found is None:
        failures.append("no diagnostic naming thread 'main' and the web-view failure")
    elif "0x80070002" not in found.group("details"):
        failures.append(f"the run error does not carry HRESULT 0x80070002: {found.group('details')}")
    for failure in failures:
        print(f"FAIL  {failure}")
    if failures:
        print("standard error was:\n" + stderr)
        return 1
    print("pass  Mervolt.exe under Wine ends with 101 and the diagnostic of the failed web view")
    return 0


if __name__ == "__main__":
    sys.exit(main())
