// A stand-in for the converter's WebAssembly module, with its boundary (the
// same exports), for the page's own tests where the module is not built:
// choosing, progress, cancelling, errors, copy and download, wrong options.
// It reads only the size of a bitmap, GIF or PNG from its header and writes
// one grey block of that size; its option rules are the converter's for the
// fields the page has, in the converter's words, and its formats are the
// converter's.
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

const formats = [
  { name: "Windows bitmaps", extensions: [".bmp"] },
  { name: "icons", extensions: [".ico"] },
  { name: "JPEG", extensions: [".jpg", ".jpeg", ".jpe"] },
  { name: "GIF", extensions: [".gif"] },
  { name: "PNG", extensions: [".png"] },
];

const wholeNumber = (text) => (/^\d+$/.test(text) && Number(text) > 0 ? Number(text) : null);

// [the value, or undefined and the message of the rule broken].
const rules = {
  layout: (text) => (["classic", "exact", "compact", "email"].includes(text) ? [text]
    : [undefined, `unknown layout '${text}'; the layouts are classic, exact, compact and email`]),
  scale: (text, name) => {
    const scale = wholeNumber(text);
    return scale !== null && scale <= 16 ? [scale] : [undefined, `${name} takes a whole number from 1 to 16, not '${text}'`];
  },
  maxBytes: (text, name) => {
    const bytes = wholeNumber(text);
    return bytes !== null ? [bytes] : [undefined, `${name} takes a whole number of bytes above 0, not '${text}'`];
  },
  background: (text, name) => {
    const match = /^#?([0-9a-f]{3}|[0-9a-f]{6})$/i.exec(text);
    if (!match) return [undefined, `${name} takes a colour as #RRGGBB or #RGB, not '${text}'`];
    const digits = match[1].length === 3 ? [...match[1]].map((d) => d + d).join("") : match[1];
    const [red, green, blue] = [0, 2, 4].map((at) => parseInt(digits.slice(at, at + 2), 16));
    return [red | (green << 8) | (blue << 16)];
  },
};

function checkOptions(texts, names) {
  const options = { layout: "compact", scale: 1, alt: "", background: null, maxBytes: 0, maxPixels: 0 };
  for (const [key, rule] of Object.entries(rules)) {
    if (texts[key] === undefined) continue;
    const [value, message] = rule(texts[key], names[key]);
    if (message) return { ok: false, message };
    options[key] = value;
  }
  if (typeof texts.alt === "string") options.alt = texts.alt;
  return { ok: true, options };
}

export default async function createCorvalenModule() {
  return {
    formats: () => formats,
    checkOptions,
    htmlNameFor: (name) => `${name.includes(".") ? name.slice(0, name.lastIndexOf(".")) : name}.html`,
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
