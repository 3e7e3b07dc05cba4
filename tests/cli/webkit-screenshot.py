#!/usr/bin/python3
"""Renders a page in WebKitGTK, the engine of Safari and Apple Mail, and saves
the viewport as PNG. WebKit has no command-line screenshot, so its
MiniBrowser is driven through WebKitWebDriver (WebDriver over HTTP on this
machine only). Run under an X server at 96 dpi (xvfb-run).

    webkit-screenshot.py URL SHOT.png WIDTH HEIGHT
"""
import glob
import sys

from selenium import webdriver
from selenium.webdriver.webkitgtk.options import Options


def main():
    url, shot, width, height = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    browsers = glob.glob("/usr/lib/*/webkit2gtk-4.1/MiniBrowser")
    if not browsers:
        sys.exit("MiniBrowser of WebKitGTK 4.1 is not installed")
    options = Options()
    options.binary_location = browsers[0]
    options.add_argument("--automation")
    driver = webdriver.WebKitGTK(executable_path="/usr/bin/WebKitWebDriver", options=options)
    try:
        driver.set_window_size(width, height)
        driver.get(url)
        # The load event can come before the first paint: on a busy machine
        # the screenshot was then of an empty page. Two animation frames
        # later the page has been painted.
        driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "requestAnimationFrame(() => requestAnimationFrame(done));")
        if not driver.save_screenshot(shot):
            sys.exit("WebKit gave no screenshot")
    finally:
        driver.quit()


if __name__ == "__main__":
    main()
