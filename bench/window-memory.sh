#!/usr/bin/env bash
# The window's peak memory on a big picture: an 8000 x 8000 noise JPEG run
# through the conversion command (dialogs answered by a script, offscreen),
# beside the converter on the same file. Reports both peaks (maximum resident
# set size) and checks that both wrote the same bytes.
# Usage: bench/window-memory.sh [build-dir]
set -euo pipefail
source "$(dirname "$0")/common.sh"
make_work_folder "$build/window-memory.XXXXXX"
picture="$work/noise.jpg"

convert -seed 3 -size 8000x8000 xc:gray +noise Random ppm:- | cjpeg -quality 90 > "$picture"
raster=$((8000 * 8000 * 4 / 1024))

peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
window=$(QT_QPA_PLATFORM=offscreen XDG_CACHE_HOME="$work/cache" peak "$build/bench/corvalen_window_run" "$picture" "$work/window.html")
converter=$(peak "$build/cli/corvalen-convert" --layout classic -o "$work/converter.html" "$picture")
echo "HTML: $(stat -c %s "$work/window.html") bytes; raster: $((raster / 1024)) MiB"
echo "window peak: $((window / 1024)) MiB; converter peak: $((converter / 1024)) MiB; window above the raster: $(((window - raster) / 1024)) MiB"
cmp "$work/window.html" "$work/converter.html" && echo "same bytes"
