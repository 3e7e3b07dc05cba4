#!/usr/bin/env bash
# How far libjpeg-turbo's C code (what the WebAssembly module runs) and its
# SIMD code (what the native programs run) decode each JPEG of tests/data
# apart: djpeg of the same library, with JSIMD_FORCENONE=1 and without, to
# PPM; prints every picture whose pixels differ, with the pixels that differ
# and the largest difference of one channel.
#   bench/jpeg-simd-vs-c.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
same=0
while IFS= read -r -d '' picture; do
  djpeg -ppm "$picture" >"$work/simd.ppm" 2>/dev/null || continue
  JSIMD_FORCENONE=1 djpeg -ppm "$picture" >"$work/c.ppm" 2>/dev/null || continue
  if cmp -s "$work/simd.ppm" "$work/c.ppm"; then same=$((same + 1)); continue; fi
  node -e '
    const fs = require("fs");
    const [a, b] = process.argv.slice(1).map((file) => fs.readFileSync(file));
    // Both have the same header (width, height, maximum value): compare the samples after it.
    const start = a.length - Number(process.argv[3] ?? 0) || 0;
    let header = 0;
    for (let fields = 0; fields < 4; ++header) if (/\s/.test(String.fromCharCode(a[header])) && !/\s/.test(String.fromCharCode(a[header - 1]))) ++fields;
    let pixels = 0, most = 0;
    for (let i = header; i < a.length; i += 3) {
      let differs = false;
      for (let c = 0; c < 3; ++c) { const d = Math.abs(a[i + c] - b[i + c]); if (d) { differs = true; most = Math.max(most, d); } }
      if (differs) ++pixels;
    }
    console.log(`${pixels} of ${(a.length - header) / 3} pixels differ, by up to ${most} in one channel`);
  ' "$work/simd.ppm" "$work/c.ppm" | sed "s|^|${picture#"$root"/}: |"
done < <(find "$root/tests/data" -path "$root/tests/data/ref" -prune -o -type f \( -name '*.jpg' -o -name '*.jpeg' \) -print0 | sort -z)
echo "$same JPEGs decode to the same pixels in both"
