// The one file that knows the converter module (the npm package "corvalen",
// copied into module/ by scripts/web.sh). It runs inside the worker and gives
// the page a conversion in the page's own terms:
//   convertPicture(bytes, name, options) ->
//     { html: Blob, report: {layout, width, height, scale, colours, cells,
//       bytes, budget: null | {maxBytes, originalColours, colours,
//       scaleEighths, closeness, changed}}, picture: null | {width, height,
//       rgba: Uint8ClampedArray} }
// and throws { kind, message } with the programs' own message.
import * as corvalen from "./module/index.js";

const wasmUrl = new URL("./module/corvalen.wasm", import.meta.url);
let ready = null;

// The module compiles its .wasm bytes once per worker.
function loaded() {
  ready ??= (async () => {
    const response = await fetch(wasmUrl);
    if (!response.ok) throw { kind: "moduleMissing", message: `${wasmUrl} ${response.status}` };
    await corvalen.init(new Uint8Array(await response.arrayBuffer()));
  })();
  return ready;
}

function moduleOptions(name, options) {
  const chosen = { name, layout: options.layout, scale: options.scale };
  if (options.maxBytes) chosen.maxBytes = options.maxBytes;
  if (options.background) chosen.background = options.background;
  if (options.alt) chosen.alt = options.alt;
  return chosen;
}

function pageReport(report) {
  return {
    layout: report.layout,
    width: report.width,
    height: report.height,
    scale: report.scale ?? 1,
    colours: report.colours,
    cells: report.cells,
    bytes: report.bytes,
    budget: report.budget ?? null,
  };
}

export async function convertPicture(bytes, name, options) {
  await loaded();
  try {
    const { html, report, picture } = await corvalen.convert(new Uint8Array(bytes), moduleOptions(name, options));
    return { html: new Blob([html], { type: "text/html" }), report: pageReport(report), picture: picture ?? null };
  } catch (error) {
    throw { kind: error.kind ?? "unknown", message: error.message ?? String(error) };
  }
}
