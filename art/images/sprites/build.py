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
from palette import *  # noqa: E402,F401,F403  the shared palette
OUT = INK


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

    def add(self, name, rect_, content):
        x, y, w, h = rect_
        assert name not in self.rects, name
        assert x >= 0 and y >= 0 and x + w <= self.width and y + h <= self.height, (name, rect_)
        cid = f"clip_{name}"
        self.defs.append(f'<clipPath id="{cid}"><rect x="0" y="0" width="{w}" height="{h}"/></clipPath>')
        body = "".join(content) if isinstance(content, (list, tuple)) else content
        self.body.append(f'<g transform="translate({x},{y})"><g clip-path="url(#{cid})">{body}</g></g>')
        self.rects[name] = [x, y, w, h]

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
    ])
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
          g(text(4, 0, "LEVEL", 30, word, OUT, 4, anchor="start"), "translate(0 28) scale(0.82 1)"))
    a.add("coin_flying", (250, 156, 64, 64), coin(a, 32, 32, 28))
    # A dark, see-through backing behind the score and the level banner, so they read over
    # coins and every stage; the code stretches it as a nine-slice.
    a.add("hud_backing", (316, 120, 64, 48),
          rect(3, 3, 58, 42, INK, "#ffffff", 2, rx=18, extra='fill-opacity="0.55" stroke-opacity="0.35"'))
    # Shown in a corner while the sound is muted: a speaker with a cross.
    a.add("mute_mark", (390, 120, 48, 48), [
        circle(24, 24, 21, INK, "#ffffff", 2, 'fill-opacity="0.6" stroke-opacity="0.5"'),
        poly([(10, 19), (16, 19), (24, 12), (24, 36), (16, 29), (10, 29)], "#ffffff", None, 0),
        line(28, 18, 38, 30, "#ff6b6b", 3.5),
        line(38, 18, 28, 30, "#ff6b6b", 3.5),
    ])
    # Key hints for a newcomer on a keyboard, beside the move and action buttons.
    for name, y, label in (("hint_move", 176, "\u2190 \u2192"), ("hint_action", 214, "Space")):
        a.add(name, (316, y, 120, 38), [
            rect(3, 3, 114, 32, INK, "#ffffff", 2, rx=12, extra='fill-opacity="0.7"'),
            text(60, 27, label, 22, "#ffffff", None),
        ])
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
    # Two frames that differ only in which rim lights are lit.
    a.add("craft_0", (0, 0, 112, 112), saucer(a, 0))
    a.add("craft_1", (114, 0, 112, 112), saucer(a, 1))
    a.add("bomb", (228, 0, 44, 44), bomb(a, 20, 25, 14))
    a.add("burst", (0, 114, 144, 144), burst(a, 72, 72))
    return a


def build_item():
    a = Atlas("item", 90, 44)
    a.add("item_bomb", (0, 0, 44, 44), [
        bubble(a, 22, 22, 19.5), bomb(a, 20, 24, 10.5, 2.5), bubble_shine(22, 22, 19.5)])
    a.add("item_heart", (46, 0, 44, 44), [
        bubble(a, 22, 22, 19.5), heart(a, 22, 23, 24, 22, 2.5), bubble_shine(22, 22, 19.5)])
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

# The craft hovers at 0.75 of the play height (y = 691) and the beam hangs
# 84 below it by its 0.75 anchor point, so 616 px reach from just above the
# craft down to y = 145, just over the buttons. The top of the picture lies
# behind the craft, so the cone only starts under its hull.
BEAM_W, BEAM_H = 240, 616
BEAM_TOP = 80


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
    a.add("beam", (0, 0, BEAM_W, BEAM_H), g(s, extra=f'mask="url(#{mask_id})"'))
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
    ])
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
    ])
    return a


# ---------------------------------------------------------------- enemies
# Every enemy faces left in the atlas (the code mirrors it to face right) and
# planes point their nose down (the code turns or flips them to climb).


def eye(cx, cy, r, look=-1, brow=True, angry=1):
    """Round cartoon eye; look < 0 looks left, angry tilts the brow inwards."""
    s = [circle(cx, cy, r, "#ffffff", OUT, max(1.2, r * 0.4)),
         circle(cx + look * r * 0.35, cy + r * 0.1, r * 0.5, OUT, None),
         circle(cx + look * r * 0.35 - r * 0.15, cy - r * 0.1, r * 0.17, "#ffffff", None)]
    if brow:
        s.append(line(cx - r * 1.1, cy - r * (1.2 + 0.45 * angry), cx + r * 1.1,
                      cy - r * (1.2 - 0.45 * angry), OUT, max(1.5, r * 0.55)))
    return "".join(s)


def crow(a, frame):
    # Slate purple rather than black so that it still shows against space.
    body = "#5a5290"
    dark = "#433c6e"
    wing = "#8077c4"
    s = [path("M58,21 L80,13 Q87,23 81,34 L58,30 Z", dark),
         line(44, 34, 41, 40, "#ffb020", 2.5), line(50, 34, 48, 40, "#ffb020", 2.5),
         ellipse(46, 25, 20, 11, body),
         circle(26, 20, 10.5, body),
         path("M17,16 L3,21 L17,25 Z", "#ffb020", OUT, 2.5),
         eye(24, 18, 3.6, -1, True, 1)]
    if frame == 0:
        s.append(path("M33,22 C34,9 46,2 70,2 L63,8 L73,10 L64,14 L70,18 L56,23 Z", wing))
    else:
        s.append(path("M33,26 C36,36 48,42 68,42 L61,36 L71,34 L62,30 L67,27 L56,25 Z", wing))
    return s


def big_bird(frame, body, wing_near, wing_far, tail, size):
    """Body, wings and tail of the big birds in side view (eagle 90 x 80,
    vulture 88 x 44); the head is added by the caller."""
    w, h = size
    sx, sy = w / 90.0, h / 80.0
    s = []
    if frame == 0:
        far = "M46,44 C48,26 58,12 78,8 L74,15 L84,16 L76,22 L83,26 L72,30 L75,35 L62,40 Z"
        near = "M40,44 C40,24 50,8 72,3 L67,11 L78,11 L70,18 L78,21 L68,26 L72,31 L58,38 Z"
    else:
        far = "M48,50 C52,62 62,70 80,72 L74,66 L84,64 L75,59 L81,55 L70,53 L62,48 Z"
        near = "M40,50 C42,64 52,74 72,78 L66,70 L77,69 L68,63 L75,59 L63,55 L56,48 Z"
    s.append(g(path(far, wing_far), f"scale({n(sx)} {n(sy)})"))
    s.append(g([
        path("M62,48 L86,41 L87,48 L86,57 L64,58 Z", tail),
        line(44, 60, 42, 68, "#ffc83d", 3), line(52, 60, 51, 68, "#ffc83d", 3),
    ], f"scale({n(sx)} {n(sy)})"))
    s.append(g(ellipse(48, 50, 22, 12.5, body, extra='transform="rotate(-8 48 50)"'),
               f"scale({n(sx)} {n(sy)})"))
    s.append(g(path(near, wing_near), f"scale({n(sx)} {n(sy)})"))
    return s


def eagle(a, frame):
    s = big_bird(frame, "#8a5a2b", "#a8703a", "#6b4420", "#ffffff", (90, 80))
    s += [circle(27, 40, 12, "#ffffff"),
          path("M19,35 Q8,35 6,45 Q11,41 18,43 Z", "#ffc83d", OUT, 2.5),
          eye(26, 37, 3.4, -1, True, 1)]
    return s


def vulture(a, frame):
    s = big_bird(frame, "#6e4e3a", "#8f6c52", "#573d2a", "#4a3528", (88, 44))
    s += [ellipse(33, 24, 8, 7, "#efe6d6"),
          circle(23, 19, 7.5, "#ff9bb0"),
          path("M17,17 Q8,17 7,24 Q11,21 17,22 Z", "#d9cfa8", OUT, 2.2),
          eye(22, 17, 2.6, -1, True, 1)]
    return s


def diver(a, size, body, wing, head, beak, tail, ruff=None, scale=1.0):
    """A big bird in its dive: drawn flying left with folded wings, then tipped
    30 degrees so that the head points down and to the left."""
    w, h = size
    cx, cy = w / 2, h / 2
    s = [path(f"M{n(cx + 14)},{n(cy - 2)} L{n(cx + 40)},{n(cy - 8)} L{n(cx + 41)},{n(cy + 1)} "
              f"L{n(cx + 38)},{n(cy + 8)} L{n(cx + 14)},{n(cy + 6)} Z", tail),
         ellipse(cx + 2, cy + 1, 22, 10, body),
         path(f"M{n(cx - 8)},{n(cy - 5)} C{n(cx + 8)},{n(cy - 18)} {n(cx + 30)},{n(cy - 22)} "
              f"{n(cx + 44)},{n(cy - 20)} L{n(cx + 36)},{n(cy - 14)} L{n(cx + 44)},{n(cy - 11)} "
              f"L{n(cx + 32)},{n(cy - 7)} L{n(cx + 36)},{n(cy - 3)} L{n(cx + 14)},{n(cy)} Z", wing),
         line(cx - 10, cy + 10, cx - 20, cy + 14, "#ffc83d", 3),
         line(cx - 4, cy + 10, cx - 14, cy + 16, "#ffc83d", 3)]
    if ruff:
        s.append(ellipse(cx - 14, cy - 1, 8, 7, ruff))
    hx, hy = cx - 24, cy - 2
    s += [circle(hx, hy, 10 if ruff is None else 7.5, head),
          path(f"M{n(hx - 7)},{n(hy - 3)} Q{n(hx - 18)},{n(hy - 2)} {n(hx - 19)},{n(hy + 7)} "
               f"Q{n(hx - 13)},{n(hy + 3)} {n(hx - 6)},{n(hy + 4)} Z", beak, OUT, 2.5),
          eye(hx - 1, hy - 3, 3.0, -1, True, 1.2)]
    return g(s, f"rotate(-30 {n(cx)} {n(cy)}) translate({n(cx)} {n(cy)}) scale({n(scale)}) "
                f"translate({n(-cx)} {n(-cy)})")


def dragon(a, frame):
    red = "#ff6b3d"
    belly = a.lin([(0, "#fff3b0"), (1, LIGHT_Y)])
    wing = "#c23a6b"
    membrane = "#ff8fb1"
    s = []
    if frame == 0:
        wpath = "M40,50 L9,12 Q15,26 5,30 Q17,37 8,44 Q22,47 28,58 Z"
    else:
        wpath = "M40,54 L7,72 Q19,71 14,82 Q26,75 31,84 Q34,71 41,64 Z"
    for mirror in (False, True):
        t = "translate(100 0) scale(-1 1)" if mirror else None
        s.append(g([path(wpath, membrane, OUT, 3),
                    path(wpath, None, wing, 2.5, 'stroke-opacity="0.6"')], t))
    s += [path("M56,78 C66,92 82,96 90,86", None, OUT, 10),
          path("M56,78 C66,92 82,96 90,86", None, red, 5),
          poly([(86, 82), (96, 84), (90, 92)], LIGHT_Y, OUT, 2.5),
          ellipse(50, 64, 18, 22, red),
          ellipse(50, 68, 11, 15, belly, OUT, 2.5),
          path("M42,62 Q50,65 58,62 M41,70 Q50,73 59,70", None, RIM, 2),
          ellipse(40, 86, 7, 5, red), ellipse(60, 86, 7, 5, red),
          circle(35, 64, 5, red), circle(65, 64, 5, red),
          poly([(38, 22), (31, 6), (45, 18)], SHINE, OUT, 2.5),
          poly([(62, 22), (69, 6), (55, 18)], SHINE, OUT, 2.5),
          ellipse(50, 33, 19, 16, red),
          ellipse(50, 41, 11, 7, "#ff9a6b", OUT, 2.5),
          circle(46, 40, 1.4, OUT, None), circle(54, 40, 1.4, OUT, None),
          eye(42, 29, 4.2, 0, True, 1), eye(58, 29, 4.2, 0, True, -1)]
    return s


def ufo_enemy(a, frame):
    hull = a.lin([(0, "#e08bff"), (0.5, "#a04fe0"), (1, "#5d2a9e")])
    s = [poly([(30, 60), (60, 60), (53, 72), (37, 72)], "#5d2a9e"),
         ellipse(45, 74, 9, 3.5, "#8ef07a" if frame == 0 else "#ff5d73", OUT, 2),
         line(45, 28, 45, 19, OUT, 2.5), circle(45, 17, 3.5, LIGHT_R if frame == 0 else LIGHT_Y, OUT, 2),
         path("M27,48 A18,21 0 0 1 63,48 Z", "#1f3b2a", None, 0, 'fill-opacity="0.3"'),
         circle(45, 39, 10, "#8ef07a", OUT, 2.5),
         circle(43, 38, 5.5, "#ffffff", OUT, 2),
         circle(40.5, 38.5, 2.8, OUT, None),
         line(36, 31, 51, 34, OUT, 2.5),
         path("M27,48 A18,21 0 0 1 63,48 Z", "#c8ffb0", OUT, 3, 'fill-opacity="0.35"'),
         path("M32,40 A12,14 0 0 1 41,30", None, "#ffffff", 2.5),
         ellipse(45, 52, 41, 12, hull),
         path("M8,53 Q45,68 82,53", None, "#5d2a9e", 2.5)]
    for i, x in enumerate((15, 30, 45, 60, 75)):
        y = 52 + 9 * math.sqrt(max(0.0, 1 - ((x - 45) / 41.0) ** 2)) * 0.75
        on = (i + frame) % 2 == 0
        s.append(circle(x, y, 3.8, "#8ef07a" if on else LIGHT_R, OUT, 2))
    for x in (7, 83):
        s.append(poly([(x, 50), (x - 5 if x < 45 else x + 5, 47), (x, 54)], "#ffd84a", OUT, 2))
    return s


def cloud_enemy(a):
    top = a.lin([(0, "#d6d0ff"), (1, "#9d92e6")])
    s = [poly([(26, 34), (20, 42), (25, 41), (22, 44), (31, 36), (26, 37), (29, 34)], LIGHT_Y, OUT, 1.8),
         blob([c_(12, 26, 9), c_(22, 17, 11), c_(32, 22, 9), c_(34, 30, 7), c_(21, 29, 10)], top, OUT, 2.5),
         eye(14, 24, 3.2, -1, True, 1), eye(23, 24, 3.2, -1, True, -1),
         path("M14,32 Q18,29 22,32", None, OUT, 2),
         path("M17,12 A9,9 0 0 1 27,10", None, "#ffffff", 2.2, 'stroke-opacity="0.8"')]
    return s


def star_ball(a):
    ball = a.rad([(0, "#ff8c8c"), (0.6, "#ff4d4d"), (1, "#c2253f")], cx=0.38, cy=0.35, r=0.7)
    return [circle(22, 22, 19, ball),
            poly(star_points(22, 23, 12, 5, 5), LIGHT_Y, OUT, 2),
            circle(19.5, 22, 1.5, OUT, None), circle(24.5, 22, 1.5, OUT, None),
            ellipse(13, 12, 5, 3, "#ffffff", None, 0, 'fill-opacity="0.75" transform="rotate(-35 13 12)"')]


def cactus_body(a, cx, top, bottom, scale=1.0):
    green = a.lin([(0, "#7ee36b"), (1, "#2f9e45")], 0, 0, 1, 0)
    r = 8 * scale
    s = [path(f"M{n(cx - 8 * scale)},{n(top + 18 * scale)} L{n(cx - 15 * scale)},{n(top + 18 * scale)} "
              f"L{n(cx - 15 * scale)},{n(top + 8 * scale)}", None, OUT, 9 * scale),
         path(f"M{n(cx - 8 * scale)},{n(top + 18 * scale)} L{n(cx - 15 * scale)},{n(top + 18 * scale)} "
              f"L{n(cx - 15 * scale)},{n(top + 8 * scale)}", None, "#4cc25a", 4 * scale),
         path(f"M{n(cx + 8 * scale)},{n(top + 13 * scale)} L{n(cx + 15 * scale)},{n(top + 13 * scale)} "
              f"L{n(cx + 15 * scale)},{n(top + 4 * scale)}", None, OUT, 9 * scale),
         path(f"M{n(cx + 8 * scale)},{n(top + 13 * scale)} L{n(cx + 15 * scale)},{n(top + 13 * scale)} "
              f"L{n(cx + 15 * scale)},{n(top + 4 * scale)}", None, "#4cc25a", 4 * scale),
         rect(cx - r, top, 2 * r, bottom - top, green, OUT, 2.5, rx=r)]
    for (dx, dy) in [(-4, 6), (3, 11), (-3, 22), (4, 27)]:
        if top + dy * scale < bottom - 4:
            s.append(line(cx + dx * scale, top + dy * scale, cx + dx * scale * 1.6, top + dy * scale - 2,
                          "#1f5e2c", 1.2))
    s += [eye(cx - 3.2 * scale, top + 11 * scale, 2.3 * scale, -1, True, 1),
          eye(cx + 3.2 * scale, top + 11 * scale, 2.3 * scale, -1, True, -1),
          path(f"M{n(cx - 3 * scale)},{n(top + 18 * scale)} Q{n(cx)},{n(top + 16 * scale)} "
               f"{n(cx + 3 * scale)},{n(top + 18 * scale)}", None, OUT, 1.6)]
    return s


def cactus(a):
    s = cactus_body(a, 22, 9, 47)
    s += [poly(star_points(22, 8, 5.5, 2.5, 5), "#ff6fb5", OUT, 1.8), circle(22, 8, 1.6, LIGHT_Y, None)]
    return s


def parachute_cactus(a):
    canopy = "M3,30 Q3,3 22,3 Q41,3 41,30 Q36,26.5 31.5,30 Q27,26.5 22,30 Q17,26.5 12.5,30 Q8,26.5 3,30 Z"
    s = [line(5, 29, 18, 52, OUT, 1.5), line(22, 29, 22, 50, OUT, 1.5), line(39, 29, 26, 52, OUT, 1.5),
         path(canopy, "#ffffff", None, 0)]
    a.defs.append(f'<clipPath id="canopy"><path d="{canopy}"/></clipPath>')
    s.append(g([rect(3, 0, 9.5, 32, LIGHT_R, None, 0), rect(22, 0, 9.5, 32, LIGHT_R, None, 0)],
               extra='clip-path="url(#canopy)"'))
    s.append(path(canopy, None, OUT, 2.5))
    s.append(path("M9,18 Q12,8 21,6", None, "#ffffff", 2, 'stroke-opacity="0.8"'))
    s += cactus_body(a, 22, 49, 85, 0.9)
    return s


def meteor(a):
    flame = a.lin([(0, "#fff3b0"), (0.35, LIGHT_Y), (0.7, ACCENT), (1, LIGHT_R, 0.0)])
    inner = a.lin([(0, "#ffffff"), (0.6, "#fff3b0"), (1, LIGHT_Y, 0)])
    rock = a.rad([(0, "#b59f8c"), (1, "#6e5b4c")], cx=0.4, cy=0.35, r=0.7)
    s = [path("M22,86 C12,72 5,52 6,28 L38,28 C39,52 32,72 22,86 Z", flame, OUT, 2.5),
         path("M22,70 C16,60 13,46 13,30 L31,30 C31,46 28,60 22,70 Z", inner, None, 0),
         poly([(8, 17), (15, 6), (27, 4), (37, 11), (39, 24), (33, 35), (20, 38), (9, 31), (5, 23)], rock, OUT, 3),
         circle(16, 16, 4, "#7c6656", OUT, 1.8), circle(28, 25, 5, "#7c6656", OUT, 1.8),
         circle(30, 11, 2.5, "#7c6656", OUT, 1.5),
         eye(16, 26, 2.6, 0, True, 1), eye(23, 17, 2.2, 0, False)]
    return s


def plane(a, frame, body, body_dark, accent):
    """Top view, nose down."""
    top = a.lin([(0, body), (1, body_dark)], 0, 0, 1, 0)
    s = [path("M24,21 L30,8 L58,8 L64,21 Z", top),
         rect(41, 3, 6, 20, body_dark, OUT, 2.5, rx=3),
         path("M3,52 L33,42 L55,42 L85,52 L85,62 L55,59 L33,59 L3,62 Z", top),
         path("M36,6 Q44,1 52,6 L55,62 Q55,78 44,83 Q33,78 33,62 Z", top),
         circle(16, 56, 4, accent, OUT, 1.8), circle(72, 56, 4, accent, OUT, 1.8),
         rect(3, 52, 5, 10, accent, OUT, 1.8), rect(80, 52, 5, 10, accent, OUT, 1.8),
         ellipse(44, 48, 5.5, 9, DOME, OUT, 2.5),
         ellipse(42.5, 45, 1.6, 4, "#ffffff", None),
         circle(44, 82, 3.8, accent, OUT, 2)]
    if frame == 0:
        s.append(rect(24, 83, 40, 4, "#4a4560", OUT, 1.5, rx=2))
    else:
        s.append(ellipse(44, 85, 19, 3, "#ffffff", None, 0, 'fill-opacity="0.55"'))
        s.append(rect(41.5, 82, 5, 7, "#4a4560", OUT, 1.5, rx=2))
        for x in (22, 66):
            s.append(circle(x, 65, 2.2, "#ffffff", None, 0, 'fill-opacity="0.8"'))
    return s


def plane2_bullet(a):
    fill = a.lin([(0, "#ffffff"), (0.5, "#fff3b0"), (1, LIGHT_Y)])
    return [path("M5,2 Q9,10 8.5,22 L8.5,60 Q8.5,64 5,64 Q1.5,64 1.5,60 L1.5,22 Q1,10 5,2 Z", fill, OUT, 1.5),
            line(5, 10, 5, 56, "#ffffff", 1.5)]


def robot_palette(a):
    return (a.lin([(0, "#dfe6f5"), (1, "#8893b3")]), "#6c7796", ACCENT)


def robot_front(a):
    steel, dark, acc = robot_palette(a)
    flame = a.lin([(0, LIGHT_Y), (1, LIGHT_R, 0.2)])
    s = [path("M75,72 L87,72 L81,81 Z", flame, None, 0), path("M93,72 L105,72 L99,81 Z", flame, None, 0),
         rect(75, 62, 12, 11, dark, OUT, 2.5, rx=3), rect(93, 62, 12, 11, dark, OUT, 2.5, rx=3)]
    # Arms up and out, fists ready.
    for side in (-1, 1):
        sh, el, fi = (90 + side * 28, 32), (90 + side * 54, 48), (90 + side * 73, 25)
        arm = [sh, el, fi]
        s.append(polyline(arm, OUT, 15))
        s.append(polyline(arm, steel, 8))
        s.append(circle(el[0], el[1], 6, dark, OUT, 2.5))
        s.append(rect(fi[0] - 10, fi[1] - 10, 20, 20, acc, OUT, 3, rx=6))
        s.append(line(fi[0] - 5, fi[1] - 2, fi[0] + 5, fi[1] - 2, OUT, 2))
    s += [line(90, 13, 90, 5, OUT, 2.5), circle(90, 5, 3.2, LIGHT_R, OUT, 2),
          rect(63, 12, 54, 54, steel, OUT, 3, rx=14),
          circle(63, 32, 9, acc), circle(117, 32, 9, acc),
          rect(70, 20, 40, 20, "#2b2340", OUT, 2.5, rx=8),
          circle(81, 30, 4.5, "#ff3b3b", None), circle(99, 30, 4.5, "#ff3b3b", None),
          circle(80, 29, 1.4, "#ffffff", None), circle(98, 29, 1.4, "#ffffff", None),
          circle(90, 52, 6, acc, OUT, 2.5),
          path("M71,47 L79,47 M101,47 L109,47", None, dark, 2.5),
          path("M69,18 Q73,14 81,14", None, "#ffffff", 2.5, 'stroke-opacity="0.8"')]
    return s


def robot_side(a):
    steel, dark, acc = robot_palette(a)
    flame = a.lin([(0, "#ffffff"), (0.3, LIGHT_Y), (0.7, ACCENT), (1, LIGHT_R, 0)], 0, 0, 1, 0)
    body = [rect(70, 26, 54, 58, steel, OUT, 3, rx=14),
            rect(64, 32, 32, 20, "#2b2340", OUT, 2.5, rx=8),
            circle(73, 42, 4.5, "#ff3b3b", None), circle(72, 41, 1.4, "#ffffff", None),
            circle(104, 58, 9, acc),
            line(96, 66, 116, 66, dark, 2.5)]
    s = [path("M136,46 L172,40 Q164,56 172,72 L136,68 Z", flame, None, 0),
         rect(112, 40, 26, 34, dark, OUT, 3, rx=6),
         g([rect(98, 80, 30, 12, dark, OUT, 2.5, rx=5)], "rotate(-12 112 86)"),
         g(body, "rotate(-12 97 55)"),
         line(104, 26, 110, 14, OUT, 2.5), circle(110, 13, 3.2, LIGHT_R, OUT, 2),
         polyline([(98, 62), (66, 74), (34, 62)], OUT, 15),
         polyline([(98, 62), (66, 74), (34, 62)], steel, 8),
         circle(66, 74, 6, dark, OUT, 2.5),
         rect(14, 51, 22, 22, acc, OUT, 3, rx=6),
         line(20, 58, 20, 66, OUT, 2)]
    return s


def fire_ball(a):
    f = a.rad([(0, "#ffffff"), (0.35, "#fff3b0"), (0.7, ACCENT), (1, "#ff4d4d")])
    return [poly(star_points(10, 10, 9, 6.5, 7), f, OUT, 1.8), circle(10, 10, 3, "#ffffff", None)]


def raijin(a, frame, skin, skin_dark, hair):
    tiger = LIGHT_Y
    s = []
    # Ring of drums behind him.
    s.append(path("M9,58 C4,14 84,14 79,58", None, OUT, 7))
    s.append(path("M9,58 C4,14 84,14 79,58", None, EARTH, 3))
    for (x, y) in [(10, 46), (17, 25), (44, 12), (71, 25), (78, 46)]:
        s.append(circle(x, y, 7, "#ff5d73", OUT, 2.5))
        s.append(circle(x, y, 2.6, "#ffffff", None))
    # Cloud seat.
    s.append(blob([c_(20, 106, 11), c_(36, 103, 13), c_(54, 103, 13), c_(69, 107, 11), c_(44, 111, 12)],
                  "#c9c3ee", OUT, 2.5))
    s.append(path("M14,104 Q20,97 28,100", None, "#ffffff", 2.5))
    # Legs and tiger-skin loincloth.
    s += [ellipse(33, 96, 11, 6, skin), ellipse(55, 96, 11, 6, skin),
          ellipse(44, 79, 16, 15, skin),
          path("M29,86 L59,86 L56,97 L32,97 Z", tiger, OUT, 2.5),
          path("M36,87 L38,92 M44,87 L44,93 M52,87 L50,92", None, OUT, 2)]
    # Arms with drumsticks.
    if frame == 0:
        arms = [("M31,72 Q22,78 20,86", (20, 86), (8, 76)), ("M57,72 Q66,78 68,86", (68, 86), (80, 76))]
    else:
        arms = [("M31,70 Q20,64 17,54", (17, 54), (8, 40)), ("M57,70 Q68,64 71,54", (71, 54), (80, 40))]
    for d, hand, tip in arms:
        s.append(path(d, None, OUT, 9))
        s.append(path(d, None, skin, 4.5))
        s.append(line(hand[0], hand[1], tip[0], tip[1], OUT, 5))
        s.append(line(hand[0], hand[1], tip[0], tip[1], "#fff3b0", 2))
        s.append(circle(tip[0], tip[1], 3.2, "#fff3b0", OUT, 2))
        s.append(circle(hand[0], hand[1], 4, skin, OUT, 2))
    # Head: wild hair, horns, grin.
    s.append(poly(star_points(44, 47, 25, 15, 9, -90), hair, OUT, 2.5))
    s += [poly([(35, 35), (30, 23), (40, 32)], "#fff8e7", OUT, 2),
          poly([(53, 35), (58, 23), (48, 32)], "#fff8e7", OUT, 2),
          circle(44, 50, 16, skin),
          eye(38, 48, 4.3, 0, True, 1), eye(50, 48, 4.3, 0, True, -1),
          path("M36,56 Q44,64 52,56 Z", "#ffffff", OUT, 2.2),
          line(44, 56.5, 44, 60, OUT, 1.2),
          circle(33, 55, 2.2, skin_dark, None), circle(55, 55, 2.2, skin_dark, None)]
    if frame == 1:
        for (x, y, d) in [(6, 30, 1), (82, 30, -1)]:
            s.append(polyline([(x, y), (x + 4 * d, y - 6), (x, y - 9), (x + 5 * d, y - 16)], OUT, 4.5))
            s.append(polyline([(x, y), (x + 4 * d, y - 6), (x, y - 9), (x + 5 * d, y - 16)], LIGHT_Y, 2))
    return s


def thunder_ball(a):
    glow = a.rad([(0, "#fff3b0", 0.9), (0.45, LIGHT_Y, 0.55), (1, LIGHT_Y, 0)])
    core = a.rad([(0, "#ffffff"), (0.5, "#fff38a"), (1, "#ffd12a")], cx=0.4, cy=0.38, r=0.65)
    cx = cy = 61
    s = [circle(cx, cy, 58, glow, None)]
    for k in range(6):
        ang = math.radians(-90 + k * 60 + 15)
        ux, uy = math.cos(ang), math.sin(ang)
        px, py = -uy, ux
        p = [(cx + ux * 22, cy + uy * 22)]
        for i, (d, side) in enumerate([(32, 6), (39, -5), (47, 5), (54, 0)]):
            p.append((cx + ux * d + px * side, cy + uy * d + py * side))
        s.append(polyline(p, OUT, 7.5))
        s.append(polyline(p, "#fff38a", 3.5))
    s += [circle(cx, cy, 25, core, OUT, 3),
          eye(cx - 8, cy - 2, 5, 0, True, 1), eye(cx + 8, cy - 2, 5, 0, True, -1),
          path(f"M{cx - 8},{cy + 11} L{cx - 4},{cy + 8} L{cx},{cy + 11} L{cx + 4},{cy + 8} L{cx + 8},{cy + 11}",
               None, OUT, 2.2),
          path(f"M{cx - 17},{cy - 9} A18,18 0 0 1 {cx - 6},{cy - 19}", None, "#ffffff", 3)]
    return s


def slime(a, frame):
    dims = [(52, 42), (58, 34), (52, 42), (46, 48)]
    w, h = dims[frame]
    cx, base = 32, 60
    fill = a.lin([(0, "#ff9be6"), (0.6, "#ff5ec8"), (1, "#d03aa6")])
    x0, x1, top = cx - w / 2, cx + w / 2, base - h
    d = (f"M{n(x0 + 4)},{base} Q{n(x0 - 1)},{base} {n(x0)},{n(base - 5)} "
         f"C{n(x0 + 1)},{n(top + h * 0.3)} {n(cx - w * 0.28)},{n(top)} {cx},{n(top)} "
         f"C{n(cx + w * 0.28)},{n(top)} {n(x1 - 1)},{n(top + h * 0.3)} {n(x1)},{n(base - 5)} "
         f"Q{n(x1 + 1)},{base} {n(x1 - 4)},{base} Z")
    ey = top + h * 0.48
    s = [ellipse(cx, base + 1, w / 2 + 1, 2.5, OUT, None, 0, 'fill-opacity="0.25"'),
         path(d, fill, OUT, 3)]
    if frame == 2:
        s += [path(f"M{n(cx - 13)},{n(ey)} Q{n(cx - 9)},{n(ey + 3)} {n(cx - 5)},{n(ey)}", None, OUT, 2.5),
              path(f"M{n(cx + 5)},{n(ey)} Q{n(cx + 9)},{n(ey + 3)} {n(cx + 13)},{n(ey)}", None, OUT, 2.5)]
    else:
        s += [eye(cx - 9, ey, 4.5, -1, False), eye(cx + 9, ey, 4.5, -1, False)]
    s += [path(f"M{n(cx - 6)},{n(ey + 8)} Q{cx},{n(ey + 13)} {n(cx + 6)},{n(ey + 8)}", OUT, OUT, 2),
          ellipse(cx - w * 0.24, top + h * 0.22, w * 0.1, h * 0.08, "#ffffff", None, 0,
                  f'fill-opacity="0.85" transform="rotate(-30 {n(cx - w * 0.24)} {n(top + h * 0.22)})"'),
          circle(cx - w * 0.34, top + h * 0.42, 1.8, "#ffffff", None)]
    return s


def build_enemy():
    a = Atlas("enemy", 896, 384)
    # Birds. The crow's still picture is its first frame cut one column
    # wider; that column stays empty so it shows nothing of the second frame.
    a.add("crow_fly_0", (0, 0, 88, 44), crow(a, 0))
    a.alias("crow", "crow_fly_0", (0, 0, 89, 44), note="one column wider than the frame; that column is empty")
    a.add("crow_fly_1", (89, 0, 88, 44), crow(a, 1))
    a.add("eagle_fly_0", (0, 298, 90, 80), eagle(a, 0))
    a.alias("eagle", "eagle_fly_0", (0, 298, 90, 80))
    a.add("eagle_fly_1", (90, 298, 90, 80), eagle(a, 1))
    a.add("eagle_dive", (180, 298, 90, 80),
          diver(a, (90, 80), "#8a5a2b", "#a8703a", "#ffffff", "#ffc83d", "#ffffff", scale=0.9))
    a.add("vulture_fly_0", (0, 232, 88, 44), vulture(a, 0))
    a.alias("vulture", "vulture_fly_0", (0, 232, 88, 44))
    a.add("vulture_fly_1", (90, 232, 88, 44), vulture(a, 1))
    a.add("vulture_dive", (180, 212, 84, 64),
          diver(a, (84, 64), "#6e4e3a", "#8f6c52", "#ff9bb0", "#d9cfa8", "#4a3528", ruff="#efe6d6",
                scale=0.75))
    # Space and sky visitors.
    a.add("ufo1_fly_0", (178, 0, 90, 90), ufo_enemy(a, 0))
    a.alias("ufo1", "ufo1_fly_0", (178, 0, 90, 90))
    a.add("ufo1_fly_1", (268, 0, 90, 90), ufo_enemy(a, 1))
    a.add("dragon_fly_0", (360, 0, 100, 100), dragon(a, 0))
    a.alias("dragon", "dragon_fly_0", (360, 0, 100, 100))
    a.add("dragon_fly_1", (460, 0, 100, 100), dragon(a, 1))
    a.add("cloud1", (0, 46, 44, 44), cloud_enemy(a))
    a.add("ball", (46, 46, 44, 44), star_ball(a))  # star balls and star shots
    a.add("cactus", (92, 46, 44, 50), cactus(a))
    a.add("parachute_cactus", (708, 0, 44, 88), parachute_cactus(a))
    a.add("meteorite1", (0, 102, 44, 88), meteor(a))  # rises, so the flame trails below
    # Planes, nose down: the fly-by plane dives first; the others are shown
    # flipped so that they climb.
    a.add("plane2_fly_0", (46, 100, 88, 90), plane(a, 0, "#ff6b6b", "#d63a4a", "#ffffff"))
    a.alias("plane2", "plane2_fly_0", (46, 100, 88, 90), note="shown flipped upside down")
    a.add("plane2_fly_1", (134, 100, 88, 90), plane(a, 1, "#ff6b6b", "#d63a4a", "#ffffff"))
    a.add("plane3_fly_0", (224, 100, 88, 90), plane(a, 0, "#ffc94a", "#f08c1a", "#3d7bff"))
    a.alias("plane3", "plane3_fly_0", (224, 100, 88, 90))
    a.alias("plane1", "plane3_fly_0", (224, 100, 88, 90), note="same picture, flipped upside down")
    a.alias("plane1_fly_0", "plane3_fly_0", (224, 100, 88, 90))
    a.add("plane3_fly_1", (312, 100, 88, 90), plane(a, 1, "#ffc94a", "#f08c1a", "#3d7bff"))
    a.alias("plane1_fly_1", "plane3_fly_1", (312, 100, 88, 90))
    a.add("plane2_bullet", (754, 0, 10, 66), plane2_bullet(a))
    # Robot.
    a.add("robot1_front", (402, 128, 180, 82), robot_front(a))
    a.add("robot1_side", (586, 102, 176, 108), robot_side(a))  # mirrored to face right
    a.add("fire_of_robot", (776, 68, 20, 20), fire_ball(a))
    # Thunder gods.
    a.add("raijin1_shot_0", (274, 212, 88, 126), raijin(a, 0, "#6ab8ff", "#3d8ee0", LIGHT_Y))
    a.alias("raijin1", "raijin1_shot_0", (274, 212, 88, 126))
    a.add("raijin1_shot_1", (362, 212, 88, 126), raijin(a, 1, "#6ab8ff", "#3d8ee0", LIGHT_Y))
    a.add("raijin2_shot_0", (452, 212, 88, 126), raijin(a, 0, "#ff7b6b", "#d94a4a", "#ffffff"))
    a.alias("raijin2", "raijin2_shot_0", (452, 212, 88, 126))
    a.add("raijin2_shot_1", (540, 212, 88, 126), raijin(a, 1, "#ff7b6b", "#d94a4a", "#ffffff"))
    a.add("raijin_bullet", (630, 212, 122, 122), thunder_ball(a))  # both thunder gods fire it
    # Slimes.
    for i, (x, y) in enumerate([(764, 90), (828, 90), (764, 156), (828, 156)]):
        a.add(f"slime_fly_{i}", (x, y, 64, 64), slime(a, i))
    a.alias("slime", "slime_fly_0", (764, 90, 64, 64), note="both slime kinds")
    return a


# ---------------------------------------------------------------- planets


def planet(a, cid, cx, cy, r, light, base, dark, bands=(), craters=(), spots=(), sw=3):
    """A shaded planet: base disc, clipped bands and spots, a terminator shadow."""
    body = a.rad([(0, light), (0.55, base), (1, dark)], cx=0.35, cy=0.32, r=0.8)
    a.defs.append(f'<clipPath id="{cid}"><circle cx="{n(cx)}" cy="{n(cy)}" r="{n(r)}"/></clipPath>')
    inner = []
    for (dy, hh, col, op) in bands:
        y = cy + dy * r
        inner.append(path(f"M{n(cx - r)},{n(y)} Q{n(cx)},{n(y + r * 0.12)} {n(cx + r)},{n(y)} "
                          f"L{n(cx + r)},{n(y + hh * r)} Q{n(cx)},{n(y + hh * r + r * 0.12)} "
                          f"{n(cx - r)},{n(y + hh * r)} Z", col, None, 0, f'fill-opacity="{n(op)}"'))
    for (dx, dy, rr, col) in spots:
        inner.append(ellipse(cx + dx * r, cy + dy * r, rr * r, rr * r * 0.65, col, None, 0))
    for (dx, dy, rr) in craters:
        inner.append(circle(cx + dx * r, cy + dy * r, rr * r, dark, None, 0, 'fill-opacity="0.45"'))
        inner.append(path(f"M{n(cx + (dx - rr * 0.8) * r)},{n(cy + (dy + rr * 0.3) * r)} "
                          f"A{n(rr * r)},{n(rr * r)} 0 0 0 {n(cx + (dx + rr * 0.8) * r)},"
                          f"{n(cy + (dy + rr * 0.3) * r)}", None, light, max(1.5, rr * r * 0.18),
                          'stroke-opacity="0.7"'))
    # Night side, away from the light at the upper left.
    night = a.rad([(0, "#0b1030", 0), (0.55, "#0b1030", 0), (0.85, "#0b1030", 0.35), (1, "#0b1030", 0.6)],
                  cx=0.32, cy=0.3, r=0.95)
    inner.append(circle(cx, cy, r, night, None))
    return "".join([
        circle(cx, cy, r * 1.04, base, None, 0, 'fill-opacity="0.2"'),
        circle(cx, cy, r, body, None, 0),
        g(inner, extra=f'clip-path="url(#{cid})"'),
        circle(cx, cy, r, None, OUT, sw),
        path(f"M{n(cx - r * 0.72)},{n(cy - r * 0.2)} A{n(r * 0.75)},{n(r * 0.75)} 0 0 1 "
             f"{n(cx - r * 0.2)},{n(cy - r * 0.72)}", None, "#ffffff", max(2, r * 0.05),
             'stroke-opacity="0.55"'),
    ])


def build_planets():
    a = Atlas("planets", 1248, 640)

    def add(k, rect_, content):
        a.add(f"planet_{k}", rect_, content)

    add(0, (820, 300, 160, 160), planet(a, "p0", 80, 80, 72, "#ffb199", "#ff6f59", "#a8333a",
                                        craters=[(-0.3, -0.1, 0.16), (0.25, 0.3, 0.12), (0.3, -0.4, 0.09),
                                                 (-0.45, 0.45, 0.08)]))
    add(1, (640, 300, 180, 180), planet(a, "p1", 90, 90, 81, "#e8fbff", "#6fd3ff", "#2a78b8",
                                        bands=[(-0.95, 0.28, "#ffffff", 0.9), (0.7, 0.4, "#ffffff", 0.85),
                                               (-0.2, 0.1, "#bdf0ff", 0.7)]))
    add(2, (440, 300, 200, 200), planet(a, "p2", 100, 100, 90, "#e2c9ff", "#9b6bff", "#4b2a9e",
                                        bands=[(-0.6, 0.14, "#c7a4ff", 0.8), (-0.25, 0.22, "#7a4fe0", 0.7),
                                               (0.2, 0.12, "#c7a4ff", 0.7), (0.5, 0.18, "#6a3fc9", 0.7)],
                                        spots=[(0.25, 0.05, 0.16, "#ff8fd0")]))
    add(3, (240, 400, 200, 200), planet(a, "p3", 100, 100, 90, "#c8fff0", "#3ddfb0", "#137a6a",
                                        spots=[(-0.35, -0.25, 0.3, "#5cc65a"), (0.3, 0.2, 0.35, "#5cc65a"),
                                               (-0.2, 0.5, 0.18, "#5cc65a"), (0.1, -0.6, 0.2, "#ffffff"),
                                               (-0.55, 0.15, 0.14, "#ffffff")]))
    add(4, (0, 0, 400, 400), planet(a, "p4", 200, 200, 190, "#ffe6b8", "#ffb25c", "#b8572a",
                                    bands=[(-0.85, 0.12, "#e0874a", 0.8), (-0.55, 0.1, "#fff0d0", 0.8),
                                           (-0.3, 0.18, "#d9703a", 0.75), (0.05, 0.08, "#fff0d0", 0.8),
                                           (0.25, 0.2, "#e0874a", 0.75), (0.6, 0.12, "#fff0d0", 0.6)],
                                    spots=[(0.3, 0.36, 0.17, "#d9483a")], sw=4))
    # Ringed planet: the ring passes behind the top of the body and in front of its lower half.
    cx, cy, r = 273, 150, 112
    ring_back = (f'<ellipse cx="{cx}" cy="{cy}" rx="262" ry="58" fill="none" stroke="{OUT}" stroke-width="30" '
                 f'transform="rotate(-12 {cx} {cy})"/>'
                 f'<ellipse cx="{cx}" cy="{cy}" rx="262" ry="58" fill="none" stroke="#d9c2ff" stroke-width="24" '
                 f'transform="rotate(-12 {cx} {cy})"/>'
                 f'<ellipse cx="{cx}" cy="{cy}" rx="262" ry="58" fill="none" stroke="#fff3d6" stroke-width="6" '
                 f'transform="rotate(-12 {cx} {cy})"/>')
    a.defs.append(f'<clipPath id="ringfront"><rect x="0" y="{cy}" width="546" height="150" '
                  f'transform="rotate(-12 {cx} {cy})"/></clipPath>')
    add(5, (400, 0, 546, 300), [
        ring_back,
        planet(a, "p5", cx, cy, r, "#fff6c8", "#ffd166", "#c0802a",
               bands=[(-0.6, 0.14, "#ffe9a8", 0.8), (-0.2, 0.16, "#f0a848", 0.7), (0.3, 0.12, "#ffe9a8", 0.7)]),
        g(ring_back, extra='clip-path="url(#ringfront)"'),
    ])
    add(6, (0, 400, 240, 240), [
        planet(a, "p6", 104, 120, 96, "#ffd6ee", "#ff7ac0", "#a8327a",
               craters=[(-0.3, -0.3, 0.12), (0.35, 0.1, 0.16), (-0.1, 0.45, 0.1)]),
        planet(a, "p6m", 208, 44, 22, "#ffffff", "#c9d6e3", "#6d8197", craters=[(-0.2, 0.1, 0.28)], sw=2.5),
    ])
    add(7, (946, 0, 300, 300), planet(a, "p7", 150, 150, 140, "#c9e4ff", "#3d7bff", "#1a2f8a",
                                      bands=[(-0.7, 0.06, "#ffffff", 0.7), (-0.35, 0.12, "#6fa8ff", 0.8),
                                             (0.1, 0.05, "#ffffff", 0.6), (0.4, 0.14, "#2c5fd9", 0.7)],
                                      spots=[(-0.3, 0.25, 0.14, "#8fd3ff")], sw=3.5))
    return a


# --------------------------------------------------------- floating island


def island(a, cid, outline_pts, grass_y, w, h, seed=1):
    """One piece of the floating island: a grassy top over rock that narrows
    downwards; outline_pts is the rock's outline, clockwise from top-left."""
    rock = a.lin([(0, "#c9a27a"), (0.35, EARTH), (1, "#6e4a32")])
    a.defs.append(f'<clipPath id="{cid}"><polygon points="{pts(outline_pts)}"/></clipPath>')
    inner = []
    # Strata.
    for k, y in enumerate(range(int(grass_y) + 40, h, 46)):
        col = "#8c5e3c" if k % 2 == 0 else "#b98a5e"
        inner.append(path(f"M-10,{y} Q{n(w * 0.3)},{y + 14} {n(w * 0.55)},{y + 4} T{w + 10},{y + 8}",
                          None, col, 8 if k % 2 == 0 else 5, 'stroke-opacity="0.7"'))
    # Stones.
    rnd = _Rand(seed)
    for _ in range(int(w * h / 9000)):
        x = rnd.uniform(0.05, 0.95) * w
        y = rnd.uniform(grass_y + 30, h - 20)
        r = rnd.uniform(6, 15)
        inner.append(ellipse(x, y, r, r * 0.7, "#d8c0a0", "#6e4a32", 2.5))
    # Shadow on the lower right, light from the upper left.
    inner.append(path(f"M{n(w * 0.65)},{n(grass_y)} L{w},{n(grass_y)} L{w},{h} L{n(w * 0.3)},{h} Z",
                      "#3a2718", None, 0, 'fill-opacity="0.25"'))
    # Grass cap.
    grass = a.lin([(0, "#8ee07a"), (1, GRASS)])
    cap = [(-10, grass_y - 8)]
    x = -10
    while x < w + 10:
        cap.append((x + 14, grass_y - 12))
        cap.append((x + 28, grass_y - 8))
        x += 28
    cap += [(w + 10, grass_y + 22)]
    x = w + 10
    while x > -10:
        cap.append((x - 10, grass_y + 34 + (8 if (x // 20) % 2 else 0)))
        x -= 20
    cap.append((-10, grass_y + 22))
    inner.append(poly(cap, grass, OUT, 3))
    inner.append(path(f"M0,{n(grass_y + 2)} L{w},{n(grass_y + 2)}", None, "#c4f5b0", 3, 'stroke-opacity="0.7"'))
    s = [poly(outline_pts, rock, None, 0), g(inner, extra=f'clip-path="url(#{cid})"')]
    # The edge a piece hangs on lies just outside its rectangle, so its
    # outline is cut away and the rock seems to carry on past the screen.
    s.append(poly(outline_pts, None, OUT, 4))
    return s


class _Rand:
    """Tiny fixed-seed generator so the scenery never changes between builds."""

    def __init__(self, seed):
        self.state = seed * 2654435761 % 2 ** 32 or 1

    def next(self):
        self.state = (1103515245 * self.state + 12345) % 2 ** 31
        return self.state / 2 ** 31

    def uniform(self, lo, hi):
        return lo + (hi - lo) * self.next()


def tree(cx, base, hgt, col="#3fae4f"):
    return "".join([
        rect(cx - hgt * 0.06, base - hgt * 0.45, hgt * 0.12, hgt * 0.45, "#7a5232", OUT, 3),
        circle(cx, base - hgt * 0.62, hgt * 0.3, col, OUT, 3),
        circle(cx - hgt * 0.2, base - hgt * 0.48, hgt * 0.2, col, OUT, 3),
        circle(cx + hgt * 0.2, base - hgt * 0.5, hgt * 0.22, col, OUT, 3),
        circle(cx - hgt * 0.08, base - hgt * 0.7, hgt * 0.1, "#8ee07a", None),
    ])


def bush(cx, base, r):
    return blob([c_(cx - r * 0.8, base - r * 0.5, r * 0.6), c_(cx, base - r * 0.8, r * 0.8),
                 c_(cx + r * 0.8, base - r * 0.5, r * 0.6)], "#4cbf5a", OUT, 3)


def ruin_tower(x, base, w, hgt):
    stone = "#e8dcc8"
    s = [rect(x, base - hgt, w, hgt, stone, OUT, 3),
         rect(x - 4, base - hgt - 10, w + 8, 14, stone, OUT, 3)]
    for i in range(3):
        s.append(rect(x - 4 + i * (w + 8) / 3 + 2, base - hgt - 22, (w + 8) / 3 - 6, 12, stone, OUT, 3))
    s.append(path(f"M{n(x + w * 0.3)},{n(base - hgt * 0.35)} L{n(x + w * 0.3)},{n(base - hgt * 0.6)} "
                  f"A{n(w * 0.2)},{n(w * 0.2)} 0 0 1 {n(x + w * 0.7)},{n(base - hgt * 0.6)} "
                  f"L{n(x + w * 0.7)},{n(base - hgt * 0.35)} Z", "#4a3a5a", OUT, 2.5))
    for j in range(int(hgt / 26)):
        y = base - 14 - j * 26
        s.append(line(x + 3, y, x + w * 0.4, y, "#b8a88e", 2))
    s.append(path(f"M{x},{n(base - hgt * 0.8)} Q{n(x - 8)},{n(base - hgt * 0.55)} {n(x + 2)},{n(base - hgt * 0.3)}",
                  None, "#3fae4f", 4))
    return "".join(s)


def waterfall(a, x, top, bottom, w):
    """Water spilling over the island's rim and thinning into mist below."""
    water = a.lin([(0, "#7fe3ff"), (0.6, "#bff4ff", 0.9), (1, "#ffffff", 0)])
    edge = a.lin([(0, OUT), (0.6, OUT, 0.8), (1, OUT, 0)])
    foam = a.lin([(0, "#ffffff"), (0.6, "#ffffff", 0.8), (1, "#ffffff", 0)])
    return "".join([
        path(f"M{n(x)},{n(top)} L{n(x + w)},{n(top)} L{n(x + w + 6)},{n(bottom)} L{n(x - 6)},{n(bottom)} Z",
             water, edge, 3),
        line(x + w * 0.3, top + 6, x + w * 0.25, bottom - 10, foam, 3),
        line(x + w * 0.7, top + 20, x + w * 0.8, bottom - 4, foam, 2),
        ellipse(x + w / 2, top + 2, w * 0.7, 5, "#ffffff", OUT, 2.5),
    ])


def vine(x, top, length):
    return "".join([
        path(f"M{n(x)},{n(top)} Q{n(x + 8)},{n(top + length * 0.5)} {n(x)},{n(top + length)}", None, OUT, 6),
        path(f"M{n(x)},{n(top)} Q{n(x + 8)},{n(top + length * 0.5)} {n(x)},{n(top + length)}", None, "#4cbf5a", 3),
        circle(x, top + length, 4, "#4cbf5a", OUT, 2),
    ])


def build_laputa():
    a = Atlas("laputa", 864, 832)
    # Piece 1, hung on the left edge.
    w, h = 398, 528
    o = [(-6, 150), (150, 146), (300, 150), (392, 160), (380, 250), (330, 330), (270, 400), (200, 470),
         (140, 522), (90, 500), (40, 470), (-6, 430)]
    s = island(a, "l1", o, 150, w, h, seed=3)
    s += [vine(180, 300, 90), vine(300, 240, 60), vine(110, 470, 40)]
    s += [ruin_tower(70, 150, 60, 120), tree(200, 150, 110), tree(300, 152, 80, "#34a24a"), bush(360, 156, 18),
          bush(20, 152, 16)]
    a.add("laputa_1", (0, 0, w, h), s)
    # Piece 2: a free islet; it is hung on the right edge and again, unmirrored, on the left.
    w, h = 268, 214
    o = [(10, 78), (130, 72), (258, 80), (240, 120), (190, 160), (140, 206), (100, 180), (40, 130)]
    s = island(a, "l2", o, 78, w, h, seed=5)
    s += [tree(80, 78, 70), bush(170, 82, 16), bush(226, 84, 12), vine(150, 150, 30)]
    a.add("laputa_2", (0, 530, w, h), s)
    # Piece 3, hung on the left edge, with a waterfall.
    w, h = 460, 538
    o = [(-6, 130), (200, 124), (380, 128), (452, 138), (430, 230), (360, 320), (290, 400), (210, 470),
         (150, 530), (90, 490), (-6, 420)]
    s = island(a, "l3", o, 130, w, h, seed=7)
    s += [vine(120, 300, 80), vine(220, 420, 50)]
    s += [tree(60, 130, 100), tree(140, 132, 120, "#34a24a"), ruin_tower(220, 130, 70, 100), tree(360, 132, 90),
          bush(400, 138, 14), waterfall(a, 416, 136, 420, 22)]
    a.add("laputa_3", (400, 0, w, h), s)
    # Piece 4, hung on the right edge.
    w, h = 364, 292
    o = [(6, 104), (150, 98), (370, 96), (370, 250), (320, 280), (250, 286), (170, 230), (90, 170)]
    s = island(a, "l4", o, 98, w, h, seed=9)
    arch = "#e8dcc8"
    s += [rect(150, 40, 18, 60, arch, OUT, 3), rect(232, 40, 18, 60, arch, OUT, 3),
          path("M140,44 Q200,-2 260,44 L260,30 Q200,-16 140,30 Z", arch, OUT, 3),
          tree(90, 100, 80), bush(300, 102, 18), vine(260, 200, 60), vine(330, 230, 40)]
    a.add("laputa_4", (400, 540, w, h), s)
    return a


# ------------------------------------------------------------------ tiles


def rock(a, points, craters, fill_top="#b8a898", fill_bot="#7a6a5c", sw=3):
    f = a.lin([(0, fill_top), (1, fill_bot)])
    s = [poly(points, f, OUT, sw)]
    for (cx, cy, r) in craters:
        s.append(circle(cx, cy, r, "#6b5b4e", OUT, 2))
        s.append(path(f"M{n(cx - r * 0.7)},{n(cy + r * 0.2)} A{n(r)},{n(r)} 0 0 0 {n(cx + r * 0.7)},{n(cy + r * 0.2)}",
                      None, "#d8ccc0", 1.5))
    return "".join(s)


def build_tiles_coin():
    a = Atlas("tiles_coin", 320, 64)
    # The maps rely on this row: gid 1 is the coin, gids 2 to 5 are scenery.
    a.add("coin_tile", (0, 0, 64, 64), coin(a, 32, 31, 27))
    a.add("asteroid_1", (64, 0, 64, 64), [
        rock(a, [(9, 24), (16, 13), (27, 7), (38, 10), (47, 8), (56, 19), (55, 30), (58, 41), (49, 53),
                 (36, 57), (24, 55), (12, 50), (7, 38)],
             [(24, 26, 7), (42, 40, 5), (40, 20, 3.5), (22, 44, 3)]),
        path("M16,20 Q22,12 32,12", None, "#ffffff", 3, 'stroke-opacity="0.6"')])
    a.add("asteroid_2", (128, 0, 64, 64), [
        rock(a, [(5, 36), (12, 20), (30, 14), (46, 10), (59, 22), (58, 38), (44, 50), (24, 52), (10, 48)],
             [(20, 32, 5), (40, 26, 6), (46, 42, 3.5)], "#a7a0c2", "#66608a"),
        path("M14,24 Q24,16 36,16", None, "#ffffff", 3, 'stroke-opacity="0.6"')])
    a.add("asteroid_3", (192, 0, 64, 64), [
        rock(a, [(8, 40), (14, 24), (30, 20), (48, 22), (58, 36), (52, 54), (30, 58), (12, 54)],
             [(20, 44, 4)], "#b8a898", "#7a6a5c"),
        poly([(26, 30), (30, 6), (38, 30)], "#9ff7ff", OUT, 2.5),
        poly([(36, 32), (46, 12), (48, 34)], "#7fe3ff", OUT, 2.5),
        poly([(18, 34), (16, 18), (26, 32)], "#c8fbff", OUT, 2.5),
        line(30, 12, 31, 26, "#ffffff", 2)])
    a.add("asteroid_4", (256, 0, 64, 64), [
        rock(a, [(12, 30), (24, 22), (40, 22), (54, 30), (50, 46), (34, 58), (20, 52)],
             [(32, 38, 5), (44, 34, 3)], "#c9a27a", "#7a5232"),
        poly([(10, 30), (14, 22), (20, 26), (28, 18), (34, 24), (42, 17), (48, 24), (56, 28), (54, 33),
              (10, 34)], GRASS, OUT, 2.5),
        blob([c_(8, 16, 6), c_(16, 12, 7), c_(23, 16, 5)], CLOUD, OUT, 2.5)])
    return a


# ---------------------------------------------------------------- effects


def build_streak():
    a = Atlas("streak", 32, 64)
    # Motion-streak texture: the profile runs across the stroke; tinted in play.
    across = a.lin([(0, "#ffffff", 0), (0.3, "#ffffff", 0.55), (0.5, "#ffffff", 1), (0.7, "#ffffff", 0.55),
                    (1, "#ffffff", 0)], 0, 0, 1, 0)
    a.add("streak", (0, 0, 32, 64), rect(0, 0, 32, 64, across, None, 0))
    return a


def build_meteorite():
    a = Atlas("meteorite", 64, 64)
    across = a.lin([(0, "#ff5d3d", 0), (0.18, "#ff6b3d", 0.5), (0.35, "#ff9a3d", 0.85), (0.5, "#ffffff", 1),
                    (0.65, "#ff9a3d", 0.85), (0.82, "#ff6b3d", 0.5), (1, "#ff5d3d", 0)], 0, 0, 1, 0)
    a.add("meteorite_trail", (0, 0, 64, 64), rect(0, 0, 64, 64, across, None, 0))
    return a


def sparkle(a, cx, cy, r, col, glow_col):
    glow = a.rad([(0, glow_col, 0.7), (0.35, glow_col, 0.3), (1, glow_col, 0)])
    blur = a.filter_blur(r * 0.04)
    return "".join([
        circle(cx, cy, r, glow, None),
        poly(star_points(cx, cy, r * 0.95, r * 0.12, 4, -90), col, None, 0, f'filter="{blur}"'),
        poly(star_points(cx, cy, r * 0.55, r * 0.1, 4, -45), col, None, 0, f'filter="{blur}" fill-opacity="0.8"'),
        circle(cx, cy, r * 0.16, "#ffffff", None, 0, f'filter="{blur}"'),
    ])


def soft_star(a, cx, cy, r, col, glow_col):
    glow = a.rad([(0, glow_col, 0.65), (0.4, glow_col, 0.25), (1, glow_col, 0)])
    blur = a.filter_blur(r * 0.05)
    return "".join([
        circle(cx, cy, r, glow, None),
        poly(star_points(cx, cy, r * 0.72, r * 0.32, 5), col, None, 0, f'filter="{blur}"'),
        circle(cx, cy, r * 0.2, "#ffffff", None, 0, f'filter="{blur}"'),
    ])


def build_stars():
    a = Atlas("stars", 128, 128)
    a.add("star", (0, 0, 128, 128), soft_star(a, 64, 64, 62, "#fff6c2", "#ffe680"))
    return a


def build_stars_grayscale():
    a = Atlas("stars_grayscale", 128, 128)
    a.add("star", (0, 0, 128, 128), sparkle(a, 64, 64, 62, "#ffffff", "#e6e6e6"))
    return a


def build_fire():
    a = Atlas("fire", 64, 64)
    glow = a.rad([(0, "#ffffff", 1), (0.25, "#ffffff", 0.85), (0.6, "#ffffff", 0.3), (1, "#ffffff", 0)])
    a.add("glow", (0, 0, 64, 64), circle(32, 32, 32, glow, None))
    return a


def build_hit():
    a = Atlas("hit", 64, 64)
    blur = a.filter_blur(2.2)
    puff = [c_(22, 36, 13), c_(34, 26, 15), c_(44, 38, 12), c_(32, 42, 12)]
    a.add("puff", (0, 0, 64, 64), [
        g("".join(p.replace("/>", ' fill="#ffffff" fill-opacity="0.75"/>') for p in puff), extra=f'filter="{blur}"'),
        g("".join(p.replace("/>", ' fill="#ffffff"/>') for p in
                  [c_(24, 34, 7), c_(35, 27, 8), c_(42, 37, 6)]), extra=f'filter="{blur}"'),
    ])
    return a


def build_snow():
    a = Atlas("snow", 32, 32)
    blur = a.filter_blur(0.6)
    arms = []
    for k in range(6):
        t = math.radians(k * 60 - 90)
        ux, uy = math.cos(t), math.sin(t)
        arms.append(line(16, 16, 16 + ux * 12, 16 + uy * 12, "#ffffff", 2.2))
        bx, by = 16 + ux * 7.5, 16 + uy * 7.5
        for side in (-1, 1):
            t2 = t + side * math.radians(45)
            arms.append(line(bx, by, bx + math.cos(t2) * 4, by + math.sin(t2) * 4, "#ffffff", 1.6))
    glow = a.rad([(0, "#ffffff", 0.6), (1, "#ffffff", 0)])
    a.add("flake", (0, 0, 32, 32), [circle(16, 16, 15, glow, None), g(arms, extra=f'filter="{blur}"'),
                                    circle(16, 16, 2.5, "#ffffff", None)])
    return a


def build_result_coin():
    a = Atlas("result_coin", 72, 72)
    a.add("coin", (0, 0, 72, 72), coin(a, 36, 35, 32, 3.5))
    return a


def build_drop_coin():
    # Its width sets the coin's physical size on the result screen: at 28 px the pile rises
    # about as fast as the floors that bury it (56 points every 120 coins).
    a = Atlas("drop_coin", 28, 28)
    a.add("coin", (0, 0, 28, 28), coin(a, 14, 13.7, 12.5, 1.75))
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
    return [build_controlls, build_player, build_item, build_number, build_up_txt_number,
            build_ufo_beam, build_beam_gauge_bg, build_beam_gauge, build_bar, build_enemy,
            build_planets, build_laputa, build_tiles_coin, build_streak, build_meteorite, build_stars,
            build_stars_grayscale, build_fire, build_hit, build_snow, build_result_coin, build_drop_coin]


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
