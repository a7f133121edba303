#!/usr/bin/env python3
"""Makes the served page, build/web/, from what emcc and the page's sources give.

    python3 scripts/web-package.py --stage DIR --web-src DIR --icons DIR --out DIR --source-root DIR

- The game's files (knife-game.js, .wasm, .data) and the icons get their content's hash in their names
  (knife-game.0123456789abcdef.wasm): they never change under a name, so they are cached for good.
- index.html names them, holds the page's two scripts inline, carries the preload hints that start the .js, .wasm
  and .data with the page, and the build's file list for the loader; manifest.webmanifest names the icons; sw.js carries the build's id and the
  SHA-256 of every file it keeps for offline play. These three keep their names and are revalidated.
- Every file but the PNGs is also written brotli- (.br, -q 11) and gzip-compressed (.gz, -9), for a server that
  sends them as they are (scripts/web-serve.py; docs/web.md for other servers).
- No file may hold the builder's absolute path (emcc writes the .data's path into the .js; it is cut here).
The folder is written beside the old one and swapped in whole.
"""

import argparse
import gzip
import hashlib
import json
import shutil
import subprocess
import sys
from pathlib import Path

HASH_LENGTH = 16
GAME = ["knife-game.js", "knife-game.wasm", "knife-game.data"]
PAGE_SCRIPTS = ["knife-game-page.js", "knife-game-loader.js"]
ICONS = ["icon-192.png", "icon-512.png"]
# The loading scene's backdrop (LoadingScene.cpp: 0.1, 0.12, 0.2).
THEME = "#1a1f33"

MANIFEST = {
    "name": "Knife Game",
    "short_name": "Knife Game",
    "description": "Tap to throw knives at turning targets.",
    "id": "./",
    "start_url": "./",
    "scope": "./",
    "display": "fullscreen",
    "orientation": "portrait",
    "background_color": THEME,
    "theme_color": THEME,
    "categories": ["games"],
}


def hashed_name(name, data):
    stem, dot, suffix = name.rpartition(".")
    return f"{stem}.{hashlib.sha256(data).hexdigest()[:HASH_LENGTH]}.{suffix}"


def fail(text):
    print(f"web-package: {text}", file=sys.stderr)
    sys.exit(1)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--stage", type=Path, required=True, help="emcc's output: knife-game.js, .wasm, .data")
    parser.add_argument("--web-src", type=Path, required=True, help="web/: index.html, the page's scripts, sw.js")
    parser.add_argument("--icons", type=Path, required=True, help="icon-192.png and icon-512.png")
    parser.add_argument("--out", type=Path, required=True)
    parser.add_argument("--source-root", type=Path, required=True)
    options = parser.parse_args()

    files = {}  # served name -> bytes
    renamed = {}  # name as written in the sources -> served name
    stage = options.stage.resolve()
    for name in GAME:
        data = (stage / name).read_bytes()
        if name.endswith(".js"):
            # emcc names the packed data by its absolute path; only the name is needed.
            data = data.replace(f"{stage}/".encode(), b"")
        files[hashed_name(name, data)] = data
        renamed[name] = hashed_name(name, data)
    for name in ICONS:
        data = (options.icons / name).read_bytes()
        renamed[name] = hashed_name(name, data)
        files[renamed[name]] = data

    manifest = dict(MANIFEST)
    manifest["icons"] = [
        {"src": renamed[name], "sizes": f"{size}x{size}", "type": "image/png", "purpose": "any"}
        for name, size in zip(ICONS, (192, 512))
    ]
    files["manifest.webmanifest"] = (json.dumps(manifest, indent=2) + "\n").encode()

    build_id = hashlib.sha256("\n".join(sorted(files)).encode()).hexdigest()[:HASH_LENGTH]
    page = (options.web_src / "index.html").read_text(encoding="utf-8")
    marker = "<!-- knife-build: the packaging step puts the preload hints and the build's file names here -->"
    if marker not in page:
        fail("web/index.html has lost its knife-build marker")
    for name, served in renamed.items():
        page = page.replace(f'"{name}"', f'"{served}"')
    for name in PAGE_SCRIPTS:
        # Inline: they run as soon as the page arrives, not after the big files that share the phone's line with
        # them, so the bar is there and counting from the start, and no round trip is spent on them.
        tag = f'<script src="{name}"></script>'
        script = (options.web_src / name).read_text(encoding="utf-8")
        if tag not in page:
            fail(f"web/index.html does not load {name} as {tag}")
        if "</script" in script.lower():
            fail(f"{name} holds </script, which would end it inside index.html")
        page = page.replace(tag, f"<script>\n{script}</script>")
    stage_sizes = {name.split(".")[-1]: {"name": renamed[name], "size": len(files[renamed[name]])} for name in GAME}
    hints = [f'<meta name="knife-build" content="{build_id}">']
    for name in GAME:
        # As fetches, which is how the loader asks for them (to count their bytes); same-origin, so anonymous.
        hints.append(f'<link rel="preload" href="{renamed[name]}" as="fetch" crossorigin="anonymous">')
    hints.append(
        '<script type="application/json" id="knife-build">'
        + json.dumps({"build": build_id, "files": stage_sizes}, separators=(",", ":"))
        + "</script>"
    )
    page = page.replace(marker, "\n".join(hints))
    files["index.html"] = page.encode()

    # What the worker keeps: every file of the build but the worker itself.
    kept = {name: hashlib.sha256(data).hexdigest() for name, data in sorted(files.items())}
    worker = (options.web_src / "sw.js").read_text(encoding="utf-8")
    worker = worker.replace('"@BUILD@"', json.dumps(build_id)).replace("@FILES@", json.dumps(kept, indent=2))
    files["sw.js"] = worker.encode()

    root = str(options.source_root.resolve()).encode()
    for name, data in files.items():
        if root in data:
            fail(f"{name} holds the builder's path {root.decode()}")

    out = options.out.resolve()
    fresh = out.with_name(out.name + ".new")
    shutil.rmtree(fresh, ignore_errors=True)
    fresh.mkdir(parents=True)
    for name, data in files.items():
        (fresh / name).write_bytes(data)
        if name.endswith(".png"):
            continue
        brotli = subprocess.run(["brotli", "-q", "11", "-c"], input=data, capture_output=True, check=True).stdout
        (fresh / f"{name}.br").write_bytes(brotli)
        (fresh / f"{name}.gz").write_bytes(gzip.compress(data, compresslevel=9, mtime=0))
    old = out.with_name(out.name + ".old")
    shutil.rmtree(old, ignore_errors=True)
    if out.exists():
        out.rename(old)
    fresh.rename(out)
    shutil.rmtree(old, ignore_errors=True)
    print(f"web-package: build {build_id} in {out} ({len(files)} files)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
