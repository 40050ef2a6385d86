#!/usr/bin/env python3
"""Writes the map chunks 1_N.tmx (10 columns) and 1_N_ipad.tmx (16 columns)
from the ASCII designs in designs/N.txt.

Design characters: "o" a coin (gid 1), "." empty, "a" to "d" the four
asteroid blocks (gids 2 to 5). Each design file holds a [narrow] and a [wide]
grid of 20 rows. Most chunks store their layers as CSV; a few use base64,
base64 + zlib and base64 + gzip so that every decoder of the map loader runs
on real data. Output is deterministic (gzip without name or time stamp).

usage: make_maps.py OUT_DIR
"""

import base64
import gzip
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
TILE = 64                    # px, square tiles
ROWS = 20                    # 20 x 64 = 1280 px, more than one 1024-point window
WIDTHS = {"narrow": 10, "wide": 16}
TILESET_IMAGE = ("tiles_coin.png", 320, 64)  # five 64 x 64 tiles in a row
COIN_GID = 1
BLOCK_GIDS = {"a": 2, "b": 3, "c": 4, "d": 5}
# chunk number -> (encoding, compression); every other chunk is CSV
ENCODINGS = {3: ("base64", "zlib"), 5: ("base64", None), 7: ("base64", "gzip")}


def read_design(path):
    grids, current = {}, None
    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            if line.startswith("["):
                current = line.strip("[]")
                grids[current] = []
                continue
            grids[current].append(line)
    for name, width in WIDTHS.items():
        rows = grids.get(name)
        if rows is None or len(rows) != ROWS or any(len(r) != width for r in rows):
            raise SystemExit(f"{path}: [{name}] must be {ROWS} rows of {width} characters")
        bad = {c for r in rows for c in r} - set("o.") - set(BLOCK_GIDS)
        if bad:
            raise SystemExit(f"{path}: unknown characters {sorted(bad)}")
    return grids


def layers_of(rows):
    coin = [[COIN_GID if c == "o" else 0 for c in r] for r in rows]
    rock = [[BLOCK_GIDS.get(c, 0) for c in r] for r in rows]
    return coin, rock


def encode_data(grid, encoding):
    enc, comp = encoding
    if enc == "csv":
        lines = [",".join(str(g) for g in row) for row in grid]
        return '  <data encoding="csv">\n' + ",\n".join(lines) + "\n</data>\n"
    raw = b"".join(struct.pack("<I", g) for row in grid for g in row)
    if comp == "zlib":
        raw = zlib.compress(raw, 9)
    elif comp == "gzip":
        raw = gzip.compress(raw, compresslevel=9, mtime=0)
    attrs = f'encoding="base64"' + (f' compression="{comp}"' if comp else "")
    return f"  <data {attrs}>\n   {base64.b64encode(raw).decode()}\n  </data>\n"


def tmx(rows, encoding):
    width = len(rows[0])
    coin, rock = layers_of(rows)
    image, iw, ih = TILESET_IMAGE
    out = ['<?xml version="1.0" encoding="UTF-8"?>\n',
           f'<map version="1.8" orientation="orthogonal" renderorder="right-down" '
           f'width="{width}" height="{ROWS}" tilewidth="{TILE}" tileheight="{TILE}" '
           f'infinite="0" nextlayerid="3" nextobjectid="1">\n',
           f' <tileset firstgid="1" name="tiles_coin" tilewidth="{TILE}" tileheight="{TILE}" '
           f'tilecount="{iw // TILE}" columns="{iw // TILE}">\n',
           f'  <image source="{image}" width="{iw}" height="{ih}"/>\n',
           ' </tileset>\n']
    # asteroids first so that they are drawn under the coins
    for layer_id, (name, grid) in enumerate((("asteroid", rock), ("coin", coin)), start=1):
        out.append(f' <layer id="{layer_id}" name="{name}" width="{width}" height="{ROWS}">\n')
        out.append(encode_data(grid, encoding))
        out.append(" </layer>\n")
    out.append("</map>\n")
    return "".join(out)


def main():
    out_dir = sys.argv[1]
    os.makedirs(out_dir, exist_ok=True)
    for n in range(10):
        grids = read_design(os.path.join(HERE, "designs", f"{n}.txt"))
        encoding = ENCODINGS.get(n, ("csv", None))
        for name, suffix in (("narrow", ""), ("wide", "_ipad")):
            with open(os.path.join(out_dir, f"1_{n}{suffix}.tmx"), "w", encoding="utf-8", newline="\n") as f:
                f.write(tmx(grids[name], encoding))


if __name__ == "__main__":
    main()
