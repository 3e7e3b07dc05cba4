// The browser entry's types: the options, report and errors are the Node
// entry's; only init() is its own, and convert() gives the HTML as one string.
// Every call runs on a pool of Web Workers, never on the caller's thread.
import type { ConvertOptions, MailOptions, MailReport, MailTemplate, PictureInput, Report } from './index.js';

export type {
  BudgetReport, ConvertOptions, ErrorKind, Layout, MailOptions, MailPictureReport, MailReport, MailTemplate, PictureFormat, PictureInput,
  Report,
} from './index.js';
export { CorvalenError, formats } from './index.js';

/**
 * Compiles the WebAssembly module once, for every worker of the pool; later calls return the same promise.
 * Without wasmBinary it fetches corvalen-module.wasm beside the package's loader; with it (the bytes of
 * 'corvalen/module.wasm') it fetches nothing.
 */
export function init(wasmBinary?: ArrayBuffer | ArrayBufferView): Promise<WebAssembly.Module>;

/**
 * Compiles the module if init() has not, then converts on a worker; rejects with CorvalenError as the Node
 * entry does. Once options.signal aborts (at once for a signal aborted already), the worker is ended and the
 * promise rejects with a DOMException named 'AbortError' whose cause is the signal's reason.
 */
export function convert(input: PictureInput, options?: ConvertOptions): Promise<{ html: string; report: Report }>;

/** The mail the template makes, as the Node entry's convertMail makes it; the files in options.files only (no baseDir). */
export function convertMail<T extends MailTemplate>(
  template: T, options?: Omit<MailOptions, 'baseDir'>,
): Promise<{ html: T extends string ? string : Uint8Array; report: MailReport }>;
