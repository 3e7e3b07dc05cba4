#!/usr/bin/env bash
# Draws corvalen-16.png, -32.png and -48.png from the same cells as corvalen.svg
# (16-unit grid, scaled 1x, 2x and 3x), as 16-colour palette images. Needs ImageMagick.
set -euo pipefail
cd "$(dirname "$0")"
cells=(
  "#00FF00 1 1 14 4"
  "#800080 1 6 4 4"
  "#FFFF00 6 6 4 4"
  "#800080 11 6 4 4"
  "#008080 1 11 9 4"
  "#00FFFF 11 11 4 4"
)
for scale in 1 2 3; do
  size=$((16 * scale))
  draw=()
  for cell in "${cells[@]}"; do
    read -r colour x y w h <<<"$cell"
    draw+=(-fill "$colour" -draw "rectangle $((x * scale)),$((y * scale)) $(((x + w) * scale - 1)),$(((y + h) * scale - 1))")
  done
  convert -size "${size}x${size}" xc:black "${draw[@]}" -define png:exclude-chunks=date,time \
    -colors 16 "png8:corvalen-${size}.png"
done
