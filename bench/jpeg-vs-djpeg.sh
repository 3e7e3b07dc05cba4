#!/usr/bin/env bash
# Times our JPEG decoder against the library's own djpeg on the same
# 12-megapixel baseline photo-like file (ImageMagick plasma, blurred, with
# noise; cjpeg quality 90, 4:2:0). Usage: bench/jpeg-vs-djpeg.sh [build-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
runs=${RUNS:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
photo="$work/photo12.jpg"

convert -seed 7 -size 4000x3000 plasma:fractal -blur 0x3 -attenuate 0.4 +noise Gaussian ppm:- |
  cjpeg -quality 90 > "$photo"
echo "file: $(stat -c %s "$photo") bytes, $(djpeg -verbose -verbose "$photo" 2>&1 >/dev/null | grep -m1 'Start Of Frame')"

# djpeg decodes to PPM (the same full-size, accurate-DCT, fancy-upsampled RGB) into /dev/null.
best=""
total=0
for _ in $(seq "$runs"); do
  start=$(date +%s%N)
  djpeg -ppm -outfile /dev/null "$photo"
  ms=$(( ($(date +%s%N) - start) / 1000000 ))
  total=$(( total + ms ))
  if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
done
echo "djpeg: best ${best} ms, mean $(( total / runs )) ms over $runs runs"

CORVALEN_BENCH_JPEG="$photo" "$build/bench/corvalen_decoder_bench" \
  --benchmark_filter=Jpeg --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true
