#!/usr/bin/env bash
# Makes the screenshots in docs/screenshots with the game itself, one fresh data folder a shot,
# from the scripts in docs/screenshots/scripts (and, for some, a save to start from). Runs under
# Xvfb when no display is set. GAME picks the binary, OUT the folder, SHOTS a subset by name:
#   GAME=/tmp/old/knife-game OUT=docs/screenshots/before scripts/make-screenshots.sh
#   SHOTS="stick bounce" scripts/make-screenshots.sh
# The game writes uncompressed PNGs; python3's zlib, when present, packs them losslessly.
set -euo pipefail
cd "$(dirname "$0")/.."
game=${GAME:-build/release/knife-game}
out=${OUT:-docs/screenshots}
scripts=docs/screenshots/scripts
saves=docs/screenshots/saves
mkdir -p "$out"

# name | save to start from (or -) | game seconds at which the picture is taken. The main scene is
# up at 5.52 s, and a script starts there.
shots="
loading  | -         | 2.0
start    | -         | 6.6
mark     | obstacles | 7.3
cube     | obstacles | 7.7
flat     | obstacles | 7.3
late-mark | late     | 7.3
late-cube | late     | 7.7
late-flat | late     | 7.3
stick    | -         | 6.30
bounce   | -         | 6.35
lives    | lives     | 6.60
lifesaved | lives    | 6.45
break    | -         | 7.15
win      | -         | 13.0
win-appear | -       | 12.07
reward   | reward    | 15.0
lose     | -         | 10.5
lose-appear | -      | 8.64
lose-cup | -         | 10.45
settings | -         | 8.0
gift     | -         | 6.08
giftcut  | -         | 6.32
giftscreen | -       | 12.0
boosters | boosters  | 8.6
slowmode | boosters  | 9.6
skipad   | -         | 8.6
fade-start | -       | 5.67
fade-mode | -        | 6.15
shop     | shop      | 6.8
shop-reward | shop   | 6.8
shop-lottery | shop  | 6.8
shop-buying | shop   | 7.05
apples   | fresh     | 7.5
applecut | fresh     | 7.85
wheel    | fresh     | 23.6
prizes   | fresh     | 25.2
reveal-buy | shop    | 8.7
reveal-gift | dailygifts | 6.9
dailygifts | -       | 6.6
dailygifts-waiting | dailygifts | 6.6
dailygifts-claimed | - | 7.1
dailygifts-badge | dailygifts | 6.6
progress-start | -   | 6.9
progress-cube | -    | 7.5
boss     | -         | 7.45
progress-boss | -    | 9.3
"

run() {
    if [[ -n "${DISPLAY:-}" ]]; then "$@"; else xvfb-run -a -s "-screen 0 1024x1280x24" "$@"; fi
}

pack() {
    command -v python3 >/dev/null || return 0
    python3 - "$1" <<'PY'
import struct, sys, zlib
path = sys.argv[1]
data = open(path, "rb").read()
chunks, at = [], 8
while at < len(data):
    length, kind = struct.unpack(">I4s", data[at:at + 8])
    chunks.append((kind, data[at + 8:at + 8 + length]))
    at += 12 + length
pixels = zlib.decompress(b"".join(body for kind, body in chunks if kind == b"IDAT"))
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
out = data[:8] + chunk(b"IHDR", dict(chunks)[b"IHDR"]) + chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b"")
open(path, "wb").write(out)
PY
}

while IFS='|' read -r name save after; do
    name=$(echo "$name" | xargs)
    [[ -z "$name" ]] && continue
    save=$(echo "$save" | xargs)
    after=$(echo "$after" | xargs)
    if [[ -n "${SHOTS:-}" && " $SHOTS " != *" $name "* ]]; then continue; fi
    data=$(mktemp -d)
    if [[ "$save" != "-" ]]; then cp "$saves/$save.json" "$data/GameData.json"; fi
    run "$game" play --ads never --data-dir "$data" --script "$scripts/$name.script" \
        --screenshot "$out/$name.png" --after "$after"
    rm -rf "$data"
    pack "$out/$name.png"
    echo "$out/$name.png"
done <<<"$shots"
