#!/usr/bin/env bash
# Installs what building and running need, builds the two programs in Release
# and starts the desktop program (arguments go to it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" run
program=${CORVALEN_BUILD_DIR:-"$root/build"}/app/corvalen
if [ ! -x "$program" ]; then
  echo "run.sh: the desktop program was not built ($program is missing)" >&2
  exit 1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run.sh: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are unset); the converter is at ${program%/app/corvalen}/cli/corvalen-convert" >&2
  exit 1
fi
exec "$program" "$@"
