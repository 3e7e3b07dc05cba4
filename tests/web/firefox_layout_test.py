#!/usr/bin/python3
"""Firefox has no WebDriver in Debian 12: headless Firefox draws the page
served on 127.0.0.1, and the drawing must show it laid out with its scripts
run: the teal banner with the title and the description, the choose button
under it on the left, the options beside it.

    firefox_layout_test.py WEB_FOLDER
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from PIL import Image

import browsers

FIREFOX = "/usr/bin/firefox-esr"
WEB = os.path.abspath(sys.argv.pop(1))
TEAL, AQUA, YELLOW = (0, 90, 90), (0, 255, 255), (255, 255, 0)


def count(image, colour, box):
    return sum(pixel == colour for pixel in image.crop(box).getdata())


class FirefoxLayout(unittest.TestCase):
    def test_the_page_lays_out(self):
        if not os.path.exists(FIREFOX):
            self.skipTest(f"SKIPPED: {FIREFOX} is not installed (scripts/setup.sh test installs it)")
        scratch = tempfile.mkdtemp(prefix="corvalen-firefox-")
        try:
            shot = os.path.join(scratch, "page.png")
            profile = os.path.join(scratch, "profile")
            os.mkdir(profile)
            with browsers.served(WEB) as address:
                subprocess.run(["/usr/bin/timeout", "300", FIREFOX, "--headless", "--no-remote", "--profile", profile,
                                "--screenshot", shot, "--window-size=1280,900", address],
                               check=True, capture_output=True)
            image = Image.open(shot).convert("RGB")
            self.assertEqual(image.size, (1280, 900))
            self.assertEqual(image.getpixel((5, 5)), TEAL)
            banner = (0, 0, 1280, 110)
            self.assertGreater(count(image, AQUA, banner), 200, "no title in the banner")
            self.assertGreater(count(image, YELLOW, banner), 200, "no description: the scripts did not run")
            # The choose button, teal with white text, in the left column under the banner.
            self.assertGreater(count(image, TEAL, (0, 130, 420, 420)), 2000, "no choose button on the left")
            # The options beside the choose button: dark text right of the left column.
            right = image.crop((420, 130, 1280, 220)).getdata()
            self.assertGreater(sum(max(pixel) < 80 for pixel in right), 50, "nothing laid out on the right")
        finally:
            shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    unittest.main(verbosity=2)
