#!/usr/bin/env bash
# The test command's fuzz stage: every libFuzzer target (clang, AddressSanitizer,
# UndefinedBehaviorSanitizer, a pixel limit of 2^22) runs a fixed number of
# inputs from a fixed seed, one process, so its verdict is the same every time
# for the same commit. Exploratory fuzzing is scripts/fuzz.sh.
#   FUZZ_RUNS      inputs per target (default: each target's own, about 40 s of work)
#   FUZZ_SEED      libFuzzer's seed (default 1)
#   FUZZ_TARGETS   the targets to run (default: all six)
#   FUZZ_BUILD_DIR the build folder (default build-fuzz)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/fuzz-lib.sh"
seed=${FUZZ_SEED:-1}
# Sized by each target's speed on 2 cores under the sanitizers.
declare -A default_runs=([bitmap]=30000 [icon]=30000 [gif]=12000 [jpeg]=5000 [png]=2000000 [convert]=3000)

# The time-out only catches a hang; it is far above any input's real time,
# so a busy machine cannot change the verdict.
target_options() {
  echo "-seed=$seed -runs=${FUZZ_RUNS:-${default_runs[$1]}} -timeout=60"
}

build_fuzz_targets
fuzz_every_target smoke
