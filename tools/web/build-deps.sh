#!/usr/bin/env bash
# Builds the libraries of the web build from Debian's source packages with emscripten, into
# one prefix: SDL2, SDL2_image, SDL2_ttf, SDL2_mixer, Box2D, SQLite, zlib, libpng, freetype
# and the JSON header. Called by ./dev web with PREFIX set; the result is kept and reused
# until this script changes.
set -euo pipefail
: "${PREFIX:?PREFIX must name the folder to install into}"
JOBS=${JOBS:-4}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}  # emcc looks for Debian's acorn there
WORK=${WORK:-$PREFIX.work}
SRC=$WORK/src B=$WORK/build
mkdir -p "$PREFIX/lib" "$PREFIX/include" "$SRC" "$B"
T0=$SECONDS
stamp() { echo "web deps: [$((SECONDS - T0)) s] $*" >&2; }
fail() { echo "web deps: $1 failed, see $2" >&2; exit 1; }

# The sources, once: Debian's source packages (the deb-src lines are switched on by ./dev web-setup).
PACKAGES=(libsdl2 box2d sqlite3 zlib libpng1.6 freetype libsdl2-image libsdl2-ttf libsdl2-mixer nlohmann-json3)
if [ ! -f "$SRC/.fetched" ]; then
    (cd "$SRC" && apt-get source -qq "${PACKAGES[@]}" >fetch.log 2>&1) || fail "apt-get source" "$SRC/fetch.log"
    touch "$SRC/.fetched"
    stamp "sources fetched"
fi
src() { find "$SRC" -maxdepth 1 -type d -name "$1-[0-9]*" | sort | tail -1; }

cm() {  # cm NAME SOURCE [cmake args...]
    local n=$1 s=$2
    shift 2
    rm -rf "${B:?}/$n"
    mkdir -p "$B/$n"
    (cd "$B/$n" && emcmake cmake -G Ninja "$s" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" \
        -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" -DBUILD_SHARED_LIBS=OFF "$@" >cfg.log 2>&1 &&
        ninja -j "$JOBS" >build.log 2>&1 && ninja install >inst.log 2>&1) || fail "$n" "$B/$n"
    stamp "$n built"
}
wait_all() {  # every one of the background builds, failing if any did
    local status=0 p
    for p in "$@"; do wait "$p" || status=1; done
    return $status
}
Z=(-DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$PREFIX/include")

# zlib's CMake file wants a Windows resource that Debian's tarball lacks, so its configure script.
rm -rf "$B/zlib"
cp -r "$(src zlib)" "$B/zlib"
(cd "$B/zlib" && emconfigure ./configure --static --prefix="$PREFIX" >cfg.log 2>&1 &&
    emmake make -j "$JOBS" libz.a >mk.log 2>&1 && emmake make install >inst.log 2>&1) || fail zlib "$B/zlib"
stamp "zlib built"

# Each CMake configure under emcc is slow and serial, so the independent ones run side by side.
cm sdl2 "$(src libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF &
p1=$!
cm box2d "$(src box2d)" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF &
p2=$!
(cm libpng "$(src libpng1.6)" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF "${Z[@]}" &&
    cm freetype "$(src freetype)" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON \
        -DFT_REQUIRE_ZLIB=ON -DFT_REQUIRE_PNG=ON "${Z[@]}") &
p3=$!
(rm -rf "$B/sqlite" && mkdir -p "$B/sqlite" && cd "$B/sqlite" && "$(src sqlite3)/configure" >cfg.log 2>&1 &&
    make sqlite3.c >mk.log 2>&1 &&
    emcc -O2 -c sqlite3.c -o sqlite3.o -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION >cc.log 2>&1 &&
    emar rcs "$PREFIX/lib/libsqlite3.a" sqlite3.o && cp sqlite3.h sqlite3ext.h "$PREFIX/include/") ||
    fail sqlite "$B/sqlite"
stamp "sqlite built"
cp -r "$(src nlohmann-json3)/single_include/nlohmann" "$PREFIX/include/"
wait_all $p1 $p2 $p3

cm sdl2_image "$(src libsdl2-image)" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF &
p1=$!
cm sdl2_ttf "$(src libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=OFF "${Z[@]}" &
p2=$!
cm sdl2_mixer "$(src libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC_LIBFLAC=OFF -DSDL2MIXER_FLAC_DRFLAC=ON -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON &
p3=$!
wait_all $p1 $p2 $p3
stamp "all built into $PREFIX"
