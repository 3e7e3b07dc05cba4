// A stand-in for the converter module, with its interface, for the page's
// own tests where the module is not built: choosing, progress, cancelling,
// errors, copy and download. It decodes with the browser and writes one
// block of the picture's mean colour; its "cells" are the pixel runs.
export class CorvalenError extends Error {
  constructor(kind, message) {
    super(message);
    this.kind = kind;
  }
}

export async function init() {}

function hex(value) {
  return Math.round(value).toString(16).toUpperCase().padStart(2, "0");
}

export async function convert(input, options) {
  let bitmap;
  try {
    bitmap = await createImageBitmap(new Blob([input]), { colorSpaceConversion: "none", premultiplyAlpha: "none" });
  } catch {
    throw new CorvalenError("notValid", "Stand-in cannot decode this picture");
  }
  const { width, height } = bitmap;
  const canvas = new OffscreenCanvas(width, height);
  const context = canvas.getContext("2d");
  context.drawImage(bitmap, 0, 0);
  const rgba = context.getImageData(0, 0, width, height).data;
  let cells = 0;
  const sums = [0, 0, 0];
  for (let i = 0; i < rgba.length; i += 4) {
    if (i % (width * 4) === 0 || rgba[i] !== rgba[i - 4] || rgba[i + 1] !== rgba[i - 3] || rgba[i + 2] !== rgba[i - 2])
      ++cells;
    sums[0] += rgba[i];
    sums[1] += rgba[i + 1];
    sums[2] += rgba[i + 2];
  }
  const pixels = width * height;
  const scale = options.scale ?? 1;
  const html = `<div style="width:${width * scale}px;height:${height * scale}px;background:#` +
    `${hex(sums[0] / pixels)}${hex(sums[1] / pixels)}${hex(sums[2] / pixels)}"></div>\r\n`;
  if (options.maxBytes && html.length > options.maxBytes)
    throw new CorvalenError("tooLarge", `cannot fit in ${options.maxBytes} bytes`);
  return {
    html,
    report: { layout: options.layout, width, height, scale, colours: 1, cells, bytes: html.length },
    picture: { width, height, rgba },
  };
}
