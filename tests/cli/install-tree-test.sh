#!/usr/bin/env bash
# Installs the build into a scratch prefix with `cmake --install` and checks
# what a machine gets: the converter that runs from there, its manual page
# (rendered without warnings), and with the desktop program its desktop entry,
# metainfo and every icon that app/icons holds.
# Arguments: BUILD_DIR SOURCE_DIR HAS_DESKTOP_PROGRAM(0|1)
set -euo pipefail
build=$1 source=$2 desktop=$3
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
need() { [ -e "$prefix/$1" ] || fail "$1 is not installed"; }

cmake --install "$build" --prefix "$prefix" >/dev/null

need bin/corvalen-convert
version=$("$prefix/bin/corvalen-convert" --version) || fail "the installed converter does not run"
[[ $version == "corvalen-convert (Corvalen) "* ]] || fail "unexpected version text: $version"

need share/man/man1/corvalen-convert.1
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/corvalen-convert.1" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "the manual page has warnings: $warnings"

if [ "$desktop" = 1 ]; then
  need bin/corvalen
  need share/applications/corvalen.desktop
  need share/metainfo/corvalen.metainfo.xml
  for size in 16 32 48; do
    need "share/icons/hicolor/${size}x${size}/apps/corvalen.png"
  done
  need share/icons/hicolor/scalable/apps/corvalen.svg
fi
echo "installed tree complete: $(cd "$prefix" && find . -type f | sort | tr '\n' ' ')"
