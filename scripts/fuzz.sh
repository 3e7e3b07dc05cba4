#!/usr/bin/env bash
# Exploratory fuzzing: every target (or those in FUZZ_TARGETS) for SECONDS
# each, from a random seed, growing a copy of its seeds. A finding is saved
# under build-fuzz/explore/<target>/; once fixed, copy it into
# fuzz/regressions/<target>/ so the test command replays it for ever.
#   scripts/fuzz.sh [SECONDS]          (default 300)
#   FUZZ_TARGETS="gif jpeg" scripts/fuzz.sh 1800
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/fuzz-lib.sh"
seconds=${1:-300}
[[ $seconds =~ ^[1-9][0-9]*$ ]] || { echo "usage: scripts/fuzz.sh [SECONDS per target]" >&2; exit 2; }

target_options() {
  echo "-max_total_time=$seconds -timeout=10"
}

build_fuzz_targets
fuzz_every_target explore
