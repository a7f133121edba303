#!/usr/bin/env bash
# Installs every Debian package the game, its tests and benchmarks need; with --game only what
# building and playing the game needs (make play); with --web also what the browser build needs
# (make web), which a plain make test does without.
# Idempotent and quiet when everything is already there.
set -euo pipefail

web=0
game_only=0
for arg in "$@"; do
  case "$arg" in
    --web) web=1 ;;
    --game) game_only=1 ;;
    *) echo "install-deps: unknown option $arg (only --game or --web)" >&2; exit 2 ;;
  esac
done

# The game: its compiler and libraries, a GL driver, and Xvfb for a window where there is no display.
packages=(
  cmake ninja-build make g++ pkg-config
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev
  libbullet-dev libglm-dev nlohmann-json3-dev libcli11-dev
  libgl-dev libgles-dev libegl-dev libgl1-mesa-dri
  xvfb xauth fonts-dejavu-core
)
# The tests, the benchmarks, the sanitizer build and its fuzz targets (clang, with its sanitizer and libFuzzer
# runtimes) and the formatter.
test_packages=(
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang libclang-rt-dev clang-format
)
[ "$game_only" = 1 ] || packages+=("${test_packages[@]}")
# emcc and the tools to unpack Debian's source packages of SDL2, FreeType and Bullet; the
# browser to look at the page headless; brotli for the precompressed files; fonttools to cut the fonts.
web_packages=(emscripten dpkg-dev chromium brotli fonttools)
if [ "$web" = 1 ]; then
  packages+=("${web_packages[@]}")
  # Any node with npm runs the browser test's driver (make web-test); Debian's only where there is none.
  command -v npm >/dev/null || packages+=(nodejs npm)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "install-deps: need root or sudo to install ${missing[*]}" >&2; exit 1; }
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
