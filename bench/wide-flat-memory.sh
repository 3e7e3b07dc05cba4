#!/usr/bin/env bash
# The compact and email writers' memory on a flat picture 134217728 pixels
# wide and 1 high (a 512 MiB raster, one colour): the converter's peak
# (maximum resident set size) in each layout beside the raster, so that what
# the writers hold per pixel column shows. The picture is an RLE8 bitmap of
# about a megabyte.
# Usage: bench/wide-flat-memory.sh [build-dir]
set -euo pipefail
source "$(dirname "$0")/common.sh"
make_work_folder
picture="$work/wide.bmp"
width=134217728

python3 - "$picture" "$width" <<'PY'
import struct, sys
path, width = sys.argv[1], int(sys.argv[2])
pixels = bytearray()
full, rest = divmod(width, 255)
pixels += b"\xff\x00" * full
if rest:
    pixels += bytes((rest, 0))
pixels += b"\x00\x00\x00\x01"  # end of line, end of bitmap
palette = b"\x40\x80\x20\x00"
offset = 14 + 40 + len(palette)
header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
info = struct.pack("<IiiHHIIiiII", 40, width, 1, 1, 8, 1, len(pixels), 2835, 2835, 1, 0)
open(path, "wb").write(header + info + palette + pixels)
PY

peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
raster=$((width * 4 / 1024))
echo "raster: $((raster / 1024)) MiB"
# The email layout keeps a byte budget unless given one; fitting one holds a
# copy of the picture (its 4 bytes a pixel column), so it is measured without
# (classic, compact) and with.
for layout in classic compact email; do
  budget=()
  [[ $layout == email ]] && budget=(--max-bytes 100000000000)
  kib=$(peak "$build/cli/corvalen-convert" --layout "$layout" "${budget[@]}" -o "$work/$layout.html" "$picture")
  echo "$layout: peak $((kib / 1024)) MiB, above the raster $(((kib - raster) / 1024)) MiB" \
       "($(awk -v b=$(((kib - raster) * 1024)) -v w=$width 'BEGIN { printf "%.2f", b / w }') bytes a pixel column); HTML $(stat -c %s "$work/$layout.html") bytes"
done
