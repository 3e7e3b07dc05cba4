// Converts one picture at a time off the page's thread. The page terminates
// the worker to cancel a conversion and starts a fresh one.
import { convertPicture } from "./converter.js";

self.onmessage = async ({ data }) => {
  const started = performance.now();
  try {
    const { html, report, picture } = await convertPicture(data.bytes, data.name, data.options);
    const milliseconds = performance.now() - started;
    self.postMessage({ type: "result", html, report, picture, milliseconds },
      picture ? [picture.rgba.buffer] : []);
  } catch (error) {
    self.postMessage({ type: "error", kind: error?.kind ?? "unknown", message: error?.message ?? String(error) });
  }
};
// A module that fails to load fails every conversion with its reason.
self.onerror = (event) => {
  self.postMessage({ type: "error", kind: "moduleMissing", message: event.message });
};
