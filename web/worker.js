// Converts one picture at a time off the page's thread. The page terminates
// the worker to cancel a conversion and starts a fresh one.
import { convertPicture, loaded, warmUp } from "./converter.js";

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
