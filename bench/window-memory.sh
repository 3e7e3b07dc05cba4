#!/usr/bin/env bash
# The window's peak memory on a big picture: an 8000 x 8000 noise JPEG run
# through the conversion command (dialogs answered by a script, offscreen),
# without and with the open dialog previewing it first, beside the converter
# on the same file. Reports the peaks (maximum resident set size), checks
# that all wrote the same bytes and that the window with the preview stays
# within the raster plus 512 MiB.
# Usage: bench/window-memory.sh [build-dir]
set -euo pipefail
source "$(dirname "$0")/common.sh"
make_work_folder "$build/window-memory.XXXXXX"
picture="$work/noise.jpg"

convert -seed 3 -size 8000x8000 xc:gray +noise Random ppm:- | cjpeg -quality 90 > "$picture"
raster=$((8000 * 8000 * 4 / 1024))
allowed=$((raster + 512 * 1024))

peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
window_run() {
  QT_QPA_PLATFORM=offscreen XDG_CACHE_HOME="$work/cache" peak "$build/bench/corvalen_window_run" "$picture" "$@"
}
window=$(window_run "$work/window.html")
previewed=$(window_run "$work/previewed.html" --preview)
converter=$(peak "$build/cli/corvalen-convert" -o "$work/converter.html" "$picture")
echo "HTML: $(stat -c %s "$work/window.html") bytes; raster: $((raster / 1024)) MiB"
echo "window peak: $((window / 1024)) MiB; with the preview: $((previewed / 1024)) MiB;" \
     "converter peak: $((converter / 1024)) MiB"
echo "above the raster: window $(((window - raster) / 1024)) MiB, with the preview $(((previewed - raster) / 1024)) MiB (allowed: 512 MiB)"
cmp "$work/window.html" "$work/converter.html" && cmp "$work/previewed.html" "$work/converter.html" && echo "same bytes"
if ((previewed > allowed)); then
  echo "the window with the preview is over the raster plus 512 MiB" >&2
  exit 1
fi
