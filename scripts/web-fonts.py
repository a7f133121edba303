#!/usr/bin/python3
"""Cuts the fonts the browser build packs down to the characters the game can draw, and checks that none is lost.

    python3 scripts/web-fonts.py --source-root DIR --fonts DIR --out DIR

The characters: printable ASCII (numbers, names and messages made at run time) and every other character of the
files under content/ (level, knife, shop and gift data) and of the C++ sources under src/, written out or as a \\u
escape (JSON and C++ write them alike). DejaVuSans.ttf and DejaVuSans-Bold.ttf are cut with fontTools' pyftsubset,
hinting kept (FreeType draws the small labels with it); then every one of those characters that the full font has
must be in the cut font, else the build stops and names it.
"""

import argparse
import re
import subprocess
import sys
from pathlib import Path

from fontTools.ttLib import TTFont

FONTS = ["DejaVuSans.ttf", "DejaVuSans-Bold.ttf"]
ESCAPE = re.compile(r"\\u([0-9a-fA-F]{4})|\\U([0-9a-fA-F]{8})")


def drawn_characters(root):
    chars = {chr(c) for c in range(0x20, 0x7F)}
    # Whole files, comments and all: a few characters too many cost bytes, one too few a missing glyph.
    files = list((root / "content").rglob("*.json")) + [
        p for p in (root / "src").rglob("*") if p.suffix in (".cpp", ".h")
    ]
    for path in sorted(files):
        text = path.read_text(encoding="utf-8")
        chars.update(c for c in text if ord(c) > 0x7E)
        for match in ESCAPE.finditer(text):
            chars.add(chr(int(match.group(1) or match.group(2), 16)))
    return {c for c in chars if c.isprintable()}


def mapped(font_path):
    font = TTFont(font_path)
    return set(font.getBestCmap().keys())


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source-root", type=Path, required=True)
    parser.add_argument("--fonts", type=Path, required=True, help="folder of the full DejaVu fonts")
    parser.add_argument("--out", type=Path, required=True)
    options = parser.parse_args()

    chars = drawn_characters(options.source_root)
    options.out.mkdir(parents=True, exist_ok=True)
    unicodes = ",".join(f"U+{ord(c):04X}" for c in sorted(chars))
    problems = []
    for name in FONTS:
        full = options.fonts / name
        cut = options.out / name
        subprocess.run(
            ["pyftsubset", str(full), f"--unicodes={unicodes}", f"--output-file={cut}", "--layout-features=*",
             "--drop-tables+=FFTM"],
            check=True,
        )
        have_full = mapped(full)
        have_cut = mapped(cut)
        for c in sorted(chars):
            if ord(c) in have_full and ord(c) not in have_cut:
                problems.append(f"{name}: U+{ord(c):04X} {c!r} is drawn by the game but was cut away")
            elif ord(c) not in have_full and ord(c) > 0x7E:
                # The full font cannot draw it either: not the cut's fault, but worth knowing.
                print(f"web-fonts: note: {name} has no U+{ord(c):04X} {c!r} at all", file=sys.stderr)
        print(f"web-fonts: {name}: {full.stat().st_size} -> {cut.stat().st_size} bytes, {len(chars)} characters")
    if problems:
        for line in problems:
            print(f"web-fonts: {line}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
