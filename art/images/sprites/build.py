#!/usr/bin/env python3
"""Draws the game's sprite atlases and effect textures.

Every picture is flat SVG drawn here in code, written to svg/<name>.svg next
to this script and rendered with rsvg-convert into assets/images/hd/<name>.png.
The atlas rectangles the game code cuts are fixed; atlas.json lists them and
the script checks its own output against that list (inside the image, no
overlaps, nothing drawn outside a rectangle).

Run from anywhere:  python3 art/images/sprites/build.py [--check-only]
"""

import json
import math
import os
import struct
import subprocess
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
OUT_DIR = os.path.join(REPO, "assets", "images", "hd")
SVG_DIR = os.path.join(HERE, "svg")
ATLAS_JSON = os.path.join(HERE, "atlas.json")

# Shared palette.
OUT = "#2b2340"
HULL = "#c9d6e3"
HULL_SH = "#8fa3b8"
DOME = "#7fe3ff"
LIGHT_Y = "#ffd84a"
LIGHT_R = "#ff5d73"
GOLD = "#ffcc33"
RIM = "#e39b1b"
SHINE = "#fff3b0"
HEART = "#ff4d6d"
BEAM = "#9ff7ff"
CLOUD = "#ffffff"
CLOUD_SH = "#dbeeff"
GRASS = "#5cc65a"
EARTH = "#a8744a"
PANEL = "#fff8e7"
ACCENT = "#ff8a3d"
BTN_TOP = "#ffb347"
BTN_BOT = "#ff7b29"
FONT = 'font-family="DejaVu Sans" font-weight="bold"'


# ---------------------------------------------------------------- svg helpers


def n(v):
    """Short, stable number formatting for SVG attributes."""
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def pts(points):
    return " ".join(f"{n(x)},{n(y)}" for x, y in points)


def _paint(fill, stroke, sw, extra):
    a = f'fill="{fill}"' if fill is not None else 'fill="none"'
    if stroke:
        a += f' stroke="{stroke}" stroke-width="{n(sw)}" stroke-linejoin="round" stroke-linecap="round"'
    if extra:
        a += " " + extra
    return a


def circle(cx, cy, r, fill, stroke=OUT, sw=3, extra=""):
    return f'<circle cx="{n(cx)}" cy="{n(cy)}" r="{n(r)}" {_paint(fill, stroke, sw, extra)}/>'


def ellipse(cx, cy, rx, ry, fill, stroke=OUT, sw=3, extra=""):
    return (f'<ellipse cx="{n(cx)}" cy="{n(cy)}" rx="{n(rx)}" ry="{n(ry)}" '
            f'{_paint(fill, stroke, sw, extra)}/>')


def rect(x, y, w, h, fill, stroke=OUT, sw=3, rx=0, extra=""):
    r = f' rx="{n(rx)}"' if rx else ""
    return (f'<rect x="{n(x)}" y="{n(y)}" width="{n(w)}" height="{n(h)}"{r} '
            f'{_paint(fill, stroke, sw, extra)}/>')


def path(d, fill, stroke=OUT, sw=3, extra=""):
    return f'<path d="{d}" {_paint(fill, stroke, sw, extra)}/>'


def poly(points, fill, stroke=OUT, sw=3, extra=""):
    return f'<polygon points="{pts(points)}" {_paint(fill, stroke, sw, extra)}/>'


def line(x1, y1, x2, y2, stroke=OUT, sw=3, extra=""):
    return (f'<line x1="{n(x1)}" y1="{n(y1)}" x2="{n(x2)}" y2="{n(y2)}" '
            f'{_paint(None, stroke, sw, extra)}/>')


def polyline(points, stroke=OUT, sw=3, extra=""):
    return f'<polyline points="{pts(points)}" {_paint(None, stroke, sw, extra)}/>'


def g(content, transform=None, extra=""):
    t = f' transform="{transform}"' if transform else ""
    e = f" {extra}" if extra else ""
    body = "".join(content) if isinstance(content, (list, tuple)) else content
    return f"<g{t}{e}>{body}</g>"


def text(x, y, s, size, fill, stroke=OUT, sw=4, anchor="middle", extra=""):
    st = ""
    if stroke:
        st = (f' stroke="{stroke}" stroke-width="{n(sw)}" stroke-linejoin="round" '
              f'paint-order="stroke fill"')
    e = f" {extra}" if extra else ""
    return (f'<text x="{n(x)}" y="{n(y)}" {FONT} font-size="{n(size)}" '
            f'text-anchor="{anchor}" fill="{fill}"{st}{e}>{s}</text>')


def star_points(cx, cy, ro, ri, k=5, rot=-90.0):
    out = []
    for i in range(2 * k):
        a = math.radians(rot + i * 180.0 / k)
        r = ro if i % 2 == 0 else ri
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def heart_path(cx, cy, w, h):
    """A heart filling a w x h box centred on (cx, cy)."""
    x0, y0 = cx - w / 2, cy - h / 2

    def p(u, v):
        return f"{n(x0 + u * w)},{n(y0 + v * h)}"

    return (f"M{p(0.5, 1)} C{p(0.2, 0.78)} {p(0, 0.55)} {p(0, 0.3)} "
            f"C{p(0, 0.1)} {p(0.14, 0)} {p(0.28, 0)} C{p(0.4, 0)} {p(0.47, 0.08)} {p(0.5, 0.18)} "
            f"C{p(0.53, 0.08)} {p(0.6, 0)} {p(0.72, 0)} C{p(0.86, 0)} {p(1, 0.1)} {p(1, 0.3)} "
            f"C{p(1, 0.55)} {p(0.8, 0.78)} {p(0.5, 1)} Z")


def blob(shapes, fill, stroke=OUT, sw=3, extra=""):
    """Union of simple shapes (given without paint) with one outer outline:
    the outline pass is drawn twice as wide underneath the fill pass."""
    under = "".join(s.replace("/>", f' fill="{stroke}" stroke="{stroke}" stroke-width="{n(2 * sw)}" '
                              f'stroke-linejoin="round"/>') for s in shapes)
    over = "".join(s.replace("/>", f' fill="{fill}"/>') for s in shapes)
    e = f" {extra}" if extra else ""
    return f"<g{e}>{under}</g><g{e}>{over}</g>"


def c_(cx, cy, r):
    return f'<circle cx="{n(cx)}" cy="{n(cy)}" r="{n(r)}"/>'


def e_(cx, cy, rx, ry):
    return f'<ellipse cx="{n(cx)}" cy="{n(cy)}" rx="{n(rx)}" ry="{n(ry)}"/>'


class Atlas:
    """One output picture: gradients, clipped sprite groups and the rectangle list."""

    def __init__(self, name, width, height):
        self.name = name
        self.width = width
        self.height = height
        self.defs = []
        self.body = []
        self.rects = {}
        self._grads = {}

    def _grad(self, kind, spec):
        key = (kind, spec)
        if key not in self._grads:
            gid = f"g{len(self._grads)}"
            self._grads[key] = gid
            self.defs.append(spec.replace("@ID@", gid))
        return f"url(#{self._grads[key]})"

    @staticmethod
    def _stops(stops):
        out = []
        for st in stops:
            off, col = st[0], st[1]
            op = f' stop-opacity="{n(st[2])}"' if len(st) > 2 else ""
            out.append(f'<stop offset="{n(off)}" stop-color="{col}"{op}/>')
        return "".join(out)

    def lin(self, stops, x1=0, y1=0, x2=0, y2=1):
        spec = (f'<linearGradient id="@ID@" x1="{n(x1)}" y1="{n(y1)}" x2="{n(x2)}" y2="{n(y2)}">'
                f"{self._stops(stops)}</linearGradient>")
        return self._grad("lin", spec)

    def rad(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None):
        f = ""
        if fx is not None:
            f = f' fx="{n(fx)}" fy="{n(fy)}"'
        spec = (f'<radialGradient id="@ID@" cx="{n(cx)}" cy="{n(cy)}" r="{n(r)}"{f}>'
                f"{self._stops(stops)}</radialGradient>")
        return self._grad("rad", spec)

    def filter_blur(self, sd):
        spec = (f'<filter id="@ID@" x="-50%" y="-50%" width="200%" height="200%">'
                f'<feGaussianBlur stdDeviation="{n(sd)}"/></filter>')
        return self._grad("blur", spec)

    def add(self, name, rect_, content, note=None):
        x, y, w, h = rect_
        assert name not in self.rects, name
        assert x >= 0 and y >= 0 and x + w <= self.width and y + h <= self.height, (name, rect_)
        cid = f"clip_{name}"
        self.defs.append(f'<clipPath id="{cid}"><rect x="0" y="0" width="{w}" height="{h}"/></clipPath>')
        body = "".join(content) if isinstance(content, (list, tuple)) else content
        self.body.append(f'<g transform="translate({x},{y})"><g clip-path="url(#{cid})">{body}</g></g>')
        entry = [x, y, w, h]
        self.rects[name] = entry if note is None else {"rect": entry, "note": note}

    def alias(self, name, of, rect_, note=None):
        assert of in self.rects, of
        entry = {"alias_of": of, "rect": list(rect_)}
        if note:
            entry["note"] = note
        self.rects[name] = entry

    def svg(self):
        return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.width}" height="{self.height}" '
                f'viewBox="0 0 {self.width} {self.height}">\n<defs>{"".join(self.defs)}</defs>\n'
                + "\n".join(self.body) + "\n</svg>\n")


# ------------------------------------------------------------ shared pieces


def coin(a, cx, cy, r, sw=3):
    """A gold coin with a star, seen face on."""
    face = a.lin([(0, "#ffe680"), (1, GOLD)])
    rim = a.lin([(0, "#f7b733"), (1, RIM)])
    return "".join([
        circle(cx, cy + r * 0.07, r, "#c77a12", OUT, sw),
        circle(cx, cy, r, rim, OUT, sw),
        circle(cx, cy, r * 0.76, face, "#c77a12", max(1.5, sw * 0.6)),
        poly(star_points(cx, cy + r * 0.03, r * 0.44, r * 0.19), SHINE, "#d98a14", max(1.2, sw * 0.5)),
        path(f"M{n(cx - r * 0.62)},{n(cy - r * 0.05)} A{n(r * 0.62)},{n(r * 0.62)} 0 0 1 "
             f"{n(cx - r * 0.05)},{n(cy - r * 0.62)}", None, "#ffffff", max(1.5, r * 0.1),
             'stroke-opacity="0.85"'),
        circle(cx + r * 0.52, cy - r * 0.5, r * 0.08, "#ffffff", None),
    ])


def heart(a, cx, cy, w, h, sw=3):
    fill = a.lin([(0, "#ff7a93"), (1, HEART)])
    return "".join([
        path(heart_path(cx, cy, w, h), fill, OUT, sw),
        path(f"M{n(cx - w * 0.36)},{n(cy - h * 0.12)} Q{n(cx - w * 0.36)},{n(cy - h * 0.36)} "
             f"{n(cx - w * 0.16)},{n(cy - h * 0.36)}", None, "#ffffff", max(1.5, w * 0.08),
             'stroke-opacity="0.85"'),
    ])


def bomb(a, cx, cy, r, sw=3):
    """Round bomb with a lit fuse; (cx, cy) is the ball's centre."""
    body = a.rad([(0, "#6f6cb0"), (0.55, "#3d3a72"), (1, "#25224a")], cx=0.38, cy=0.35, r=0.7)
    cap_x, cap_y = cx + r * 0.62, cy - r * 0.62
    fx, fy = cap_x + r * 0.5, cap_y - r * 0.55
    return "".join([
        circle(cx, cy, r, body, OUT, sw),
        ellipse(cx - r * 0.38, cy - r * 0.38, r * 0.28, r * 0.18, "#ffffff", None, 0,
                f'fill-opacity="0.7" transform="rotate(-35 {n(cx - r * 0.38)} {n(cy - r * 0.38)})"'),
        rect(cap_x - r * 0.3, cap_y - r * 0.22, r * 0.6, r * 0.44, HULL_SH, OUT, sw * 0.8,
             rx=r * 0.08, extra=f'transform="rotate(45 {n(cap_x)} {n(cap_y)})"'),
        path(f"M{n(cap_x + r * 0.12)},{n(cap_y - r * 0.12)} Q{n(cap_x + r * 0.2)},{n(fy - r * 0.1)} "
             f"{n(fx)},{n(fy)}", None, "#7a5232", max(1.5, sw * 0.8)),
        poly(star_points(fx, fy, r * 0.36, r * 0.15, 6), LIGHT_Y, ACCENT, max(1, sw * 0.45)),
        circle(fx, fy, r * 0.08, "#ffffff", None),
    ])


def bubble(a, cx, cy, r, sw=2.5):
    fill = a.rad([(0, "#ffffff", 0.15), (0.8, "#dff9ff", 0.45), (1, "#9ff7ff", 0.7)])
    return circle(cx, cy, r, fill, OUT, sw)


def bubble_shine(cx, cy, r):
    return "".join([
        path(f"M{n(cx - r * 0.72)},{n(cy - r * 0.05)} A{n(r * 0.72)},{n(r * 0.72)} 0 0 1 "
             f"{n(cx - r * 0.1)},{n(cy - r * 0.72)}", None, "#ffffff", 2.5),
        circle(cx + r * 0.5, cy + r * 0.5, r * 0.08, "#ffffff", None),
    ])


def saucer(a, frame):
    """The player's craft in its 112 x 112 cell; frame 0/1 swap the rim lights."""
    hull = a.lin([(0, "#eef4f9"), (0.45, HULL), (1, HULL_SH)])
    belly = a.lin([(0, HULL_SH), (1, "#6d8197")])
    glass = a.lin([(0, "#d8fbff"), (1, DOME)])
    s = []
    for side in (-1, 1):
        x0, x1 = 56 + side * 22, 56 + side * 34
        s.append(line(x0, 76, x1, 94, OUT, 7))
        s.append(line(x0, 76, x1, 94, HULL_SH, 3))
        s.append(ellipse(x1, 95, 8, 3.5, HULL_SH, OUT, 2.5))
    s.append(ellipse(56, 72, 35, 13, belly))
    s.append(ellipse(56, 82, 14, 5, a.rad([(0, "#ffffff"), (1, BEAM)]), OUT, 2.5))
    # Dome with its pilot.
    s.append(path("M28,54 A28,33 0 0 1 84,54 Z", "#0f2a4a", None, 0, 'fill-opacity="0.25"'))
    s.append(ellipse(56, 38, 12.5, 11.5, "#6fe05a", OUT, 2.5))
    s.append(ellipse(51, 37, 3.4, 4.6, OUT, None))
    s.append(ellipse(61, 37, 3.4, 4.6, OUT, None))
    s.append(circle(50, 35.5, 1.3, "#ffffff", None))
    s.append(circle(60, 35.5, 1.3, "#ffffff", None))
    s.append(path("M52.5,43 Q56,45.5 59.5,43", None, OUT, 1.8))
    s.append(path("M28,54 A28,33 0 0 1 84,54 Z", glass, OUT, 3, 'fill-opacity="0.3"'))
    s.append(path("M36,44 A20,24 0 0 1 52,26", None, "#ffffff", 3.5, 'stroke-opacity="0.9"'))
    s.append(circle(70, 32, 2.2, "#ffffff", None))
    # Hull ring.
    s.append(ellipse(56, 60, 52, 15, hull))
    s.append(path("M8,62 Q56,80 104,62", None, HULL_SH, 2.5))
    s.append(path("M14,55 Q56,46 98,55", None, "#ffffff", 2.5, 'stroke-opacity="0.8"'))
    lights = [(150, 0), (120, 1), (90, 0), (60, 1), (30, 0)]
    for ang, parity in lights:
        t = math.radians(ang)
        x, y = 56 + 44 * math.cos(t), 63 + 8 * math.sin(t)
        on = (parity + frame) % 2 == 0
        col = LIGHT_Y if on else LIGHT_R
        if on:
            s.append(circle(x, y, 9, LIGHT_Y, None, 0, 'fill-opacity="0.45"'))
        s.append(circle(x, y, 4.8, col, OUT, 2))
        s.append(circle(x - 1.4, y - 1.4, 1.3, "#ffffff", None))
    return s


# ------------------------------------------------------------- controls


def button_disc(a, cx, cy, r, top, bot, lip, lip_dy=6):
    face = a.lin([(0, top), (1, bot)])
    return "".join([
        circle(cx, cy + lip_dy, r, lip),
        circle(cx, cy, r, face),
        ellipse(cx - r * 0.3, cy - r * 0.52, r * 0.45, r * 0.2, "#ffffff", None, 0,
                f'fill-opacity="0.35" transform="rotate(-20 {n(cx - r * 0.3)} {n(cy - r * 0.52)})"'),
    ])


def build_controlls():
    a = Atlas("controlls", 512, 256)
    # Move button: the arrow points right; the code mirrors it for the left one.
    a.add("move", (0, 0, 102, 111), [
        button_disc(a, 51, 51, 45, BTN_TOP, BTN_BOT, "#c4521a", 7),
        poly([(26, 42), (50, 42), (50, 27), (78, 51), (50, 75), (50, 60), (26, 60)], "#ffffff", OUT, 3.5),
    ], note="arrow pointing right; the left button is this picture mirrored")
    beam = a.lin([(0, "#ffffff", 0.95), (1, "#ffffff", 0.35)])
    a.add("action", (102, 0, 118, 118), [
        button_disc(a, 59, 55, 52, "#a6f3ff", "#26a9dc", "#17739c", 7),
        poly([(50, 52), (68, 52), (86, 92), (32, 92)], beam, OUT, 2.5),
        path("M38,78 Q59,86 80,78", None, "#26a9dc", 2.5, 'stroke-opacity="0.7"'),
        path("M44,65 Q59,71 74,65", None, "#26a9dc", 2.5, 'stroke-opacity="0.7"'),
        path("M45,42 A14,15 0 0 1 73,42 Z", DOME, OUT, 2.5),
        ellipse(59, 45, 27, 8, HULL, OUT, 2.5),
        circle(45, 46, 2.2, LIGHT_Y, None), circle(59, 48, 2.2, LIGHT_R, None),
        circle(73, 46, 2.2, LIGHT_Y, None),
    ])
    a.add("coin_icon", (0, 118, 68, 66), coin(a, 34, 32, 29))
    face = a.lin([(0, BTN_TOP), (1, BTN_BOT)])
    a.add("pause", (70, 120, 170, 80), [
        rect(4, 11, 162, 64, "#c4521a", rx=20),
        rect(4, 4, 162, 64, face, rx=20),
        rect(14, 9, 80, 10, "#ffffff", None, 0, rx=5, extra='fill-opacity="0.3"'),
        rect(20, 20, 10, 32, "#ffffff", OUT, 2.5, rx=3),
        rect(36, 20, 10, 32, "#ffffff", OUT, 2.5, rx=3),
        text(107, 46, "PAUSE", 25, "#ffffff", OUT, 5),
    ])
    a.add("heart", (242, 118, 40, 38), heart(a, 20, 19, 35, 33, 2.5))
    word = a.lin([(0, "#ffffff"), (1, BTN_TOP)])
    # librsvg anchors text before a non-uniform scale, so place it from the
    # left: at this size the word is about 100 px of ink.
    a.add("level_word", (310, 0, 92, 32),
          g(text(4, 0, "LEVEL", 30, word, OUT, 4, anchor="start"), "translate(0 28) scale(0.82 1)"),
          note="the word LEVEL, shown left of a level number")
    a.add("coin_flying", (250, 156, 64, 64), coin(a, 32, 32, 28))
    return a


# ---------------------------------------------------------------- player


def burst(a, cx, cy):
    outer = a.rad([(0, "#fff3b0"), (0.5, LIGHT_Y), (1, ACCENT)])
    mid = a.rad([(0, "#ffffff"), (1, LIGHT_Y)])
    return "".join([
        poly(star_points(cx, cy, 68, 47, 12, -90), outer, OUT, 3),
        poly(star_points(cx, cy, 50, 33, 10, -72), mid, "#ff9f3d", 2.5),
        circle(cx, cy, 22, "#ffffff", None, 0, 'fill-opacity="0.9"'),
        circle(cx - 30, cy - 40, 5, "#ffffff", OUT, 2),
        circle(cx + 44, cy + 22, 4, "#ffffff", OUT, 2),
        circle(cx - 42, cy + 30, 3.5, "#ffffff", OUT, 2),
    ])


def build_player():
    a = Atlas("player", 272, 258)
    a.add("craft_0", (0, 0, 112, 112), saucer(a, 0), note="craft; first frame of the blink")
    a.add("craft_1", (114, 0, 112, 112), saucer(a, 1), note="second frame: rim lights swapped")
    a.add("bomb", (228, 0, 44, 44), bomb(a, 20, 25, 14))
    a.add("burst", (0, 114, 144, 144), burst(a, 72, 72))
    return a


def build_item():
    a = Atlas("item", 90, 44)
    a.add("item_bomb", (0, 0, 44, 44), [
        bubble(a, 22, 22, 19.5), bomb(a, 20, 24, 10.5, 2.5), bubble_shine(22, 22, 19.5)])
    a.add("item_heart", (46, 0, 44, 44), [
        bubble(a, 22, 22, 19.5), heart(a, 22, 23, 24, 22, 2.5), bubble_shine(22, 22, 19.5)],
        note="anchored at its bottom centre in play")
    return a


# ---------------------------------------------------------------- digits

GLYPHS = "./0123456789"


def build_digits(name, gw, gh, size, baseline, top, bottom, sw):
    a = Atlas(name, gw * 12, gh)
    fill = a.lin([(0, top), (1, bottom)])
    for i, ch in enumerate(GLYPHS):
        label = {".": "dot", "/": "slash"}.get(ch, ch)
        a.add(f"glyph_{label}", (i * gw, 0, gw, gh), text(gw / 2, baseline, ch, size, fill, OUT, sw))
    return a


def build_number():
    return build_digits("number", 48, 64, 54, 52, "#ffffff", GOLD, 6)


def build_up_txt_number():
    # Same cap height and baseline as the LEVEL word so the two line up.
    return build_digits("up_txt_number", 28, 32, 30, 28, "#ffffff", BTN_TOP, 4)


# ------------------------------------------------------------- beam, gauge

BEAM_W, BEAM_H = 240, 616
BEAM_TOP = 80  # the cone starts behind the saucer's hull


def build_ufo_beam():
    a = Atlas("ufo_beam", BEAM_W, BEAM_H)
    cx = BEAM_W / 2
    top_hw, bot_hw = 15, 112
    y0, y1 = BEAM_TOP, 600
    across = a.lin([(0, BEAM, 0.0), (0.12, BEAM, 0.55), (0.5, "#ffffff", 0.8), (0.88, BEAM, 0.55),
                    (1, BEAM, 0.0)], 0, 0, 1, 0)
    fade = a.lin([(0, "#ffffff"), (0.72, "#ffffff"), (1, "#ffffff", 0)])
    mask_id = "beamfade"
    a.defs.append(f'<mask id="{mask_id}" maskUnits="userSpaceOnUse" x="0" y="0" width="{BEAM_W}" '
                  f'height="{BEAM_H}"><rect x="0" y="{y0}" width="{BEAM_W}" height="{y1 - y0}" '
                  f'fill="{fade}"/></mask>')

    def hw(y):
        return top_hw + (bot_hw - top_hw) * (y - y0) / (y1 - y0)

    cone = [(cx - top_hw, y0), (cx + top_hw, y0), (cx + bot_hw, y1), (cx - bot_hw, y1)]
    s = [poly(cone, across, None, 0)]
    core = a.lin([(0, "#ffffff", 0), (0.5, "#ffffff", 0.7), (1, "#ffffff", 0)], 0, 0, 1, 0)
    s.append(poly([(cx - top_hw * 0.4, y0), (cx + top_hw * 0.4, y0), (cx + bot_hw * 0.35, y1),
                   (cx - bot_hw * 0.35, y1)], core, None, 0))
    # Rings travelling down the beam.
    y = 130
    while y < 590:
        w = hw(y)
        s.append(path(f"M{n(cx - w * 0.92)},{n(y)} Q{n(cx)},{n(y + w * 0.28)} {n(cx + w * 0.92)},{n(y)}",
                      None, "#ffffff", 3 + (y - y0) / 160, 'stroke-opacity="0.75"'))
        y += 62
    # Sparkles inside.
    for (sx, sy, r) in [(-0.5, 200, 3), (0.45, 260, 2.5), (-0.2, 330, 3.5), (0.6, 390, 3),
                        (-0.65, 450, 3), (0.1, 480, 2.5), (0.35, 540, 3.5)]:
        x = cx + sx * hw(sy)
        s.append(poly(star_points(x, sy, r * 2.2, r * 0.7, 4, -90), "#ffffff", None, 0,
                      'fill-opacity="0.9"'))
    a.add("beam", (0, 0, BEAM_W, BEAM_H), g(s, extra=f'mask="url(#{mask_id})"'),
          note="cut into ten collision bands by the code; the top is hidden behind the craft")
    return a


GAUGE_BG_W, GAUGE_BG_H = 60, 42
GAUGE_W, GAUGE_H = 88, 20


def build_beam_gauge_bg():
    a = Atlas("beam_gauge_bg", GAUGE_BG_W, GAUGE_BG_H)
    w, h = GAUGE_BG_W, GAUGE_BG_H
    # Only the column from w/2 to w/2 + 10 stretches, so nothing but plain
    # horizontal bands may cross it.
    frame = a.lin([(0, "#ffffff"), (1, PANEL)])
    trough = a.lin([(0, "#1a1433"), (1, "#3a3163")])
    a.add("gauge_bg", (0, 0, w, h), [
        rect(2, 3, w - 4, h - 5, "#d9cdb0", OUT, 3, rx=12),
        rect(2, 2, w - 4, h - 6, frame, OUT, 3, rx=12),
        rect(13, 9.5, w - 26, 22, trough, OUT, 2, rx=4),
    ], note="nine-slice: the column x in [w/2, w/2 + 10) stretches")
    return a


def build_beam_gauge():
    a = Atlas("beam_gauge", GAUGE_W, GAUGE_H)
    # Stretched 2.5x to 5x sideways: keep it uniform along x.
    bar = a.lin([(0, "#e6fdff"), (0.35, BEAM), (0.7, DOME), (1, "#2bb5e8")])
    a.add("gauge", (0, 0, GAUGE_W, GAUGE_H), [
        rect(0, 0, GAUGE_W, GAUGE_H, bar, None, 0),
        rect(0, 3, GAUGE_W, 3, "#ffffff", None, 0, extra='fill-opacity="0.8"'),
    ])
    return a


def build_bar():
    a = Atlas("bar", 100, 22)
    fill = a.lin([(0, "#5a4f8a"), (1, OUT)])
    word = a.lin([(0, "#ffffff"), (1, GOLD)])
    # Shown stretched 1.3x upwards; the word is pre-squashed to come out upright.
    a.add("max_bar", (0, 0, 100, 22), [
        rect(2, 2, 96, 18, fill, "#ffffff", 2, rx=9),
        g(text(0, 0, "MAX", 20, word, OUT, 3), f"translate(50 {n(11 + 0.729 * 20 / 1.3 / 2)}) scale(1 {n(1 / 1.3)})"),
    ], note="shown in place of a price once an upgrade is at its top level")
    return a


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


def builders():
    return [build_controlls, build_player, build_item, build_number, build_up_txt_number,
            build_ufo_beam, build_beam_gauge_bg, build_beam_gauge, build_bar]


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
    manifest = {}
    for build in builders():
        a = build()
        if not check_only:
            render(a)
        manifest[a.name + ".png"] = a.rects
    if not check_only:
        with open(ATLAS_JSON, "w", encoding="utf-8", newline="\n") as fh:
            json.dump(manifest, fh, indent=1, sort_keys=False)
            fh.write("\n")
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
