// The one file that knows the converter module: the npm package "corvalen"'s
// WebAssembly module (its exports "./module" and "./module.wasm", copied into
// module/ by scripts/web.sh). It runs inside the worker and gives the page a
// conversion in the page's own terms:
//   convertPicture(bytes, options, place, onProgress(fraction)) ->
//     { html: Blob, report: { width, height, scale, colours, cells, bytes,
//       budget: null | "within 80 000 bytes: ...", cutNote: null | "cut short: ..." } }
// and throws { kind, message } with the converter's own message.
import { openHtmlStore } from "./html-store.js";
import createCorvalenModule from "./module/corvalen-module.mjs";
import { warmUpPicture, warmUpRounds } from "./warm-up.js";

const wasmUrl = new URL("./module/corvalen-module.wasm", import.meta.url);
let loading = null;

// The module compiles once per worker, from the .wasm's bytes.
export function loaded() {
  loading ??= fetch(wasmUrl).then(async (response) => {
    if (!response.ok) throw { kind: "moduleMissing", message: `${wasmUrl}: ${response.status}` };
    return createCorvalenModule({ wasmBinary: new Uint8Array(await response.arrayBuffer()) });
  });
  return loading;
}

// "#RRGGBB" as the module's colour, 0x00BBGGRR.
function moduleColour(css) {
  const [red, green, blue] = [1, 3, 5].map((at) => parseInt(css.slice(at, at + 2), 16));
  return red | (green << 8) | (blue << 16);
}

// The page's options (checked by the page) in the form the module takes: the
// picture's kind told by its first bytes, whatever its name (none given); no byte budget
// when the page sets none, in the email layout too.
function settingsOf(options) {
  return {
    layout: options.layout,
    scale: options.scale,
    alt: options.alt,
    background: options.background ? moduleColour(options.background) : null,
    darkGuard: options.darkGuard ?? true,
    maxBytes: options.maxBytes,
    maxPixels: 0,
    name: null,
  };
}

function pageReport(report) {
  return {
    width: report.width,
    height: report.height,
    scale: report.drawnWidth / report.width,
    colours: report.colours,
    cells: report.cells,
    bytes: report.bytes,
    // The converter's own words: "within 80 000 bytes: 4 318 colours -> 48, 100 %, 31.2 dB".
    budget: report.budget ? report.line.slice(report.line.indexOf("; ") + 2) : null,
    // "cut short: 95 of 200 rows came whole, the missing pixels are drawn white", or null.
    cutNote: report.cutNote || null,
  };
}

// Converts the warm-up picture (see warm-up.js) to a compact table a few
// times, the HTML dropped, one round a task so that a conversion asked for
// meanwhile is heard: stopped() says it was, and ends the warming. True when
// every round converted.
export async function warmUp(stopped) {
  const module = await loaded();
  const picture = warmUpPicture();
  const settings = settingsOf({ layout: "compact", scale: 1, alt: "", background: null, maxBytes: 0 });
  for (let round = 0; round < warmUpRounds; ++round) {
    if (stopped() || !module.convertPicture(picture, settings, () => true, () => {}).ok) return false;
    await new Promise((resolve) => setTimeout(resolve, 0));
  }
  return !stopped();
}

// place: where the HTML may be written, { folder, name } in the origin's
// private file system (see html-store.js), or null.
export async function convertPicture(bytes, options, place, onProgress) {
  const module = await loaded();
  const html = await openHtmlStore(place);
  const outcome = module.convertPicture(new Uint8Array(bytes), settingsOf(options), (piece) => html.add(piece),
    (rows, height) => onProgress(rows / height));
  if (!outcome.ok) {
    html.abandon();
    // The module was told to stop because the HTML could not be kept.
    if (html.failed) throw { kind: "writeError", message: "Stream write error" };
    throw { kind: outcome.kind, message: outcome.message };
  }
  return { html: await html.finish(), report: pageReport(outcome.report) };
}
