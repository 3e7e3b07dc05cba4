#!/usr/bin/python3
"""The page's whole mail (web/mail.html) with the converter module, in
Chromium: a template and its pictures, chosen as a folder or one by one, make
the native converter's mail byte for byte (offered, downloaded, previewed),
with its report line for line, the remote picture left alone; another
template of a folder finds its pictures from its own folder; pictures the
template names but the user did not choose are named; a long mail tells its
fitting's stages and cancels; a budget too small shows the converter's
message and offers nothing; the report and the failure in Russian.

    page_mail_test.py WEB_FOLDER CONVERTER
Exits with 77 (skipped) when the module with the mail step is not built.
"""
import base64
import io
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from PIL import Image

import browsers
import page

WEB, CONVERTER = (os.path.abspath(argument) for argument in sys.argv[1:3])
del sys.argv[1:3]

MAIL_STATE = """
const shown = (id) => !document.getElementById(id).hidden;
const text = (id) => document.getElementById(id).textContent;
return {
  finished: Number(document.body.dataset.finished || 0),
  error: shown('error') ? text('error') : null,
  offered: shown('actions'),
  href: document.getElementById('download').getAttribute('href'),
  preview: document.getElementById('mail').getAttribute('src'),
  total: shown('report') ? text('mail-total') : null,
  lines: [...document.querySelectorAll('#mail-pictures li')].map((item) => item.textContent),
  notChosen: shown('not-chosen') ? text('not-chosen') : null,
  budget: document.getElementById('budget').value,
  status: text('status'),
};"""


def png(image):
    data = io.BytesIO()
    image.save(data, "PNG")
    return data.getvalue()


def gradient(width, height):
    image = Image.new("RGB", (width, height))
    image.putdata([(x * 255 // width, y * 255 // height, (x * y) % 256) for y in range(height) for x in range(width)])
    return image


DOT = "data:image/png;base64," + base64.b64encode(png(gradient(12, 8))).decode()
REMOTE = "https://example.com/remote.png"
TEMPLATE = f"""<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>News</title></head>
<body>
<p>This month's news.</p>
<img src="pics/logo.png" width="48" height="24" alt="Logo">
<img src="{DOT}" width="12" height="8" alt="Dot">
<img src="{REMOTE}" width="100" height="50" alt="Remote">
</body></html>
""".encode()


def make_mail_folder():
    """news.html and pics/logo.png in a folder of their own."""
    folder = tempfile.mkdtemp(prefix="corvalen-mail-")
    os.mkdir(os.path.join(folder, "pics"))
    with open(os.path.join(folder, "news.html"), "wb") as file:
        file.write(TEMPLATE)
    gradient(48, 24).save(os.path.join(folder, "pics", "logo.png"))
    return folder


def native_mail(template, *arguments):
    """The native converter's mail: (its bytes or None, its report's lines or its message)."""
    # Written apart: the template's folder is chosen whole, and would hold a second template.
    out = os.path.join(tempfile.mkdtemp(prefix="corvalen-native-"), "mail.html")
    run = subprocess.run([CONVERTER, "--mail", template, "-o", out, "--report", *arguments],
                         capture_output=True, check=False)
    said = [line for line in (run.stdout + run.stderr).decode().splitlines() if line.strip()]
    if run.returncode != 0:
        shutil.rmtree(os.path.dirname(out))
        return None, said
    with open(out, "rb") as file:
        mail = file.read()
    shutil.rmtree(os.path.dirname(out))
    return mail, said


def module_has_mail():
    wasm = os.path.join(WEB, "module", "corvalen-module.wasm")
    if not os.path.exists(wasm):
        return False
    with open(wasm, "rb") as file:
        return b"convertMail" in file.read()


class MailPage(browsers.PageCase, unittest.TestCase):
    browser_name = "Chromium"

    @classmethod
    def site(cls):
        return WEB

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.folder = make_mail_folder()
        cls.closing.callback(shutil.rmtree, cls.folder, ignore_errors=True)
        cls.template = os.path.join(cls.folder, "news.html")

    def setUp(self):
        self.browser.open(self.address + "mail.html")

    def state(self):
        return self.browser.run(MAIL_STATE)

    def settle(self, before, timeout=300):
        self.browser.wait_for("return Number(document.body.dataset.finished || 0) > arguments[0]", before,
                              timeout=timeout, what="the mail to be made")
        return self.state()

    def choose(self, input_id, *paths):
        before = self.state()["finished"]
        self.browser.element(input_id).send_keys("\n".join(paths))
        return self.settle(before)

    def set_budget(self, text):
        before = self.state()["finished"]
        self.browser.run("""
            const field = document.getElementById('budget');
            field.value = arguments[0];
            field.dispatchEvent(new Event('input', { bubbles: true }));""", text)
        return self.settle(before)

    def assert_is_the_converters(self, shown, native, said):
        self.assertIsNone(shown["error"])
        self.assertTrue(shown["offered"])
        self.assertEqual(self.browser.fetch_bytes(shown["href"]), native)
        self.assertEqual(shown["preview"], shown["href"])
        # The report's lines are the converter's: one per picture, then the total.
        self.assertEqual(shown["lines"] + [shown["total"]], [line.split(f"{self.template}: ", 1)[1] for line in said])

    def test_the_index_page_links_here(self):
        self.browser.open(self.address)
        self.browser.driver.find_element("css selector", 'a[href="mail.html"]').click()
        self.browser.wait_for("return document.body.dataset.ready === 'true' && location.pathname.endsWith('mail.html')",
                              what="the mail page")

    def test_a_folder_makes_the_converters_mail(self):
        native, said = native_mail(self.template)
        self.assertIsNotNone(native, said)
        # The converter's own default budget.
        self.assertEqual(self.state()["budget"], "102000")
        shown = self.choose("folder", self.folder)
        self.assert_is_the_converters(shown, native, said)
        self.assertIsNone(shown["notChosen"])
        self.assertEqual(len(shown["lines"]), 3)
        self.assertTrue(shown["lines"][0].startswith("pics/logo.png: shown 48 x 24"), shown["lines"])
        self.assertEqual(shown["lines"][2], f"{REMOTE}: left alone, a remote picture (https:)")
        self.assertTrue(shown["total"].startswith(f"mail: {len(native):,} of 102 000 bytes".replace(",", " ")))
        # The download is the same bytes.
        self.browser.element("download").click()
        self.assertEqual(self.browser.downloaded("mail.html"), native)

    def test_files_chosen_one_by_one_are_found_by_name(self):
        native, said = native_mail(self.template)
        shown = self.choose("files", self.template, os.path.join(self.folder, "pics", "logo.png"))
        self.assert_is_the_converters(shown, native, said)

    def test_another_template_of_the_folder_finds_its_pictures_from_its_own_folder(self):
        folder = tempfile.mkdtemp(prefix="corvalen-mail-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        shutil.copytree(self.folder, os.path.join(folder, "site"))
        older = os.path.join(folder, "site", "old", "old.htm")
        os.mkdir(os.path.dirname(older))
        with open(older, "wb") as file:
            file.write(b'<p>Old news</p><img src="../pics/logo.png" width="24" height="12" alt="Logo">')
        native, said = native_mail(older)
        self.assertIsNotNone(native, said)
        shown = self.choose("folder", os.path.join(folder, "site"))
        # The shallowest template comes first.
        self.assertEqual(self.browser.run("return document.getElementById('template-name').textContent"),
                         "site/news.html")
        self.assertEqual(len(shown["lines"]), 3)
        before = shown["finished"]
        self.browser.run("""
            const choice = document.getElementById('template');
            choice.value = [...choice.options].find((option) => option.text === 'site/old/old.htm').value;
            choice.dispatchEvent(new Event('change'));""")
        shown = self.settle(before)
        self.assertIsNone(shown["notChosen"])
        self.assertEqual(self.browser.fetch_bytes(shown["href"]), native)
        self.assertTrue(shown["lines"][0].startswith("../pics/logo.png: shown 24 x 12"), shown["lines"])

    def test_a_picture_not_chosen_is_named_and_left_alone(self):
        shown = self.choose("files", self.template)
        self.assertIsNone(shown["error"])
        self.assertIn("pics/logo.png", shown["notChosen"])
        self.assertEqual(shown["lines"][0], "pics/logo.png: left alone, no such file")

    def test_another_layout_and_budget_are_the_converters_too(self):
        native, said = native_mail(self.template, "--layout", "compact", "--max-bytes", "3000")
        self.assertIsNotNone(native, said)
        self.choose("folder", self.folder)
        before = self.state()["finished"]
        self.browser.driver.find_element("css selector", 'input[name="layout"][value="compact"]').click()
        self.settle(before)
        shown = self.set_budget("3000")
        self.assert_is_the_converters(shown, native, said)

    def test_a_budget_too_small_says_why_and_offers_nothing(self):
        native, said = native_mail(self.template, "--max-bytes", "400")
        self.assertIsNone(native)
        self.choose("folder", self.folder)
        shown = self.set_budget("400")
        self.assertFalse(shown["offered"])
        self.assertIsNone(shown["href"])
        self.assertIsNone(shown["total"])
        self.assertTrue(shown["error"].startswith("the mail cannot fit in 400 bytes: "), shown["error"])
        self.assertTrue(any(shown["error"] in line for line in said), (shown["error"], said))

    def test_a_long_mail_tells_its_stages_and_cancels(self):
        folder = tempfile.mkdtemp(prefix="corvalen-mail-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        template = os.path.join(folder, "big.html")
        with open(template, "wb") as file:
            file.write(b'<html><body><img src="big.png" width="1600" height="1200"></body></html>')
        channels = [Image.linear_gradient("L").resize((1600, 1200)).rotate(angle, expand=False) for angle in (0, 90, 45)]
        Image.merge("RGB", channels).save(os.path.join(folder, "big.png"))
        before = self.state()["finished"]
        self.browser.element("files").send_keys("\n".join([template, os.path.join(folder, "big.png")]))
        stage = self.browser.wait_for("return !document.getElementById('busy').hidden && "
                                      "document.getElementById('stage').textContent", what="a stage of the fitting")
        self.assertRegex(stage, r"^fitting the tables: stage \d+ of \d+$")
        self.browser.element("cancel").click()
        shown = self.settle(before)
        self.assertEqual(shown["status"], "Cancelled.")
        self.assertFalse(shown["offered"])
        self.assertIsNone(shown["error"])
        # A fresh worker makes the next mail.
        native, said = native_mail(self.template)
        self.assert_is_the_converters(self.choose("folder", self.folder), native, said)

    def test_the_report_and_the_failure_in_russian(self):
        self.browser.run("localStorage.setItem('corvalen.language', 'ru')")
        try:
            self.browser.open(self.address + "mail.html")
            shown = self.choose("folder", self.folder)
            self.assertTrue(shown["total"].startswith("письмо: "), shown["total"])
            self.assertIn(" из 102 000 байт; шаблон ", shown["total"])
            self.assertEqual(shown["lines"][2], f"{REMOTE}: оставлена как есть: картинка из сети (https:)")
            self.assertRegex(shown["lines"][0], r"^pics/logo\.png: показана 48 × 24, .*байт")
            shown = self.set_budget("400")
            self.assertTrue(shown["error"].startswith("письмо не помещается в 400 байт: сам шаблон занимает "),
                            shown["error"])
        finally:
            self.browser.run("localStorage.removeItem('corvalen.language')")

    def test_the_mails_lines_in_russian(self):
        cases = [
            ("mail: 98 765 of 102 000 bytes; the template 12 345, 4 pictures 86 420",
             "письмо: 98 765 из 102 000 байт; шаблон 12 345, 4 картинки 86 420"),
            ("mail: 1 021 of 1 021 bytes; the template 500, 1 picture 521",
             "письмо: 1 021 из 1 021 байта; шаблон 500, 1 картинка 521"),
            ("shown 300 x 100, 2 345 colours -> 64, smallest block 2 x 2, 31.2 dB, 4 512 bytes",
             "показана 300 × 100, 2 345 цветов -> 64, наименьший блок 2 × 2, 31,2 дБ, 4 512 байт"),
            ("shown 600 x 300, 48 colours, whole, 9 121 bytes, its fluid width drawn at 600",
             "показана 600 × 300, 48 цветов, целиком, 9 121 байт, резиновая ширина нарисована как 600"),
            ("shown 60 x 30, 21 colours -> 2, 50 %, identical, 1 022 bytes",
             "показана 60 × 30, 21 цвет -> 2, 50 %, без потерь, 1 022 байта"),
            ("shown 60 x 30, the table of logo.png above, 1 022 bytes",
             "показана 60 × 30, таблица картинки logo.png выше, 1 022 байта"),
            ("left alone, a tracking pixel (shown 1 x 1)", "оставлена как есть: пиксель слежения (показан 1 × 1)"),
            ("left alone, cannot be read: PNG image is not valid",
             "оставлена как есть: не читается: Недопустимое изображение PNG"),
            ("left alone, PNG image is not valid", "оставлена как есть: Недопустимое изображение PNG"),
            ("the mail cannot fit in 400 bytes: the template itself takes 321 bytes and its pictures need at least 1 201 more",
             "письмо не помещается в 400 байт: сам шаблон занимает 321 байт, а его картинкам нужно ещё не меньше 1 201 байта"),
        ]
        said = page.module_calls(self.browser, "mail-texts.js", "mailMessage", [["ru", english] for english, _ in cases])
        for (english, russian), words in zip(cases, said):
            with self.subTest(english=english):
                self.assertEqual(words, russian)
        self.assertEqual(page.module_calls(self.browser, "mail-texts.js", "mailMessage", [["en", cases[0][0]]]),
                         [cases[0][0]])


if __name__ == "__main__":
    if not module_has_mail():
        print(f"SKIPPED: the converter module with the mail step is not built into {WEB}/module "
              "(scripts/web.sh --build builds it)")
        sys.exit(77)
    unittest.main(verbosity=2)
