#!/usr/bin/env bash
# Builds a static Qt (Core, Gui, Widgets) for MinGW-w64 from Debian's own
# qt6-base source, once per machine and architecture, into a cache folder
# outside the repo keyed by the Qt version and the options below.
#   usage: build-qt.sh i686|x86_64        prints the install prefix on stdout
#          build-qt.sh ARCH --inputs      prints what it is built from, and builds nothing
# SORVIK_CACHE sets the cache folder (default ~/.cache/sorvik).
# A packed build (qt-<version>-<arch>-mingw-static-<key>.tar.zst, with beside
# it <same name>.inputs, the text that inputs() below writes) is unpacked
# instead of building when its inputs are exactly today's. Packs are looked
# for in SORVIK_QT_PACKS (a folder), else in ../shared/cache beside the repo,
# else in /work/shared/cache, where these machines keep them.
# SORVIK_QT_SOURCE names a folder holding Qt's source package as the release
# publishes it (the .dsc and its files): it is unpacked from there instead of
# being fetched from the archive.
set -euo pipefail
arch=${1:?usage: build-qt.sh i686|x86_64}
case "$arch" in i686|x86_64) ;; *) echo "unknown architecture: $arch" >&2; exit 2 ;; esac
here=$(cd "$(dirname "$0")" && pwd)
cache=${SORVIK_CACHE:-$HOME/.cache/sorvik}
version=6.4.2

# Everything the tool does not use is left out: it shortens the build and the binary.
options=(
  -DBUILD_SHARED_LIBS=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_testlib=OFF -DFEATURE_xml=OFF
  -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_dbus=OFF
  -DFEATURE_tabletevent=OFF
  -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF -DFEATURE_vulkan=OFF
  -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_ico=OFF
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF
  -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF -DFEATURE_system_doubleconversion=OFF
  -DFEATURE_freetype=OFF -DFEATURE_fontconfig=OFF -DFEATURE_harfbuzz=OFF
  -DFEATURE_graphicsview=OFF -DFEATURE_textodfwriter=OFF
  -DFEATURE_textmarkdownreader=OFF -DFEATURE_textmarkdownwriter=OFF
)
# What this script does to a build beyond those options (below: no
# SOURCE_DATE_EPOCH, the MIME database's time stamp zeroed). A change to it
# changes the build's bytes, so it is part of the key, as the options are.
recipe=2
key=$(printf '%s\n' "$version" "$arch" "${options[@]}" "recipe $recipe" | sha256sum | cut -c1-12)
prefix="$cache/qt-$version-$arch-mingw-static-$key"

# What a build is made from, written one way, so that a pack's text can be
# compared with today's byte for byte: the source package, the compiler
# package, the toolchain file and the options.
source_version() {
  apt-cache showsrc qt6-base 2>/dev/null | sed -n 's/^Version: //p' | grep -m1 "^$version" || true
}
inputs() {
  local compiler="g++-mingw-w64-${arch//_/-}-posix"
  printf 'qt6-base source: %s\n' "$(source_version)"
  printf 'compiler: %s %s\n' "$compiler" "$(dpkg-query -W -f='${Version}' "$compiler" 2>/dev/null)"
  printf 'toolchain: %s\n' "$(sha256sum <"$here/mingw-$arch.cmake" | cut -d' ' -f1)"
  printf 'recipe: %s\n' "$recipe"
  printf 'options:\n'
  printf '%s\n' "${options[@]}"
}
# The text alone, for whoever must say what the program's Qt was made from.
if [ "${2:-}" = --inputs ]; then inputs; exit 0; fi
if [ -f "$prefix/.complete" ]; then echo "$prefix"; exit 0; fi

mkdir -p "$cache"
# One build of each kind at a time: a second caller waits, then finds it done.
exec 9>"$prefix.lock"
flock 9
if [ -f "$prefix/.complete" ]; then echo "$prefix"; exit 0; fi

# The first folder that holds a pack of this name serves.
pack=
for packs in ${SORVIK_QT_PACKS:+"$SORVIK_QT_PACKS"} "$here/../../../shared/cache" /work/shared/cache; do
  [ -f "$packs/$(basename "$prefix").tar.zst" ] && { pack="$packs/$(basename "$prefix").tar.zst"; break; }
done
# Qt's installed files hold the path they were installed to, so a pack serves
# only the folder it was built for.
if [ -n "$pack" ] && [ -f "${pack%.tar.zst}.inputs" ]; then
  if ! cmp -s <(inputs) "${pack%.tar.zst}.inputs"; then
    echo "packed Qt $pack was built from other inputs; building instead:" >&2
    diff <(inputs) "${pack%.tar.zst}.inputs" >&2 || true
  elif ! grep -qsF "$prefix" <(zstd -dc "$pack" | tar -xO --wildcards '*/lib/cmake/Qt6BuildInternals/QtBuildInternalsExtra.cmake'); then
    echo "packed Qt $pack was built for another folder than $prefix; building instead" >&2
  else
    rm -rf "$prefix" "$prefix.unpacking"
    mkdir -p "$prefix.unpacking"
    zstd -dc "$pack" | tar -C "$prefix.unpacking" -x
    # Only a whole, finished build takes the folder's name.
    if [ -f "$prefix.unpacking/$(basename "$prefix")/.complete" ]; then
      mv "$prefix.unpacking/$(basename "$prefix")" "$prefix"
      rm -rf "$prefix.unpacking"
      echo "Qt for $arch unpacked from $pack" >&2
      echo "$prefix"; exit 0
    fi
    rm -rf "$prefix.unpacking"
    echo "packed Qt $pack holds no finished build; building instead" >&2
  fi
fi

src="$cache/src/qt6-base-$version"
exec 8>"$cache/src.lock"
flock 8
if [ ! -f "$src/.extracted" ]; then
  rm -rf "$cache/src"; mkdir -p "$cache/src"
  # The source of the version the host tools come from: apt-get source wants
  # the exact Debian version, which carries a packaging suffix.
  debian_version=$(source_version)
  if [ -z "$debian_version" ]; then
    echo "no qt6-base $version source package: is a deb-src entry configured?" >&2; exit 1
  fi
  if [ -n "${SORVIK_QT_SOURCE:-}" ]; then
    # Named from where the build started; unpacked from the cache's folder.
    dsc=$(cd "$SORVIK_QT_SOURCE" && pwd)/qt6-base_${debian_version#*:}.dsc
    [ -f "$dsc" ] || { echo "SORVIK_QT_SOURCE: no $dsc" >&2; exit 1; }
    # dpkg-source checks each file against the .dsc's sums as it unpacks.
    (cd "$cache/src" && dpkg-source -x "$dsc" >&2)
  else
    (cd "$cache/src" && apt-get source -qq "qt6-base=$debian_version" >&2)
  fi
  src_dir=$(find "$cache/src" -maxdepth 1 -type d -name "qt6-base-*" | head -n1)
  [ "$src_dir" = "$src" ] || mv "$src_dir" "$src"
  touch "$src/.extracted"
fi
exec 8>&-

work="$cache/build/qt-$arch-$key"
# A build that was cut short (a session or CI run ended) goes on where it
# stopped: ninja rebuilds every output its log does not record as finished.
# The folder is keyed by the same options, so nothing else can be in it.
rm -rf "$prefix"
mkdir -p "$work"
toolchain="$here/mingw-$arch.cmake"
# Without SOURCE_DATE_EPOCH (scripts/build-windows.sh sets it for Sorvik):
# Qt's own resources would carry it as their files' times, where the packed
# builds, made without it, carry none, and the same inputs would give other bytes.
{
  unset SOURCE_DATE_EPOCH
  cmake -S "$src" -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    "${options[@]}"
  # The configure step packs Qt's MIME database into a gzip stream that
  # holds the time it ran (CMake's file(ARCHIVE_CREATE) writes it): zeroed,
  # as gzip -n leaves it, or the same inputs would give another library
  # every time, and a recipient's relink other bytes than the release's.
  mime=$work/src/corelib/.rcc/qmimeprovider_database.cpp
  if [ -f "$mime" ]; then
    sed -i -E '0,/0x1f, 0x8b, 0x08, 0x([0-9a-f]{2}), 0x[0-9a-f]{2}, 0x[0-9a-f]{2}, 0x[0-9a-f]{2}, 0x[0-9a-f]{2},/s//0x1f, 0x8b, 0x08, 0x\1, 0x00, 0x00, 0x00, 0x00,/' "$mime"
    grep -qE '0x1f, 0x8b, 0x08, 0x[0-9a-f]{2}, 0x00, 0x00, 0x00, 0x00,' "$mime" ||
      { echo "$mime: no gzip header whose time could be zeroed" >&2; exit 1; }
  fi
  cmake --build "$work" --parallel "$(nproc)"
  cmake --install "$work"
} >&2
touch "$prefix/.complete"
rm -rf "$work"
echo "$prefix"
