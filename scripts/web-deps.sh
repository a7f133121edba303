#!/usr/bin/env bash
# Builds the libraries the browser build links (SDL2, SDL2_mixer, SDL2_ttf with FreeType, and
# Bullet's collision, dynamics and maths) with emcc, from Debian's source packages. Everything
# lands under build/web-deps/: the sources, the builds and one install prefix. Each library is
# built once; delete its stamp (build/web-deps/prefix/.built-NAME) or the folder to rebuild.
#
# The sources come through apt with a private configuration: a deb-src twin of the machine's
# own apt sources, in a temporary file, with its own lists folder. The system's apt state is
# not touched, and no archive address is written anywhere of ours.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
deps="${WEB_DEPS_DIR:-$root/build/web-deps}"
prefix="$deps/prefix"
jobs="${WEB_JOBS:-4}"
# Debian's emscripten needs the nodejs modules that Debian installs beside it.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
# The package's own frozen cache of system libraries is the only one that works.
unset EM_CACHE

sources=(libsdl2 libsdl2-mixer libsdl2-ttf freetype bullet)

command -v emcc >/dev/null || { echo "web-deps: emcc not found; run scripts/install-deps.sh --web" >&2; exit 1; }
mkdir -p "$deps/src" "$prefix"

all_built=1
for lib in sdl2 freetype sdl2_ttf sdl2_mixer bullet; do
  [ -f "$prefix/.built-$lib" ] || all_built=0
done
[ "$all_built" = 1 ] && exit 0

# --- sources ---------------------------------------------------------------------------------
# A deb-src line or stanza for every deb one the machine has enabled, into folder $1.
write_source_parts() {
  local parts="$1" f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >>"$parts/web-src.list"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    sed 's/^Types:.*$/Types: deb-src/' "$f" >>"$parts/web-src.sources"
    printf '\n' >>"$parts/web-src.sources"
  done
  return 0
}

fetch_sources() {
  local have=1 pkg
  for pkg in "${sources[@]}"; do
    compgen -G "$deps/src/${pkg}_*.dsc" >/dev/null || have=0
  done
  [ "$have" = 1 ] && return 0
  command -v dpkg-source >/dev/null || { echo "web-deps: dpkg-source missing; install dpkg-dev" >&2; exit 1; }
  local tmp
  tmp="$(mktemp -d)"
  # Removed again however the script ends.
  trap 'rm -rf "$tmp"' EXIT
  mkdir -p "$tmp/lists/partial" "$tmp/parts"
  write_source_parts "$tmp/parts"
  local apt_opts=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$tmp/parts"
    -o "Dir::State::Lists=$tmp/lists" -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache="
    -o "APT::Sandbox::User=root")
  echo "web-deps: fetching the sources of ${sources[*]}"
  apt-get "${apt_opts[@]}" update -qq
  (cd "$deps/src" && apt-get "${apt_opts[@]}" source --download-only -qq "${sources[@]}")
  rm -rf "$tmp"
  trap - EXIT
}

# Unpacks one source package once; prints its folder.
unpacked() {
  local pkg="$1" dsc dir
  dsc="$(compgen -G "$deps/src/${pkg}_*.dsc" | sort | tail -n 1)"
  dir="$deps/src/$pkg"
  if [ ! -d "$dir" ]; then
    dpkg-source --no-check -x "$dsc" "$dir" >/dev/null
  fi
  printf '%s\n' "$dir"
}

# --- builds ----------------------------------------------------------------------------------
cmake_build() {
  local name="$1" src="$2"
  shift 2
  local build="$deps/build/$name"
  rm -rf "$build"
  emcmake cmake -S "$src" -B "$build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$deps/$name.configure.log" 2>&1 ||
    { tail -n 40 "$deps/$name.configure.log" >&2; exit 1; }
  emmake make -C "$build" -j "$jobs" >"$deps/$name.build.log" 2>&1 ||
    { tail -n 40 "$deps/$name.build.log" >&2; exit 1; }
  emmake make -C "$build" install >>"$deps/$name.build.log" 2>&1 ||
    { tail -n 40 "$deps/$name.build.log" >&2; exit 1; }
  touch "$prefix/.built-$name"
}

build_once() {
  local name="$1"
  shift
  if [ -f "$prefix/.built-$name" ]; then return 0; fi
  echo "web-deps: building $name with emcc (once; cached in $prefix)"
  "$@"
}

build_sdl2() {
  cmake_build sdl2 "$(unpacked libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
}

# Only what SDL_ttf needs: no PNG, zlib, bzip2, brotli or HarfBuzz inside the font code.
build_freetype() {
  cmake_build freetype "$(unpacked freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}

build_sdl2_ttf() {
  cmake_build sdl2_ttf "$(unpacked libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
    -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_INSTALL=ON -DSDL2_DIR="$prefix/lib/cmake/SDL2" \
    -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2" -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a"
}

# The game mixes its own synthesised samples: no decoder of any format is needed.
build_sdl2_mixer() {
  cmake_build sdl2_mixer "$(unpacked libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON -DSDL2MIXER_INSTALL=ON \
    -DSDL2_DIR="$prefix/lib/cmake/SDL2"
}

# The three libraries the game links, and their headers; nothing of the rest of Bullet.
build_bullet() {
  local src build="$deps/build/bullet" lib header
  src="$(unpacked bullet)"
  rm -rf "$build"
  emcmake cmake -S "$src" -B "$build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF \
    -DUSE_GRAPHICAL_BENCHMARK=OFF -DUSE_DOUBLE_PRECISION=OFF >"$deps/bullet.configure.log" 2>&1 ||
    { tail -n 40 "$deps/bullet.configure.log" >&2; exit 1; }
  emmake make -C "$build" -j "$jobs" BulletDynamics BulletCollision LinearMath >"$deps/bullet.build.log" 2>&1 ||
    { tail -n 40 "$deps/bullet.build.log" >&2; exit 1; }
  mkdir -p "$prefix/lib" "$prefix/include/bullet"
  for lib in BulletDynamics BulletCollision LinearMath; do
    cp "$(find "$build" -name "lib$lib.a" | head -n 1)" "$prefix/lib/"
  done
  (cd "$src/src" && find btBulletCollisionCommon.h btBulletDynamicsCommon.h LinearMath BulletCollision \
    BulletDynamics -name '*.h' -print0 | while IFS= read -r -d '' header; do
      mkdir -p "$prefix/include/bullet/$(dirname "$header")"
      cp "$header" "$prefix/include/bullet/$header"
    done)
  touch "$prefix/.built-bullet"
}

fetch_sources
build_once sdl2 build_sdl2
build_once freetype build_freetype
build_once sdl2_ttf build_sdl2_ttf
build_once sdl2_mixer build_sdl2_mixer
build_once bullet build_bullet
echo "web-deps: the libraries are in $prefix"
