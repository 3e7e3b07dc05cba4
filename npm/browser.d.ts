// The browser entry's types: the options, report and errors are the Node
// entry's; only init() is its own, and convert() gives the HTML as one string.
import type { ConvertOptions, PictureInput, Report } from './index.js';

export type { BudgetReport, ConvertOptions, ErrorKind, Layout, PictureFormat, PictureInput, Report } from './index.js';
export { CorvalenError, formats } from './index.js';

/**
 * Loads the WebAssembly module once; later calls return the same promise. Without wasmBinary the
 * loader fetches corvalen-module.wasm beside itself; with it (the bytes of 'corvalen/module.wasm') it fetches nothing.
 */
export function init(wasmBinary?: ArrayBuffer | ArrayBufferView): Promise<object>;

/** Loads the module if init() has not, then converts; rejects with CorvalenError as the Node entry does. */
export function convert(input: PictureInput, options?: ConvertOptions): Promise<{ html: string; report: Report }>;
