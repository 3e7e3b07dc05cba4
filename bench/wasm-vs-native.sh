#!/usr/bin/env bash
# The npm package's WebAssembly module against the native programs, on the
# 4000 x 3000 photo-like test picture:
#  1. the engine: a 24-bit bitmap of it to the classic table, the module in
#     Node (decoding and conversion, module loaded) against corvalen-convert
#     held to one core (taskset), HTML to standard output;
#  2. a JPEG of it (quality 90) in the default layout (compact), the package
#     against the native converter writing the table into a file, whole
#     processes alternating round by round: the package's corvalen-convert
#     (convertFile: the worker writes the file), convert() to a string, and
#     convertStream piped into a file; the median ratio and its spread;
#  3. Node's peak memory (maximum resident set) writing the file and making
#     the string.
# Needs scripts/build-wasm.sh and the native converter built.
#   bench/wasm-vs-native.sh [BUILD_DIR]    RUNS rounds (default 5); PACKAGE
#   another copy of the package (default npm/)
set -euo pipefail
RUNS=${RUNS:-5}
source "$(dirname "$0")/common.sh"
converter="$build/cli/corvalen-convert"
package=${PACKAGE:-"$root/npm"}
make_work_folder
plasma_photo "BMP3:$work/photo.bmp"
plasma_photo -quality 90 "$work/photo.jpg"
echo "module: $(stat -c %s "$package/dist/corvalen-module.wasm") bytes of .wasm, $(gzip -9c "$package/dist/corvalen-module.wasm" | wc -c) gzipped"

echo "1. engine, bitmap to classic table (target: WebAssembly within 1.5 x native on one core)"
read -r wasm_wall wasm_cpu wasm_bytes < <(PACKAGE=$package node "$root/bench/wasm-engine.cjs" "$work/photo.bmp" classic "$runs")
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

# Each form of the package against the native converter writing the same
# table to a file, alternating round by round; the median ratio with its spread.
to_string="const { convert } = require(process.argv[1]);
  convert(require('node:fs').readFileSync(process.argv[2])).then(({ html }) => process.stdout.write(html.length + '\\n'));"
stream_to_file="const fs = require('node:fs'); const { pipeline } = require('node:stream/promises');
  const { convertStream } = require(process.argv[1]);
  pipeline(convertStream(fs.readFileSync(process.argv[2])), fs.createWriteStream(process.argv[3]));"
package_file() { node "$package/bin/corvalen-convert.cjs" -o "$work/ours.html" "$work/photo.jpg" >/dev/null; same_table; }
package_string() { node -e "$to_string" "$package" "$work/photo.jpg" >/dev/null; }
package_stream() { node -e "$stream_to_file" "$package" "$work/photo.jpg" "$work/ours.html"; same_table; }
native() { "$converter" -o "$work/theirs.html" "$work/photo.jpg" >/dev/null; }
same_table() { cmp -s "$work/ours.html" "$work/theirs.html" || { echo "the two HTML files differ" >&2; return 1; }; }
native
echo "2. JPEG (quality 90) to the compact table (the default; $(stat -c %s "$work/theirs.html") bytes), each form of the package" \
  "against the native converter into a file (targets: convertFile and the package's corvalen-convert within 1.5," \
  "convert() to a string within 2.5)"
for ((round = 0; round < runs; ++round)); do
  for form in file string stream; do
    if ((round % 2 == 0)); then
      ours=$(wall_ms "package_$form"); theirs=$(wall_ms native)
    else
      theirs=$(wall_ms native); ours=$(wall_ms "package_$form")
    fi
    echo "$form $ours $theirs"
  done
done | ratio_of_rounds package native

html_mb=$(($(stat -c %s "$work/theirs.html") / 1000000))
echo "3. peak memory (targets: a file within twice the 48 MB raster plus 256 MB, 352 MB; a string within twice the" \
  "HTML plus 256 MB, $((2 * html_mb + 256)) MB)"
peak_mb() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1 | awk '{ printf "%d", $1 / 1024 }'; }
echo "Node, convertFile: $(peak_mb node "$package/bin/corvalen-convert.cjs" -o "$work/ours.html" "$work/photo.jpg") MB;" \
  "Node, convert() to a string: $(peak_mb node -e "$to_string" "$package" "$work/photo.jpg") MB;" \
  "native converter: $(peak_mb "$converter" -o "$work/theirs.html" "$work/photo.jpg") MB"
