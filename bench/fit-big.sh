#!/usr/bin/env bash
# Fitting a big picture into mail's budget: time (wall and processor) and
# peak memory (maximum resident set size) of the converter on an 8000 x 8000
# noise JPEG in the email layout's 80 000 bytes, against the picture's own
# raster; the target is 5 s and the raster plus 256 MB. Then the 1000 x 1000
# fits of corvalen_budget_bench (photo-like, email layout), if built.
# Usage: bench/fit-big.sh [build-dir]
set -euo pipefail
source "$(dirname "$0")/common.sh"
make_work_folder
convert -seed 3 -size 8000x8000 xc:gray +noise Random ppm:- | cjpeg -quality 90 > "$work/noise.jpg"
raster=$((8000 * 8000 * 4 / 1048576))
/usr/bin/time -o "$work/time" -f "%M %e %U %S" "$build/cli/corvalen-convert" --layout email --max-bytes 80000 \
  --report -o "$work/out.html" "$work/noise.jpg" 2>"$work/said"
read -r peak seconds user system < <(tail -1 "$work/time")
echo "8000 x 8000 noise, email, 80 000 bytes: $seconds s wall, $user s user, $system s system;" \
     "peak $((peak / 1024)) MiB (raster $raster MiB, target $((raster + 244)) MiB)"
tail -1 "$work/said"
if [[ -x "$build/bench/corvalen_budget_bench" ]]; then
  "$build/bench/corvalen_budget_bench" --benchmark_filter='BM_Fit(Photo|Logo)Email' --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true
fi
