# Shared by the bench scripts: where things are, the 12-megapixel test photo,
# and the best-of-rounds summary of two programs timed side by side.
# Sourced after `set -euo pipefail`; the script's first argument is the build
# folder (default build/), RUNS the number of rounds (default 10).

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-"$root/build"}
runs=${RUNS:-10}

# A scratch folder removed on exit; under PARENT when given (to be on the disk
# written to), else in the system's temporary folder.
make_work_folder() {
  if [[ $# -gt 0 ]]; then work=$(mktemp -d "$1"); else work=$(mktemp -d); fi
  trap 'rm -rf "$work"' EXIT
}

# The photo-like test picture (ImageMagick plasma, blurred, with noise), 4000 x
# 3000, in the output format the arguments name.
plasma_photo() {
  convert -seed 7 -size 4000x3000 plasma:fractal -blur 0x3 -attenuate 0.4 +noise Gaussian "$@"
}

# Reads one line a round, "wall user system" of ours then of theirs (bash's
# time with TIMEFORMAT='%3R %3U %3S'), prints each round and the best of all.
# Usage: ... | best_of_rounds OURS THEIRS [TARGET TEXT]
best_of_rounds() {
  awk -v ours="$1" -v theirs="$2" -v target="${3:-}" \
      '{ oursWall = $1 * 1000; oursCpu = ($2 + $3) * 1000
         theirWall = $4 * 1000; theirCpu = ($5 + $6) * 1000
         if (NR == 1 || oursWall < bestOursWall) bestOursWall = oursWall
         if (NR == 1 || oursCpu < bestOursCpu) bestOursCpu = oursCpu
         if (NR == 1 || theirWall < bestTheirWall) bestTheirWall = theirWall
         if (NR == 1 || theirCpu < bestTheirCpu) bestTheirCpu = theirCpu
         printf "round %d: %s %.0f ms wall, %.0f ms processor; %s %.0f ms wall, %.0f ms processor\n", NR, ours, oursWall, oursCpu, theirs, theirWall, theirCpu }
       END { printf "best of %d: %s %.0f ms wall, %.0f ms processor; %s %.0f ms wall, %.0f ms processor; wall ratio %.2f, processor ratio %.2f%s\n",
                    NR, ours, bestOursWall, bestOursCpu, theirs, bestTheirWall, bestTheirCpu, bestOursWall / bestTheirWall, bestOursCpu / bestTheirCpu,
                    target == "" ? "" : " (target: " target ")" }'
}

# Milliseconds of wall time a command takes (its output dropped by the caller).
# Usage: ms=$(wall_ms COMMAND...)
wall_ms() {
  local start end
  start=$(date +%s%N)
  "$@" || return
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}

# Reads one line a timed pair, "CASE OURS_MS THEIRS_MS" (each pair run back to
# back, in alternating order round by round), and prints for each case, in the
# order first seen, the median of the rounds' ratios OURS / THEIRS with their
# spread (lowest to highest) and the median times.
# Usage: ... | ratio_of_rounds OURS THEIRS
ratio_of_rounds() {
  awk -v ours="$1" -v theirs="$2" '
    function median(values, count,    sorted, i, j, swap) {
      for (i = 1; i <= count; ++i) sorted[i] = values[i]
      for (i = 2; i <= count; ++i)
        for (j = i; j > 1 && sorted[j - 1] > sorted[j]; --j) { swap = sorted[j]; sorted[j] = sorted[j - 1]; sorted[j - 1] = swap }
      return count % 2 ? sorted[(count + 1) / 2] : (sorted[count / 2] + sorted[count / 2 + 1]) / 2
    }
    { if (!($1 in rounds)) order[++cases] = $1
      n = ++rounds[$1]
      oursMs[$1, n] = $2; theirsMs[$1, n] = $3; ratio[$1, n] = $2 / $3
      printf "%s, round %d: %s %d ms, %s %d ms, ratio %.2f\n", $1, n, ours, $2, theirs, $3, $2 / $3 }
    END {
      for (c = 1; c <= cases; ++c) {
        name = order[c]; n = rounds[name]
        low = high = ratio[name, 1]
        for (i = 1; i <= n; ++i) {
          r[i] = ratio[name, i]; o[i] = oursMs[name, i]; t[i] = theirsMs[name, i]
          if (r[i] < low) low = r[i]
          if (r[i] > high) high = r[i]
        }
        printf "%s: ratio median %.2f (%.2f to %.2f over %d rounds); medians %s %.0f ms, %s %.0f ms\n",
               name, median(r, n), low, high, n, ours, median(o, n), theirs, median(t, n)
      }
    }'
}
