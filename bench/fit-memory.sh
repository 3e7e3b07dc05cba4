#!/usr/bin/env bash
# Fitting long pictures: peak memory (maximum resident set size) and time of
# the converter on pictures one pixel high, each with a byte budget. Fitting
# holds the raster, one candidate of its size and a bounded working set; a
# picture that cannot fit fails with the budget's message, not for memory.
# Usage: bench/fit-memory.sh [build-dir] [converter]   (the converter defaults
# to the build's; give another build's to compare). BIG=1 adds the
# 300 000 001-pixel bitmap and the 536 870 912-pixel PNG (some gigabytes).
set -euo pipefail
source "$(dirname "$0")/common.sh"
converter=${2:-"$build/cli/corvalen-convert"}
make_work_folder
picture() { python3 "$root/bench/long-picture.py" "$@"; }

picture png 8388608 1000 "$work/stripes-8M.png"
picture png 67108864 0 "$work/flat-64M.png"
cases=("stripes-8M.png --layout email"
       "flat-64M.png --layout exact --max-bytes 80000"
       "stripes-8M.png --layout compact --max-bytes 40000")
if [[ ${BIG:-0} == 1 ]]; then
  picture bmp 300000001 1000 "$work/stripes-300M.bmp"
  picture png 536870912 100000 "$work/stripes-512M.png"
  cases+=("stripes-300M.bmp --layout email" "stripes-512M.png --max-bytes 100000")
fi

for c in "${cases[@]}"; do
  read -r file options <<<"$c"
  status=0
  # shellcheck disable=SC2086
  /usr/bin/time -o "$work/time" -f "%M %e" "$converter" $options -o "$work/out.html" "$work/$file" 2>"$work/said" || status=$?
  read -r peak seconds < <(tail -1 "$work/time")
  echo "$file $options: peak $((peak / 1024)) MiB, $seconds s, exit $status: $(tail -1 "$work/said")"
done
