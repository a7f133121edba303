#!/usr/bin/env bash
# Makes frame strips of moments in motion with the game itself: a shot every 0.1 s of game time, each from a fresh
# run of a screenshot script (docs/screenshots/scripts, with its save), laid out in rows of six at half size, left
# to right, into docs/screenshots/strips/NAME.png.
#   scripts/make-strips.sh              every strip
#   STRIPS="wheel" scripts/make-strips.sh
# Runs under Xvfb when no display is set, three frames at a time. GAME picks the binary, OUT the folder:
#   GAME=/tmp/old/knife-game OUT=docs/screenshots/strips/before STRIPS="boss" scripts/make-strips.sh
set -euo pipefail
cd "$(dirname "$0")/.."
game=${GAME:-build/release/knife-game}
out=${OUT:-docs/screenshots/strips}
scripts=docs/screenshots/scripts
saves=docs/screenshots/saves
mkdir -p "$out"

# name | screenshot script | save (or -) | first frame's game seconds | frames | advertising mode
strips="
boss         | boss        | -      | 6.9   | 18 | never
wheel        | wheel       | fresh  | 21.3  | 12 | never
knife-reveal | reward      | reward | 10.75 | 12 | never
win          | win         | -      | 11.95 | 12 | never
coins        | win-paid    | -      | 18.9  | 12 | auto
purchase     | reveal-buy  | shop   | 7.98  | 12 | never
"

run() {
    if [[ -n "${DISPLAY:-}" ]]; then "$@"; else xvfb-run -a -s "-screen 0 1024x1280x24" "$@"; fi
}

while IFS='|' read -r name script save first count ads; do
    name=$(echo "$name" | xargs)
    [[ -z "$name" ]] && continue
    script=$(echo "$script" | xargs)
    save=$(echo "$save" | xargs)
    first=$(echo "$first" | xargs)
    count=$(echo "$count" | xargs)
    ads=$(echo "$ads" | xargs)
    if [[ -n "${STRIPS:-}" && " $STRIPS " != *" $name "* ]]; then continue; fi
    frames=$(mktemp -d)
    running=0
    for ((i = 0; i < count; i++)); do
        after=$(python3 -c "print(f'{$first + $i * 0.1:.2f}')")
        (
            data=$(mktemp -d)
            if [[ "$save" != "-" ]]; then cp "$saves/$save.json" "$data/GameData.json"; fi
            run "$game" play --ads "$ads" --data-dir "$data" --script "$scripts/$script.script" \
                --screenshot "$frames/$(printf %02d "$i").png" --after "$after" >/dev/null 2>&1
            rm -rf "$data"
        ) &
        running=$((running + 1))
        if ((running == 3)); then wait -n; running=$((running - 1)); fi
    done
    wait
    python3 - "$out/$name.png" "$frames"/*.png <<'PY'
import struct, sys, zlib
def read(path):
    data = open(path, "rb").read()
    at, chunks = 8, []
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        chunks.append((kind, data[at + 8:at + 8 + length]))
        at += 12 + length
    width, height = struct.unpack(">II", dict(chunks)[b"IHDR"][:8])
    raw = zlib.decompress(b"".join(body for kind, body in chunks if kind == b"IDAT"))
    stride = width * 4 + 1
    return width, height, [raw[y * stride + 1:(y + 1) * stride] for y in range(height)]
frames = [read(path) for path in sys.argv[2:]]
width, height = frames[0][0] // 2, frames[0][1] // 2
columns = min(6, len(frames))
rows = (len(frames) + columns - 1) // columns
gap = 4
out_w, out_h = columns * width + (columns + 1) * gap, rows * height + (rows + 1) * gap
canvas = [bytearray(b"\x20\x20\x20\xff" * out_w) for _ in range(out_h)]
for index, (_, _, lines) in enumerate(frames):
    x0 = gap + (index % columns) * (width + gap)
    y0 = gap + (index // columns) * (height + gap)
    for y in range(height):
        source = lines[y * 2]
        # Every other pixel of every other row: half size, sharp enough to read the motion.
        half = b"".join(source[x * 8:x * 8 + 4] for x in range(width))
        canvas[y0 + y][x0 * 4:(x0 + width) * 4] = half
raw = b"".join(b"\x00" + bytes(line) for line in canvas)
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
header = struct.pack(">IIBBBBB", out_w, out_h, 8, 6, 0, 0, 0)
open(sys.argv[1], "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
PY
    rm -rf "$frames"
    echo "$out/$name.png: $count frames from ${first} s, 0.1 s apart"
done <<<"$strips"
