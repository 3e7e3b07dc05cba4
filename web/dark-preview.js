// The table as a reader in dark mode draws it. The page's ground goes dark
// (Chromium draws a white page as #121212). A table that keeps its light
// colours (the tables' dark-mode guard) is drawn as it is; any other has its
// light colours darkened, as automatic darkening does, approximately: the
// lightness of a light colour is turned over, its hue kept. Dark colours
// stay as they are.

export const darkGround = "#121212";

// sRGB channel (0-255) to linear light and back.
const toLinear = (c) => (c /= 255) <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
const fromLinear = (c) => Math.round(255 * Math.min(1, Math.max(0,
  c <= 0.0031308 ? 12.92 * c : 1.055 * c ** (1 / 2.4) - 0.055)));

// CIE L*a*b* under D65.
const labF = (t) => t > 216 / 24389 ? Math.cbrt(t) : (24389 / 27 * t + 16) / 116;
const labInverse = (f) => f ** 3 > 216 / 24389 ? f ** 3 : (116 * f - 16) / (24389 / 27);
const white = [0.95047, 1, 1.08883];

function toLab([r, g, b]) {
  const [lr, lg, lb] = [r, g, b].map(toLinear);
  const xyz = [
    0.4124 * lr + 0.3576 * lg + 0.1805 * lb,
    0.2126 * lr + 0.7152 * lg + 0.0722 * lb,
    0.0193 * lr + 0.1192 * lg + 0.9505 * lb,
  ].map((v, i) => labF(v / white[i]));
  return [116 * xyz[1] - 16, 500 * (xyz[0] - xyz[1]), 200 * (xyz[1] - xyz[2])];
}

function fromLab([l, a, b]) {
  const fy = (l + 16) / 116;
  const [x, y, z] = [fy + a / 500, fy, fy - b / 200].map((f, i) => labInverse(f) * white[i]);
  return [
    3.2406 * x - 1.5372 * y - 0.4986 * z,
    -0.9689 * x + 1.8758 * y + 0.0415 * z,
    0.0557 * x - 0.204 * y + 1.057 * z,
  ].map(fromLinear);
}

// A light colour (lightness over 50) turned dark: white to the dark ground,
// a lightness of 50 kept.
export function darkened(rgb) {
  const [l, a, b] = toLab(rgb);
  if (l <= 50) return rgb;
  return fromLab([100 - l + 5.5 * (l - 50) / 50, a, b]);
}

const hex = (rgb) => "#" + rgb.map((c) => c.toString(16).padStart(2, "0")).join("").toUpperCase();

// Every colour the table's text names (#RGB or #RRGGBB: its cells' and its
// style block's) darkened.
export function darkenedTable(html) {
  return html.replace(/#([0-9a-fA-F]{6}|[0-9a-fA-F]{3})(?![0-9a-fA-F])/g, (_, digits) => {
    const full = digits.length === 3 ? [...digits].map((d) => d + d).join("") : digits;
    return hex(darkened([0, 2, 4].map((at) => parseInt(full.slice(at, at + 2), 16))));
  });
}
