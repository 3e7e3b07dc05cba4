#!/usr/bin/env bash
# Installs the build into a scratch prefix with `cmake --install` and checks
# what a machine gets: the converter that runs from there, its manual page
# (compressed, rendered without warnings), the licence, and with the desktop
# program its desktop entry, metainfo (valid for AppStream) and every icon that
# app/icons holds; the page, with its converter module when web/module/ is built.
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

need share/man/man1/corvalen-convert.1.gz
gzip -t "$prefix/share/man/man1/corvalen-convert.1.gz" || fail "the manual page is not a valid gzip file"
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/corvalen-convert.1.gz" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "the manual page has warnings: $warnings"

need share/corvalen/web/index.html
need share/corvalen/web/app.js
if [ -d "$source/web/module" ]; then
  need share/corvalen/web/module
fi

need share/doc/corvalen/copyright
grep -q '^License: Expat' "$prefix/share/doc/corvalen/copyright" || fail "the copyright file does not name the MIT (Expat) licence"

if [ "$desktop" = 1 ]; then
  need bin/corvalen
  need share/applications/example.corvalen.Corvalen.desktop
  need share/metainfo/example.corvalen.Corvalen.metainfo.xml
  if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/example.corvalen.Corvalen.metainfo.xml" >"$prefix/validation" 2>&1 \
      || fail "the AppStream metainfo is not valid: $(cat "$prefix/validation")"
  else
    fail "appstreamcli is missing (package appstream, scripts/packages-test.txt)"
  fi
  for size in 16 32 48; do
    need "share/icons/hicolor/${size}x${size}/apps/corvalen.png"
  done
  need share/icons/hicolor/scalable/apps/corvalen.svg
fi
echo "installed tree complete: $(cd "$prefix" && find . -type f | sort | tr '\n' ' ')"
