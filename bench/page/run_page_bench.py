#!/usr/bin/env python3
"""Fingerprint time and peak memory of the web process: the built page against
a bare page that makes only the same digest calls over the same slices, for
files of 64 MiB, 512 MiB and 2 GiB by default.

Each run is a fresh host process (a fresh web process), and the file is chosen
in the engine's real open-file dialog, so the page reads it from disk as it
would the user's. The two pages take turns, and the medians are compared. Run
inside an X server (xvfb-run); needs xdotool and setxkbmap.
"""
import argparse
import hashlib
import json
import os
import random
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


def run_host(args, page, input_path, home):
    env = dict(os.environ, HOME=home, XDG_DATA_HOME=f"{home}/data", XDG_CACHE_HOME=f"{home}/cache",
               XDG_CONFIG_HOME=f"{home}/config", NO_AT_BRIDGE="1", GTK_A11Y="none")
    host = subprocess.Popen([args.host, page, args.dist, args.crypto_js, args.bare_page],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, env=env)
    try:
        choose_in_dialog(wait_for_window(DIALOG_TITLE, 60, while_running=host), input_path)
        out, _ = host.communicate(timeout=1900)
    finally:
        if host.poll() is None:
            host.kill()
            host.wait()
    if host.returncode != 0:
        raise RuntimeError(f"the {page} page's host failed (exit {host.returncode})")
    return json.loads(out.strip().splitlines()[-1])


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


def median(runs, figure):
    return statistics.median(figure(run) for run in runs)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--host", required=True)
    parser.add_argument("--dist", required=True)
    parser.add_argument("--crypto-js", required=True)
    parser.add_argument("--bare-page", required=True)
    parser.add_argument("--sizes", default="64,512,2048", help="file sizes in MiB")
    parser.add_argument("--runs", type=int, default=3, help="runs of each page per size")
    args = parser.parse_args()
    subprocess.run(["setxkbmap", "us"], check=True)

    failed = False
    with tempfile.TemporaryDirectory(prefix="mervolt-page-bench-") as work:
        print(f"medians of {args.runs} runs per page; time from the choice to the filled box (s); the longest")
        print("the page's thread was busy without a break while hashing (ms); the web process's resident")
        print("memory (MiB): idle, once the page has loaded and settled, its peak and what the peak adds to")
        print("idle ('+'); the network process's peak (MiB)")
        print(f"{'MiB':>5} {'page s':>8} {'bare s':>8} {'ratio':>6}   {'page busy':>9} {'bare busy':>9}"
              f"   {'page idle':>9} {'peak':>6} {'+':>5}   {'bare idle':>9} {'peak':>6} {'+':>5}   {'net peak':>8}")
        for size in [int(s) for s in args.sizes.split(",")]:
            input_path = os.path.join(work, f"input-{size}.zip")
            expected = make_input(input_path, size)
            runs = {"real": [], "bare": []}
            for run in range(args.runs):
                for page in (("real", "bare") if run % 2 == 0 else ("bare", "real")):
                    result = run_host(args, page, input_path, os.path.join(work, "home"))
                    if result.get("fingerprint") != expected:
                        print(f"{page} page gave {result}, expected {expected}", file=sys.stderr)
                        failed = True
                    runs[page].append(result)
            os.remove(input_path)
            seconds = {page: median(r, lambda x: x["ms"]) / 1000 for page, r in runs.items()}
            busy = {page: median(r, lambda x: x["longest_busy_ms"]) for page, r in runs.items()}
            peak = {page: median(r, lambda x: x["web_process_peak_kib"]) / 1024 for page, r in runs.items()}
            idle = {page: median(r, lambda x: x["web_process_ready_kib"]) / 1024 for page, r in runs.items()}
            added = {page: median(r, lambda x: x["web_process_peak_kib"] - x["web_process_ready_kib"]) / 1024
                     for page, r in runs.items()}
            network = median(runs["real"], lambda x: x["network_process_peak_kib"]) / 1024
            print(f"{size:>5} {seconds['real']:>8.1f} {seconds['bare']:>8.1f} {seconds['real'] / seconds['bare']:>6.2f}"
                  f"   {busy['real']:>9.0f} {busy['bare']:>9.0f}"
                  f"   {idle['real']:>9.0f} {peak['real']:>6.0f} {added['real']:>5.0f}"
                  f"   {idle['bare']:>9.0f} {peak['bare']:>6.0f} {added['bare']:>5.0f}   {network:>8.0f}",
                  flush=True)
            for page, r in runs.items():
                print(f"      {page} runs (s): " + " ".join(f"{x['ms'] / 1000:.1f}" for x in r), flush=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
