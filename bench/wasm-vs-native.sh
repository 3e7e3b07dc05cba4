#!/usr/bin/env bash
# The npm package's WebAssembly module against the native programs, on the
# 4000 x 3000 photo-like test picture:
#  1. the engine: a 24-bit bitmap of it to the classic table, the module in
#     Node (decoding and conversion, module loaded) against corvalen-convert
#     held to one core (taskset), HTML to standard output;
#  2. the package's corvalen-convert (convertFile: the worker writes the file)
#     against the native converter, a JPEG of it (quality 90) in the default
#     layout (compact); then convertStream piped into a file the same way;
#  3. Node's peak memory (maximum resident set) in 2.
# Needs scripts/build-wasm.sh and the native converter built.
#   bench/wasm-vs-native.sh [BUILD_DIR]    RUNS=5 for the rounds
set -euo pipefail
source "$(dirname "$0")/common.sh"
converter="$build/cli/corvalen-convert"
package_bin="$root/npm/bin/corvalen-convert.cjs"
make_work_folder
plasma_photo "BMP3:$work/photo.bmp"
plasma_photo -quality 90 "$work/photo.jpg"
echo "module: $(stat -c %s "$root/npm/dist/corvalen-module.wasm") bytes of .wasm, $(gzip -9c "$root/npm/dist/corvalen-module.wasm" | wc -c) gzipped"

echo "1. engine, bitmap to classic table (target: WebAssembly within 1.5 x native on one core)"
read -r wasm_wall wasm_cpu wasm_bytes < <(node "$root/bench/wasm-engine.cjs" "$work/photo.bmp" classic "$runs")
TIMEFORMAT='%3R %3U %3S'
native_wall= native_cpu=
for ((round = 0; round < runs; ++round)); do
  read -r wall user system < <( { time taskset -c 0 "$converter" -j 1 -o - "$work/photo.bmp" >/dev/null; } 2>&1 )
  wall=$(awk -v s="$wall" 'BEGIN { printf "%.0f", s * 1000 }')
  cpu=$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.0f", (u + s) * 1000 }')
  if [ -z "$native_wall" ] || [ "$wall" -lt "$native_wall" ]; then native_wall=$wall; fi
  if [ -z "$native_cpu" ] || [ "$cpu" -lt "$native_cpu" ]; then native_cpu=$cpu; fi
done
echo "best of $runs: WebAssembly $wasm_wall ms wall, $wasm_cpu ms processor; native on one core $native_wall ms wall," \
  "$native_cpu ms processor ($wasm_bytes bytes of HTML); wall ratio" \
  "$(awk -v a="$wasm_wall" -v b="$native_wall" 'BEGIN { printf "%.2f", a / b }'), processor ratio" \
  "$(awk -v a="$wasm_cpu" -v b="$native_cpu" 'BEGIN { printf "%.2f", a / b }')"

echo "2. JPEG to a file, default layout, compact (target: the package within 2.5 x the native converter)"
for ((round = 0; round < runs; ++round)); do
  ours=$( { time node "$package_bin" -o "$work/ours.html" "$work/photo.jpg" >/dev/null; } 2>&1 )
  theirs=$( { time "$converter" -o "$work/theirs.html" "$work/photo.jpg" >/dev/null; } 2>&1 )
  cmp -s "$work/ours.html" "$work/theirs.html" || { echo "the two HTML files differ" >&2; exit 1; }
  echo "$ours $theirs"
done | best_of_rounds package native "2.5"

echo "2b. the same with convertStream piped into a file"
stream_to_file="const fs = require('node:fs'); const { pipeline } = require('node:stream/promises');
  const { convertStream } = require(process.argv[1]);
  pipeline(convertStream(fs.readFileSync(process.argv[2])), fs.createWriteStream(process.argv[3]));"
for ((round = 0; round < runs; ++round)); do
  ours=$( { time node -e "$stream_to_file" "$root/npm" "$work/photo.jpg" "$work/ours.html"; } 2>&1 )
  theirs=$( { time "$converter" -o "$work/theirs.html" "$work/photo.jpg" >/dev/null; } 2>&1 )
  cmp -s "$work/ours.html" "$work/theirs.html" || { echo "the two HTML files differ" >&2; exit 1; }
  echo "$ours $theirs"
done | best_of_rounds convertStream native "2.5"

echo "3. peak memory of 2 (target: Node within twice the raster, 48 MB, plus 256 MB: 352 MB)"
node_kb=$(/usr/bin/time -f %M node "$package_bin" -o "$work/ours.html" "$work/photo.jpg" 2>&1 >/dev/null | tail -n 1)
native_kb=$(/usr/bin/time -f %M "$converter" -o "$work/theirs.html" "$work/photo.jpg" 2>&1 >/dev/null | tail -n 1)
echo "Node $((node_kb / 1024)) MB, native converter $((native_kb / 1024)) MB; HTML $(stat -c %s "$work/ours.html") bytes"
