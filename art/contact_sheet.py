#!/usr/bin/env python3
"""Review sheets (not shipped): build/art/contact_sheet.png shows every image
of assets/images/hd with its name; build/art/maps_sheet.png shows every map
chunk drawn with its tiles (a stand-in tile set while tiles_coin.png is not
drawn yet). Needs ImageMagick's montage and convert.

usage: contact_sheet.py [REPO_ROOT]
"""

import glob
import os
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
HD = os.path.join(ROOT, "assets", "images", "hd")
OUT = os.path.join(ROOT, "build", "art")
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check import decode_layer  # noqa: E402

TILE = 64
STAND_IN = ["#f4c430", "#6b5b4b", "#7a6a58", "#5c4f42", "#8a7866"]  # coin, four blocks


def run(*args):
    subprocess.run(list(args), check=True)


def label_font():
    """A font file for the labels: ImageMagick's default (Helvetica) is often not installed."""
    if shutil.which("fc-match"):
        found = subprocess.run(["fc-match", "-f", "%{file}", "sans"], capture_output=True,
                               text=True).stdout.strip()
        if found and os.path.exists(found):
            return ["-font", found]
    return []


def images_sheet():
    files = sorted(glob.glob(os.path.join(HD, "*.png")))
    out = os.path.join(OUT, "contact_sheet.png")
    if not files:
        run("convert", "-size", "800x120", "xc:#303040", *label_font(), "-fill", "white",
            "-pointsize", "28",
            "-gravity", "center", "-annotate", "0", "no images in assets/images/hd yet", out)
        return out, 0
    run("montage", *label_font(), "-background", "#8a909c", "-fill", "black", "-pointsize", "14",
        "-label", "%f\n%wx%h", *files, "-geometry", "240x240>+10+10", "-tile", "8x", out)
    return out, len(files)


def tile_images(work):
    """One 64 x 64 picture per gid 0..5, cut from tiles_coin.png when it exists."""
    sheet = os.path.join(HD, "tiles_coin.png")
    paths = []
    for gid in range(6):
        p = os.path.join(work, f"tile{gid}.png")
        if gid == 0:
            run("convert", "-size", f"{TILE}x{TILE}", "xc:#10183a", p)
        elif os.path.exists(sheet):
            run("convert", sheet, "-crop", f"{TILE}x{TILE}+{(gid - 1) * TILE}+0", "+repage",
                "-background", "#10183a", "-flatten", p)
        else:
            shape = (["-draw", "circle 32,32 32,8"] if gid == 1
                     else ["-draw", "roundrectangle 6,6 58,58 12,12"])
            run("convert", "-size", f"{TILE}x{TILE}", "xc:#10183a", "-fill", STAND_IN[gid - 1], *shape, p)
        paths.append(p)
    return paths


def maps_sheet():
    maps = sorted(glob.glob(os.path.join(HD, "1_*.tmx")))
    if not maps:
        return None, 0
    work = os.path.join(OUT, "maps")
    os.makedirs(work, exist_ok=True)
    tiles = tile_images(work)
    rendered = []
    for path in maps:
        root = ET.parse(path).getroot()
        w, h = int(root.get("width")), int(root.get("height"))
        grids = {l.get("name"): decode_layer(l.find("data"), w * h) for l in root.findall("layer")}
        cells = [c or a for c, a in zip(grids.get("coin", [0] * w * h), grids.get("asteroid", [0] * w * h))]
        name = os.path.splitext(os.path.basename(path))[0]
        out = os.path.join(work, name + ".png")
        run("montage", *[tiles[g] if g < len(tiles) else tiles[0] for g in cells],
            "-tile", f"{w}x{h}", "-geometry", f"{TILE}x{TILE}+0+0", out)
        rendered.append(out)
    sheet = os.path.join(OUT, "maps_sheet.png")
    run("montage", *label_font(), "-background", "#303040", "-fill", "white", "-pointsize", "18",
        "-label", "%t",
        *rendered, "-geometry", "+12+12", "-resize", "25%", "-tile", "10x", sheet)
    return sheet, len(rendered)


def main():
    if not (shutil.which("montage") and shutil.which("convert")):
        print("contact sheet skipped: ImageMagick (montage, convert) not found")
        return 0
    os.makedirs(OUT, exist_ok=True)
    sheet, n = images_sheet()
    print(f"contact sheet: {os.path.relpath(sheet, ROOT)} ({n} images)")
    sheet, n = maps_sheet()
    if sheet:
        print(f"map sheet: {os.path.relpath(sheet, ROOT)} ({n} maps)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
