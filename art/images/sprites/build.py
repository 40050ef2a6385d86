#!/usr/bin/env python3
"""Draws the game's sprite atlases and effect textures.

Every picture is flat SVG drawn in code (the craft, items and HUD in hud.py,
the enemies in enemies.py, planets, islands and tiles in scenery.py, effect
textures in effects.py, all with the shapes of sprite_kit.py), written to
svg/<name>.svg next to this script and rendered with rsvg-convert into
assets/images/hd/<name>.png. The atlas rectangles the game code cuts are fixed; atlas.json lists them and
the script checks its own output against that list (inside the image, no
overlaps, nothing drawn outside a rectangle).

Run from anywhere:  python3 art/images/sprites/build.py [--check-only]
"""

import json
import os
import shutil
import struct
import subprocess
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
OUT_DIR = os.path.join(REPO, "assets", "images", "hd")
SVG_DIR = os.path.join(HERE, "svg")
ATLAS_JSON = os.path.join(HERE, "atlas.json")

sys.path.insert(0, os.path.dirname(HERE))
import effects  # noqa: E402
import enemies  # noqa: E402
import hud  # noqa: E402
import scenery  # noqa: E402


# ------------------------------------------------------------ render, check


def read_png_rgba(fname):
    """Decodes an 8-bit RGB or RGBA, non-interlaced PNG (what rsvg-convert
    writes) into rows of RGBA bytes."""
    with open(fname, "rb") as fh:
        data = fh.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", fname
    pos, idat, w = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            w, h, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", chunk)
            assert depth == 8 and ctype in (2, 6) and interlace == 0, (fname, depth, ctype, interlace)
            bpp = 4 if ctype == 6 else 3
        elif kind == b"IDAT":
            idat += chunk
        elif kind == b"tIME":
            raise SystemExit(f"{fname}: carries a time stamp")
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = w * bpp
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(h):
        ftype, line_ = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line_[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if ftype == 1:
                line_[x] = (line_[x] + a) & 255
            elif ftype == 2:
                line_[x] = (line_[x] + b) & 255
            elif ftype == 3:
                line_[x] = (line_[x] + ((a + b) >> 1)) & 255
            elif ftype == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line_[x] = (line_[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line_
        if bpp == 3:
            line_ = b"".join(bytes(line_[x:x + 3]) + b"\xff" for x in range(0, stride, 3))
        rows.append(bytes(line_))
    return w, h, rows


def entry_rect(entry):
    if isinstance(entry, list):
        return entry
    return entry["rect"]


def check_atlas(name, rects):
    """Each rectangle lies inside the image and holds a picture, distinct
    pictures do not overlap, and nothing is drawn outside the rectangles."""
    w, h, rows = read_png_rgba(os.path.join(OUT_DIR, name))
    problems = []
    own = {k: entry_rect(v) for k, v in rects.items() if not (isinstance(v, dict) and "alias_of" in v)}
    for k, v in rects.items():
        x, y, rw, rh = entry_rect(v)
        if x < 0 or y < 0 or x + rw > w or y + rh > h:
            problems.append(f"{name}:{k} {entry_rect(v)} outside {w}x{h}")
        if isinstance(v, dict) and "alias_of" in v:
            ax, ay, aw, ah = own[v["alias_of"]]
            if not (ax < x + rw and x < ax + aw and ay < y + rh and y < ay + ah):
                problems.append(f"{name}:{k} does not cover its picture {v['alias_of']}")
    names = sorted(own)
    for i, p in enumerate(names):
        for q in names[i + 1:]:
            (x1, y1, w1, h1), (x2, y2, w2, h2) = own[p], own[q]
            if x1 < x2 + w2 and x2 < x1 + w1 and y1 < y2 + h2 and y2 < y1 + h1:
                problems.append(f"{name}: {p} overlaps {q}")
    covered = [bytearray(w) for _ in range(h)]
    for k, (x, y, rw, rh) in own.items():
        ink = 0
        for yy in range(y, min(h, y + rh)):
            row = rows[yy]
            for xx in range(x, min(w, x + rw)):
                covered[yy][xx] = 1
                if row[xx * 4 + 3]:
                    ink += 1
        if ink == 0:
            problems.append(f"{name}:{k} is empty")
    stray = sum(1 for yy in range(h) for xx in range(w) if rows[yy][xx * 4 + 3] and not covered[yy][xx])
    if stray:
        problems.append(f"{name}: {stray} pixels drawn outside every rectangle")
    return problems


def manifest_json(manifest):
    """One rectangle per line, so a change shows up as a one-line diff."""
    out = ["{"]
    files = list(manifest.items())
    for i, (fname, rects) in enumerate(files):
        out.append(f"  {json.dumps(fname)}: {{")
        items = list(rects.items())
        for j, (k, v) in enumerate(items):
            sep = "," if j + 1 < len(items) else ""
            out.append(f"    {json.dumps(k)}: {json.dumps(v, separators=(', ', ': '))}{sep}")
        out.append("  }" + ("," if i + 1 < len(files) else ""))
    out.append("}")
    return "\n".join(out) + "\n"


def builders():
    # the order of atlas.json
    return [hud.build_controlls, hud.build_player, hud.build_item, hud.build_number,
            hud.build_up_txt_number, hud.build_ufo_beam, hud.build_beam_gauge_bg,
            hud.build_beam_gauge, hud.build_bar,
            enemies.build_enemy,
            scenery.build_planets, scenery.build_laputa, scenery.build_tiles_coin,
            effects.build_streak, effects.build_meteorite, effects.build_stars,
            effects.build_stars_grayscale, effects.build_fire, effects.build_hit, effects.build_snow,
            effects.build_result_coin, effects.build_drop_coin]


def render(a):
    os.makedirs(SVG_DIR, exist_ok=True)
    os.makedirs(OUT_DIR, exist_ok=True)
    svg_file = os.path.join(SVG_DIR, a.name + ".svg")
    png_file = os.path.join(OUT_DIR, a.name + ".png")
    with open(svg_file, "w", encoding="utf-8", newline="\n") as fh:
        fh.write(a.svg())
    subprocess.run(["rsvg-convert", "--format", "png", "--output", png_file, svg_file], check=True)


def main(argv):
    check_only = "--check-only" in argv
    if not check_only and shutil.which("rsvg-convert") is None:
        print("sprites: rsvg-convert not found (Debian package librsvg2-bin)", file=sys.stderr)
        return 2
    manifest = {}
    for build in builders():
        a = build()
        if not check_only:
            render(a)
        manifest[a.name + ".png"] = a.rects
    if not check_only:
        with open(ATLAS_JSON, "w", encoding="utf-8", newline="\n") as fh:
            fh.write(manifest_json(manifest))
    problems = []
    for name, rects in manifest.items():
        problems += check_atlas(name, rects)
    for p in problems:
        print("sprites:", p, file=sys.stderr)
    if problems:
        return 1
    print(f"sprites: {len(manifest)} pictures in {os.path.relpath(OUT_DIR, REPO)}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
