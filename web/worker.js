// Converts one picture, or makes one mail, at a time off the page's thread.
// The page terminates the worker to cancel it and starts a fresh one.
import { convertPicture, loaded, warmUp } from "./converter.js";
import { convertMail } from "./mail-converter.js";

// The module compiles as soon as the worker starts, while the user is still
// choosing a picture; a failure to load is told with the first conversion.
loaded().catch(() => {});

let converting = false;

self.onmessage = async ({ data }) => {
  if (data.type === "warmUp") {
    // A conversion asked for meanwhile goes first; the warming stops there.
    if (await warmUp(() => converting).catch(() => false)) self.postMessage({ type: "warm" });
    return;
  }
  converting = true;
  if (data.type === "mail") {
    await makeMail(data);
    return;
  }
  const started = performance.now();
  let percent = -1;
  // The page hears of every whole percent, not of every row.
  const progress = (fraction) => {
    const now = Math.floor(fraction * 100);
    if (now === percent) return;
    percent = now;
    self.postMessage({ type: "progress", fraction });
  };
  try {
    const { html, report } = await convertPicture(data.bytes, data.options, data.place, progress);
    self.postMessage({ type: "result", html, report, milliseconds: performance.now() - started });
  } catch (error) {
    self.postMessage({ type: "error", kind: error?.kind ?? "internal", message: error?.message ?? String(error) });
  }
};

// A whole mail; every stage of its fitting is told.
async function makeMail({ template, files, settings }) {
  const started = performance.now();
  const progress = (done, total) => self.postMessage({ type: "progress", fraction: total ? done / total : 0, done, total });
  try {
    const { html, report } = await convertMail(template, files, settings, progress);
    self.postMessage({ type: "result", html, report, milliseconds: performance.now() - started }, [html.buffer]);
  } catch (error) {
    self.postMessage({ type: "error", kind: error?.kind ?? "internal", message: error?.message ?? String(error) });
  }
}
