"""Window lookups by name for the Python tests and benchmarks.

xdotool's search walks every window on the display. When a window goes away
in the middle of the walk (start-up makes and drops short-lived windows),
Xlib's error handler ends xdotool with "X Error ... BadWindow": that walk
failed, it did not find "no window". A failed walk is tried again.
"""
import subprocess
import time


def visible_windows(pattern, deadline=30.0):
    """Ids of the visible windows whose name matches `pattern`, from a walk
    that completed ([] when none matches). A failed walk is repeated for up to
    `deadline` seconds, then the lookup raises; one walk is made even with no
    time left."""
    end = time.monotonic() + deadline
    while True:
        result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", pattern],
                                capture_output=True, text=True)
        # Status 1 with nothing said is a completed walk that found nothing.
        if result.returncode in (0, 1) and not result.stderr.strip():
            return result.stdout.split()
        if time.monotonic() >= end:
            raise RuntimeError(f"the lookup of windows named {pattern!r} kept failing: {result.stderr.strip()}")
        time.sleep(0.01)


def wait_for_window(pattern, timeout=30.0, while_running=None):
    """The first visible window whose name matches `pattern`, once there is
    one. Raises after `timeout` seconds (the walks' repeats count against it),
    or as soon as the process `while_running` (a subprocess.Popen) has ended."""
    end = time.monotonic() + timeout
    while True:
        if while_running is not None and while_running.poll() is not None:
            raise RuntimeError(f"the process ended (exit {while_running.returncode}) before a window named "
                               f"{pattern!r} appeared")
        windows = visible_windows(pattern, max(0.0, end - time.monotonic()))
        if windows:
            return windows[0]
        if time.monotonic() >= end:
            raise RuntimeError(f"no window named {pattern!r} appeared within {timeout:.0f} s")
        time.sleep(0.05)
