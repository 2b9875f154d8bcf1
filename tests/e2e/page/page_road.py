#!/usr/bin/env python3
"""The fingerprint page in the real binary, driven by real X input events.

Run inside an X server of its own (scripts/with-x-server.sh); the window is 800 by 600 at the
origin. Page state is read the way a user would: by looking (pixels and
screenshots) and by selecting and copying text to the X clipboard.

usage: page_road.py MERVOLT_BINARY SHOTS_DIR

Other scripts drive the program with the same hands (PageUser, type_path_in_dialog).
"""
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "harness"))
from x_windows import visible_windows, wait_for_window  # noqa: E402

BINARY = ""
SHOTS = ""

WHITE = (255, 255, 255)
DIMMED = (204, 204, 204)  # white under the dialogs' #0003 overlay
SCREEN = "800x600+0+0"

# Places on the 800 by 600 screen (the card is 300 px wide in the middle).
UPLOAD_BOX = (400, 200)
AGREEMENT_BOX = (278, 382)
TERMS_LINK = (465, 382)
OUTSIDE_CARD = (40, 560)
TERMS_BOX_CORNER = (170, 70)
TERMS_BUTTON = (530, 497)
REMINDER_BOX_CORNER = (262, 112)
REMINDER_MESSAGE = (340, 187)
REMINDER_BUTTON = (480, 265)
FILE_NAME = (350, 313)
REMOVE_CONTROL = (518, 311)
ROW_TOP = (262, 300, 280, 12)  # x, y, width, height: the file row's upper part
CARD_GREY = (245, 245, 245)
ROW_SHIFT = 35  # the file row pushes the copy row and the agreement row down
HASH_BOX = (345, 336)
COPY_BUTTON = (496, 336)
LABEL_AREA = (466, 326, 60, 22)  # x, y, width, height of the copy label


def run(*args, **kwargs):
    return subprocess.run(args, check=True, capture_output=True, text=True, **kwargs).stdout


def xdotool(*args):
    return run("xdotool", *map(str, args))


def wait_until(condition, timeout=10.0, what="condition"):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        time.sleep(0.1)
    raise AssertionError(f"timed out waiting for {what}")


def capture(geometry):
    """Pixels of a screen area as rows of (r, g, b), read from a binary PPM."""
    data = subprocess.run(["import", "-window", "root", "-crop", geometry, "-depth", "8", "ppm:-"],
                          check=True, capture_output=True).stdout
    # Header: magic, width, height, maximum value, each followed by one blank.
    fields, position = [], 0
    while len(fields) < 4:
        while data[position:position + 1].isspace():
            position += 1
        end = position
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[position:end])
        position = end
    pixels = data[position + 1:]
    width, height = int(fields[1]), int(fields[2])
    return [[tuple(pixels[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)]
            for y in range(height)]


def pixel(point):
    return capture(f"1x1+{point[0]}+{point[1]}")[0][0]


def screenshot(name):
    os.makedirs(SHOTS, exist_ok=True)
    run("import", "-window", "root", "-crop", SCREEN, os.path.join(SHOTS, name + ".png"))


def clipboard():
    return subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True,
                          text=True, timeout=5).stdout


def set_clipboard(text):
    subprocess.run(["xclip", "-i", "-selection", "clipboard"], input=text, text=True, check=True)


def type_path_in_dialog(dialog, path):
    """Puts the open-file dialog where it fits the screen and types a path into its location field."""
    xdotool("windowmove", dialog, 0, 0)
    xdotool("windowsize", dialog, 900, 700)
    xdotool("windowfocus", "--sync", dialog)
    time.sleep(0.3)
    xdotool("key", "ctrl+l")
    time.sleep(0.3)
    xdotool("type", "--delay", 20, path)
    time.sleep(0.3)


def below_row(point, row_shown):
    return (point[0], point[1] + (ROW_SHIFT if row_shown else 0))


class PageUser(unittest.TestCase):
    """One run of the program and the user's hands on it."""

    @classmethod
    def setUpClass(cls):
        # Class clean-ups run also when this set-up fails half-way.
        cls.home = tempfile.mkdtemp(prefix="mervolt-page-e2e-")
        cls.addClassCleanup(shutil.rmtree, cls.home, ignore_errors=True)
        env = dict(os.environ, HOME=cls.home, XDG_DATA_HOME=f"{cls.home}/data",
                   XDG_CACHE_HOME=f"{cls.home}/cache", XDG_CONFIG_HOME=f"{cls.home}/config",
                   GTK_A11Y="none", NO_AT_BRIDGE="1")
        run("setxkbmap", "us")
        cls.files = os.path.join(cls.home, "files")
        os.makedirs(cls.files)
        cls.log = open(os.path.join(cls.home, "mervolt.log"), "w")
        cls.addClassCleanup(cls.log.close)
        cls.app = subprocess.Popen([BINARY], env=env, stdout=cls.log, stderr=subprocess.STDOUT)
        cls.addClassCleanup(cls.end_app)
        cls.window = wait_for_window("^Mervolt$", 60, while_running=cls.app)
        # The page is there once the card's grey shows.
        wait_until(lambda: pixel((230, 80)) == CARD_GREY, 60, "the page")
        # The pointer enters the window before the first click, as a user's would.
        xdotool("mousemove", *OUTSIDE_CARD)
        time.sleep(1.0)

    @classmethod
    def end_app(cls):
        cls.app.terminate()
        try:
            cls.app.wait(10)
        except subprocess.TimeoutExpired:
            cls.app.kill()

    # -- helpers acting as the user --------------------------------------

    def click(self, point, repeat=1):
        xdotool("mousemove", point[0], point[1], "click", "--repeat", repeat, "--delay", 80, 1)
        time.sleep(0.4)

    def copy_text_at(self, point, select_all=False):
        """Selects the text at a place (a field's whole text, or a paragraph) and copies it."""
        set_clipboard("nothing copied")
        xdotool("windowfocus", self.window)
        if select_all:
            self.click(point)
            xdotool("key", "ctrl+a")
        else:
            self.click(point, repeat=3)
        xdotool("key", "ctrl+c")
        try:
            wait_until(lambda: clipboard() != "nothing copied", 3, "a copy")
        except AssertionError:
            pass  # an empty field copies nothing
        return clipboard().strip("\n")

    def make_file(self, name, content):
        path = os.path.join(self.files, name)
        with open(path, "wb") as file:
            file.write(content)
        return path, "0x" + hashlib.sha256(content).hexdigest()

    def choose_in_dialog(self, path):
        """Clicks the upload box, expects one open-file dialog and types the path into it."""
        self.click(UPLOAD_BOX)
        dialog = wait_for_window("^Select File$", 30)
        time.sleep(1.0)
        self.assertEqual(len(visible_windows("^Select File$")), 1, "one click, one dialog")
        type_path_in_dialog(dialog, path)
        xdotool("key", "Return")
        wait_until(lambda: not visible_windows("^Select File$"), 30, "the dialog to close")
        time.sleep(0.5)

    def dialog_shown(self):
        return pixel(OUTSIDE_CARD) == DIMMED

    def reminder_message(self):
        wait_until(self.dialog_shown, 5, "a dialog")
        self.assertEqual(pixel(REMINDER_BOX_CORNER), WHITE)
        return self.copy_text_at(REMINDER_MESSAGE)

    def close_reminder(self):
        self.click(REMINDER_BUTTON)
        wait_until(lambda: not self.dialog_shown(), 5, "the dialog to close")

    def close_terms(self):
        """Scrolls the terms down to their button (wheel clicks) and presses it."""
        xdotool("mousemove", 400, 300, "click", "--repeat", 20, "--delay", 30, 5)
        time.sleep(0.5)
        self.click(TERMS_BUTTON)

    def label_pixels(self, row_shown):
        x, y, width, height = LABEL_AREA
        y += ROW_SHIFT if row_shown else 0
        return capture(f"{width}x{height}+{x}+{y}")

    def row_shown(self):
        x, y, width, height = ROW_TOP
        return any(p != CARD_GREY for row in capture(f"{width}x{height}+{x}+{y}") for p in row)

    def fingerprint_box(self, row_shown=True):
        return self.copy_text_at(below_row(HASH_BOX, row_shown), select_all=True)


class PageRoad(PageUser):
    """One run of the program, walked through in order like a user would."""

    # -- the road ----------------------------------------------------------

    def test_road(self):
        screenshot("start")
        label_at_start = self.label_pixels(row_shown=False)
        self.assertFalse(self.dialog_shown())

        # Without agreement the upload box only reminds.
        self.click(UPLOAD_BOX)
        self.assertEqual(self.reminder_message(), "請勾選免責聲明條款")
        self.assertEqual(visible_windows("^Select File$"), [])
        screenshot("reminder")
        self.click(OUTSIDE_CARD)  # the overlay does not close it
        self.assertTrue(self.dialog_shown())
        self.close_reminder()

        # The terms open from the link, leave the box unticked and close by their button.
        self.click(TERMS_LINK)
        wait_until(lambda: pixel(TERMS_BOX_CORNER) == WHITE, 5, "the terms")
        screenshot("terms")
        self.close_terms()
        wait_until(lambda: not self.dialog_shown(), 5, "the terms to close")
        self.click(UPLOAD_BOX)
        self.assertEqual(self.reminder_message(), "請勾選免責聲明條款")
        self.close_reminder()

        self.click(AGREEMENT_BOX)
        label_with_row = None
        for name, content in [("sample.pdf", os.urandom(300_000)),
                              ("empty.docx", b""),
                              ("picture.png", os.urandom(4096))]:
            with self.subTest(file=name):
                path, expected = self.make_file(name, content)
                self.choose_in_dialog(path)
                wait_until(self.row_shown, 5, "the file row")
                self.assertEqual(self.copy_text_at(FILE_NAME), name)
                wait_until(lambda: self.fingerprint_box() != "nothing copied", 10, "the fingerprint")
                self.assertEqual(self.fingerprint_box(), expected)
                label_with_row = self.label_pixels(row_shown=True)
                self.click(below_row(COPY_BUTTON, True))
                wait_until(lambda: clipboard() == expected, 5, "the fingerprint on the clipboard")
                wait_until(lambda: not same_picture(self.label_pixels(row_shown=True), label_with_row),
                           5, "the copied label")
        screenshot("fingerprint")

        # A file of another type reminds and leaves row, box and label alone.
        label_copied = self.label_pixels(row_shown=True)
        path, _ = self.make_file("notes.txt", b"text")
        self.choose_in_dialog(path)
        self.assertEqual(self.reminder_message(), "暫不支持該文件類型")
        self.close_reminder()
        self.assertEqual(self.copy_text_at(FILE_NAME), "picture.png")
        self.assertTrue(same_picture(self.label_pixels(row_shown=True), label_copied))
        self.assertEqual(self.fingerprint_box(), expected)

        # Remove empties row, box and label.
        self.click(REMOVE_CONTROL)
        wait_until(lambda: not self.row_shown(), 5, "the row to go")
        self.assertEqual(self.fingerprint_box(row_shown=False), "nothing copied")
        self.assertTrue(same_picture(self.label_pixels(row_shown=False), label_at_start))

        # The copy button with an empty box leaves the clipboard alone.
        set_clipboard("kept")
        self.click(COPY_BUTTON)
        self.assertEqual(clipboard(), "kept")
        self.assertTrue(same_picture(self.label_pixels(row_shown=False), label_at_start))


def same_picture(a, b):
    """Equal but for the faint shading differences of anti-aliased text."""
    return all(max(abs(p - q) for p, q in zip(pa, pb)) <= 16
               for row_a, row_b in zip(a, b) for pa, pb in zip(row_a, row_b))


if __name__ == "__main__":
    BINARY, SHOTS = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
