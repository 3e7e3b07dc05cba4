// Runs conversions in a Web Worker, one at a time: a new conversion cancels
// the one in flight by terminating its worker, so that a long picture never
// holds the next one up. A worker is started ahead of the conversion, so
// that its module is ready when the picture comes. The first one also warms
// the module up (see warm-up.js) and says so through onWarm(); a worker that
// replaces a cancelled one has a conversion waiting at once.
export class Conversions {
  #worker = this.#startWorker();
  #pending = null; // { resolve, reject } of the conversion in flight
  #onWarm;

  constructor({ onWarm = () => {} } = {}) {
    this.#onWarm = onWarm;
    this.#worker.postMessage({ type: "warmUp" });
  }

  // Resolves with { html, report, milliseconds }; rejects with { kind,
  // message }, or with { kind: "cancelled" } when a newer conversion or
  // cancel() took its place. place: where the table may be written (see
  // html-store.js). onProgress(fraction) hears of the table's rows.
  run(bytes, options, place, onProgress) {
    // The page keeps the file's bytes: each conversion gets a copy.
    const copy = bytes.slice(0);
    return this.#start({ bytes: copy, options, place }, [copy], onProgress);
  }

  // A whole mail (see mail-converter.js), run and cancelled as a picture is:
  // resolves with { html: Uint8Array, report, milliseconds }.
  // onProgress(fraction, { done, total }) hears of the fitting's stages.
  runMail(template, files, settings, onProgress) {
    return this.#start({ type: "mail", template, files, settings }, [], onProgress);
  }

  #start(message, transfer, onProgress) {
    this.cancel();
    this.#worker ??= this.#startWorker();
    return new Promise((resolve, reject) => {
      this.#pending = { resolve, reject, onProgress };
      this.#worker.postMessage(message, transfer);
    });
  }

  cancel() {
    if (!this.#pending) return;
    this.#worker.terminate();
    this.#worker = this.#startWorker();
    this.#settle("reject", { kind: "cancelled", message: "" });
  }

  #startWorker() {
    const worker = new Worker(new URL("./worker.js", import.meta.url), { type: "module" });
    worker.onmessage = ({ data }) => {
      if (data.type === "warm") this.#onWarm();
      else if (data.type === "progress") this.#pending?.onProgress(data.fraction, data);
      else if (data.type === "result") this.#settle("resolve", data);
      else this.#settle("reject", { kind: data.kind, message: data.message });
    };
    // The worker's script or the module failed to load.
    worker.onerror = (event) => {
      event.preventDefault();
      if (this.#worker === worker) this.#worker = null;
      worker.terminate();
      this.#settle("reject", { kind: "moduleMissing", message: event.message ?? "" });
    };
    return worker;
  }

  #settle(how, value) {
    const pending = this.#pending;
    this.#pending = null;
    if (pending) pending[how](value);
  }
}
