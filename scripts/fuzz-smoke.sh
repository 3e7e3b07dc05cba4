#!/usr/bin/env bash
# The test command's fuzz stage: every libFuzzer target (clang, AddressSanitizer,
# UndefinedBehaviorSanitizer, a pixel limit of 2^22) runs a fixed number of
# inputs from a fixed seed, one process, so its verdict is the same every time
# for the same commit. Exploratory fuzzing is scripts/fuzz.sh.
#   FUZZ_RUNS      inputs per target (default: each target's own, about 40 s of work)
#   FUZZ_SEED      libFuzzer's seed (default 1)
#   FUZZ_TARGETS   the targets to run (default: all five)
#   FUZZ_BUILD_DIR the build folder (default build-fuzz)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/fuzz-lib.sh"
seed=${FUZZ_SEED:-1}
# Sized by each target's speed on 2 cores under the sanitizers.
declare -A default_runs=([bitmap]=30000 [icon]=30000 [gif]=12000 [jpeg]=5000 [convert]=3000)

build_fuzz_targets
failed=()
for target in "${targets[@]}"; do
  work="$build_dir/smoke/$target"
  runs=${FUZZ_RUNS:-${default_runs[$target]}}
  echo "== fuzzing $target: $runs inputs from seed $seed"
  # The time-out only catches a hang; it is far above any input's real time,
  # so a busy machine cannot change the verdict.
  if fuzz_target "$target" "$work" -seed="$seed" -runs="$runs" -timeout=60; then
    grep -E '^(#[0-9]+.*DONE|stat::(number_of_executed_units|peak_rss_mb))' "$work/log" || true
  else
    failed+=("$target")
    report_finding "$target" "$work"
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz smoke failed: ${failed[*]}"
  exit 1
fi
echo "fuzz smoke passed: ${targets[*]}"
