#!/usr/bin/env python3
"""Checks the built assets against art/manifest.json.

Images, maps and particle files are looked up under assets/images/hd/, sounds
and music under assets/. Prints one line per problem and a summary; exits 1
if anything failed. Missing images are listed by name and everything else is
still checked.

usage: check.py [REPO_ROOT]
"""

import base64
import glob
import gzip
import json
import os
import plistlib
import shutil
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET
import zlib

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
ASSETS = os.path.join(ROOT, "assets")
HD = os.path.join(ASSETS, "images", "hd")

DIGIT_STRIPS = ("number.png", "up_txt_number.png")  # twelve glyphs ". / 0-9"
MIN_MAP_HEIGHT = 1024      # px: a chunk must be at least one window tall
MAP_WIDTHS = {"": 10, "_ipad": 16}
TILESET = ("tiles_coin.png", 320, 64, 64)
PEAK_TARGET, PEAK_TOLERANCE = -1.0, 0.5   # dBFS
MUSIC_SECONDS = (30.0, 90.0)
EFFECT_MAX_SECONDS = 3.0
LOOPED = ("Sounds/ufo_beam.ogg",)          # effects that must loop cleanly
SOUND_BUDGET = 4 * 1024 * 1024             # bytes for all sounds together
PARTICLE_KEYS = (
    "textureFileName maxParticles duration emissionRate particleLifespan particleLifespanVariance "
    "angle angleVariance sourcePositionx sourcePositiony sourcePositionVariancex sourcePositionVariancey "
    "startParticleSize startParticleSizeVariance finishParticleSize finishParticleSizeVariance "
    "startColorRed startColorGreen startColorBlue startColorAlpha "
    "startColorVarianceRed startColorVarianceGreen startColorVarianceBlue startColorVarianceAlpha "
    "finishColorRed finishColorGreen finishColorBlue finishColorAlpha "
    "finishColorVarianceRed finishColorVarianceGreen finishColorVarianceBlue finishColorVarianceAlpha "
    "rotationStart rotationStartVariance rotationEnd rotationEndVariance "
    "blendFuncSource blendFuncDestination emitterType gravityx gravityy speed speedVariance "
    "radialAcceleration radialAccelVariance tangentialAcceleration tangentialAccelVariance rotationIsDir "
    "maxRadius maxRadiusVariance minRadius minRadiusVariance rotatePerSecond rotatePerSecondVariance "
    "yCoordFlipped").split()
ENDLESS_PARTICLES = ("Particles/Supercoin.plist",)


class Report:
    def __init__(self):
        self.failures, self.warnings, self.notes = [], [], []

    def fail(self, msg):
        self.failures.append(msg)
        print("FAIL  " + msg)

    def warn(self, msg):
        self.warnings.append(msg)
        print("warn  " + msg)

    def note(self, msg):
        self.notes.append(msg)
        print("      " + msg)


R = Report()


# ---------------------------------------------------------------- images

def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def seam_error(path, direction):
    """Mean difference (0..1) between opposite edges, via ImageMagick."""
    if not shutil.which("convert") or not shutil.which("compare"):
        return None
    w, h = png_size(path)
    pairs = []
    if "y" in direction:
        pairs.append((f"{w}x1+0+0", f"{w}x1+0+{h - 1}"))
    if "x" in direction:
        pairs.append((f"1x{h}+0+0", f"1x{h}+{w - 1}+0"))
    worst = 0.0
    for a, b in pairs:
        res = subprocess.run(["compare", "-metric", "RMSE",
                              f"{path}[{a}]", f"{path}[{b}]", "null:"],
                             capture_output=True, text=True)
        try:
            worst = max(worst, float(res.stderr.split("(")[1].split(")")[0]))
        except (IndexError, ValueError):
            return None
    return worst


def check_images(manifest):
    sizes, missing = {}, []
    for name in manifest["images"]:
        path = os.path.join(HD, name)
        if not os.path.exists(path):
            missing.append(name)
            continue
        size = png_size(path)
        if size is None:
            R.fail(f"image {name}: not a PNG")
            continue
        sizes[name] = size
    if missing:
        R.fail(f"{len(missing)} of {len(manifest['images'])} images missing: " + ", ".join(missing))
    for name in DIGIT_STRIPS:
        if name in sizes and sizes[name][0] % 12:
            R.fail(f"digit strip {name}: width {sizes[name][0]} does not divide by 12")
    for name, direction in manifest.get("repeating", {}).items():
        if name not in manifest["images"]:
            R.fail(f"repeating image {name} is not in the image list")
        if direction not in ("x", "y", "xy"):
            R.fail(f"repeating image {name}: direction {direction!r} is not x, y or xy")
        if name in sizes:
            err = seam_error(os.path.join(HD, name), direction)
            if err is not None and err > 0.08:
                R.warn(f"repeating image {name}: opposite edges differ (RMSE {err:.3f}); the seam may show")
    return sizes


def rect_of(v):
    if isinstance(v, (list, tuple)) and len(v) == 4 and all(isinstance(n, (int, float)) for n in v):
        return tuple(v)
    if isinstance(v, dict):
        if "rect" in v:
            return rect_of(v["rect"])
        if "frame" in v:
            return rect_of(v["frame"])
        w, h = v.get("w", v.get("width")), v.get("h", v.get("height"))
        if all(isinstance(n, (int, float)) for n in (v.get("x"), v.get("y"), w, h)):
            return (v["x"], v["y"], w, h)
    return None


def collect_rects(node, label, out):
    """Appends (label, rect, picture): entries marked alias_of another name
    are that other picture (cut a little differently), not a distinct one."""
    r = rect_of(node)
    if r is not None:
        name = label.rsplit(".", 1)[-1]
        alias = node.get("alias_of") if isinstance(node, dict) else None
        out.append((label, r, alias.rsplit(".", 1)[-1] if isinstance(alias, str) else name))
        return
    if isinstance(node, dict):
        for k, v in node.items():
            collect_rects(v, f"{label}.{k}" if label else str(k), out)
    elif isinstance(node, list):
        for i, v in enumerate(node):
            name = v.get("name", i) if isinstance(v, dict) else i
            collect_rects(v, f"{label}[{name}]", out)


def find_atlases(node, out):
    """Every dict key (or 'image'/'file' field) naming a .png with rectangles under it."""
    if isinstance(node, dict):
        image = node.get("image") or node.get("file")
        if isinstance(image, str) and image.endswith(".png"):
            rects = []
            collect_rects({k: v for k, v in node.items() if k not in ("image", "file")}, "", rects)
            out.setdefault(os.path.basename(image), []).extend(rects)
            return
        for k, v in node.items():
            if isinstance(k, str) and k.endswith(".png") and rect_of(v) is None:
                rects = []
                collect_rects(v, "", rects)
                out.setdefault(os.path.basename(k), []).extend(rects)
            else:
                find_atlases(v, out)
    elif isinstance(node, list):
        for v in node:
            find_atlases(v, out)


def check_atlases(sizes):
    files = sorted(glob.glob(os.path.join(ROOT, "art", "images", "*", "atlas.json")))
    if not files:
        R.note("no art/images/*/atlas.json yet: atlas rectangles not checked")
        return
    for path in files:
        rel = os.path.relpath(path, ROOT)
        try:
            with open(path, encoding="utf-8") as f:
                data = json.load(f)
        except (OSError, ValueError) as e:
            R.fail(f"{rel}: cannot read: {e}")
            continue
        atlases = {}
        find_atlases(data, atlases)
        if not atlases:
            R.warn(f"{rel}: no image with rectangles found (unrecognised layout)")
            continue
        count = 0
        for image, rects in atlases.items():
            size = sizes.get(image)
            if size is None:
                R.note(f"{rel}: {image} not built yet; its {len(rects)} rectangles not checked")
                continue
            iw, ih = size
            for label, (x, y, w, h), _ in rects:
                count += 1
                if w <= 0 or h <= 0 or x < 0 or y < 0 or x + w > iw or y + h > ih:
                    R.fail(f"{rel}: {image} {label} {[x, y, w, h]} is outside the {iw}x{ih} image")
            # identical rectangles are one picture used under two names
            distinct = {}
            for label, r, picture in rects:
                distinct.setdefault(tuple(r), (label, picture))
            items = sorted(distinct.items())
            for i, ((ax, ay, aw, ah), (al, ap)) in enumerate(items):
                for (bx, by, bw, bh), (bl, bp) in items[i + 1:]:
                    if bx >= ax + aw:
                        break
                    if ap != bp and ax < bx + bw and bx < ax + aw and ay < by + bh and by < ay + ah:
                        R.fail(f"{rel}: {image} pictures {al} and {bl} overlap")
        R.note(f"{rel}: {len(atlases)} atlases, {count} rectangles checked")


# ---------------------------------------------------------------- maps

def decode_layer(data, count):
    enc, comp = data.get("encoding"), data.get("compression")
    text = data.text or ""
    if enc == "csv":
        gids = [int(t) for t in text.replace("\n", "").split(",") if t.strip()]
    elif enc == "base64":
        raw = base64.b64decode("".join(text.split()))
        if comp == "zlib":
            raw = zlib.decompress(raw)
        elif comp == "gzip":
            raw = gzip.decompress(raw)
        elif comp:
            raise ValueError(f"compression {comp} not handled")
        if len(raw) != 4 * count:
            raise ValueError(f"{len(raw)} bytes, expected {4 * count}")
        gids = list(struct.unpack(f"<{count}I", raw))
    elif enc is None:
        gids = [int(t.get("gid", 0)) for t in data.findall("tile")]
    else:
        raise ValueError(f"encoding {enc} not handled")
    if len(gids) != count:
        raise ValueError(f"{len(gids)} gids, expected {count}")
    return [g & 0x0FFFFFFF for g in gids]


def check_maps(manifest):
    heights, coins, encodings = {}, {}, {}
    for name in manifest["maps"]:
        path = os.path.join(HD, name)
        if not os.path.exists(path):
            R.fail(f"map {name} missing")
            continue
        try:
            root = ET.parse(path).getroot()
        except ET.ParseError as e:
            R.fail(f"map {name}: not XML: {e}")
            continue
        w, h = int(root.get("width")), int(root.get("height"))
        tw, th = int(root.get("tilewidth")), int(root.get("tileheight"))
        if root.get("orientation") != "orthogonal" or root.get("infinite", "0") != "0":
            R.fail(f"map {name}: must be a finite orthogonal map")
        want_w = MAP_WIDTHS["_ipad" if name.endswith("_ipad.tmx") else ""]
        if w != want_w:
            R.fail(f"map {name}: {w} columns, expected {want_w}")
        ts = root.findall("tileset")
        image = ts[0].find("image") if len(ts) == 1 else None
        if image is None or ts[0].get("firstgid") != "1" or image.get("source") != TILESET[0] \
                or (int(image.get("width", 0)), int(image.get("height", 0))) != TILESET[1:3] \
                or (int(ts[0].get("tilewidth")), int(ts[0].get("tileheight"))) != (TILESET[3], TILESET[3]):
            R.fail(f"map {name}: needs one embedded tileset, firstgid 1, {TILESET[0]} "
                   f"{TILESET[1]}x{TILESET[2]} in {TILESET[3]} px tiles")
        if (tw, th) != (TILESET[3], TILESET[3]):
            R.fail(f"map {name}: tiles {tw}x{th}, expected {TILESET[3]}")
        layers = {}
        for layer in root.findall("layer"):
            data = layer.find("data")
            try:
                layers[layer.get("name")] = decode_layer(data, w * h)
            except (ValueError, zlib.error, OSError) as e:
                R.fail(f"map {name}: layer {layer.get('name')}: {e}")
            encodings.setdefault(f"{data.get('encoding')}"
                                 + (f"+{data.get('compression')}" if data.get("compression") else ""),
                                 set()).add(name)
        coin, rock = layers.get("coin"), layers.get("asteroid")
        if coin is None or rock is None:
            R.fail(f"map {name}: needs tile layers 'coin' and 'asteroid', has {sorted(layers)}")
            continue
        if set(coin) - {0, 1}:
            R.fail(f"map {name}: coin layer holds gids {sorted(set(coin) - {0, 1})} (only 1 is the coin)")
        if set(rock) - {0, 2, 3, 4, 5}:
            R.fail(f"map {name}: asteroid layer holds gids {sorted(set(rock) - {0, 2, 3, 4, 5})}")
        if any(c and r for c, r in zip(coin, rock)):
            R.fail(f"map {name}: an asteroid block covers a coin")
        heights[name] = h * th
        coins[name] = sum(coin)
    if heights:
        if len(set(heights.values())) != 1:
            R.fail(f"maps differ in pixel height: {sorted(set(heights.values()))}")
        if min(heights.values()) < MIN_MAP_HEIGHT:
            R.fail(f"maps must be at least {MIN_MAP_HEIGHT} px tall, shortest is {min(heights.values())}")
    for enc, names in sorted(encodings.items()):
        R.note(f"maps in {enc}: {len(names)}")
    narrow = [v for k, v in coins.items() if not k.endswith("_ipad.tmx")]
    wide = [v for k, v in coins.items() if k.endswith("_ipad.tmx")]
    if narrow:
        R.note(f"coins per chunk: narrow {min(narrow)}-{max(narrow)} (mean {sum(narrow) / len(narrow):.1f}), "
               f"wide {min(wide or [0])}-{max(wide or [0])}")


# ---------------------------------------------------------------- particles

def check_particles(manifest):
    for name in manifest["particles"]:
        path = os.path.join(HD, name)
        if not os.path.exists(path):
            R.fail(f"particle file {name} missing")
            continue
        try:
            with open(path, "rb") as f:
                d = plistlib.load(f, fmt=plistlib.FMT_XML)
        except Exception as e:  # plistlib raises several kinds
            R.fail(f"particle file {name}: not an XML property list: {e}")
            continue
        if not isinstance(d, dict):
            R.fail(f"particle file {name}: root is not a dict")
            continue
        missing = [k for k in PARTICLE_KEYS if k not in d]
        if missing:
            R.fail(f"particle file {name}: missing keys {missing}")
        for k in PARTICLE_KEYS:
            if k in d and k != "textureFileName" and not isinstance(d[k], (int, float, bool)):
                R.fail(f"particle file {name}: {k} is not a number")
        if d.get("textureImageData"):
            R.fail(f"particle file {name}: embeds texture data; name the texture instead")
        tex = d.get("textureFileName", "")
        if tex not in manifest["images"]:
            R.fail(f"particle file {name}: texture {tex!r} is not one of the game's images")
        elif not os.path.exists(os.path.join(HD, tex)):
            R.note(f"particle file {name}: texture {tex} not built yet")
        duration = d.get("duration", 0)
        if name in ENDLESS_PARTICLES:
            if duration != -1:
                R.fail(f"particle file {name}: must emit forever (duration -1), has {duration}")
        elif not (isinstance(duration, (int, float)) and duration > 0):
            R.fail(f"particle file {name}: must end on its own (duration > 0), has {duration}")
        if isinstance(d.get("maxParticles"), (int, float)) and d["maxParticles"] <= 0:
            R.fail(f"particle file {name}: maxParticles must be positive")
        for k in PARTICLE_KEYS:
            if k.startswith(("startColor", "finishColor")) and isinstance(d.get(k), (int, float)) \
                    and not 0 <= d[k] <= 1:
                R.fail(f"particle file {name}: {k} = {d[k]} is outside 0..1")


# ---------------------------------------------------------------- sounds

def sound_stats(path):
    res = subprocess.run(["sox", path, "-n", "stats"], capture_output=True, text=True)
    peak = rms = None
    for line in res.stderr.splitlines():
        if line.startswith("Pk lev dB"):
            peak = float(line.split()[3])
        elif line.startswith("RMS lev dB"):
            rms = float(line.split()[3])
    return peak, rms


def decode_pcm(path):
    """Decodes with oggdec; returns 16-bit samples (first channel) or None."""
    res = subprocess.run(["oggdec", "-Q", "-R", "-o", "-", path], capture_output=True)
    if res.returncode != 0 or not res.stdout:
        return None
    channels = 1
    info = subprocess.run(["soxi", "-c", path], capture_output=True, text=True)
    if info.returncode == 0 and info.stdout.strip().isdigit():
        channels = int(info.stdout.strip())
    data = res.stdout[: len(res.stdout) // 2 * 2]
    samples = struct.unpack(f"<{len(data) // 2}h", data)
    return samples[::channels]


def check_loop(name, samples):
    """The step across the loop point must be no bigger than the steps inside."""
    steps = sorted(abs(samples[i] - samples[i - 1]) for i in range(1, len(samples)))
    typical = steps[int(len(steps) * 0.999)]
    seam = abs(samples[0] - samples[-1])
    if seam > max(typical, 64):
        R.fail(f"{name}: jumps by {seam} at the loop point (99.9% of steps inside are <= {typical})")


def check_sounds(manifest):
    tools = all(shutil.which(t) for t in ("sox", "soxi", "oggdec"))
    if not tools:
        R.fail("sox, soxi and oggdec are needed to check the sounds")
    total = 0
    lines = []
    for kind in ("sounds", "music"):
        for name in manifest[kind]:
            path = os.path.join(ASSETS, name)
            if not os.path.exists(path):
                R.fail(f"{kind[:-1] if kind == 'sounds' else 'music'} {name} missing")
                continue
            total += os.path.getsize(path)
            if not tools:
                continue
            samples = decode_pcm(path)
            if samples is None:
                R.fail(f"{name}: oggdec cannot decode it")
                continue
            seconds = len(samples) / 44100.0
            peak, rms = sound_stats(path)
            lines.append(f"{name:<26} {seconds:6.2f} s  peak {peak:6.2f} dB  rms {rms:6.1f} dB")
            if peak is None or abs(peak - PEAK_TARGET) > PEAK_TOLERANCE:
                R.fail(f"{name}: peak {peak} dBFS, expected about {PEAK_TARGET}")
            if kind == "music":
                if not MUSIC_SECONDS[0] <= seconds <= MUSIC_SECONDS[1]:
                    R.fail(f"{name}: {seconds:.1f} s long, expected {MUSIC_SECONDS[0]:.0f}-{MUSIC_SECONDS[1]:.0f} s")
                check_loop(name, samples)
            elif seconds > EFFECT_MAX_SECONDS:
                R.fail(f"{name}: {seconds:.1f} s is long for an effect")
            if name in LOOPED:
                check_loop(name, samples)
    for line in lines:
        R.note(line)
    R.note(f"sounds total {total / 1024:.0f} KiB")
    if total > SOUND_BUDGET:
        R.fail(f"sounds take {total} bytes, over the budget of {SOUND_BUDGET}")


def main():
    with open(os.path.join(ROOT, "art", "manifest.json"), encoding="utf-8") as f:
        manifest = json.load(f)
    for key in ("images", "repeating", "maps", "particles", "sounds", "music"):
        if key not in manifest:
            R.fail(f"manifest has no {key!r}")
            manifest.setdefault(key, {} if key == "repeating" else [])
    print(f"checking {ASSETS}")
    sizes = check_images(manifest)
    check_atlases(sizes)
    check_maps(manifest)
    check_particles(manifest)
    check_sounds(manifest)
    print(f"\n{len(manifest['images'])} images ({len(sizes)} present), {len(manifest['maps'])} maps, "
          f"{len(manifest['particles'])} particle files, {len(manifest['sounds'])} effects, "
          f"{len(manifest['music'])} music tracks: {len(R.failures)} failures, {len(R.warnings)} warnings")
    return 1 if R.failures else 0


if __name__ == "__main__":
    sys.exit(main())
