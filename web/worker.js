// Converts one picture at a time off the page's thread. The page terminates
// the worker to cancel a conversion and starts a fresh one.
import { convertPicture } from "./converter.js";

self.onmessage = async ({ data }) => {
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
    const { html, report } = await convertPicture(data.bytes, data.options, progress);
    self.postMessage({ type: "result", html, report, milliseconds: performance.now() - started });
  } catch (error) {
    self.postMessage({ type: "error", kind: error?.kind ?? "internal", message: error?.message ?? String(error) });
  }
};
