#!/usr/bin/env python3
"""Fingerprint time and peak memory of the web process: the built page against
a bare page with only the same digest calls, for files of 1, 16 and 64 MiB.

Each run is a fresh host process (a fresh web process); the two pages take
turns, and the medians are compared. Run inside an X server (xvfb-run).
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


def run_host(args, page, input_path, home):
    env = dict(os.environ, HOME=home, XDG_DATA_HOME=f"{home}/data", XDG_CACHE_HOME=f"{home}/cache",
               XDG_CONFIG_HOME=f"{home}/config", NO_AT_BRIDGE="1")
    out = subprocess.run([args.host, page, input_path, args.dist, args.crypto_js, args.bare_page],
                         check=True, capture_output=True, text=True, env=env, timeout=300).stdout
    return json.loads(out.strip().splitlines()[-1])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--host", required=True)
    parser.add_argument("--dist", required=True)
    parser.add_argument("--crypto-js", required=True)
    parser.add_argument("--bare-page", required=True)
    parser.add_argument("--sizes", default="1,16,64", help="file sizes in MiB")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()

    failed = False
    with tempfile.TemporaryDirectory(prefix="mervolt-page-bench-") as work:
        print("time from the choice to the filled box (ms); the web process's peak resident memory (MiB),")
        print("the part of that peak that the fingerprint added to the loaded page (MiB), and the time")
        print("of the digest alone, after the read (ms, 'd'); medians")
        print(f"{'MiB':>4} {'page ms':>9} {'bare ms':>9} {'ratio':>6}   {'page':>7} {'bare':>7} {'ratio':>6}"
              f"   {'page +':>7} {'bare +':>7} {'ratio':>6}   {'page d':>7} {'bare d':>7} {'ratio':>6}")
        for size in [int(s) for s in args.sizes.split(",")]:
            content = random.Random(size).randbytes(size << 20)
            expected = "0x" + hashlib.sha256(content).hexdigest()
            input_path = os.path.join(work, f"input-{size}.bin")
            with open(input_path, "wb") as file:
                file.write(content)
            del content
            results = {"real": [], "bare": []}
            for run in range(args.runs):
                for page in (("real", "bare") if run % 2 == 0 else ("bare", "real")):
                    result = run_host(args, page, input_path, os.path.join(work, "home"))
                    if result["fingerprint"] != expected:
                        print(f"{page} page gave {result['fingerprint']}, expected {expected}", file=sys.stderr)
                        failed = True
                    results[page].append(result)
            ms = {page: statistics.median(r["ms"] for r in runs) for page, runs in results.items()}
            digest_ms = {page: statistics.median(r["ms"] - r["read_ms"] for r in runs)
                         for page, runs in results.items()}
            mib = {page: statistics.median(r["web_process_peak_kib"] for r in runs) / 1024
                   for page, runs in results.items()}
            added = {page: statistics.median(r["web_process_peak_kib"] - r["web_process_ready_kib"]
                                             for r in runs) / 1024
                     for page, runs in results.items()}
            print(f"{size:>4} {ms['real']:>9.0f} {ms['bare']:>9.0f} {ms['real'] / ms['bare']:>6.2f}"
                  f"   {mib['real']:>7.1f} {mib['bare']:>7.1f} {mib['real'] / mib['bare']:>6.2f}"
                  f"   {added['real']:>7.1f} {added['bare']:>7.1f} {added['real'] / added['bare']:>6.2f}"
                  f"   {digest_ms['real']:>7.0f} {digest_ms['bare']:>7.0f} {digest_ms['real'] / digest_ms['bare']:>6.2f}",
                  flush=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
