"""Operating the page as a user does, and reading what it shows."""
import io
import time

from PIL import Image
from selenium.webdriver.common.by import By

STATE = """
const shown = (id) => !document.getElementById(id).hidden;
const text = (id) => document.getElementById(id).textContent;
const download = document.getElementById('download');
return {
  finished: Number(document.body.dataset.finished || 0),
  busy: document.querySelector('.result').hasAttribute('aria-busy'),
  progress: shown('busy'),
  error: shown('error') ? text('error') : null,
  offered: shown('actions'),
  preview: shown('preview'),
  drawn: shown('preview') && shown('table') && document.getElementById('table').hasAttribute('src'),
  notDrawn: shown('not-drawn') ? text('not-drawn') : null,
  status: text('status'),
  href: download.getAttribute('href'),
  name: download.getAttribute('download'),
  figures: [...document.querySelectorAll('#figures dd')].map((dd) => dd.textContent),
};"""


def state(browser):
    return browser.run(STATE)


def finished(browser):
    return state(browser)["finished"]


def settle(browser, before, timeout=300):
    """Waits for the conversion after `before` finished ones to end; its state."""
    browser.wait_for("return Number(document.body.dataset.finished || 0) > arguments[0]", before,
                     timeout=timeout, what="a conversion to end")
    return state(browser)


def choose(browser, path, timeout=300):
    """Chooses the picture with the file chooser; the state once converted."""
    before = finished(browser)
    browser.element("file").send_keys(str(path))
    return settle(browser, before, timeout)


def change(browser, element_id, timeout=300):
    """Clicks an option (a radio button or a check box); the state once converted again."""
    before = finished(browser)
    browser.element(element_id).click()
    return settle(browser, before, timeout)


def type_into(browser, element_id, text, timeout=300):
    """Puts the text into a field at once, as typing that pauses only at its
    end would; the state once converted again. (Keystrokes one by one could
    let a conversion of the text typed so far end before the rest came.)"""
    before = finished(browser)
    browser.run("""
        const field = document.getElementById(arguments[0]);
        field.focus();
        field.value = arguments[1];
        field.dispatchEvent(new Event('input', { bubbles: true }));""", element_id, text)
    return settle(browser, before, timeout)


def type_wrong(browser, element_id, text):
    """Puts a text the field does not take into it; returns what the page
    says beside the field, once it says it (no conversion runs)."""
    browser.run("""
        const field = document.getElementById(arguments[0]);
        field.focus();
        field.value = arguments[1];
        field.dispatchEvent(new Event('input', { bubbles: true }));""", element_id, text)
    return browser.wait_for("""
        const note = document.getElementById(arguments[0] + '-error');
        return !note.hidden && note.textContent;""", element_id, what=f"the message beside {element_id}")


def module_calls(browser, module, function, calls):
    """What a function of one of the page's modules ("texts.ru.conversionTime":
    a function its export holds) returns for each list of arguments."""
    return browser.driver.execute_async_script("""
        const [module, name, calls, done] = arguments;
        import(module).then((m) => {
          const call = name.split('.').reduce((node, part) => node[part], m);
          done(calls.map((args) => call(...args)));
        }).catch((error) => done('error:' + error));""", f"./{module}", function, calls)


def set_layout(browser, layout, timeout=300):
    """Chooses the layout; the state once converted again (at once when it was chosen)."""
    radio = browser.driver.find_element(By.CSS_SELECTOR, f'input[name="layout"][value="{layout}"]')
    if radio.is_selected():
        return state(browser)
    before = finished(browser)
    radio.click()
    return settle(browser, before, timeout)


def box(browser, selector):
    """Where the element is drawn: left, top, right, bottom, in whole pixels."""
    return browser.run("""
        const box = document.querySelector(arguments[0]).getBoundingClientRect();
        return [box.left, box.top, box.right, box.bottom].map(Math.round);""", selector)


def switch_preview(browser, element_id):
    """Flips a switch of the preview (no conversion); returns once the
    preview's frame holds the table drawn anew."""
    before = browser.run("return document.getElementById('table').getAttribute('src')")
    browser.element(element_id).click()
    browser.wait_for("""
        const frame = document.getElementById('table');
        return frame.getAttribute('src') !== arguments[0] && frame.dataset.loaded === frame.src;""", before,
                     what="the preview drawn anew")


def mean_lightness(image):
    """The mean of an RGB image's channels, 0 to 255."""
    pixels = list(image.getdata())
    return sum(sum(pixel) for pixel in pixels) / (3 * max(1, len(pixels)))


def wait_until_drawn(browser, element_id, condition, timeout=60):
    """Whether the element, as drawn, meets the condition before the timeout
    (a frame is painted some time after its load event)."""
    deadline = time.monotonic() + timeout
    while not condition(screenshot(browser, element_id)):
        if time.monotonic() > deadline:
            return False
        time.sleep(0.25)
    return True


def offered_html(browser):
    """The bytes behind "Download .html"."""
    return browser.fetch_bytes(state(browser)["href"])


def table_loaded(browser):
    """Waits until the preview's frame holds the table offered."""
    browser.wait_for("""
        const frame = document.getElementById('table');
        return frame.hasAttribute('src') && frame.dataset.loaded === frame.src;""", what="the table's preview")


def pixels_differing_from(browser, element_id, expected, timeout=60):
    """How many pixels of the element differ from the expected image, once
    they agree or, failing that, after the timeout: the table's frame is laid
    out and painted in a process of its own, seconds after its load event for
    a large table on a busy machine, and shown blank or part-painted until
    then."""
    deadline = time.monotonic() + timeout
    while True:
        wrong = differing_pixels(screenshot(browser, element_id), expected)
        if wrong == 0 or time.monotonic() > deadline:
            return wrong
        time.sleep(0.25)


def screenshot(browser, element_id):
    """The element as the browser draws it, RGB: cut from a drawing of the
    window (WebKit's own drawing of one element is of the wrong place once
    the page has been scrolled)."""
    box = browser.run("""
        const element = document.getElementById(arguments[0]);
        element.scrollIntoView({ block: 'nearest', inline: 'nearest' });
        const box = element.getBoundingClientRect();
        return [box.left, box.top, box.width, box.height].map(Math.round);""", element_id)
    window = Image.open(io.BytesIO(browser.driver.get_screenshot_as_png())).convert("RGB")
    left, top, width, height = box
    return window.crop((left, top, left + width, top + height))


def differing_pixels(first, second):
    """How many pixels differ, all of them when the sizes differ."""
    if first.size != second.size:
        return max(first.width * first.height, second.width * second.height)
    return sum(a != b for a, b in zip(first.getdata(), second.getdata()))


def stored_tables(browser):
    """The tables in the origin's private file system: {folder: {file: bytes}},
    or None where the browser has no such file system."""
    return browser.driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        (async () => {
          if (!navigator.storage?.getDirectory) return null;
          const folders = {};
          for await (const [name, folder] of (await navigator.storage.getDirectory()).entries()) {
            if (folder.kind !== 'directory') continue;
            folders[name] = {};
            for await (const [file, handle] of folder.entries()) folders[name][file] = (await handle.getFile()).size;
          }
          return folders;
        })().then(done, (error) => done('error:' + error));""")
