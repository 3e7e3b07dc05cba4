#!/usr/bin/env bash
# Builds the WebAssembly module (engine, fit, decoders, with zlib, libpng,
# libjpeg-turbo, Gumbo and stb_image_resize from Debian's sources) with
# Debian's emscripten and puts it in npm/dist/ for the package. Needs the
# packages of scripts/packages-test.txt.
#   scripts/build-wasm.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${CORVALEN_WASM_BUILD_DIR:-"$root/build/wasm"}
# Debian's emscripten runs its JS tools on the first node on the PATH; one
# that is not Debian's finds their acorn only through NODE_PATH.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

"$root/scripts/wasm-deps.sh" "$build/deps"
deps=$build/deps/prefix
emcmake cmake -S "$root" -B "$build/module" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" \
  -DJPEG_INCLUDE_DIR="$deps/include" -DJPEG_LIBRARY="$deps/lib/libjpeg.a" \
  -DPNG_PNG_INCLUDE_DIR="$deps/include" -DPNG_LIBRARY="$deps/lib/libpng16.a" \
  -DZLIB_INCLUDE_DIR="$deps/include" -DZLIB_LIBRARY="$deps/lib/libz.a" \
  -DGUMBO_INCLUDE_DIR="$deps/include" -DGUMBO_LIBRARY="$deps/lib/libgumbo.a" \
  -DSTB_INCLUDE_DIR="$deps/include" >/dev/null
cmake --build "$build/module" --target corvalen-wasm -j "${CORVALEN_WASM_JOBS:-2}"
mkdir -p "$root/npm/dist"
cp "$build/module/wasm/corvalen-module.mjs" "$build/module/wasm/corvalen-module.wasm" "$root/npm/dist/"
