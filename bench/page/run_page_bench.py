#!/usr/bin/env python3
"""Fingerprint time and peak memory of the web process: the built page against
the hasher's own speed, for files of 64 MiB, 512 MiB and 2 GiB by default.

The reference is the memory page: the same progressive hasher fed the same
pieces by the page's own packing code, over as many bytes as the file holds,
but bytes already in memory (the file's first slice, read once, again and
again). What the page spends beyond it goes to reading, turns and the slices'
memory.

Each run is a fresh host process (a fresh web process), and the file is chosen
in the engine's real open-file dialog, so the page reads it from disk as it
would the user's. The pages take turns, and their medians are compared; so
are the two runs of each turn, whose ratio a machine's slow spells touch less
than the medians. A read of the file that fails (the file shrank or went
after it was chosen) ends the bench at once with the failure. Run inside an X
server (scripts/with-x-server.sh); needs xdotool and setxkbmap.
"""
import argparse
import hashlib
import json
import math
import os
import random
import re
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e", "page"))
import page_road  # noqa: E402  (the end-to-end tests' hands on the open-file dialog)
from x_windows import visible_windows, wait_for_window  # noqa: E402  (on the path page_road sets)

DIALOG_TITLE = "^Select File$"
GENERATE_CHUNK = 64 << 20


def xdotool(*args):
    return subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True).stdout


def dialog_open():
    return visible_windows(DIALOG_TITLE)


def choose_in_dialog(dialog, path):
    """Types the path into the open-file dialog, as the end-to-end tests' user does."""
    time.sleep(0.5)
    page_road.type_path_in_dialog(dialog, path)
    # A busy machine may still be completing the typed path when Return comes.
    for _ in range(5):
        xdotool("key", "Return")
        end = time.monotonic() + 3
        while dialog_open() and time.monotonic() < end:
            time.sleep(0.1)
        if not dialog_open():
            return
    raise RuntimeError("the open-file dialog did not take the path")


def spoil_file(path, how):
    """Changes the chosen file under the page, as a user or another program may."""
    if how == "truncate":
        os.truncate(path, os.path.getsize(path) // 2)
    elif how == "remove":
        os.remove(path)


def run_host(args, page, input_path, home):
    env = dict(os.environ, HOME=home, XDG_DATA_HOME=f"{home}/data", XDG_CACHE_HOME=f"{home}/cache",
               XDG_CONFIG_HOME=f"{home}/config", NO_AT_BRIDGE="1", GTK_A11Y="none")
    host = subprocess.Popen([args.host, page, args.dist, args.crypto_js, args.bench_pages, args.page_sources],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, env=env)
    try:
        choose_in_dialog(wait_for_window(DIALOG_TITLE, 60, while_running=host), input_path)
        chosen = time.monotonic()
        if args.spoil and page == "real":
            spoil_file(input_path, args.spoil)
        out, _ = host.communicate(timeout=1900)
        ended = time.monotonic()
    finally:
        if host.poll() is None:
            host.kill()
            host.wait()
    lines = out.strip().splitlines()
    result = json.loads(lines[-1]) if lines and lines[-1].startswith("{") else {}
    # A failed read ends the bench: the file is no longer the one chosen.
    if "error" in result:
        raise RuntimeError(f"the {page} page's read of {input_path} failed: {result['error']} (the host ended "
                         f"{ended - chosen:.1f} s after the choice, exit {host.returncode})")
    if host.returncode != 0 or not result:
        raise RuntimeError(f"the {page} page's host failed (exit {host.returncode})")
    return result


def make_input(path, size_mib):
    """Random bytes from a seeded generator, written and hashed a chunk at a time."""
    generator = random.Random(size_mib)
    digest = hashlib.sha256()
    remaining = size_mib << 20
    with open(path, "wb") as file:
        while remaining:
            chunk = generator.randbytes(min(GENERATE_CHUNK, remaining))
            digest.update(chunk)
            file.write(chunk)
            remaining -= len(chunk)
    return "0x" + digest.hexdigest()


def page_slice_bytes(page_sources):
    """The page's slice size, a product of whole numbers in fingerprint.js."""
    with open(os.path.join(page_sources, "fingerprint.js"), encoding="utf-8") as source:
        found = re.search(r"^export const SLICE_BYTES = ([\d *]+)$", source.read(), re.MULTILINE)
    if not found:
        raise RuntimeError("no SLICE_BYTES product in fingerprint.js")
    return math.prod(int(factor) for factor in found.group(1).split("*"))


def repeated_slice_digest(path, size, slice_bytes):
    """What the memory page hashes: the file's first slice, again and again up to its size."""
    with open(path, "rb") as file:
        first = file.read(slice_bytes)
    digest = hashlib.sha256()
    for start in range(0, size, slice_bytes):
        digest.update(memoryview(first)[:min(slice_bytes, size - start)])
    return "0x" + digest.hexdigest()


def median(runs, figure):
    return statistics.median(figure(run) for run in runs)


def summary(runs):
    """Medians of one page's runs: seconds, longest busy stretch (ms), the web
    process's memory (MiB: idle, peak, peak over idle) and processor time (s:
    all its threads, the page's thread)."""
    return {
        "s": median(runs, lambda x: x["ms"]) / 1000,
        "busy": median(runs, lambda x: x["longest_busy_ms"]),
        "idle": median(runs, lambda x: x["web_process_ready_kib"]) / 1024,
        "peak": median(runs, lambda x: x["web_process_peak_kib"]) / 1024,
        "added": median(runs, lambda x: x["web_process_peak_kib"] - x["web_process_ready_kib"]) / 1024,
        "cpu": median(runs, lambda x: x["web_process_cpu_ms"]) / 1000,
        "thread": median(runs, lambda x: x["web_main_thread_cpu_ms"]) / 1000,
        "net": median(runs, lambda x: x["network_process_peak_kib"]) / 1024,
    }


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--host", required=True)
    parser.add_argument("--dist", required=True)
    parser.add_argument("--crypto-js", required=True)
    parser.add_argument("--bench-pages", required=True, help="the folder of the bench's own pages")
    parser.add_argument("--page-sources", required=True, help="the page's src/ folder")
    parser.add_argument("--sizes", default="64,512,2048", help="file sizes in MiB")
    parser.add_argument("--runs", type=int, default=3, help="runs of each page per size")
    parser.add_argument("--spoil", choices=["truncate", "remove"],
                        help="halve or remove the file right after each choice of it on the built page, to see "
                             "a failed read end the bench at once with the failure")
    args = parser.parse_args()
    pages = ["real", "memory"]
    subprocess.run(["setxkbmap", "us"], check=True)
    slice_bytes = page_slice_bytes(args.page_sources)

    failed = False
    with tempfile.TemporaryDirectory(prefix="mervolt-page-bench-") as work:
        print(f"medians of {args.runs} runs per page; time from the choice to the filled box (s); the page's")
        print("time over the memory page's (ratio), and the median of that ratio within each turn (paired); the")
        print("longest the page's thread was busy without a break while hashing (ms, the memory page never")
        print("breaks); the web process's resident memory (MiB): idle, once the page has loaded and settled, its")
        print("peak and what the peak adds to idle ('+'); the web process's processor time (s), all threads and")
        print("the page's thread alone; the network process's peak")
        print(f"{'MiB':>6} {'page s':>7} {'memory s':>8} {'ratio':>6} {'paired':>6} {'busy ms':>7}"
              f"   {'idle':>5} {'peak':>5} {'+':>4}   {'cpu s':>6} {'thread':>6}   {'net peak':>8}")
        for size in [int(s) for s in args.sizes.split(",")]:
            input_path = os.path.join(work, f"input-{size}.zip")
            file_digest = make_input(input_path, size)
            expected = {"real": file_digest,
                        "memory": repeated_slice_digest(input_path, size << 20, slice_bytes)}
            runs = {page: [] for page in pages}
            for run in range(args.runs):
                for page in (pages if run % 2 == 0 else pages[::-1]):
                    result = run_host(args, page, input_path, os.path.join(work, "home"))
                    if result.get("fingerprint") != expected[page]:
                        print(f"{page} page gave {result}, expected {expected[page]}", file=sys.stderr)
                        failed = True
                    runs[page].append(result)
            os.remove(input_path)
            real, memory = summary(runs["real"]), summary(runs["memory"])
            paired = statistics.median(r["ms"] / m["ms"] for r, m in zip(runs["real"], runs["memory"]))
            for label, f in ((f"{size:>6}", real), (f"{'memory':>6}", memory)):
                columns = (f"{f['s']:>7.2f} {memory['s']:>8.2f} {f['s'] / memory['s']:>6.2f} {paired:>6.2f}"
                           f" {f['busy']:>7.0f}" if f is real else f"{f['s']:>7.2f} {'':>8} {'':>6} {'':>6} {'-':>7}")
                print(f"{label} {columns}   {f['idle']:>5.0f} {f['peak']:>5.0f} {f['added']:>4.0f}"
                      f"   {f['cpu']:>6.1f} {f['thread']:>6.1f}   {f['net']:>8.0f}", flush=True)
            for page, r in runs.items():
                print(f"      {page} runs (s): " + " ".join(f"{x['ms'] / 1000:.2f}" for x in r)
                      + "   busy (ms): " + " ".join(f"{x['longest_busy_ms']:.0f}" for x in r)
                      + "   + (MiB): " + " ".join(f"{(x['web_process_peak_kib'] - x['web_process_ready_kib']) / 1024:.0f}"
                                                  for x in r), flush=True)
    return 1 if failed else 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except RuntimeError as error:
        print(f"run_page_bench.py: {error}", file=sys.stderr)
        sys.exit(1)
