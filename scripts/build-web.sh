#!/usr/bin/env bash
# The browser build: the libraries once (scripts/web-deps.sh), then the game with emcc, packaged into
# build/web/ (index.html, the hashed knife-game.*.js/.wasm/.data and icons, the manifest, sw.js, their .br and .gz
# copies; docs/web.md).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
# Debian's emscripten works only with the cache it ships.
unset EM_CACHE
jobs="${WEB_JOBS:-4}"

bash scripts/install-deps.sh --web
bash scripts/web-deps.sh
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"
echo "web: the page is in build/web/ (serve it over HTTP; see docs/web.md)"
