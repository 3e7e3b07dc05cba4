"""Real browsers driving the page through WebDriver, and a local server for it.

Chromium through chromedriver, WebKitGTK (the engine of Safari) through
WebKitWebDriver and its MiniBrowser; WebKit needs an X server (xvfb-run).
"""
import base64
import contextlib
import functools
import glob
import http.server
import os
import shutil
import tempfile
import threading
import time
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.options import Options as ChromiumOptions
from selenium.webdriver.chrome.service import Service as ChromiumService
from selenium.webdriver.common.by import By
from selenium.webdriver.webkitgtk.options import Options as WebKitOptions

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
WEBKITDRIVER = "/usr/bin/WebKitWebDriver"


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".js": "text/javascript", ".wasm": "application/wasm"}

    def log_message(self, *args):
        pass


@contextlib.contextmanager
def served(folder):
    """Serves folder on 127.0.0.1 at a free port; yields the page's address."""
    handler = functools.partial(QuietHandler, directory=str(folder))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield f"http://127.0.0.1:{server.server_address[1]}/"
    finally:
        server.shutdown()
        server.server_close()


def missing_browsers():
    """Why each engine cannot run here, by name."""
    missing = {}
    for name, needs in (("Chromium", [CHROMIUM, CHROMEDRIVER]), ("WebKit", [WEBKITDRIVER])):
        absent = [path for path in needs if not os.path.exists(path)]
        if absent:
            missing[name] = f"{', '.join(absent)} missing (scripts/setup.sh test installs it)"
    if "WebKit" not in missing and not glob.glob("/usr/lib/*/webkit2gtk-4.1/MiniBrowser"):
        missing["WebKit"] = "MiniBrowser of WebKitGTK 4.1 missing"
    if "WebKit" not in missing and not os.environ.get("DISPLAY"):
        missing["WebKit"] = "no X server (run under xvfb-run)"
    return missing


class Browser:
    """One browser window on the page; downloads go to its own folder."""

    def __init__(self, name):
        self.name = name
        self.scratch = tempfile.mkdtemp(prefix=f"corvalen-{name}-")
        self.downloads = os.path.join(self.scratch, "downloads")
        os.mkdir(self.downloads)
        self.driver = self._chromium() if name == "Chromium" else self._webkit()
        self.driver.set_window_size(1400, 1000)

    def _chromium(self):
        options = ChromiumOptions()
        options.binary_location = CHROMIUM
        for argument in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking",
                         "--disable-component-update", "--disable-sync", "--no-first-run",
                         "--force-device-scale-factor=1", "--lang=en-US",
                         f"--user-data-dir={os.path.join(self.scratch, 'profile')}"):
            options.add_argument(argument)
        options.add_experimental_option("prefs", {"download.default_directory": self.downloads,
                                                  "download.prompt_for_download": False})
        return webdriver.Chrome(service=ChromiumService(CHROMEDRIVER), options=options)

    def _webkit(self):
        options = WebKitOptions()
        options.binary_location = glob.glob("/usr/lib/*/webkit2gtk-4.1/MiniBrowser")[0]
        options.add_argument("--automation")
        return webdriver.WebKitGTK(executable_path=WEBKITDRIVER, options=options)

    def open(self, address):
        self.driver.get(address)
        self.wait_for("return document.body.dataset.ready === 'true'", what="the page to start")
        if self.name == "Chromium":
            self.driver.execute_cdp_cmd("Browser.grantPermissions", {
                "origin": address.rstrip("/"), "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})

    def quit(self):
        self.driver.quit()
        shutil.rmtree(self.scratch, ignore_errors=True)

    def run(self, script, *arguments):
        return self.driver.execute_script(script, *arguments)

    def wait_for(self, script, *arguments, timeout=120, what="the page"):
        deadline = time.monotonic() + timeout
        while True:
            value = self.run(script, *arguments)
            if value:
                return value
            if time.monotonic() > deadline:
                raise AssertionError(f"{self.name}: waited {timeout} s for {what}")
            time.sleep(0.05)

    def element(self, element_id):
        return self.driver.find_element(By.ID, element_id)

    def fetch_bytes(self, url):
        """The bytes behind an address the page holds (a blob: address)."""
        encoded = self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            fetch(arguments[0]).then((response) => response.blob()).then((blob) => {
              const reader = new FileReader();
              reader.onload = () => done(reader.result.slice(reader.result.indexOf(",") + 1));
              reader.readAsDataURL(blob);
            }, (error) => done("error:" + error));""", url)
        if encoded.startswith("error:"):
            raise AssertionError(f"{self.name}: cannot read {url}: {encoded}")
        return base64.b64decode(encoded)

    def clipboard_text(self):
        return self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            navigator.clipboard.readText().then(done, (error) => done("error:" + error));""")

    def downloaded(self, name, timeout=60):
        path = os.path.join(self.downloads, name)
        deadline = time.monotonic() + timeout
        while not os.path.exists(path) or glob.glob(os.path.join(self.downloads, "*.crdownload")):
            if time.monotonic() > deadline:
                raise AssertionError(f"{self.name}: {name} was not downloaded")
            time.sleep(0.05)
        with open(path, "rb") as file:
            return file.read()


class PageCase:
    """Cases on the page in one browser, the page served for the whole class.
    A subclass names the browser and gives the folder to serve (site())."""
    browser_name = None

    @classmethod
    def site(cls):
        raise NotImplementedError

    @classmethod
    def setUpClass(cls):
        why = missing_browsers().get(cls.browser_name)
        if why:
            raise unittest.SkipTest(f"SKIPPED: {cls.browser_name}: {why}")
        cls.closing = contextlib.ExitStack()
        cls.address = cls.closing.enter_context(served(cls.site()))
        cls.browser = Browser(cls.browser_name)
        cls.closing.callback(cls.browser.quit)

    @classmethod
    def tearDownClass(cls):
        cls.closing.close()

    def setUp(self):
        self.browser.open(self.address)
