#!/usr/bin/env bash
# Times our PNG decoding against Netpbm's pngtopnm on the same 12-megapixel
# photo-like file (ImageMagick plasma, blurred, with noise; 8-bit RGB, its
# default compression), as whole processes, side by side, each round
# alternating: corvalen_decode_once reads and decodes the file into the
# converter's raster, pngtopnm decodes it to PPM into /dev/null. Reports the
# best wall and processor times and their ratio; the in-process decode alone is
# the benchmark's Png12Megapixels. Usage: bench/png-vs-pngtopnm.sh [build-dir]
set -euo pipefail
source "$(dirname "$0")/common.sh"
make_work_folder
photo="$work/photo12.png"

plasma_photo -depth 8 "png24:$photo"
echo "file: $(stat -c %s "$photo") bytes, $("$build/bench/corvalen_decode_once" "$photo")"

TIMEFORMAT='%3R %3U %3S'
for _ in $(seq "$runs"); do
  ours=$({ time "$build/bench/corvalen_decode_once" "$photo" > /dev/null; } 2>&1)
  theirs=$({ time pngtopnm "$photo" > /dev/null; } 2>&1)
  echo "$ours $theirs"
done | best_of_rounds ours pngtopnm "wall at most 1.30"

CORVALEN_BENCH_PNG="$photo" "$build/bench/corvalen_decoder_bench" \
  --benchmark_filter=Png --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true
