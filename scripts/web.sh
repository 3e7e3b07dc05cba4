#!/usr/bin/env bash
# The page in web/: builds the converter module when it is missing or older
# than its sources, copies it into web/module/, and serves web/ on this
# machine only.
#   scripts/web.sh [PORT]    build, then serve at http://127.0.0.1:PORT/ (default 8000)
#   scripts/web.sh --build   build only
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
web="$root/web"

# The files the npm package ships (its package.json says which), copied as
# they are, so the page runs exactly the package's module.
copy_module() {
  local package="$root/npm"
  rm -rf "$web/module"
  mkdir -p "$web/module"
  (cd "$package" && npm pack --dry-run --json --ignore-scripts 2>/dev/null) |
    /usr/bin/python3 -c 'import json, sys; print("\n".join(f["path"] for f in json.load(sys.stdin)[0]["files"]))' |
    while IFS= read -r file; do
      mkdir -p "$web/module/$(dirname "$file")"
      cp "$package/$file" "$web/module/$file"
    done
}

build_module() {
  if [ ! -f "$root/npm/package.json" ]; then
    echo "web.sh: the converter module is not in this checkout (npm/ is missing); the page will say so" >&2
    return 0
  fi
  # The module's own build, which skips what is up to date.
  if [ -x "$root/scripts/wasm.sh" ]; then
    "$root/scripts/wasm.sh"
  else
    npm --prefix "$root/npm" run build
  fi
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
