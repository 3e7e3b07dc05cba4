#!/usr/bin/env bash
# Times the converter on a 12-megapixel photo-like JPEG (the file of
# bench/jpeg-vs-djpeg.sh) into a file, against djpeg decoding the same file
# plus dd writing the same HTML bytes with fsync, as whole processes, side by
# side, each round alternating. Reports the best wall and processor times.
# Usage: bench/convert-vs-djpeg.sh [build-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
runs=${RUNS:-10}
work=$(mktemp -d "$build/convert-bench.XXXXXX")  # on the disk the HTML would go to
trap 'rm -rf "$work"' EXIT
photo="$work/photo12.jpg"

convert -seed 7 -size 4000x3000 plasma:fractal -blur 0x3 -attenuate 0.4 +noise Gaussian ppm:- |
  cjpeg -quality 90 > "$photo"
"$build/cli/corvalen-convert" -o "$work/reference.html" "$photo"
echo "file: $(stat -c %s "$photo") bytes; HTML: $(stat -c %s "$work/reference.html") bytes"

TIMEFORMAT='%3R %3U %3S'
for _ in $(seq "$runs"); do
  ours=$({ time "$build/cli/corvalen-convert" -o "$work/ours.html" "$photo"; } 2>&1)
  decode=$({ time djpeg -ppm -outfile /dev/null "$photo"; } 2>&1)
  write=$({ time dd if="$work/reference.html" of="$work/theirs.html" bs=1M conv=fsync status=none; } 2>&1)
  echo "$ours $decode $write"
done | awk '{ oursWall = $1 * 1000; oursCpu = ($2 + $3) * 1000
              theirWall = ($4 + $7) * 1000; theirCpu = ($5 + $6 + $8 + $9) * 1000
              if (NR == 1 || oursWall < bestOursWall) bestOursWall = oursWall
              if (NR == 1 || oursCpu < bestOursCpu) bestOursCpu = oursCpu
              if (NR == 1 || theirWall < bestTheirWall) bestTheirWall = theirWall
              if (NR == 1 || theirCpu < bestTheirCpu) bestTheirCpu = theirCpu
              printf "round %d: converter %.0f ms wall, %.0f ms processor; djpeg + dd %.0f ms wall, %.0f ms processor\n", NR, oursWall, oursCpu, theirWall, theirCpu }
            END { printf "best of %d: converter %.0f ms wall, %.0f ms processor; djpeg + dd %.0f ms wall, %.0f ms processor; wall ratio %.2f\n",
                         NR, bestOursWall, bestOursCpu, bestTheirWall, bestTheirCpu, bestOursWall / bestTheirWall }'
cmp "$work/ours.html" "$work/theirs.html" && echo "same bytes"
