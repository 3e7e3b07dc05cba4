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

build_fuzz_targets
failed=()
for target in "${targets[@]}"; do
  work="$build_dir/explore/$target"
  echo "== fuzzing $target for $seconds s"
  if fuzz_target "$target" "$work" -max_total_time="$seconds" -timeout=10; then
    grep -E '^(#[0-9]+.*DONE|stat::(number_of_executed_units|peak_rss_mb))' "$work/log" || true
  else
    failed+=("$target")
    report_finding "$target" "$work"
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found faults in: ${failed[*]}"
  exit 1
fi
echo "no findings: ${targets[*]}"
