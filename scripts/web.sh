#!/usr/bin/env bash
# The page in web/: builds the converter module (the npm package's own build,
# which skips what is up to date), copies it into web/module/, and serves web/
# on this machine only.
#   scripts/web.sh [PORT]    build, then serve at http://127.0.0.1:PORT/ (default 8000)
#   scripts/web.sh --build   build only
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
web="$root/web"

# The package's WebAssembly module, as it exports it for browsers and
# workers ("./module" and "./module.wasm"), copied as built.
copy_module() {
  rm -rf "$web/module"
  mkdir -p "$web/module"
  (cd "$root/npm" && /usr/bin/python3 -c '
import json, shutil, sys
exports = json.load(open("package.json"))["exports"]
for name in ("./module", "./module.wasm"):
    shutil.copy(exports[name], sys.argv[1])' "$web/module")
}

build_module() {
  if [ ! -f "$root/npm/package.json" ]; then
    echo "web.sh: the converter module is not in this checkout (npm/ is missing); the page will say so" >&2
    return 0
  fi
  # The package's own build, which skips what is up to date.
  (cd "$root/npm" && npm run build)
  copy_module
}

build_page() {
  build_module
  # The desktop program's icon is the page's.
  cp "$root/app/icons/corvalen.svg" "$web/icon.svg"
}

case ${1:-} in
  --build) build_page ;;
  ''|[0-9]*)
    build_page
    port=${1:-8000}
    echo "Corvalen's page: http://127.0.0.1:$port/ (Ctrl+C stops it)"
    exec /usr/bin/python3 -m http.server "$port" --bind 127.0.0.1 --directory "$web"
    ;;
  *) echo "usage: scripts/web.sh [PORT] | --build" >&2; exit 2 ;;
esac
