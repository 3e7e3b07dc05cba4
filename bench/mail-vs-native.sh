#!/usr/bin/env bash
# The whole-mail step, the npm package against the native converter: a
# template showing five pictures of 2 megapixels in all (a photo as JPEG, a
# banner as PNG, a chart as GIF, a screenshot as a bitmap, a second photo as
# PNG), each at its own size, made into one mail of at most 102000 bytes by
# `corvalen-convert --mail` of each. The two mails must be the same bytes.
# Prints each program's best wall and processor time and its peak memory
# (maximum resident set), and the ratios. Targets: the native converter
# within 5 s on 2 cores, the package within 2.5 x that; each within three
# times the largest picture's raster plus 256 MB.
# Needs scripts/build-wasm.sh and the native converter built.
#   bench/mail-vs-native.sh [BUILD_DIR]    RUNS=5 for the rounds
set -euo pipefail
source "$(dirname "$0")/common.sh"
converter="$build/cli/corvalen-convert"
package_bin="$root/npm/bin/corvalen-convert.cjs"
make_work_folder

# 800 000 + 360 000 + 300 000 + 320 000 + 220 000 = 2 000 000 pixels.
noisy() { convert -seed "$1" -size "$2" plasma:fractal -blur 0x3 -attenuate 0.4 +noise Gaussian "${@:3}"; }
noisy 7 1000x800 -quality 90 "$work/photo.jpg"
convert -size 900x400 gradient:'#1a4d8f-#f2b705' -fill white -draw 'rectangle 40,150 860,250' "$work/banner.png"
convert -size 600x500 xc:white -fill '#2e7d32' -draw 'rectangle 60,200 160,480' -fill '#c62828' \
  -draw 'rectangle 220,80 320,480' -fill '#1565c0' -draw 'rectangle 380,300 480,480' "$work/chart.gif"
convert -size 640x500 pattern:checkerboard -fill '#333' -draw 'rectangle 0,0 639,40' "BMP3:$work/screen.bmp"
noisy 11 500x440 "$work/portrait.png"
cat > "$work/news.html" <<'HTML'
<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>News</title></head>
<body>
<h1>This month</h1>
<p><img src="banner.png" alt="Spring sale"></p>
<p><img src="photo.jpg" alt="The shop"> <img src="portrait.png" alt="Our baker"></p>
<p>Sales by month:</p>
<p><img src="chart.gif" alt="Chart"></p>
<p><img src="screen.bmp" alt="The new page"></p>
</body></html>
HTML
largest_raster_mb=$((1000 * 800 * 4 / 1024 / 1024))
echo "five pictures, 2 000 000 pixels; the largest raster $largest_raster_mb MB (1000 x 800, four bytes a pixel)"

# One round of a program: "wall user system peak_kb".
measure() {
  /usr/bin/time -f '%e %U %S %M' "$@" --mail "$work/news.html" 2>&1 >/dev/null | tail -n 1
}
for ((round = 0; round < runs; ++round)); do
  read -r our_wall our_user our_system our_kb < <(measure node "$package_bin" -o "$work/ours.html")
  read -r their_wall their_user their_system their_kb < <(measure "$converter" -o "$work/theirs.html")
  cmp -s "$work/ours.html" "$work/theirs.html" || { echo "the two mails differ" >&2; exit 1; }
  echo "$our_wall $our_user $our_system $their_wall $their_user $their_system" >&3
  echo "$our_kb $their_kb" >&4
done 3> "$work/times" 4> "$work/memory"
best_of_rounds package native "native within 5000 ms; the package within 2.5 x native" < "$work/times"
limit_mb=$((largest_raster_mb * 3 + 256))
awk -v limit="$limit_mb" '{ if ($1 > ours) ours = $1; if ($2 > theirs) theirs = $2 }
  END { printf "peak memory, most of the rounds: package %d MB, native %d MB (target: each within %d MB)\n",
               ours / 1024, theirs / 1024, limit }' "$work/memory"
echo "mail: $(stat -c %s "$work/ours.html") bytes"
