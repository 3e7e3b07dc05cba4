#!/usr/bin/env bash
# Times our JPEG decoder against the library's own djpeg on the same
# 12-megapixel baseline photo-like file (ImageMagick plasma, blurred, with
# noise; cjpeg quality 90, 4:2:0). Usage: bench/jpeg-vs-djpeg.sh [build-dir]
set -euo pipefail
source "$(dirname "$0")/common.sh"
make_work_folder
photo="$work/photo12.jpg"

plasma_photo ppm:- | cjpeg -quality 90 > "$photo"
echo "file: $(stat -c %s "$photo") bytes, $(djpeg -verbose -verbose "$photo" 2>&1 >/dev/null | grep -m1 'Start Of Frame')"

# djpeg decodes to PPM (the same full-size, accurate-DCT, fancy-upsampled RGB)
# into /dev/null. Wall time and processor time (user + system), best of the runs;
# on a busy machine compare processor times with the benchmark's CPU column.
TIMEFORMAT='%3R %3U %3S'
for _ in $(seq "$runs"); do
  { time djpeg -ppm -outfile /dev/null "$photo"; } 2>&1
done | awk '{ wall = $1 * 1000; cpu = ($2 + $3) * 1000
              if (NR == 1 || wall < bestWall) bestWall = wall
              if (NR == 1 || cpu < bestCpu) bestCpu = cpu }
            END { printf "djpeg: best wall %.0f ms, best processor time %.0f ms over %d runs\n", bestWall, bestCpu, NR }'

CORVALEN_BENCH_JPEG="$photo" "$build/bench/corvalen_decoder_bench" \
  --benchmark_filter=Jpeg --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true
