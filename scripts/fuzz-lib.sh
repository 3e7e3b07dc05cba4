# Shared by fuzz-smoke.sh and fuzz.sh: builds the libFuzzer targets and runs one.
# Sourced, not run. Expects $root; honours FUZZ_BUILD_DIR and FUZZ_TARGETS.
build_dir=${FUZZ_BUILD_DIR:-"$root/build-fuzz"}
read -r -a targets <<<"${FUZZ_TARGETS:-bitmap icon gif jpeg png convert}"

# Common fuzzing practice: 2560 MB of RSS, and no single allocation over it.
fuzz_limits=(-rss_limit_mb=2560 -malloc_limit_mb=2560 -max_len=16384)

build_fuzz_targets() {
  cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCORVALEN_BUILD_FUZZ=ON -DCORVALEN_MAX_PIXELS=4194304 \
    -DCORVALEN_BUILD_APP=OFF -DCORVALEN_BUILD_CLI=OFF -DCORVALEN_BUILD_BENCH=OFF -DCORVALEN_BUILD_TESTS=OFF
  cmake --build "$build_dir" --target "${targets[@]/#/corvalen_fuzz_}"
  # The whole-path target sees every kind of file, so it gets every dictionary.
  cat "$root"/fuzz/{bitmap,icon,gif,jpeg,png}.dict >"$build_dir/convert.dict"
}

# fuzz_target NAME WORK_DIR LIBFUZZER_OPTIONS...: fuzzes a fresh copy of the
# target's seeds (the regression inputs replayed too); a finding is saved in
# WORK_DIR. Returns libFuzzer's status; the log is WORK_DIR/log.
fuzz_target() {
  local target=$1 work=$2
  shift 2
  rm -rf "$work"
  mkdir -p "$work/corpus"
  cp -R "$root/fuzz/corpus/$target/." "$work/corpus/"
  local inputs=("$work/corpus")
  [ -d "$root/fuzz/regressions/$target" ] && inputs+=("$root/fuzz/regressions/$target")
  local dict="$root/fuzz/$target.dict"
  [ -f "$dict" ] || dict="$build_dir/$target.dict"
  "$build_dir/fuzz/corvalen_fuzz_$target" "${inputs[@]}" -dict="$dict" "${fuzz_limits[@]}" \
    -print_final_stats=1 -artifact_prefix="$work/" "$@" >"$work/log" 2>&1
}

# fuzz_every_target FOLDER: fuzz_target for each target, in
# build_dir/FOLDER/<target>, with the libFuzzer options that the calling
# script's target_options TARGET prints. Fails when any target found a fault.
fuzz_every_target() {
  local folder=$1 target work failed=()
  for target in "${targets[@]}"; do
    work="$build_dir/$folder/$target"
    local -a options
    read -r -a options <<<"$(target_options "$target")"
    echo "== fuzzing $target: ${options[*]}"
    if fuzz_target "$target" "$work" "${options[@]}"; then
      grep -E '^(#[0-9]+.*DONE|stat::(number_of_executed_units|peak_rss_mb))' "$work/log" || true
    else
      failed+=("$target")
      tail -n 60 "$work/log"
      echo "!! $target: finding saved under $work/ (make it a regression input in fuzz/regressions/$target/ once fixed)"
    fi
  done
  if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzzing found faults in: ${failed[*]}"
    return 1
  fi
  echo "no findings: ${targets[*]}"
}
