#!/usr/bin/python3
"""The page with the converter module (web/module/, from scripts/web.sh
--build), in Chromium and WebKit: for pictures of every format and every
layout, the HTML it offers is the native converter's, byte for byte, and its
preview draws the picture pixel for pixel, and the table as the browser draws
it on a page of its own; copy and download give those bytes; a damaged picture
shows the converter's message and nothing stale, a picture cut short its
warning, in English or in Russian; the page
answers a click while a 12-megapixel photo converts.

    page_fidelity_test.py WEB_FOLDER PICTURE_FOLDER CONVERTER
Exits with 77 (skipped) when the module is not built.
"""
import atexit
import hashlib
import io
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

from PIL import Image

import browsers
import page

HERE = os.path.dirname(os.path.abspath(__file__))
WEB, PICTURES, CONVERTER = (os.path.abspath(argument) for argument in sys.argv[1:4])
del sys.argv[1:4]
COMMON_SH = os.path.join(HERE, "..", "..", "bench", "common.sh")

# Pictures of every format the programs read, and the picture the preview
# must draw: a reference decode, or the file itself where a common decoder
# reads it losslessly. The 36 x 28 icon is drawn at the system's icon size,
# resampled: only its bytes are compared; the icon made here (icon32.ico) is
# of that size already.
FORMATS = [
    ("bmp/g/rgb24.bmp", "ref/bmp/g/rgb24.bmp.ppm"),
    ("ico/wuffs/hippopotamus.regular.ico", None),
    ("icon32.ico", "icon32.png"),
    ("jpeg/libjpeg-turbo/testorig.jpg", "ref/jpeg/libjpeg-turbo/testorig.jpg.ppm"),
    ("gif/wuffs/hat.gif", "ref/gif/wuffs/hat.gif.ppm"),
    ("ico/wuffs/hippopotamus.regular.png", "ico/wuffs/hippopotamus.regular.png"),
]
LAYOUTS = ["compact", "email", "exact", "classic"]
DAMAGED = "bmp/b/badbitcount.bmp"


MADE = tempfile.mkdtemp(prefix="corvalen-pictures-")
atexit.register(shutil.rmtree, MADE, ignore_errors=True)


def picture(name):
    """A test picture: from the test data, or made here."""
    made = os.path.join(MADE, name)
    return made if os.path.exists(made) else os.path.join(PICTURES, name)


def make_cut_png():
    """cut.png: the first 60 bytes of a 64 x 48 PNG, its header whole and no
    row of pixels."""
    whole = io.BytesIO()
    Image.new("RGB", (64, 48), (200, 30, 30)).save(whole, "PNG")
    with open(os.path.join(MADE, "cut.png"), "wb") as file:
        file.write(whole.getvalue()[:60])


def make_icon():
    """icon32.ico: a 32 x 32 icon of 32-bit pixels, opaque, with no mask, and
    the same pixels as icon32.png."""
    side = 32
    pixels = [((x * 8) % 256, (y * 8) % 256, (x * y) % 256) for y in range(side) for x in range(side)]
    image = Image.new("RGB", (side, side))
    image.putdata(pixels)
    image.save(os.path.join(MADE, "icon32.png"))
    rows = [pixels[y * side:(y + 1) * side] for y in range(side)]
    colour = b"".join(bytes((b, g, r, 255)) for row in reversed(rows) for r, g, b in row)
    mask = bytes(side * side // 8)
    dib = struct.pack("<IiiHHIIiiII", 40, side, side * 2, 1, 32, 0, len(colour) + len(mask), 0, 0, 0, 0)
    image_bytes = dib + colour + mask
    header = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(image_bytes), 22)
    with open(os.path.join(MADE, "icon32.ico"), "wb") as file:
        file.write(header + image_bytes)


def native(path, *arguments):
    """The native converter's HTML for the picture, and its report line."""
    run = subprocess.run([CONVERTER, "--report", *arguments, "-o", "-", path], capture_output=True, check=False)
    return run.stdout, run.stderr.decode().strip()


def native_message(path, status=1):
    """What the native converter says of the picture, after its name."""
    run = subprocess.run([CONVERTER, "-o", "-", path], capture_output=True, check=False)
    assert run.returncode == status, run
    return run.stderr.decode().strip().split(f"{path}: ", 1)[1]


def module_built():
    return os.path.isdir(os.path.join(WEB, "module")) and any(
        name.endswith(".wasm") for _, _, names in os.walk(os.path.join(WEB, "module")) for name in names)


class FidelityTest(browsers.PageCase):
    @classmethod
    def site(cls):
        return WEB

    def assert_preview_draws(self, reference, scale=1):
        """The table as drawn, and the picture beside it, are the reference
        picture enlarged by the scale, pixel for pixel."""
        page.table_loaded(self.browser)
        expected = Image.open(picture(reference)).convert("RGB")
        expected = expected.resize((expected.width * scale, expected.height * scale), Image.NEAREST)
        self.assertEqual(page.pixels_differing_from(self.browser, "table", expected), 0,
                         "the table differs from the picture")
        self.assertEqual(page.differing_pixels(page.screenshot(self.browser, "picture"), expected), 0,
                         "the picture beside the table differs from it")

    def test_every_format_in_every_layout_is_the_converters(self):
        for name, reference in FORMATS:
            path = picture(name)
            shown = page.choose(self.browser, path)
            for layout in LAYOUTS:
                with self.subTest(picture=name, layout=layout):
                    shown = page.set_layout(self.browser, layout)
                    self.assertIsNone(shown["error"])
                    html, report = native(path, "--layout", layout)
                    self.assertEqual(page.offered_html(self.browser), html)
                    self.assertEqual(shown["name"], os.path.splitext(os.path.basename(name))[0] + ".html")
                    # The figures are the report's: bytes, cells, colours.
                    self.assertIn(f"{shown['figures'][3]} colours, {shown['figures'][2]} cells, "
                                  f"{shown['figures'][1]} bytes", report)
                    budget_kept_all = "within" not in report or report.endswith("as it is")
                    if reference and layout != "classic" and budget_kept_all:
                        self.assert_preview_draws(reference)

    def test_options_as_the_converter_takes_them(self):
        path = picture("gif/wuffs/hat.gif")
        page.choose(self.browser, path)
        page.set_layout(self.browser, "exact")
        page.type_into(self.browser, "scale", "3")
        page.type_into(self.browser, "alt", "A hat & its \"label\"")
        html, _ = native(path, "--layout", "exact", "--scale", "3", "--alt", "A hat & its \"label\"")
        self.assertEqual(page.offered_html(self.browser), html)
        self.assert_preview_draws("ref/gif/wuffs/hat.gif.ppm", scale=3)

        path = picture("ico/wuffs/hippopotamus.regular.png")
        page.choose(self.browser, path)
        page.change(self.browser, "background-on")
        page.type_into(self.browser, "background-text", "#F80")
        html, _ = native(path, "--layout", "exact", "--scale", "3", "--alt", "A hat & its \"label\"",
                         "--background", "#FF8800")
        self.assertEqual(page.offered_html(self.browser), html)

    def test_the_dark_mode_guard_and_the_dark_preview(self):
        path = picture("gif/wuffs/hat.gif")
        reference = Image.open(picture("ref/gif/wuffs/hat.gif.ppm")).convert("RGB")
        page.choose(self.browser, path)
        page.set_layout(self.browser, "exact")
        # The guarded table, in the dark preview: a reader in dark mode keeps every pixel.
        page.switch_preview(self.browser, "dark-preview")
        self.assert_preview_draws("ref/gif/wuffs/hat.gif.ppm")
        # Unguarded, the converter's --no-dark-guard; the dark preview darkens its light cells.
        page.change(self.browser, "dark-guard")
        html, _ = native(path, "--layout", "exact", "--no-dark-guard")
        self.assertEqual(page.offered_html(self.browser), html)
        self.assertNotIn(b"color-scheme", html)
        page.table_loaded(self.browser)
        darker = page.wait_until_drawn(self.browser, "table",
                                       lambda drawn: page.mean_lightness(drawn) < page.mean_lightness(reference) - 40)
        self.assertTrue(darker, "the unguarded table is not darkened in the dark preview")
        # Back in the light preview it is the picture again.
        page.switch_preview(self.browser, "dark-preview")
        self.assert_preview_draws("ref/gif/wuffs/hat.gif.ppm")

    def test_a_budget_and_what_it_did(self):
        path = picture("jpeg/libjpeg-turbo/testorig.jpg")
        page.choose(self.browser, path)
        page.change(self.browser, "budget-on")
        shown = page.type_into(self.browser, "budget", "20000")
        html, report = native(path, "--layout", "compact", "--max-bytes", "20000")
        self.assertEqual(page.offered_html(self.browser), html)
        self.assertTrue(report.endswith("; " + shown["figures"][4]), (report, shown["figures"]))

        shown = page.type_into(self.browser, "budget", "100")
        self.assertRegex(shown["error"], r"^cannot fit in 100 bytes: even 1 colour at 100 % takes [\d ]+ bytes\.$")
        self.assertFalse(shown["offered"] or shown["preview"])

    def test_a_damaged_picture_shows_its_message_and_nothing_stale(self):
        page.choose(self.browser, picture("gif/wuffs/hat.gif"))
        shown = page.choose(self.browser, picture(DAMAGED))
        self.assertEqual(shown["error"], native_message(picture(DAMAGED)) + ".")
        self.assertFalse(shown["offered"] or shown["preview"], shown)
        self.assertIsNone(shown["href"])

    def test_a_picture_cut_short_is_drawn_with_the_converters_warning(self):
        path = picture("cut.png")
        shown = page.choose(self.browser, path)
        self.assertIsNone(shown["error"])
        self.assertTrue(shown["drawn"], shown)
        self.assertEqual(page.offered_html(self.browser), native(path)[0])
        warning = "return document.getElementById('warning').hidden ? null : document.getElementById('warning').textContent"
        self.assertEqual(self.browser.run(warning), native_message(path, status=0) + ".")
        self.browser.element("language").click()
        self.assertEqual(self.browser.run(warning),
                         "картинка обрезана: целых строк 0 из 48, недостающие пиксели нарисованы белым.")
        self.browser.element("language").click()
        # The warning is the cut picture's: the next picture's result has none.
        page.choose(self.browser, picture("gif/wuffs/hat.gif"))
        self.assertIsNone(self.browser.run(warning))

    def test_the_email_preview_is_the_table_as_drawn_on_a_page_of_its_own(self):
        # Chromium lays this table out a fraction of a pixel wider than its
        # 600 pixels; the preview shows its pixels, and no scroll bars.
        path = picture("email/header.png")
        html, _ = native(path, "--layout", "email")
        expected = self.drawn_alone(html, (600, 80))
        self.browser.open(self.address)
        page.choose(self.browser, path)
        page.set_layout(self.browser, "email")
        self.assertEqual(page.offered_html(self.browser), html)
        page.table_loaded(self.browser)
        self.assertEqual(page.pixels_differing_from(self.browser, "table", expected), 0)

    def drawn_alone(self, html, size):
        """The table as this browser draws it at the top left of a page of its own."""
        folder = tempfile.mkdtemp(dir=MADE)
        with open(os.path.join(folder, "table.html"), "wb") as file:
            file.write(b'<!DOCTYPE html><html><head><meta charset="utf-8"><style>html,body{margin:0}</style>'
                       b"</head><body>" + html + b"</body></html>")
        with browsers.served(folder) as address:
            self.browser.driver.get(address + "table.html")
            self.browser.wait_for("return document.readyState === 'complete'")
            window = Image.open(io.BytesIO(self.browser.driver.get_screenshot_as_png())).convert("RGB")
        return window.crop((0, 0, *size))

    def test_in_russian_the_converters_messages_are_russian(self):
        self.browser.element("language").click()
        self.addCleanup(self.browser.run, "localStorage.removeItem('corvalen.language')")
        path = picture("jpeg/libjpeg-turbo/testorig.jpg")
        page.choose(self.browser, path)
        page.change(self.browser, "budget-on")
        shown = page.type_into(self.browser, "budget", "20000")
        self.assertRegex(shown["figures"][4], r"^в пределах 20 000 байт: [\d ]+ (цвет|цвета|цветов) -> [\d ]+, "
                                              r"нарисована 227 × 149, наименьший блок \d+ × \d+, \d+,\d дБ$")
        shown = page.type_into(self.browser, "budget", "100")
        self.assertRegex(shown["error"], r"^не помещается в 100 байт: даже 1 цвет при 100 % занимает [\d ]+ байта?\.$")
        shown = page.choose(self.browser, picture(DAMAGED))
        self.assertEqual(shown["error"], "Недопустимое изображение BMP.")
        # Switched back, the message is the converter's own again.
        self.browser.element("language").click()
        self.assertEqual(page.state(self.browser)["error"], native_message(picture(DAMAGED)) + ".")

    def test_a_fresh_page_warms_its_converter_up_and_then_converts_as_the_converter(self):
        # The warm-up's picture converts with the module itself: a warm-up
        # that failed would never say it is done.
        self.browser.wait_for("return document.body.dataset.warm === 'true'", timeout=120,
                              what="the converter to warm up")
        path = picture("gif/wuffs/hat.gif")
        page.choose(self.browser, path)
        self.assertEqual(page.offered_html(self.browser), native(path, "--layout", "compact")[0])

    def test_a_click_is_answered_while_a_12_megapixel_photo_converts(self):
        photo = twelve_megapixel_photo()
        before = page.finished(self.browser)
        self.browser.element("file").send_keys(photo)
        self.browser.wait_for("return !document.getElementById('busy').hidden", timeout=30,
                              what="progress to show")
        language = self.browser.run("return document.documentElement.lang")
        # Answered while the conversion still runs: a page whose thread the
        # conversion held would answer only after it. How fast it answers is
        # the page benchmark's to measure, not a test's on a shared machine.
        self.browser.element("language").click()
        self.browser.wait_for("return document.documentElement.lang !== arguments[0]", language, timeout=60,
                              what="the language button to answer")
        self.assertTrue(page.state(self.browser)["busy"], "the conversion ended before the click was answered")
        self.browser.element("language").click()
        shown = page.settle(self.browser, before, timeout=900)
        self.assertIsNone(shown["error"])
        digest = self.browser.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            fetch(arguments[0]).then((r) => r.arrayBuffer()).then((b) => crypto.subtle.digest('SHA-256', b))
              .then((d) => done([...new Uint8Array(d)].map((x) => x.toString(16).padStart(2, '0')).join('')));""",
            shown["href"])
        html, _ = native(photo, "--layout", "compact")
        self.assertEqual(digest, hashlib.sha256(html).hexdigest())
        if len(html) > 20_000_000:
            self.assertFalse(shown["drawn"])
            self.assertIn("not shown here", shown["notDrawn"])
        else:
            self.assertTrue(shown["drawn"])


_photo = None


def twelve_megapixel_photo():
    """The benchmarks' 4000 x 3000 photo-like JPEG, made once."""
    global _photo
    if _photo is None:
        _photo = os.path.join(MADE, "photo12.jpg")
        subprocess.run(["bash", "-c", 'set -euo pipefail; source "$0"; plasma_photo ppm:- | cjpeg -quality 90 > "$1"',
                        COMMON_SH, _photo], check=True)
    return _photo


class Chromium(FidelityTest, unittest.TestCase):
    browser_name = "Chromium"

    def test_copy_and_download_give_the_converters_bytes(self):
        path = picture("jpeg/libjpeg-turbo/testorig.jpg")
        page.choose(self.browser, path)
        html, _ = native(path, "--layout", "compact")
        self.browser.element("copy").click()
        self.browser.wait_for("return document.getElementById('copy-status').textContent !== ''")
        self.assertEqual(self.browser.clipboard_text().encode(), html)
        self.browser.element("download").click()
        self.assertEqual(self.browser.downloaded("testorig.html"), html)


    def test_a_table_past_the_storage_quota_is_still_the_converters(self):
        # The page writes a table into the origin's private file system; a
        # quota that lets in its first pieces and not the whole table makes the
        # page move what it wrote into memory and go on there.
        path = picture("email/photo-landscape.png")
        html, _ = native(path, "--layout", "compact")
        origin = self.address.rstrip("/")
        self.browser.driver.execute_cdp_cmd("Storage.overrideQuotaForOrigin", {"origin": origin, "quotaSize": 2_000_000})
        try:
            shown = page.choose(self.browser, path)
            self.assertIsNone(shown["error"])
            self.assertEqual(page.offered_html(self.browser), html)
            stored = [size for files in page.stored_tables(self.browser).values() for size in files.values()]
            self.assertTrue(all(size < len(html) for size in stored), stored)
        finally:
            self.browser.driver.execute_cdp_cmd("Storage.overrideQuotaForOrigin", {"origin": origin})


class WebKit(FidelityTest, unittest.TestCase):
    browser_name = "WebKit"


if __name__ == "__main__":
    if not module_built():
        print(f"SKIPPED: the converter module is not built into {WEB}/module (scripts/web.sh --build builds it)")
        sys.exit(77)
    make_icon()
    make_cut_png()
    unittest.main(verbosity=2)
