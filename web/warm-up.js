// A small photo-like picture for the converter to run on once its module is
// loaded, while the user is still choosing a picture. The browser runs a
// module first on code it compiled quickly, and compiles a function with its
// optimising compiler only once the function has run a while; a call that is
// already running keeps the code it started with. A fresh page's first
// 12-megapixel conversion would otherwise run much of its loops on the quick
// code and take about half as long again; a few conversions of this picture
// let the browser optimise them first.

export const warmUpRounds = 3;

const width = 1000;
const height = 750;

// A 24-bit Windows bitmap, bottom row first: smooth waves with a little
// noise, so that nearly every pixel is a cell of its own, as in a photo.
// The same picture every time.
export function warmUpPicture() {
  const rowBytes = width * 3; // a multiple of four: no padding
  const bytes = new Uint8Array(54 + rowBytes * height);
  const header = new DataView(bytes.buffer);
  bytes.set([0x42, 0x4d]);
  header.setUint32(2, bytes.length, true);
  header.setUint32(10, 54, true);
  header.setUint32(14, 40, true);
  header.setInt32(18, width, true);
  header.setInt32(22, height, true);
  header.setUint16(26, 1, true);
  header.setUint16(28, 24, true);
  let seed = 1;
  const noise = () => {
    seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
    return (seed >>> 16) % 5 - 2;
  };
  const channel = (wave) => Math.max(0, Math.min(255, Math.round(127 + 120 * Math.sin(wave)) + noise()));
  let at = 54;
  for (let y = height - 1; y >= 0; --y)
    for (let x = 0; x < width; ++x) {
      bytes[at++] = channel((x + y) / 125); // blue
      bytes[at++] = channel(y / 50);        // green
      bytes[at++] = channel(x / 75);        // red
    }
  return bytes;
}
