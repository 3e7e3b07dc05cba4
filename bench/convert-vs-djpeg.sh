#!/usr/bin/env bash
# Times the converter on a 12-megapixel photo-like JPEG (the file of
# bench/jpeg-vs-djpeg.sh) into a file, against djpeg decoding the same file
# plus dd writing the same HTML bytes with fsync, as whole processes, side by
# side, each round alternating. Reports the best wall and processor times.
# Usage: bench/convert-vs-djpeg.sh [build-dir]
set -euo pipefail
source "$(dirname "$0")/common.sh"
make_work_folder "$build/convert-bench.XXXXXX"  # on the disk the HTML would go to
photo="$work/photo12.jpg"

plasma_photo ppm:- | cjpeg -quality 90 > "$photo"
"$build/cli/corvalen-convert" --layout classic -o "$work/reference.html" "$photo"
echo "file: $(stat -c %s "$photo") bytes; HTML: $(stat -c %s "$work/reference.html") bytes"

TIMEFORMAT='%3R %3U %3S'
for _ in $(seq "$runs"); do
  ours=$({ time "$build/cli/corvalen-convert" --layout classic -o "$work/ours.html" "$photo"; } 2>&1)
  theirs=$({ time { djpeg -ppm -outfile /dev/null "$photo"
                    dd if="$work/reference.html" of="$work/theirs.html" bs=1M conv=fsync status=none; }; } 2>&1)
  echo "$ours $theirs"
done | best_of_rounds converter "djpeg + dd"
cmp "$work/ours.html" "$work/theirs.html" && echo "same bytes"
