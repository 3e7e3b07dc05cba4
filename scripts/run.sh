#!/usr/bin/env bash
# Sets up the machine, builds in Release and starts the desktop program
# (the benchmark until the program is built).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
if [ -x "$root/build/app/corvalen" ]; then
  exec "$root/build/app/corvalen" "$@"
fi
exec "$root/build/bench/corvalen_bench" "$@"
