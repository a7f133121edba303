#!/usr/bin/env bash
# The browser build: the libraries once (scripts/web-deps.sh), then the game with emcc into
# build/web/ (index.html, knife-game-page.js, knife-game.js, knife-game.wasm, knife-game.data).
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
