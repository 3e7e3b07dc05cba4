#!/usr/bin/env bash
# Starts the desktop program under a virtual X server and saves a picture of
# its window (default docs/screenshot.png). Needs xvfb, xauth and ImageMagick
# (scripts/packages-test.txt) and a built program (scripts/setup.sh).
#   scripts/screenshot.sh [output.png]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${CORVALEN_PROGRAM:-"$root/build/app/corvalen"}
output=$(realpath -m "${1:-"$root/docs/screenshot.png"}")
[ -x "$program" ] || { echo "screenshot.sh: $program is not built; run scripts/setup.sh" >&2; exit 1; }
mkdir -p "$(dirname "$output")"

# One pixel per pixel, whatever the host's scaling settings; settings and
# runtime files stay out of the user's home.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -m 700 "$scratch/runtime"
export QT_QPA_PLATFORM=xcb QT_ENABLE_HIGHDPI_SCALING=0 QT_SCALE_FACTOR=1
export XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/runtime"

# A black root window without a window manager: the program's window is the
# only thing on screen, so trimming the black away leaves exactly its client area.
xvfb-run --auto-servernum --server-args="-screen 0 640x480x24 -dpi 96 -br" \
  bash -c '
    "$1" & pid=$!
    trap "kill $pid 2>/dev/null || true" EXIT
    sleep 3
    timeout 30 import -window root "$2"
  ' screenshot "$program" "$scratch/root.png"
convert "$scratch/root.png" -trim +repage "$output"
echo "saved $output"
