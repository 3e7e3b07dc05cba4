#!/usr/bin/python3
"""The npm package's browser entry (corvalen/browser, npm/browser.mjs) in
Chromium and WebKit: a conversion runs off the caller's thread (a 10 ms
timer keeps firing while a picture that takes seconds converts); an abort
settles at once with a DOMException named AbortError whose cause is the
signal's reason, and the pool converts again after it; a signal aborted
already rejects before any work.

    package_browser_test.py NPM_FOLDER
Exits with 77 (skipped) when the package's module is not built (npm run build).
"""
import os
import shutil
import sys
import tempfile
import unittest

import browsers

NPM = os.path.abspath(sys.argv.pop(1))

PAGE = """<!DOCTYPE html><html><head><meta charset="utf-8"></head><body><script type="module">
import * as corvalen from './browser.mjs';
window.corvalen = corvalen;
// Noise that takes seconds to convert, and more to fit into a small budget.
window.noise = (width, height) => {
  const data = new Uint8Array(width * height * 4);
  let seed = 1;
  for (let i = 0; i < data.length; ++i) {
    seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
    data[i] = i % 4 === 3 ? 255 : seed >>> 24;
  }
  return { data, width, height };
};
document.body.dataset.ready = 'true';
</script></body></html>
"""

# Runs the body (an async function's, given `done`) and hands back what it gives.
ASYNC = """
const done = arguments[arguments.length - 1];
(async () => { %s })().then(done, (error) => done({ failed: String(error) }));
"""


def built():
    return all(os.path.isfile(os.path.join(NPM, "dist", name))
               for name in ("corvalen-module.mjs", "corvalen-module.wasm", "options.mjs", "errors.mjs", "input.mjs"))


def site():
    """The package's browser files beside a page that imports the entry."""
    folder = tempfile.mkdtemp(prefix="corvalen-package-")
    for name in ("browser.mjs", "browser-worker.mjs"):
        shutil.copy(os.path.join(NPM, name), folder)
    shutil.copytree(os.path.join(NPM, "dist"), os.path.join(folder, "dist"))
    with open(os.path.join(folder, "index.html"), "w", encoding="utf-8") as file:
        file.write(PAGE)
    return folder


class BrowserEntry(browsers.PageCase):
    @classmethod
    def site(cls):
        folder = site()
        cls.addClassCleanup(shutil.rmtree, folder, ignore_errors=True)
        return folder

    def run_async(self, body):
        self.browser.driver.set_script_timeout(300)
        result = self.browser.driver.execute_async_script(ASYNC % body)
        self.assertNotIn("failed", result or {}, result)
        return result

    def test_a_conversion_leaves_the_callers_timers_running(self):
        result = self.run_async("""
            const picture = noise(2000, 1500);
            await corvalen.init();
            let last = performance.now();
            let longestGap = 0;
            let ticks = 0;
            const timer = setInterval(() => {
              const now = performance.now();
              longestGap = Math.max(longestGap, now - last);
              last = now;
              ticks += 1;
            }, 10);
            const started = performance.now();
            const { html, report } = await corvalen.convert(picture, { layout: 'compact' });
            const took = performance.now() - started;
            clearInterval(timer);
            return { longestGap, ticks, took, length: html.length, width: report.width, bytes: report.bytes };""")
        self.assertEqual((result["width"], result["length"]), (2000, result["bytes"]), result)
        # On the caller's thread the timer would wait for the whole conversion;
        # off it, the gaps are the machine's (under 0.1 s on one at rest, a
        # few tenths on one that is busy with more than its cores). The
        # conversion takes long enough for a third of it to tell the two
        # apart (3 MP: about a second and a half on a machine at rest).
        self.assertGreater(result["took"], 500, result)
        self.assertLess(result["longestGap"], min(1000, result["took"] / 3), result)
        print(f"{self.browser_name}: converted in {result['took']:.0f} ms; the timer's longest gap "
              f"{result['longestGap']:.0f} ms", file=sys.stderr)

    def test_an_abort_settles_at_once_and_the_pool_converts_again(self):
        result = self.run_async("""
            const picture = noise(1600, 1200);
            const controller = new AbortController();
            const reason = new Error('no longer wanted');
            const settled = corvalen.convert(picture, { layout: 'email', maxBytes: 30000, signal: controller.signal });
            await new Promise((resolve) => setTimeout(resolve, 300));
            const aborted = performance.now();
            controller.abort(reason);
            let error = null;
            try { await settled; } catch (caught) { error = caught; }
            const took = performance.now() - aborted;
            const again = await corvalen.convert(noise(30, 20), { layout: 'exact' });
            return { took, isDomException: error instanceof DOMException, name: error?.name,
                     causeIsReason: error?.cause === reason, againWidth: again.report.width };""")
        self.assertEqual((result["isDomException"], result["name"], result["causeIsReason"]),
                         (True, "AbortError", True), result)
        self.assertLess(result["took"], 200, result)
        self.assertEqual(result["againWidth"], 30, result)
        print(f"{self.browser_name}: settled {result['took']:.0f} ms after the abort", file=sys.stderr)

    def test_a_signal_aborted_already_rejects_before_any_work(self):
        result = self.run_async("""
            const reason = new Error('no longer wanted');
            const picture = noise(1600, 1200);
            const started = performance.now();
            let error = null;
            try {
              await corvalen.convert(picture, { layout: 'email', signal: AbortSignal.abort(reason) });
            } catch (caught) { error = caught; }
            return { took: performance.now() - started, name: error?.name, causeIsReason: error?.cause === reason };""")
        self.assertEqual((result["name"], result["causeIsReason"]), ("AbortError", True), result)
        self.assertLess(result["took"], 200, result)

    def test_the_formats_and_a_wrong_option_are_the_converters(self):
        result = self.run_async("""
            const formats = await corvalen.formats();
            let error = null;
            try { await corvalen.convert(noise(2, 2), { scale: 17 }); } catch (caught) { error = caught; }
            return { names: formats.map((format) => format.name), isRange: error instanceof RangeError,
                     message: error?.message };""")
        self.assertIn("PNG", result["names"])
        self.assertEqual((result["isRange"], result["message"]),
                         (True, "scale takes a whole number from 1 to 16, not '17'"), result)


class Chromium(BrowserEntry, unittest.TestCase):
    browser_name = "Chromium"


class WebKit(BrowserEntry, unittest.TestCase):
    browser_name = "WebKit"


if __name__ == "__main__":
    if not built():
        print(f"SKIPPED: the package's module is not built in {NPM}/dist (npm run build)")
        sys.exit(77)
    unittest.main(verbosity=2)
