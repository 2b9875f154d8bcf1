#!/usr/bin/env python3
"""Start-up time as the user sees it: from exec to the first moment the window
shows the page as it stays (its first full paint), for Mervolt and for a bare
web-view window showing the same page files (mervolt_bench_bare_window), and
the ratio of the two.

The paint is watched from outside, the same way for both programs: the screen
is captured with xwd again and again, and the first capture that matches the
page's settled picture stops the clock. The settled picture is the bare
window's, taken once before the timed runs, when its pixels have stopped
changing; Mervolt's settled window must match it too, or the run fails. The
engine does not paint the same picture twice to the bit (the phase of a dotted
border at a tile's edge, a shade in an antialiased corner), so two pictures
match when no 8 by 8 block of the screen differs by more than a small mean per
colour; a piece of the page still missing (an icon, a line of text) is far
beyond it.

The programs take turns, each run a fresh process on a screen emptied of the
last one's window; the medians of both are compared, and so are the two runs
of each turn, whose ratio a busy machine's slow spells touch less. Each run
also reports when its window first showed anything (the old measure: a mapped
window, painted in the toolkit's background, with no page yet).

Runs in an X server of its own (scripts/with-x-server.sh, started here when
the script is not already inside one); needs xwd and xdotool.
usage: startup.py MERVOLT BARE_WINDOW DIST_DIR [RUNS]
"""
import argparse
import os
import statistics
import struct
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
WITH_X_SERVER = os.path.join(HERE, "..", "..", "scripts", "with-x-server.sh")
IN_X_SERVER = "MERVOLT_BENCH_IN_X_SERVER"

BLOCK = 8
# Mean difference per colour in one block, out of 255, up to which two
# pictures are the same page: repeated paints of the same page differ by
# under 4, a missing icon by over 60.
BLOCK_TOLERANCE = 16
# Both windows' size.
SCREEN = "800x600"
# Unchanged pixels for this long make a picture the settled one.
SETTLE_S = 3.0


class Screen:
    """One capture of the root window: its size and its pixel rows."""

    def __init__(self, xwd_bytes):
        header = struct.unpack(">25I", xwd_bytes[:100])  # xwd writes its header most significant byte first
        header_size, self.width, self.height = header[0], header[4], header[5]
        self.row_bytes, colours = header[12], header[19]
        # xwd names the depth (24) where the pixels take 32 bits: the row's
        # length tells.
        if self.row_bytes // max(self.width, 1) != 4:
            raise RuntimeError(f"rows of {self.row_bytes} bytes for {self.width} pixels: the comparison "
                               "expects 4 bytes a pixel (a 24-bit screen)")
        # The colour map's entries carry a padding byte of no fixed value: only
        # the pixels are compared.
        start = header_size + colours * 12
        self.pixels = xwd_bytes[start:start + self.row_bytes * self.height]

    def bytes_at(self, x, y, pixels):
        """The bytes of `pixels` pixels of row `y` from column `x` on."""
        start = y * self.row_bytes + x * 4
        return self.pixels[start:start + pixels * 4]

    def same_pixels(self, other):
        return self.pixels == other.pixels

    def block_sums(self, x, y):
        sums = [0, 0, 0]
        for line in range(y, min(y + BLOCK, self.height)):
            offset = line * self.row_bytes + x * 4
            end = offset + min(BLOCK, self.width - x) * 4
            for colour in range(3):
                sums[colour] += sum(self.pixels[offset + colour:end:4])
        return sums

    def largest_block_difference(self, other, stop_above=None):
        """The largest mean difference per colour over the 8 by 8 blocks, and
        where: only blocks whose bytes differ are summed, and the walk stops at
        the first block past `stop_above`."""
        if (self.width, self.height) != (other.width, other.height):
            return float("inf"), None
        largest, where = 0.0, None
        for y in range(0, self.height, BLOCK):
            lines = range(y, min(y + BLOCK, self.height))
            if all(self.bytes_at(0, line, self.width) == other.bytes_at(0, line, self.width) for line in lines):
                continue
            for x in range(0, self.width, BLOCK):
                pixels = min(BLOCK, self.width - x)
                if all(self.bytes_at(x, line, pixels) == other.bytes_at(x, line, pixels) for line in lines):
                    continue
                ours, theirs = self.block_sums(x, y), other.block_sums(x, y)
                difference = max(abs(a - b) for a, b in zip(ours, theirs)) / (BLOCK * BLOCK)
                if difference > largest:
                    largest, where = difference, (x, y)
                    if stop_above is not None and largest > stop_above:
                        return largest, where
        return largest, where

    def shows(self, picture):
        return self.largest_block_difference(picture, stop_above=BLOCK_TOLERANCE)[0] <= BLOCK_TOLERANCE


def capture(deadline):
    """The screen now. A capture that fails (the server is busy past its
    patience, a client gone mid-request) is taken again until `deadline`."""
    while True:
        result = subprocess.run(["xwd", "-root", "-silent"], capture_output=True)
        if result.returncode == 0 and len(result.stdout) > 100:
            return Screen(result.stdout)
        if time.monotonic() >= deadline:
            raise RuntimeError(f"xwd kept failing: {result.stderr.decode(errors='replace').strip()}")
        time.sleep(0.01)


class Launch:
    """One run of a program, started on entry and ended on exit."""

    def __init__(self, name, command, env, work):
        self.name, self.command, self.env, self.work = name, command, env, work

    def __enter__(self):
        self.log = tempfile.TemporaryFile(dir=self.work)
        self.started = time.monotonic()
        self.process = subprocess.Popen(self.command, env=self.env, stdout=subprocess.DEVNULL, stderr=self.log)
        return self

    def check_running(self):
        if self.process.poll() is not None:
            self.log.seek(0)
            said = self.log.read().decode(errors="replace").strip()
            raise RuntimeError(f"{self.name} ended (exit {self.process.returncode}) before its page was painted"
                               + (f":\n{said}" if said else ""))

    def __exit__(self, *_):
        if self.process.poll() is None:
            self.process.terminate()
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.log.close()


def wait_for_empty_screen(empty, deadline):
    """The last run's window is gone from the screen (the server unmaps it a
    moment after the process ends)."""
    while not capture(deadline).same_pixels(empty):
        if time.monotonic() >= deadline:
            raise RuntimeError("the last run's window stayed on the screen")
        time.sleep(0.02)


def settled_picture(name, command, env, work, empty, deadline_s):
    """The screen once the program's pixels have not changed for SETTLE_S,
    from a run of its own (which also warms the caches both programs share)."""
    deadline = time.monotonic() + deadline_s
    with Launch(name, command, env, work) as launch:
        last, since = capture(deadline), time.monotonic()
        while last.same_pixels(empty) or time.monotonic() - since < SETTLE_S:
            launch.check_running()
            if time.monotonic() >= deadline:
                raise RuntimeError(f"{name}'s window did not settle within {deadline_s:.0f} s")
            time.sleep(0.05)
            screen = capture(deadline)
            if not screen.same_pixels(last):
                last, since = screen, time.monotonic()
    wait_for_empty_screen(empty, deadline)
    return last


def timed_run(name, command, env, work, empty, page, deadline_s):
    """Milliseconds from exec to the first capture that differs from the empty
    screen and to the first that shows the page, and the gap between the last
    two captures (how late the clock may have stopped)."""
    deadline = time.monotonic() + deadline_s
    with Launch(name, command, env, work) as launch:
        shown = None
        previous = launch.started
        while True:
            screen = capture(deadline)
            now = time.monotonic()
            if shown is None and not screen.same_pixels(empty):
                shown = now
            if shown is not None and screen.shows(page):
                break
            previous = now
            launch.check_running()
            if now >= deadline:
                largest, where = screen.largest_block_difference(page)
                raise RuntimeError(f"{name} did not show the page within {deadline_s:.0f} s (its screen differs "
                                   f"from the settled picture by {largest:.0f} at the block at {where})")
            time.sleep(0.01)  # leaves the X server to the program between captures
    wait_for_empty_screen(empty, deadline)
    return {"shown_ms": (shown - launch.started) * 1000, "painted_ms": (now - launch.started) * 1000,
            "gap_ms": (now - previous) * 1000}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("mervolt")
    parser.add_argument("bare_window")
    parser.add_argument("dist")
    parser.add_argument("runs", nargs="?", type=int, default=15)
    parser.add_argument("--deadline", type=float, default=60, help="seconds one run may take, its clean-up included")
    args = parser.parse_args()
    if not os.environ.get(IN_X_SERVER):
        os.environ[IN_X_SERVER] = "1"
        # A screen the window's size: the window fills it, and each capture
        # holds nothing but the window.
        os.execvp("bash", ["bash", WITH_X_SERVER, "-s", f"-screen 0 {SCREEN}x24", sys.executable,
                           os.path.abspath(__file__), *sys.argv[1:]])

    # The pointer in the screen's last corner, over no part of the page that
    # changes under it.
    width, height = (int(side) - 1 for side in SCREEN.split("x"))
    subprocess.run(["xdotool", "mousemove", str(width), str(height)], check=True)
    programs = {"Mervolt": [args.mervolt], "bare": [args.bare_window, args.dist]}
    with tempfile.TemporaryDirectory(prefix="mervolt-startup-bench-") as work:
        env = dict(os.environ, HOME=work, XDG_DATA_HOME=f"{work}/data", XDG_CACHE_HOME=f"{work}/cache",
                   XDG_CONFIG_HOME=f"{work}/config", NO_AT_BRIDGE="1", GTK_A11Y="none")
        empty = capture(time.monotonic() + args.deadline)
        page = settled_picture("bare", programs["bare"], env, work, empty, args.deadline)
        ours = settled_picture("Mervolt", programs["Mervolt"], env, work, empty, args.deadline)
        largest, where = ours.largest_block_difference(page)
        if largest > BLOCK_TOLERANCE:
            raise RuntimeError(f"Mervolt's settled window is not the bare window's page: the block at {where} "
                               f"differs by {largest:.0f} (at most {BLOCK_TOLERANCE} is the same page)")

        print(f"ms from exec to the page's first full paint (and to the window's first pixels), {args.runs} turns")
        runs = {name: [] for name in programs}
        for turn in range(args.runs):
            order = list(programs) if turn % 2 == 0 else list(programs)[::-1]
            for name in order:
                runs[name].append(timed_run(name, programs[name], env, work, empty, page, args.deadline))
            mine, bare = runs["Mervolt"][-1], runs["bare"][-1]
            print(f"turn {turn + 1:>2}: Mervolt {mine['painted_ms']:6.0f} ({mine['shown_ms']:5.0f})"
                  f"   bare {bare['painted_ms']:6.0f} ({bare['shown_ms']:5.0f})"
                  f"   ratio {mine['painted_ms'] / bare['painted_ms']:.2f}", flush=True)

    def median(name, figure):
        return statistics.median(run[figure] for run in runs[name])

    mine, bare = median("Mervolt", "painted_ms"), median("bare", "painted_ms")
    paired = statistics.median(m["painted_ms"] / b["painted_ms"] for m, b in zip(runs["Mervolt"], runs["bare"]))
    gaps = [run["gap_ms"] for name in runs for run in runs[name]]
    print(f"median: Mervolt {mine:.0f} ms, bare window {bare:.0f} ms from exec to the page's first full paint")
    print(f"        (first pixels of the window: Mervolt {median('Mervolt', 'shown_ms'):.0f} ms,"
          f" bare window {median('bare', 'shown_ms'):.0f} ms)")
    print(f"Mervolt / bare: {mine / bare:.2f} (medians), {paired:.2f} (median of each turn's ratio)")
    print(f"the screen was captured every {statistics.median(gaps):.0f} ms (median): the clock stops up to that late")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except RuntimeError as error:
        print(f"startup.py: {error}", file=sys.stderr)
        sys.exit(1)
