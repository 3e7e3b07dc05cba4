#!/usr/bin/env bash
# Fitting e-mail-like pictures into mail's budget three ways, per picture:
# the size drawn, the bytes, the closeness (PSNR over the opaque pixels at the
# picture's own size) and the time, for the picture drawn smaller (the
# classic layout's fitting), in uniform blocks at its size, and in rectangles
# of one colour at its size (the fitting of the exact, compact and email
# layouts). Pictures that fit as they are show "inf" throughout.
# Usage: bench/fit-comparison.sh [build-dir]; LAYOUT (default email) and
# BUDGET (default 80000) choose the table.
set -euo pipefail
source "$(dirname "$0")/common.sh"
"$build/bench/corvalen_fit_comparison" --layout "${LAYOUT:-email}" --max-bytes "${BUDGET:-80000}" \
  "$root"/tests/data/email/*.png "$root/tests/data/jpeg/libjpeg-turbo/testorig.jpg"
