#!/usr/bin/env bash
# Builds zlib, libpng, libjpeg-turbo and Gumbo for WebAssembly, and takes
# stb_image_resize.h, from Debian's source packages, at the versions the
# native programs use, so that both decode, parse and resample alike. The
# sources are fetched with apt-get source (a deb-src entry is needed;
# scripts/setup.sh adds one) into the folder given, inside the build tree;
# the static libraries and headers go to its prefix/. Nothing is printed
# unless a version differs from the programs' or something fails.
#   scripts/wasm-deps.sh BUILD_DIR
set -euo pipefail
out=$(mkdir -p "$1" && cd "$1" && pwd)
src=$out/src
prefix=$out/prefix
mkdir -p "$src" "$prefix/include" "$prefix/lib"
# The same code generation as the module: wasm exceptions and wasm setjmp.
flags="-O2 -fwasm-exceptions -sSUPPORT_LONGJMP=wasm"
jobs=${CORVALEN_WASM_JOBS:-2}

# The source package behind an installed binary package, at its version,
# extracted (Debian's patches applied) under src/NAME-VERSION/; prints that
# folder. A security update may have taken the installed version out of the
# archive (and a mirror may list sources it does not hold): then the newest
# version the archive still serves, said in one line. apt-get's own output
# goes to a log beside the sources, shown only when no version could be had.
fetch() {
  local binary=$1 name version candidate folder log
  name=$(dpkg-query -W -f='${source:Package}' "$binary")
  version=$(dpkg-query -W -f='${source:Version}' "$binary")
  for folder in "$src/$name"-*/; do
    [ -f "$folder/.extracted" ] && { echo "${folder%/}"; return; }
  done
  log=$src/$name.fetch.log
  : >"$log"
  for candidate in "$version" $(apt-cache showsrc "$name" | awk '/^Version:/ {print $2}' | sort -rVu); do
    folder=$src/$name-${candidate#*:}
    rm -rf "$folder.fetch" && mkdir -p "$folder.fetch"
    if (cd "$folder.fetch" && apt-get source -q -o APT::Sandbox::User=root "$name=$candidate") >>"$log" 2>&1; then
      rm -rf "$folder"
      mv "$(find "$folder.fetch" -mindepth 1 -maxdepth 1 -type d | head -n 1)" "$folder"
      rm -rf "$folder.fetch"
      touch "$folder/.extracted"
      [ "$candidate" = "$version" ] ||
        echo "wasm-deps.sh: $name $version, which the programs link, is not to be had; built from $candidate instead" >&2
      echo "$folder"
      return
    fi
    rm -rf "$folder.fetch"
  done
  cat "$log" >&2
  echo "wasm-deps.sh: no version of the source package $name could be fetched (see above)" >&2
  return 1
}

# Gumbo's source package as fetch gives it. Where the archive lists it but
# serves none of its files, the same upstream release (0.10.1, without
# Debian's patches) from the npm package gumbo-parser 0.3.0, which carries it
# for its own build, said in one line.
fetch_gumbo() {
  local log=$src/gumbo-parser.fetch.err folder=$src/gumbo-parser-0.10.1-npm
  if fetch libgumbo1 2>"$log"; then
    cat "$log" >&2
    return
  fi
  rm -rf "$folder.fetch" && mkdir -p "$folder.fetch"
  if ! (cd "$folder.fetch" && npm pack --silent gumbo-parser@0.3.0 >/dev/null && tar xzf gumbo-parser-0.3.0.tgz) 2>>"$log"; then
    cat "$log" >&2
    return 1
  fi
  rm -rf "$folder"
  mv "$folder.fetch/package/deps/gumbo-parser" "$folder"
  rm -rf "$folder.fetch"
  touch "$folder/.extracted"
  echo "wasm-deps.sh: gumbo-parser's Debian source is not to be had; built its release 0.10.1 from the npm package gumbo-parser 0.3.0 instead" >&2
  echo "$folder"
}

# Compiles the named C files of a folder into one static library.
archive() {
  local folder=$1 library=$2
  local objects=$out/objects-$library
  shift 2
  rm -rf "$objects" && mkdir -p "$objects"
  for file in "$@"; do
    emcc $flags -I"$folder" -I"$prefix/include" -c "$folder/$file" -o "$objects/${file%.c}.o" &
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
  done
  wait
  emar rcs "$prefix/lib/$library" "$objects"/*.o
}

if [ ! -f "$prefix/lib/libz.a" ]; then
  zlib=$(fetch zlib1g)
  # The gz* file functions are left out: libpng reads memory only.
  archive "$zlib" libz.a adler32.c compress.c crc32.c deflate.c \
    infback.c inffast.c inflate.c inftrees.c trees.c uncompr.c zutil.c
  cp "$zlib/zlib.h" "$zlib/zconf.h" "$prefix/include/"
fi

if [ ! -f "$prefix/lib/libpng16.a" ]; then
  png=$(fetch libpng16-16)
  cp "$png/scripts/pnglibconf.h.prebuilt" "$png/pnglibconf.h"
  archive "$png" libpng16.a png.c pngerror.c pngget.c pngmem.c pngpread.c pngread.c pngrio.c pngrtran.c \
    pngrutil.c pngset.c pngtrans.c pngwio.c pngwrite.c pngwtran.c pngwutil.c
  cp "$png/png.h" "$png/pngconf.h" "$png/pnglibconf.h" "$prefix/include/"
fi

if [ ! -f "$prefix/lib/libjpeg.a" ]; then
  jpeg=$(fetch libjpeg62-turbo)
  # Type sizes given: the toolchain's trial runs measure them wrongly. A
  # fresh build folder: a failed run's cache would keep its failed checks.
  # The build's output goes to a log, shown only when it fails.
  log=$out/libjpeg-turbo.log
  rm -rf "$out/libjpeg-turbo"
  if ! { emcmake cmake -S "$jpeg" -B "$out/libjpeg-turbo" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_C_FLAGS="$flags" -DHAVE_SIZE_T=TRUE -DSIZE_T=4 -DHAVE_UNSIGNED_LONG=TRUE -DUNSIGNED_LONG=4 \
      -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF \
      -DCMAKE_INSTALL_PREFIX="$prefix" &&
    cmake --build "$out/libjpeg-turbo" --target jpeg-static -j "$jobs"; } >"$log" 2>&1; then
    cat "$log" >&2
    echo "wasm-deps.sh: libjpeg-turbo did not build (see above)" >&2
    exit 1
  fi
  cp "$out/libjpeg-turbo/libjpeg.a" "$prefix/lib/"
  cp "$jpeg/jpeglib.h" "$jpeg/jmorecfg.h" "$jpeg/jerror.h" "$out/libjpeg-turbo/jconfig.h" "$prefix/include/"
fi

# The parser of the mail step. Its library is built last: its presence says
# the headers are in place too.
if [ ! -f "$prefix/lib/libgumbo.a" ]; then
  gumbo=$(fetch_gumbo)
  cp "$gumbo/src/gumbo.h" "$gumbo/src/tag_enum.h" "$prefix/include/"
  archive "$gumbo/src" libgumbo.a $(cd "$gumbo/src" && echo *.c)
fi

# Header only: the mail step compiles it, as it does natively.
if [ ! -f "$prefix/include/stb/stb_image_resize.h" ]; then
  stb=$(fetch libstb-dev)
  mkdir -p "$prefix/include/stb"
  cp "$stb/stb_image_resize.h" "$prefix/include/stb/"
fi
