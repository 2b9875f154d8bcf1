#!/usr/bin/env python3
"""A file past 512 MiB through the real open-file dialog, in the real binary.

Past 512 MiB the file's length in bits needs more than 32 bits, which is where
a digest taken in one call goes wrong. The file is hashed for about a minute,
so the test also uses the page meanwhile: the terms open and close, the remove
control stops the hashing, and a close request from the window manager ends
the process at once.

usage: large_file.py MERVOLT_BINARY SEND_CLOSE_REQUEST SHOTS_DIR   (inside an X server: scripts/with-x-server.sh)
"""
import os
import subprocess
import sys
import time
import unittest

import page_road as road

SEND_CLOSE_REQUEST = ""
# Just past 512 MiB, and not a multiple of the 64-byte block.
LARGE_FILE_BYTES = (520 << 20) + 7
WRITE_CHUNK = 64 << 20
# The screen must answer within this while it hashes, in seconds; a page that
# hashed in one go would not answer for the whole minute.
ANSWER_WITHIN = 3.0
HASHING_TIMEOUT = 600


def write_random_file(path, size):
    with open(path, "wb") as file:
        for start in range(0, size, WRITE_CHUNK):
            file.write(os.urandom(min(WRITE_CHUNK, size - start)))


def sha256sum(path):
    return "0x" + road.run("sha256sum", path).split()[0]


class LargeFile(road.PageUser):

    def terms_shown(self):
        return self.dialog_shown() and road.pixel(road.TERMS_BOX_CORNER) == road.WHITE

    def assert_still_hashing(self):
        self.assertEqual(self.fingerprint_box(), "nothing copied", "the box stays empty while the file is hashed")

    def test_large_file(self):
        path = os.path.join(self.files, "large.zip")
        write_random_file(path, LARGE_FILE_BYTES)
        self.addCleanup(os.remove, path)
        expected = sha256sum(path)

        self.click(road.AGREEMENT_BOX)
        self.choose_in_dialog(path)
        road.wait_until(self.row_shown, 5, "the file row")

        # The terms open and close while the file is hashed.
        self.click(road.below_row(road.TERMS_LINK, True))
        road.wait_until(self.terms_shown, ANSWER_WITHIN, "the terms while hashing")
        road.screenshot("terms-while-hashing")
        self.close_terms()
        road.wait_until(lambda: not self.dialog_shown(), ANSWER_WITHIN, "the terms to close while hashing")
        self.assert_still_hashing()

        road.wait_until(lambda: self.fingerprint_box() != "nothing copied", HASHING_TIMEOUT, "the fingerprint")
        self.assertEqual(self.fingerprint_box(), expected)
        self.click(road.below_row(road.COPY_BUTTON, True))
        road.wait_until(lambda: road.clipboard() == expected, 5, "the fingerprint on the clipboard")

        # Removing the file while it is hashed takes the row away at once.
        self.click(road.REMOVE_CONTROL)
        self.choose_in_dialog(path)
        road.wait_until(self.row_shown, 5, "the file row again")
        time.sleep(2)
        self.click(road.REMOVE_CONTROL)
        road.wait_until(lambda: not self.row_shown(), ANSWER_WITHIN, "the row to go while hashing")
        self.assertEqual(self.fingerprint_box(row_shown=False), "nothing copied")

        # A close request while the file is hashed ends the process at once, with 0.
        self.choose_in_dialog(path)
        road.wait_until(self.row_shown, 5, "the file row once more")
        time.sleep(2)
        self.assert_still_hashing()
        subprocess.run([SEND_CLOSE_REQUEST, self.window], check=True)
        asked = time.monotonic()
        code = self.app.wait(10)
        elapsed = time.monotonic() - asked
        print(f"\nthe process ended {elapsed:.2f} s after the close request, with {code}", file=sys.stderr)
        self.assertEqual(code, 0)
        self.assertLess(elapsed, 1.0, f"the process ended {elapsed:.2f} s after the close request")


if __name__ == "__main__":
    road.BINARY, SEND_CLOSE_REQUEST, road.SHOTS = sys.argv[1], sys.argv[2], sys.argv[3]
    unittest.main(argv=sys.argv[:1], verbosity=2)
