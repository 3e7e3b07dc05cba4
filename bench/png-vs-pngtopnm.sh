#!/usr/bin/env bash
# Times our PNG decoding against Netpbm's pngtopnm on the same 12-megapixel
# photo-like file (ImageMagick plasma, blurred, with noise; 8-bit RGB, its
# default compression), as whole processes, side by side, each round
# alternating: corvalen_decode_once reads and decodes the file into the
# converter's raster, pngtopnm decodes it to PPM into /dev/null. Reports the
# best wall and processor times and their ratio; the in-process decode alone is
# the benchmark's Png12Megapixels. Usage: bench/png-vs-pngtopnm.sh [build-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
runs=${RUNS:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
photo="$work/photo12.png"

convert -seed 7 -size 4000x3000 plasma:fractal -blur 0x3 -attenuate 0.4 +noise Gaussian -depth 8 "png24:$photo"
echo "file: $(stat -c %s "$photo") bytes, $("$build/bench/corvalen_decode_once" "$photo")"

TIMEFORMAT='%3R %3U %3S'
for _ in $(seq "$runs"); do
  ours=$({ time "$build/bench/corvalen_decode_once" "$photo" > /dev/null; } 2>&1)
  theirs=$({ time pngtopnm "$photo" > /dev/null; } 2>&1)
  echo "$ours $theirs"
done | awk '{ oursWall = $1 * 1000; oursCpu = ($2 + $3) * 1000
              theirWall = $4 * 1000; theirCpu = ($5 + $6) * 1000
              if (NR == 1 || oursWall < bestOursWall) bestOursWall = oursWall
              if (NR == 1 || oursCpu < bestOursCpu) bestOursCpu = oursCpu
              if (NR == 1 || theirWall < bestTheirWall) bestTheirWall = theirWall
              if (NR == 1 || theirCpu < bestTheirCpu) bestTheirCpu = theirCpu
              printf "round %d: ours %.0f ms wall, %.0f ms processor; pngtopnm %.0f ms wall, %.0f ms processor\n", NR, oursWall, oursCpu, theirWall, theirCpu }
            END { printf "best of %d: ours %.0f ms wall, %.0f ms processor; pngtopnm %.0f ms wall, %.0f ms processor; wall ratio %.2f, processor ratio %.2f (target: at most 1.30)\n",
                         NR, bestOursWall, bestOursCpu, bestTheirWall, bestTheirCpu, bestOursWall / bestTheirWall, bestOursCpu / bestTheirCpu }'

CORVALEN_BENCH_PNG="$photo" "$build/bench/corvalen_decoder_bench" \
  --benchmark_filter=Png --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true
