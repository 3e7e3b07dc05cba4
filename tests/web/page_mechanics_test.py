#!/usr/bin/python3
"""The page's own behaviour in Chromium and WebKit, with a stand-in for the
converter module (tests/web/stand-in-module): choosing a picture, options that
convert again at once, errors with nothing stale left, copy and download,
cancelling, the languages, the keyboard and the labels.

    page_mechanics_test.py WEB_FOLDER PICTURE_FOLDER
"""
import base64
import os
import shutil
import sys
import tempfile
import time
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

import browsers
import page

HERE = os.path.dirname(os.path.abspath(__file__))
WEB, PICTURES = (os.path.abspath(argument) for argument in sys.argv[1:3])
del sys.argv[1:3]

SMALL = os.path.join(PICTURES, "bmp/g/pal8.bmp")        # 127 x 64
OTHER = os.path.join(PICTURES, "gif/wuffs/hat.gif")     # 90 x 112


def site_with(module_folder):
    """A copy of the page with the given module folder in module/ (none: without)."""
    site = tempfile.mkdtemp(prefix="corvalen-site-")
    shutil.copytree(WEB, site, dirs_exist_ok=True, ignore=shutil.ignore_patterns("module"))
    if module_folder:
        shutil.copytree(module_folder, os.path.join(site, "module"))
    return site


class PageTest(browsers.PageCase):
    """The cases, run in each browser (the subclasses below)."""

    @classmethod
    def site(cls):
        folder = site_with(os.path.join(HERE, "stand-in-module"))
        cls.addClassCleanup(shutil.rmtree, folder, ignore_errors=True)
        return folder

    def test_a_chosen_picture_is_converted_and_offered(self):
        shown = page.choose(self.browser, SMALL)
        self.assertIsNone(shown["error"])
        self.assertTrue(shown["offered"] and shown["drawn"], shown)
        self.assertEqual(shown["name"], "pal8.html")
        self.assertEqual(shown["figures"][0], "127 × 64")
        self.assertIn("Conversion finished.\nConversion time ", shown["status"])
        self.assertFalse(shown["busy"] or shown["progress"])
        self.assertTrue(page.offered_html(self.browser).startswith(b"<div"))

    def test_a_dropped_or_pasted_picture_is_converted(self):
        with open(OTHER, "rb") as file:
            encoded = base64.b64encode(file.read()).decode()
        for event in ("drop", "paste"):
            with self.subTest(event=event):
                self.browser.open(self.address)
                before = page.finished(self.browser)
                self.browser.run("""
                    const bytes = Uint8Array.from(atob(arguments[1]), (c) => c.charCodeAt(0));
                    const files = new DataTransfer();
                    files.items.add(new File([bytes], 'dropped.gif', { type: 'image/gif' }));
                    const event = arguments[0] === 'drop'
                      ? new DragEvent('drop', { dataTransfer: files, bubbles: true, cancelable: true })
                      : new ClipboardEvent('paste', { clipboardData: files, bubbles: true, cancelable: true });
                    document.getElementById('drop-zone').dispatchEvent(event);""", event, encoded)
                shown = page.settle(self.browser, before)
                self.assertEqual(shown["name"], "dropped.html")
                self.assertEqual(shown["figures"][0], "90 × 112")

    def test_options_convert_again_without_a_button(self):
        page.choose(self.browser, SMALL)
        page.set_layout(self.browser, "exact")
        shown = page.type_into(self.browser, "scale", "3")
        self.assertEqual(shown["figures"][0], "127 × 64, drawn 381 × 192")
        for element_id in ("table", "picture"):
            size = self.browser.element(element_id).size
            self.assertEqual((size["width"], size["height"]), (381, 192), element_id)
        # The classic table takes no scale: its field is off and the table drawn at 1.
        shown = page.set_layout(self.browser, "classic")
        self.assertFalse(self.browser.element("scale").is_enabled())
        self.assertEqual(shown["figures"][0], "127 × 64")

    def test_the_email_layout_brings_its_budget(self):
        self.assertFalse(self.browser.element("budget-on").is_selected())
        page.choose(self.browser, SMALL)
        page.set_layout(self.browser, "email")
        self.assertTrue(self.browser.element("budget-on").is_selected())
        self.assertEqual(self.browser.element("budget").get_attribute("value"), "80000")
        page.set_layout(self.browser, "compact")
        self.assertFalse(self.browser.element("budget-on").is_selected())

    def test_an_error_leaves_nothing_stale(self):
        page.choose(self.browser, SMALL)
        damaged = os.path.join(self.browser.scratch, "damaged.png")
        with open(damaged, "wb") as file:
            file.write(b"\x89PNG\r\n\x1a\nnot a picture")
        shown = page.choose(self.browser, damaged)
        self.assertEqual(shown["error"], "Stand-in cannot read this picture.")
        self.assertFalse(shown["offered"] or shown["preview"], shown)
        self.assertIsNone(shown["href"])
        self.assertEqual(shown["figures"], [])
        shown = page.choose(self.browser, OTHER)
        self.assertIsNone(shown["error"])
        self.assertEqual(shown["name"], "hat.html")

    def test_a_new_picture_cancels_the_one_in_flight(self):
        self.browser.element("file").send_keys(OTHER)
        self.browser.element("file").send_keys(SMALL)
        self.browser.wait_for("return document.getElementById('download').getAttribute('download') === 'pal8.html'",
                              what="the second picture's result")
        # Whatever the first conversion had reached, it does not come back.
        self.browser.run("return new Promise((done) => setTimeout(done, 1000))")
        shown = page.state(self.browser)
        self.assertEqual(shown["name"], "pal8.html")
        self.assertEqual(shown["figures"][0], "127 × 64")

    def test_the_languages(self):
        self.assertEqual(self.browser.run("return document.documentElement.lang"), "en")
        title = self.browser.run("return document.querySelector('h1').textContent")
        self.assertEqual(title, "Corvalen  ver 1.0")
        page.choose(self.browser, SMALL)
        self.browser.element("language").click()
        self.assertEqual(self.browser.run("return document.documentElement.lang"), "ru")
        self.assertEqual(self.browser.element("choose-button").text, "Выбрать файл")
        status = page.state(self.browser)["status"]
        self.assertRegex(status, r"^Конвертирование завершено\.\nВремя конвертирования \d+(,\d+)? секунд\.$")
        # The choice outlives a reload.
        self.browser.open(self.address)
        self.assertEqual(self.browser.run("return document.documentElement.lang"), "ru")
        self.browser.element("language").click()

    def test_every_control_is_labelled_and_reached_by_the_keyboard(self):
        page.choose(self.browser, SMALL)
        controls = self.browser.run("""
            return [...document.querySelectorAll('button, input, a[href]')]
              .filter((e) => e.getClientRects().length > 0 && e.tabIndex >= 0 && !e.disabled)
              .map((e) => e.id || e.name + ':' + e.value);""")
        unlabelled = self.browser.run("""
            return [...document.querySelectorAll('button, input, a, iframe')]
              .filter((e) => e.type !== 'file')
              .filter((e) => !(e.labels?.length || e.getAttribute('aria-label') || e.title || e.textContent.trim()))
              .map((e) => e.outerHTML);""")
        self.assertEqual(unlabelled, [])
        self.browser.run("document.activeElement.blur(); window.focus();")
        reached, unringed = set(), []
        for _ in range(40):
            ActionChains(self.browser.driver).send_keys(Keys.TAB).perform()
            focused = self.browser.run("""
                const e = document.activeElement;
                if (e === document.body) return ['', true];
                const style = getComputedStyle(e);
                return [e.id || e.name + ':' + e.value, style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2];""")
            if focused[0]:
                reached.add(focused[0])
            if not focused[1]:
                unringed.append(focused[0])
        self.assertEqual(unringed, [])
        # Radio buttons are one stop: the arrow keys move between them. WebKit
        # does not stop at colour pickers; the colour's text field stands in.
        twins = {"background": "background-text"}
        missing = {c for c in controls if not c.startswith("layout:") and twins.get(c, c) not in reached} - reached
        self.assertEqual(missing, set())
        self.assertTrue(any(c.startswith("layout:") for c in reached))


class Chromium(PageTest, unittest.TestCase):
    browser_name = "Chromium"

    def test_copy_and_download_give_the_same_bytes(self):
        page.choose(self.browser, OTHER)
        offered = page.offered_html(self.browser)
        self.browser.element("copy").click()
        self.browser.wait_for("return document.getElementById('copy-status').textContent !== ''")
        self.assertEqual(self.browser.run("return document.getElementById('copy-status').textContent"),
                         "HTML copied to the clipboard.")
        self.assertEqual(self.browser.clipboard_text().encode(), offered)
        self.browser.element("download").click()
        self.assertEqual(self.browser.downloaded("hat.html"), offered)


    def test_each_open_page_keeps_only_the_table_on_show(self):
        # Chromium's pages write their tables into the origin's private file
        # system, a folder a page; a page that opens removes closed pages' folders.
        page.choose(self.browser, SMALL)
        page.choose(self.browser, OTHER)
        offered = len(page.offered_html(self.browser))
        stored = self.stored_once(lambda stored: len(stored) == 1 and len(next(iter(stored.values()))) == 1)
        self.assertEqual(list(next(iter(stored.values())).values()), [offered])
        first_page = set(stored)

        original = self.browser.driver.current_window_handle
        self.browser.driver.switch_to.new_window("tab")
        try:
            self.browser.open(self.address)
            other_page = self.stored_once(lambda stored: len(stored) == 2).keys() - first_page
            self.browser.driver.switch_to.window(original)
            self.browser.open(self.address)
            stored = self.stored_once(lambda stored: not first_page & stored.keys())
            self.assertEqual(len(stored), 2, stored)
            self.assertLessEqual(other_page, stored.keys())
        finally:
            self.browser.driver.switch_to.window(original)
            for handle in self.browser.driver.window_handles:
                if handle != original:
                    self.browser.driver.switch_to.window(handle)
                    self.browser.driver.close()
            self.browser.driver.switch_to.window(original)

    def stored_once(self, check, timeout=30):
        """The stored tables once check(them) holds: the page removes files
        after it shows a result, without waiting."""
        deadline = time.monotonic() + timeout
        while not check(stored := page.stored_tables(self.browser)):
            if time.monotonic() > deadline:
                self.fail(f"waited {timeout} s; stored: {stored}")
            time.sleep(0.05)
        return stored


class WebKit(PageTest, unittest.TestCase):
    browser_name = "WebKit"


class WithoutTheModule(unittest.TestCase):
    """A page whose module is missing says so where the result would be."""

    def test_says_the_module_did_not_load(self):
        why = browsers.missing_browsers().get("Chromium")
        if why:
            self.skipTest(f"SKIPPED: Chromium: {why}")
        site = site_with(None)
        browser = browsers.Browser("Chromium")
        try:
            with browsers.served(site) as address:
                browser.open(address)
                shown = page.choose(browser, SMALL)
                self.assertTrue(shown["error"].startswith("The converter module did not load"), shown)
                self.assertFalse(shown["offered"])
        finally:
            browser.quit()
            shutil.rmtree(site, ignore_errors=True)


if __name__ == "__main__":
    unittest.main(verbosity=2)
