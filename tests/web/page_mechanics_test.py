#!/usr/bin/python3
"""The page's own behaviour in Chromium and WebKit, with a stand-in for the
converter module (tests/web/stand-in-module): choosing a picture, options that
convert again at once, a wrong option said beside its field with the last
result kept, errors with nothing stale left, copy and download (and the
copying shown), cancelling, where the options and the preview sit, the
languages with their plural forms and the programs' messages in Russian, the
keyboard and the labels.

    page_mechanics_test.py WEB_FOLDER PICTURE_FOLDER
"""
import base64
import os
import re
import shutil
import sys
import tempfile
import time
import unittest

from PIL import Image
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

import browsers
import page

HERE = os.path.dirname(os.path.abspath(__file__))
WEB, PICTURES = (os.path.abspath(argument) for argument in sys.argv[1:3])
del sys.argv[1:3]

SMALL = os.path.join(PICTURES, "bmp/g/pal8.bmp")        # 127 x 64
OTHER = os.path.join(PICTURES, "gif/wuffs/hat.gif")     # 90 x 112
MESSAGES = os.path.join(HERE, "..", "..", "common", "Messages.h")

# The converter's messages (common/Messages.h, cli/ConverterMessages.h,
# cli/PictureReport.cpp) and the Russian page's words for them: the numbers'
# words in each plural form, decimals with a comma.
RUSSIAN_MESSAGES = [
    ("JPEG error #42", "Ошибка JPEG № 42"),
    ("Unrecognized extension block: F9", "Нераспознанный блок расширения: F9"),
    ("Scale 17 is not valid; it must be from 1 to 16", "Масштаб 17 недопустим: он должен быть от 1 до 16"),
    ("not a picture this program reads (.bmp, .ico, .jpg, .jpeg, .jpe, .gif, .png)",
     "это не картинка, которую читает программа (.bmp, .ico, .jpg, .jpeg, .jpe, .gif, .png)"),
    ("cannot fit in 100 bytes: even 1 colour at 100 % takes 163 bytes",
     "не помещается в 100 байт: даже 1 цвет при 100 % занимает 163 байта"),
    ("cannot fit in 1 021 bytes: even 2 colours at 12.5 % take 1 022 bytes",
     "не помещается в 1 021 байт: даже 2 цвета при 12,5 % занимают 1 022 байта"),
    ("cut short: 0 of 48 rows came whole, the missing pixels are drawn white",
     "картинка обрезана: целых строк 0 из 48, недостающие пиксели нарисованы белым"),
    ("within 80 000 bytes: as it is", "в пределах 80 000 байт: без изменений"),
    ("within 80 001 bytes: 11 117 colours -> 1 132, drawn 600 x 80, smallest block 1 x 1, 50.2 dB",
     "в пределах 80 001 байта: 11 117 цветов -> 1 132, нарисована 600 × 80, наименьший блок 1 × 1, 50,2 дБ"),
    ("within 20 000 bytes: 4 321 colours -> 48, 87.5 %, identical",
     "в пределах 20 000 байт: 4 321 цвет -> 48, 87,5 %, без потерь"),
    ("4 302 colours -> 48, 100 %, 79 412 bytes", "4 302 цвета -> 48, 100 %, 79 412 байт"),
]


def fixed_messages():
    """The messages common/Messages.h declares word for word."""
    with open(MESSAGES, encoding="utf-8") as file:
        return re.findall(r'Message \w+\{ErrorKind::\w+, "([^"]+)"\}', file.read())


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
        self.assertEqual(title, "Corvalen ver 1.0")
        description = "return document.querySelector('[data-text=description]').textContent"
        self.assertIn("(BMP, JPG, GIF, ICO, PNG)", self.browser.run(description))
        page.choose(self.browser, SMALL)
        self.browser.element("language").click()
        self.assertEqual(self.browser.run("return document.documentElement.lang"), "ru")
        self.assertEqual(self.browser.element("choose-button").text, "Выбрать файл")
        self.assertIn("(BMP, JPG, GIF, ICO, PNG)", self.browser.run(description))
        status = page.state(self.browser)["status"]
        self.assertRegex(status, r"^Конвертирование завершено\.\nВремя конвертирования \d+(,\d+)? секунд[аы]?\.$")
        # The choice outlives a reload.
        self.browser.open(self.address)
        self.assertEqual(self.browser.run("return document.documentElement.lang"), "ru")
        self.browser.element("language").click()

    def test_counted_words_take_the_languages_plural_forms(self):
        cases = [("ru", "1", 1, "1 секунда"), ("ru", "21", 21, "21 секунда"), ("ru", "3", 3, "3 секунды"),
                 ("ru", "5", 5, "5 секунд"), ("ru", "11", 11, "11 секунд"), ("ru", "0,119", 0.119, "0,119 секунды"),
                 ("en", "1", 1, "1 second"), ("en", "0.119", 0.119, "0.119 seconds")]
        for language, shown, number, words in cases:
            with self.subTest(language=language, number=number):
                said = page.module_calls(self.browser, "texts.js", f"texts.{language}.conversionTime", [[shown, number]])
                self.assertEqual(said, [f"{'Время конвертирования' if language == 'ru' else 'Conversion time'} {words}."])
        said = page.module_calls(self.browser, "texts.js", "texts.ru.tooLargeToDraw",
                                 [["236 000 002", 236_000_002], ["236 000 001", 236_000_001]])
        self.assertEqual([text.split(":")[0] for text in said],
                         ["Таблица занимает 236 000 002 байта", "Таблица занимает 236 000 001 байт"])

    def test_the_programs_messages_in_each_language(self):
        english = [message for message, _ in RUSSIAN_MESSAGES] + fixed_messages() + ["a fault inside the module"]
        self.assertIn("PNG image is not valid", english)
        calls = [["en", message] for message in english]
        self.assertEqual(page.module_calls(self.browser, "texts.js", "programMessage", calls), english)
        calls = [["ru", message] for message, _ in RUSSIAN_MESSAGES]
        said = page.module_calls(self.browser, "texts.js", "programMessage", calls)
        self.assertEqual(said, [russian for _, russian in RUSSIAN_MESSAGES])
        # Every message of the shared code has its Russian words, which are Cyrillic.
        calls = [["ru", message] for message in fixed_messages()]
        for message, russian in zip(fixed_messages(), page.module_calls(self.browser, "texts.js", "programMessage", calls)):
            self.assertRegex(russian, "^[А-Я][а-яё ]", message)
        # A message without an entry (a fault inside the module) stays as it is.
        self.assertEqual(page.module_calls(self.browser, "texts.js", "programMessage", [["ru", "vector"]]), ["vector"])

    def test_a_wrong_option_is_said_beside_its_field_and_the_last_result_stays(self):
        cases = [  # the switch that turns the field on, the field, its text, what the page says
            (None, "scale", "17", "Scale takes a whole number from 1 to 16, not '17'."),
            (None, "scale", "0", "Scale takes a whole number from 1 to 16, not '0'."),
            (None, "scale", "", "Scale takes a whole number from 1 to 16."),
            ("background-on", "background-text", "red",
             "The background takes a colour as #RRGGBB or #RGB, not 'red'."),
            ("budget-on", "budget", "0", "The budget takes a whole number of bytes above 0, not '0'."),
        ]
        for switch, field, wrong, message in cases:
            with self.subTest(field=field, text=wrong):
                self.browser.open(self.address)
                page.choose(self.browser, SMALL)
                if switch:
                    page.change(self.browser, switch)
                right = self.browser.element(field).get_attribute("value")
                before = page.state(self.browser)
                self.assertEqual(page.type_wrong(self.browser, field, wrong), message)
                self.assertEqual(self.browser.element(field).get_attribute("aria-invalid"), "true")
                # The last result stays, dimmed, and can still be taken; nothing converts.
                self.browser.run("return new Promise((done) => setTimeout(done, 500))")
                shown = page.state(self.browser)
                self.assertEqual((shown["finished"], shown["href"], shown["figures"]),
                                 (before["finished"], before["href"], before["figures"]))
                self.assertTrue(shown["drawn"] and shown["offered"], shown)
                self.assertIsNone(shown["error"])
                self.assertEqual(shown["status"], "Correct the marked option: the result shown is of the earlier options.")
                self.assertTrue(self.browser.run("return document.getElementById('preview').classList.contains('stale')"))
                # Put right, the field converts again and its message goes.
                shown = page.type_into(self.browser, field, right)
                self.assertTrue(self.browser.run(f"return document.getElementById('{field}-error').hidden"))
                self.assertNotEqual(shown["href"], before["href"])
                self.assertTrue(shown["status"].startswith("Conversion finished."), shown)
        # In Russian, in the page's words.
        page.type_wrong(self.browser, "scale", "17")
        self.browser.element("language").click()
        self.assertEqual(self.browser.element("scale-error").text, "Масштаб — целое число от 1 до 16, а не «17».")
        self.assertEqual(page.state(self.browser)["status"],
                         "Исправьте отмеченную настройку: показан результат прежних настроек.")
        self.browser.element("language").click()

    def test_a_wrong_option_is_said_before_a_picture_is_chosen(self):
        self.assertEqual(page.type_wrong(self.browser, "scale", "99"), "Scale takes a whole number from 1 to 16, not '99'.")
        self.assertEqual(page.state(self.browser)["status"], "")

    def test_copying_says_so_until_it_ends(self):
        page.choose(self.browser, OTHER)
        # Every change the page makes while copying, as it makes it: a quick
        # copy would otherwise end before a look at the page could see it.
        self.browser.run("""
            window.copying = [];
            const look = () => window.copying.push([document.getElementById('copy-status').textContent,
              document.getElementById('copy').disabled, !document.getElementById('copying').hidden]);
            new MutationObserver(look).observe(document.getElementById('actions'),
              { subtree: true, childList: true, characterData: true, attributes: true });""")
        # From the keyboard: the button keeps the focus it had.
        self.browser.run("document.getElementById('copy').focus()")
        ActionChains(self.browser.driver).send_keys(Keys.ENTER).perform()
        self.browser.wait_for("""
            const said = document.getElementById('copy-status').textContent;
            return said !== '' && said !== 'Copying...' && !document.getElementById('copy').disabled;""",
                              what="the copy to end")
        seen = self.browser.run("return window.copying")
        self.assertIn(["Copying...", True, True], seen)
        last = seen[-1]
        self.assertIn(last[0], ("HTML copied to the clipboard.",
                                "The browser did not let the page copy the HTML; download the file instead."))
        self.assertEqual(last[1:], [False, False])
        self.assertEqual(self.browser.run("return document.activeElement.id"), "copy")

    def test_options_stay_put_and_the_picture_and_table_sit_side_by_side(self):
        # 600 x 600: a result taller than the options beside it.
        wide = os.path.join(self.browser.scratch, "wide.png")
        Image.new("RGB", (600, 600), (40, 90, 200)).save(wide)
        self.browser.driver.set_window_size(1280, 1000)
        self.addCleanup(self.browser.driver.set_window_size, 1400, 1000)
        self.browser.open(self.address)
        # Where the options' heading starts (a scroll bar that comes with the
        # result may narrow it).
        options = page.box(self.browser, ".options h2")[:2]
        for picture, width in ((SMALL, 127), (wide, 600)):
            with self.subTest(width=width):
                page.choose(self.browser, picture)
                page.table_loaded(self.browser)
                self.assertEqual(page.box(self.browser, ".options h2")[:2], options)
                drawn, table = page.box(self.browser, "#picture"), page.box(self.browser, "#table")
                self.assertEqual(drawn[2] - drawn[0], width)
                self.assertEqual(table[2] - table[0], width)
                self.assertEqual(drawn[1], table[1], "the table is not beside the picture")
                self.assertGreater(table[0], drawn[2])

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


class TheModulesRules(unittest.TestCase):
    """The page keeps no copy of the converter's rules: a module that reads
    one more kind of picture, and names its HTML files its own way, changes
    what the page offers and names, with nothing of the page changed."""

    def test_the_formats_and_the_html_name_are_the_modules(self):
        why = browsers.missing_browsers().get("Chromium")
        if why:
            self.skipTest(f"SKIPPED: Chromium: {why}")
        site = site_with(os.path.join(HERE, "stand-in-module"))
        module = os.path.join(site, "module", "corvalen-module.mjs")
        with open(module, encoding="utf-8") as file:
            source = file.read()
        source = source.replace('{ name: "PNG", extensions: [".png"] },',
                                '{ name: "PNG", extensions: [".png"] },\n  { name: "WebP", extensions: [".webp"] },')
        source = source.replace("htmlNameFor: (name) =>", "htmlNameFor: (name) => `table-of-${name}`, unused: (name) =>")
        with open(module, "w", encoding="utf-8") as file:
            file.write(source)
        browser = browsers.Browser("Chromium")
        try:
            with browsers.served(site) as address:
                browser.open(address)
                self.assertEqual(browser.element("file").get_attribute("accept"),
                                 ".bmp,.ico,.jpg,.jpeg,.jpe,.gif,.png,.webp")
                self.assertEqual(browser.element("formats").text, "BMP, ICO, JPG, GIF, PNG, WEBP")
                self.assertEqual(page.choose(browser, SMALL)["name"], "table-of-pal8.bmp")
        finally:
            browser.quit()
            shutil.rmtree(site, ignore_errors=True)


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
