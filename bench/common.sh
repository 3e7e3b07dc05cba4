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
