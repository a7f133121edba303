#!/usr/bin/env bash
# Makes the screenshots in docs/screenshots with the game itself: one fresh data folder per
# mode, the mode chosen by a script pressing its button. Runs under Xvfb when no display is set.
# The game writes uncompressed PNGs; python3's zlib, when present, packs them losslessly.
set -euo pipefail
cd "$(dirname "$0")/.."
game=${GAME:-build/release/knife-game}
shots=docs/screenshots
run() {
    if [[ -n "${DISPLAY:-}" ]]; then "$@"; else xvfb-run -a -s "-screen 0 1024x1280x24" "$@"; fi
}
for mode in mark cube flat; do
    data=$(mktemp -d)
    run "$game" play --ads never --data-dir "$data" --script "$shots/$mode.script" --screenshot "$shots/$mode.png" --after 7.3
    rm -rf "$data"
    if command -v python3 >/dev/null; then
        python3 - "$shots/$mode.png" <<'PY'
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
    fi
    echo "$shots/$mode.png"
done
