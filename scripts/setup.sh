#!/usr/bin/env bash
# Installs the Debian 12 packages a purpose needs (skips what is there), then
# configures and builds in Release. Safe to run again.
#   scripts/setup.sh run    the two programs only (scripts/packages-run.txt)
#   scripts/setup.sh test   everything: programs, tests, benchmarks (adds scripts/packages-test.txt)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
purpose=${1:-}
case $purpose in
  run) lists=(packages-run.txt); build_all=OFF ;;
  test) lists=(packages-run.txt packages-test.txt); build_all=ON ;;
  *) echo "usage: scripts/setup.sh run|test" >&2; exit 2 ;;
esac

wanted=()
for list in "${lists[@]}"; do
  mapfile -t -O "${#wanted[@]}" wanted < <(grep -v '^\s*#' "$root/scripts/$list" | sed '/^\s*$/d')
done
# The npm package's tests need Node and npm; a machine that has its own
# (Node 18 or later) keeps it.
if [ "$purpose" = test ]; then
  command -v node >/dev/null || wanted+=(nodejs)
  command -v npm >/dev/null || wanted+=(npm)
fi
missing=()
for pkg in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
  as_root=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "setup.sh: ${#missing[@]} packages are missing and there is no sudo; as root, run: apt-get install ${missing[*]}" >&2
      exit 1
    fi
    as_root=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get -o DPkg::Lock::Timeout=600 update -q
  "${as_root[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"
fi

# The WebAssembly build compiles zlib, libpng and libjpeg-turbo from Debian's
# source packages (scripts/wasm-deps.sh): apt needs their deb-src entry.
source_list=/etc/apt/sources.list.d/corvalen-deb-src.sources
if [ "$purpose" = test ] && ! grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  sed -e 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | "${as_root[@]}" tee "$source_list" >/dev/null
  "${as_root[@]}" apt-get -o DPkg::Lock::Timeout=600 update -q
fi

build_dir=${CORVALEN_BUILD_DIR:-"$root/build"}
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCORVALEN_BUILD_APP=ON -DCORVALEN_BUILD_CLI=ON \
  -DCORVALEN_BUILD_TESTS="$build_all" -DCORVALEN_BUILD_BENCH="$build_all"
if [ "$purpose" = run ]; then
  cmake --build "$build_dir" --target corvalen corvalen-convert
else
  cmake --build "$build_dir"
fi
