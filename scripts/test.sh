#!/usr/bin/env bash
# Sets up the machine, builds everything in Release and runs every test; then
# runs the engine, input and fitting tests and the fuzz replays again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and every fuzz target for a fixed number of inputs
# from a fixed seed (the same verdict every time for the same commit).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

"$root/scripts/setup.sh" test
# The page's converter module into web/module/, for the page's browser tests.
"$root/scripts/web.sh" --build
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"

# The npm package: its WebAssembly module built as a clean clone builds it,
# then its tests against the native converter just built.
(cd "$root/npm" && npm ci --no-audit --no-fund && npm run build &&
  CORVALEN_CONVERT="$root/build/cli/corvalen-convert" npm test)

sanitize_dir="$root/build-sanitize"
cmake -S "$root" -B "$sanitize_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCORVALEN_SANITIZE=address,undefined -DCORVALEN_BUILD_TESTS=ON \
  -DCORVALEN_BUILD_APP=OFF -DCORVALEN_BUILD_CLI=OFF -DCORVALEN_BUILD_BENCH=OFF
cmake --build "$sanitize_dir"
# A configuration that built no tests fails here rather than passing empty.
ctest --test-dir "$sanitize_dir" -L 'engine|input|fit|fuzz' --no-tests=error --output-on-failure -j "$jobs"

"$root/scripts/fuzz-smoke.sh"
