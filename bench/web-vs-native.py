#!/usr/bin/python3
"""Times the page in headless Chromium converting the benchmarks' 12-megapixel
photo-like JPEG to its compact table, against the native converter on the same
machine in the same run, and reads the tab's peak memory (the renderer
process's peak resident size, the worker included) against the raster's size.
Each round times the native converter, the page warmed up (the picture chosen
once the page says its converter is warm) and the page cold (chosen as soon as
it has started), each page freshly opened, the order alternating round by
round; prints each mode's median ratio to the native converter of its round,
with the spread.

    bench/web-vs-native.py [build-dir]     (RUNS rounds, default 5;
                                            MODES=warm or cold for one alone)
Needs web/module/ (scripts/web.sh --build), chromium and chromium-driver.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
import browsers  # noqa: E402
import page  # noqa: E402

BUILD = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.join(ROOT, "build")
CONVERTER = os.path.join(BUILD, "cli", "corvalen-convert")
RUNS = int(os.environ.get("RUNS", "5"))
# cold: the picture chosen as soon as the page has started, before its
# converter has warmed up (see web/warm-up.js); warm: once it has.
MODES = os.environ.get("MODES", "warm,cold").split(",")
TARGETS = {"warm": 2.5, "cold": 3.0}
WIDTH, HEIGHT = 4000, 3000


def make_photo(folder):
    photo = os.path.join(folder, "photo12.jpg")
    subprocess.run(["bash", "-c", 'set -euo pipefail; source "$0"; plasma_photo ppm:- | cjpeg -quality 90 > "$1"',
                    os.path.join(ROOT, "bench", "common.sh"), photo], check=True)
    return photo


def native_ms(photo, folder):
    started = time.monotonic()
    subprocess.run([CONVERTER, "--layout", "compact", "-o", os.path.join(folder, "native.html"), photo], check=True)
    return (time.monotonic() - started) * 1000


def descendants(root):
    """The processes under root, at any depth."""
    children = {}
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/stat") as file:
                parent = file.read().rsplit(")", 1)[1].split()[1]
        except OSError:
            continue
        children.setdefault(parent, []).append(pid)
    found, waiting = [], [str(root)]
    while waiting:
        for child in children.get(waiting.pop(), []):
            found.append(child)
            waiting.append(child)
    return found


def chromium_processes(browser, kind):
    """This browser's processes of a kind: b"--type=renderer" for the tab (its
    worker runs in the same process), None for the browser process (which
    holds the Blobs' bytes)."""
    found = []
    for pid in descendants(browser.driver.service.process.pid):
        try:
            # Chromium's helpers rewrite their command line as one string.
            with open(f"/proc/{pid}/cmdline", "rb") as file:
                command = file.read().replace(b"\0", b" ").split()
        except OSError:
            continue
        if not command[0].endswith(b"chromium"):
            continue
        types = [argument for argument in command if argument.startswith(b"--type=")]
        if (kind is None and not types) or kind in types:
            found.append(pid)
    return found


def peak_resident_mb(pid):
    with open(f"/proc/{pid}/status") as file:
        for line in file:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return 0


# Times, on the page's own clock, from the file chooser's change to the frame
# that shows the result, without WebDriver's own delays.
CLOCK = """
const times = window.benchTimes = {};
document.getElementById('file').addEventListener('change', () => { times.chosen = performance.now(); }, true);
new MutationObserver(() => requestAnimationFrame(() => { times.shown ??= performance.now(); }))
  .observe(document.body, { attributes: true, attributeFilter: ['data-finished'] });"""


def page_run(browser, address, photo, mode):
    """One conversion on a fresh page: wall ms from choosing to the result
    (through WebDriver, and on the page's own clock), the worker's reported
    ms, the tab's peak resident MB."""
    browser.open(address)
    if mode == "warm":
        # As a user who opens the page and then looks for a picture.
        browser.wait_for("return document.body.dataset.warm === 'true'", what="the converter to warm up")
    browser.run(CLOCK)
    before = page.finished(browser)
    started = time.monotonic()
    browser.element("file").send_keys(photo)
    shown = page.settle(browser, before, timeout=1200)
    wall = (time.monotonic() - started) * 1000
    if shown["error"]:
        sys.exit(f"the page failed: {shown['error']}")
    times = browser.wait_for("return window.benchTimes.shown && window.benchTimes")
    peak = max(peak_resident_mb(pid) for pid in chromium_processes(browser, b"--type=renderer"))
    browser_peak = max(peak_resident_mb(pid) for pid in chromium_processes(browser, None))
    reported = float(shown["status"].split("time ")[1].split(" ")[0]) * 1000
    return wall, times["shown"] - times["chosen"], reported, peak, browser_peak


def page_round(address, photo, mode):
    # A fresh browser a run, so that the peak is this run's.
    browser = browsers.Browser("Chromium")
    try:
        return page_run(browser, address, photo, mode)
    finally:
        browser.quit()


def main():
    if not os.path.isdir(os.path.join(ROOT, "web", "module")):
        sys.exit("web/module/ is missing: run scripts/web.sh --build first")
    folder = tempfile.mkdtemp(prefix="corvalen-web-bench-")
    photo = make_photo(folder)
    raster_mb = WIDTH * HEIGHT * 4 / 2**20
    print(f"photo: {os.path.getsize(photo)} bytes, {WIDTH} x {HEIGHT}, raster {raster_mb:.0f} MB")
    ratios = {mode: [] for mode in MODES}  # the page against the native converter of the same round
    times = {mode: [] for mode in MODES}
    natives = []
    worst_peak = 0
    with browsers.served(os.path.join(ROOT, "web")) as address:
        for round_number in range(1, RUNS + 1):
            modes = MODES if round_number % 2 else list(reversed(MODES))
            ours = native_ms(photo, folder)
            natives.append(ours)
            for mode in modes:
                wall, on_page, reported, peak, browser_peak = page_round(address, photo, mode)
                print(f"round {round_number}, {mode}: native {ours:.0f} ms; page {on_page:.0f} ms from choosing to the "
                      f"result on its clock ({wall:.0f} ms through WebDriver, {reported:.0f} ms in the worker), "
                      f"ratio {on_page / ours:.2f}; tab peak {peak:.0f} MB, browser process peak {browser_peak:.0f} MB")
                ratios[mode].append(on_page / ours)
                times[mode].append(on_page)
                worst_peak = max(worst_peak, peak)
    size = os.path.getsize(os.path.join(folder, "native.html"))
    print(f"compact table: {size} bytes; native converter median {statistics.median(natives):.0f} ms")
    for mode in MODES:
        print(f"{mode}: ratio median {statistics.median(ratios[mode]):.2f} ({min(ratios[mode]):.2f} to "
              f"{max(ratios[mode]):.2f} over {RUNS} rounds), page median {statistics.median(times[mode]):.0f} ms "
              f"(target: at most {TARGETS[mode]})")
    limit = 3 * raster_mb + 300
    print(f"tab peak memory, worst run: {worst_peak:.0f} MB (target: at most 3 x {raster_mb:.0f} + 300 = {limit:.0f} MB)")


if __name__ == "__main__":
    main()
