#!/usr/bin/env bash
# Times the converter on a 12-megapixel photo-like JPEG (the file of
# bench/jpeg-vs-djpeg.sh) into a file, in the compact layout (the default) and
# the classic one, against the work it cannot avoid: djpeg decoding the same
# file plus dd writing that layout's HTML bytes with fsync. Whole processes,
# each pair back to back, the order alternating round by round; prints each
# round and, per layout, the median ratio with its spread.
# Usage: bench/convert-vs-djpeg.sh [build-dir] [other-converter]
#   RUNS rounds (default 7). An other converter (a build before a change) is
#   timed in the same rounds against the same floor, and must write the same
#   bytes.
set -euo pipefail
RUNS=${RUNS:-7}
source "$(dirname "$0")/common.sh"
converter="$build/cli/corvalen-convert"
other=${2:-}
make_work_folder "$build/convert-bench.XXXXXX"  # on the disk the HTML would go to
photo="$work/photo12.jpg"

plasma_photo ppm:- | cjpeg -quality 90 > "$photo"
layouts=(compact classic)
for layout in "${layouts[@]}"; do
  "$converter" --layout "$layout" -o "$work/$layout.html" "$photo"
  echo "file: $(stat -c %s "$photo") bytes; $layout HTML: $(stat -c %s "$work/$layout.html") bytes"
done

floor() { djpeg -ppm -outfile /dev/null "$photo"; dd if="$work/$1.html" of="$work/floor.html" bs=1M conv=fsync status=none; }
convert() {
  "$1" --layout "$2" -o "$work/ours.html" "$photo"
  cmp -s "$work/ours.html" "$work/$2.html" || { echo "$1 wrote other bytes in the $2 layout" >&2; return 1; }
}

for ((round = 0; round < runs; ++round)); do
  for layout in "${layouts[@]}"; do
    # Even rounds: ours, the floor, the other; odd rounds the other way round.
    if ((round % 2 == 0)); then
      ours=$(wall_ms convert "$converter" "$layout"); theirs=$(wall_ms floor "$layout")
      [[ -z $other ]] || before=$(wall_ms convert "$other" "$layout")
    else
      [[ -z $other ]] || before=$(wall_ms convert "$other" "$layout")
      theirs=$(wall_ms floor "$layout"); ours=$(wall_ms convert "$converter" "$layout")
    fi
    echo "$layout $ours $theirs"
    [[ -z $other ]] || echo "$layout-other $before $theirs"
  done
done | ratio_of_rounds converter "djpeg + dd"
echo "(targets: compact at most 1.0, classic at most 0.8; every output compared equal)"
