// Runs conversions in a Web Worker, one at a time: a new conversion cancels
// the one in flight by terminating its worker, so that a long picture never
// holds the next one up.
export class Conversions {
  #worker = null;
  #pending = null; // { resolve, reject } of the conversion in flight

  // Resolves with { html, report, picture, milliseconds }; rejects with
  // { kind, message }, or with { kind: "cancelled" } when a newer
  // conversion or cancel() took its place.
  run(bytes, name, options) {
    this.cancel();
    this.#worker ??= this.#startWorker();
    return new Promise((resolve, reject) => {
      this.#pending = { resolve, reject };
      // The page keeps the file's bytes: each conversion gets a copy.
      const copy = bytes.slice(0);
      this.#worker.postMessage({ bytes: copy, name, options }, [copy]);
    });
  }

  cancel() {
    if (!this.#pending) return;
    this.#worker.terminate();
    this.#worker = null;
    this.#settle("reject", { kind: "cancelled", message: "" });
  }

  #startWorker() {
    const worker = new Worker(new URL("./worker.js", import.meta.url), { type: "module" });
    worker.onmessage = ({ data }) => {
      if (data.type === "result") this.#settle("resolve", data);
      else this.#settle("reject", { kind: data.kind, message: data.message });
    };
    // The worker's script or the module failed to load.
    worker.onerror = (event) => {
      event.preventDefault();
      this.#worker = null;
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
