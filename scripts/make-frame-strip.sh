#!/usr/bin/env bash
# Makes a frame strip of a moment with the game itself: one screenshot every STEP seconds from FROM to TO of a
# screenshot script (docs/screenshots/scripts/NAME.script; SAVE=NAME starts from docs/screenshots/saves/NAME.json),
# laid out at half size, STRIP_COLUMNS (6) to a row, into docs/screenshots/strips/NAME.png (OUT sets the folder).
# Each frame is its own run of the game on a fresh data folder, three at a time, under Xvfb when no display is set.
#   scripts/make-frame-strip.sh boss 6.9 8.6 0.1
#   GAME=/work/main/build/release/knife-game OUT=docs/screenshots/strips/before scripts/make-frame-strip.sh boss 6.9 8.6 0.1
set -euo pipefail
cd "$(dirname "$0")/.."
name=$1 from=$2 to=$3 step=$4
game=${GAME:-build/release/knife-game}
out=${OUT:-docs/screenshots/strips}
save=${SAVE:-}
columns=${STRIP_COLUMNS:-6}
mkdir -p "$out"
frames=$(mktemp -d)
trap 'rm -rf "$frames"' EXIT

run() {
    if [[ -n "${DISPLAY:-}" ]]; then "$@"; else xvfb-run -a -s "-screen 0 1024x1280x24" "$@"; fi
}

shoot() {
    local at=$1 data
    data=$(mktemp -d)
    if [[ -n "$save" ]]; then cp "docs/screenshots/saves/$save.json" "$data/GameData.json"; fi
    run "$game" play --ads never --data-dir "$data" --script "docs/screenshots/scripts/$name.script" \
        --screenshot "$frames/$at.png" --after "$at" >/dev/null 2>&1
    rm -rf "$data"
}

times=$(python3 -c "
f, t, s = $from, $to, $step
n = int(round((t - f) / s))
print(' '.join('%.2f' % (f + i * s) for i in range(n + 1)))")
running=0
for at in $times; do
    shoot "$at" &
    running=$((running + 1))
    if ((running == 3)); then wait -n; running=$((running - 1)); fi
done
wait

python3 - "$out/$name.png" "$columns" $(for at in $times; do echo "$frames/$at.png"; done) <<'PY'
import struct, sys, zlib

def read(path):
    data = open(path, "rb").read()
    chunks, at = {}, 8
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        chunks.setdefault(kind, b"")
        chunks[kind] += data[at + 8:at + 8 + length]
        at += 12 + length
    width, height, depth, colour = struct.unpack(">IIBB", chunks[b"IHDR"][:10])
    channels = {2: 3, 6: 4}[colour]
    raw = zlib.decompress(chunks[b"IDAT"])
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if kind == 2:
            line = bytearray((a + b) & 255 for a, b in zip(line, previous))
        elif kind != 0:
            raise SystemExit(f"{path}: PNG filter {kind} not handled")
        rows.append(bytes(line))
        previous = line
    return width, height, channels, rows

out, columns, paths = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
images = [read(p) for p in paths]
width, height, channels, _ = images[0]
half_w, half_h, gap = width // 2, height // 2, 4
rows_n = (len(images) + columns - 1) // columns
W, H = columns * half_w + (columns - 1) * gap, rows_n * half_h + (rows_n - 1) * gap
canvas = [bytearray(W * 3) for _ in range(H)]
for index, (w, h, c, rows) in enumerate(images):
    ox, oy = (index % columns) * (half_w + gap), (index // columns) * (half_h + gap)
    for y in range(half_h):
        source = rows[2 * y]
        target = canvas[oy + y]
        for x in range(half_w):
            s = 2 * x * c
            target[(ox + x) * 3:(ox + x) * 3 + 3] = source[s:s + 3]
raw = b"".join(b"\0" + bytes(line) for line in canvas)
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0)) + \
      chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
open(out, "wb").write(png)
print(out, len(images), "frames")
PY
