// A stand-in for the converter's WebAssembly module, with its boundary, for
// the page's own tests where the module is not built: choosing, progress,
// cancelling, errors, copy and download. It reads only the size of a bitmap,
// GIF or PNG from its header and writes one grey block of that size.
const view = (bytes) => new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
const startsWith = (bytes, text) => [...text].every((c, i) => bytes[i] === c.charCodeAt(0));

function sizeOf(bytes) {
  if (bytes.length >= 26 && startsWith(bytes, "BM"))
    return { width: view(bytes).getInt32(18, true), height: Math.abs(view(bytes).getInt32(22, true)) };
  if (bytes.length >= 10 && startsWith(bytes, "GIF"))
    return { width: view(bytes).getUint16(6, true), height: view(bytes).getUint16(8, true) };
  if (bytes.length >= 24 && startsWith(bytes, "\x89PNG\r\n\x1a\n") && startsWith(bytes.subarray(12), "IHDR"))
    return { width: view(bytes).getUint32(16), height: view(bytes).getUint32(20) };
  return null;
}

export default async function createCorvalenModule() {
  return {
    convertPicture(input, settings, write, progress) {
      const size = sizeOf(input);
      if (!size) return { ok: false, kind: "notValid", message: "Stand-in cannot read this picture" };
      const { width, height } = size;
      const [drawnWidth, drawnHeight] = [width * settings.scale, height * settings.scale];
      const html = new TextEncoder().encode(
        `<div style="width:${drawnWidth}px;height:${drawnHeight}px;background:#808080"></div>\r\n`);
      for (let row = 1; row <= height; ++row) progress(row, height);
      write(html);
      return {
        ok: true,
        report: { layout: settings.layout, width, height, drawnWidth, drawnHeight, colours: 1, cells: height,
                  bytes: html.length, budget: null, line: "", note: "" },
      };
    },
  };
}
