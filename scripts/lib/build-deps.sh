#!/usr/bin/env bash
# Cross-builds libogg and libvorbis for one Windows flavour from Debian's
# source packages: build-deps.sh [win32|win64] (win32 when not given). Sources
# go to build/deps-src, the static libraries and headers to
# build/windows/deps (win32) or build/windows64/deps (win64). Nothing is
# rebuilt when the prefix is complete.
set -euo pipefail
KV_ROOT=${KV_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
SRC=$KV_ROOT/build/deps-src
case ${1:-win32} in
    win32) HOST=i686-w64-mingw32; BUILD_DIR=$KV_ROOT/build/windows ;;
    win64) HOST=x86_64-w64-mingw32; BUILD_DIR=$KV_ROOT/build/windows64 ;;
    *) echo "usage: $0 [win32|win64]" >&2; exit 2 ;;
esac
PREFIX=${KV_DEPS_PREFIX:-$BUILD_DIR/deps}

if [ -f "$PREFIX/lib/libvorbisfile.a" ] && [ -f "$PREFIX/lib/libogg.a" ] && [ -f "$PREFIX/.kv-complete" ]; then
    exit 0
fi

mkdir -p "$SRC" "$PREFIX"
fetch() {
    local pkg=$1 dir
    dir=$(find "$SRC" -maxdepth 1 -type d -name "$pkg-[0-9]*" | head -n1)
    if [ -z "$dir" ]; then
        (cd "$SRC" && apt-get source -qq "$pkg" >/dev/null 2>"$SRC/$pkg-fetch.log") || {
            echo "error: apt-get source $pkg failed (deb-src enabled? see $SRC/$pkg-fetch.log)" >&2; exit 1; }
        dir=$(find "$SRC" -maxdepth 1 -type d -name "$pkg-[0-9]*" | head -n1)
    fi
    [ -n "$dir" ] || { echo "error: no unpacked source for $pkg in $SRC" >&2; exit 1; }
    echo "$dir"
}

build() {
    local dir=$1 name=$2 log
    log=$SRC/$name-$HOST-build.log
    echo "building $name for Windows, $HOST (log: $log)"
    (
        cd "$dir"
        [ -x configure ] || autoreconf -fi
        rm -rf "kv-build-$HOST" && mkdir "kv-build-$HOST" && cd "kv-build-$HOST"
        ../configure --host="$HOST" --prefix="$PREFIX" --disable-shared --enable-static \
            --disable-docs --disable-examples --disable-oggtest \
            CFLAGS="-O2" PKG_CONFIG_PATH="$PREFIX/lib/pkgconfig" \
            --with-ogg="$PREFIX"
        make -j"$(nproc)"
        make install
    ) >"$log" 2>&1 || { echo "error: building $name failed; the end of $log:" >&2; tail -n 30 "$log" >&2; exit 1; }
}

OGG_DIR=$(fetch libogg)
VORBIS_DIR=$(fetch libvorbis)
build "$OGG_DIR" libogg
build "$VORBIS_DIR" libvorbis
touch "$PREFIX/.kv-complete"
