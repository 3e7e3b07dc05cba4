#!/usr/bin/env bash
# Builds the fuzz targets with clang (AddressSanitizer, UndefinedBehaviorSanitizer,
# a pixel limit of 2^22) and runs each one for a short while on a copy of its
# seeds, replaying its regression inputs first. Fails when any target finds a
# crash, a leak, a hang over 2 s or a use of over 1 GB.
#   FUZZ_SECONDS   time per target (default 50: the whole stage stays near 6 minutes)
#   FUZZ_TARGETS   the targets to run (default: all five)
#   FUZZ_BUILD_DIR the build folder (default build-fuzz)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${FUZZ_BUILD_DIR:-"$root/build-fuzz"}
seconds=${FUZZ_SECONDS:-50}
read -r -a targets <<<"${FUZZ_TARGETS:-bitmap icon gif jpeg convert}"

cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCORVALEN_BUILD_FUZZ=ON -DCORVALEN_MAX_PIXELS=4194304 \
  -DCORVALEN_BUILD_APP=OFF -DCORVALEN_BUILD_CLI=OFF -DCORVALEN_BUILD_BENCH=OFF -DCORVALEN_BUILD_TESTS=OFF
cmake --build "$build_dir" --target "${targets[@]/#/corvalen_fuzz_}"

# The whole-path target sees every kind of file, so it gets every dictionary.
cat "$root"/fuzz/{bitmap,icon,gif,jpeg}.dict >"$build_dir/convert.dict"

failed=()
for target in "${targets[@]}"; do
  work="$build_dir/smoke/$target"
  rm -rf "$work"
  mkdir -p "$work/corpus"
  cp -R "$root/fuzz/corpus/$target/." "$work/corpus/"
  inputs=("$work/corpus")
  [ -d "$root/fuzz/regressions/$target" ] && inputs+=("$root/fuzz/regressions/$target")
  dict="$root/fuzz/$target.dict"
  [ -f "$dict" ] || dict="$build_dir/$target.dict"

  echo "== fuzzing $target for ${seconds} s"
  if "$build_dir/fuzz/corvalen_fuzz_$target" "${inputs[@]}" -dict="$dict" \
      -max_total_time="$seconds" -max_len=16384 -rss_limit_mb=1024 -timeout=2 \
      -print_final_stats=1 -artifact_prefix="$work/" >"$work/log" 2>&1; then
    grep -E '^(#[0-9]+.*DONE|stat::(number_of_executed_units|peak_rss_mb))' "$work/log" || true
  else
    failed+=("$target")
    tail -n 60 "$work/log"
    echo "!! $target: finding saved under $work/"
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz smoke failed: ${failed[*]}"
  exit 1
fi
echo "fuzz smoke passed: ${targets[*]}"
