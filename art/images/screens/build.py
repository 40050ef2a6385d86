#!/usr/bin/env python3
"""Draws the backdrops, screens, panels and buttons as SVG and renders them to PNG.

Usage: python3 art/images/screens/build.py [--only name,name] [--svg DIR]

Every picture is drawn by one function below, in a 1 unit = 1 pixel space with the
image's top-left at (0, 0). Randomness comes from a fixed-seed generator of our own so
two runs write the same bytes. Needs rsvg-convert and the DejaVu fonts.
"""

import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.abspath(os.path.join(HERE, "..", "..", ".."))
OUT_DIR = os.path.join(REPO, "assets", "images", "hd")

sys.path.insert(0, os.path.dirname(HERE))
from palette import *  # noqa: E402,F401,F403  the shared palette
BTN0, BTN1 = BTN_TOP, BTN_BOT
BTN_LIP = "#c9561c"
SW = 3  # outline width in pixels


# ---------------------------------------------------------------- helpers

class Rand:
    """Small LCG so the pictures never depend on the Python version's generator."""

    def __init__(self, seed):
        self.s = seed & 0xFFFFFFFF

    def u(self):
        self.s = (self.s * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.s / 4294967296.0

    def rng(self, a, b):
        return a + (b - a) * self.u()

    def pick(self, seq):
        return seq[int(self.u() * len(seq)) % len(seq)]


class FontMetrics:
    """Advance widths read from the TrueType file, to fit words into buttons."""

    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        num = struct.unpack(">H", data[4:6])[0]
        tables = {}
        for i in range(num):
            rec = data[12 + 16 * i: 28 + 16 * i]
            tag = rec[:4].decode("latin-1")
            tables[tag] = struct.unpack(">I", rec[8:12])[0]
        self.upem = struct.unpack(">H", data[tables["head"] + 18: tables["head"] + 20])[0]
        n_hm = struct.unpack(">H", data[tables["hhea"] + 34: tables["hhea"] + 36])[0]
        hmtx = tables["hmtx"]
        self.adv = [struct.unpack(">H", data[hmtx + 4 * i: hmtx + 4 * i + 2])[0] for i in range(n_hm)]
        self.cmap = self._cmap(data, tables["cmap"])

    @staticmethod
    def _cmap(data, off):
        n = struct.unpack(">H", data[off + 2: off + 4])[0]
        sub = None
        for i in range(n):
            pid, eid, so = struct.unpack(">HHI", data[off + 4 + 8 * i: off + 12 + 8 * i])
            if pid == 3 and eid == 1:
                sub = off + so
        out = {}
        if sub is None or struct.unpack(">H", data[sub: sub + 2])[0] != 4:
            return out
        segx2 = struct.unpack(">H", data[sub + 6: sub + 8])[0]
        seg = segx2 // 2
        ends = struct.unpack(">%dH" % seg, data[sub + 14: sub + 14 + segx2])
        starts = struct.unpack(">%dH" % seg, data[sub + 16 + segx2: sub + 16 + 2 * segx2])
        deltas = struct.unpack(">%dh" % seg, data[sub + 16 + 2 * segx2: sub + 16 + 3 * segx2])
        ro_off = sub + 16 + 3 * segx2
        ranges = struct.unpack(">%dH" % seg, data[ro_off: ro_off + segx2])
        for i in range(seg):
            for c in range(starts[i], min(ends[i], 0x2FFF) + 1):
                if ranges[i] == 0:
                    g = (c + deltas[i]) & 0xFFFF
                else:
                    p = ro_off + 2 * i + ranges[i] + 2 * (c - starts[i])
                    g = struct.unpack(">H", data[p: p + 2])[0]
                    if g:
                        g = (g + deltas[i]) & 0xFFFF
                out[c] = g
        return out

    def width(self, s, size):
        total = 0
        for ch in s:
            g = self.cmap.get(ord(ch), 0)
            total += self.adv[min(g, len(self.adv) - 1)]
        return total * size / self.upem


def _font_path():
    try:
        p = subprocess.run(["fc-match", "-f", "%{file}", "DejaVu Sans:bold"],
                           capture_output=True, text=True, check=True).stdout.strip()
        if p and os.path.exists(p):
            return p
    except (OSError, subprocess.CalledProcessError):
        pass
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


METRICS = FontMetrics(_font_path())


def esc(s):
    return s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def f(v):
    """Short, stable number formatting for the SVG text."""
    s = "%.2f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def fit(s, max_w, size):
    w = METRICS.width(s, size)
    return size if w <= max_w else size * max_w / w


def text(x, y, s, size, fill="#ffffff", anchor="middle", outline=INK, ow=None, extra=""):
    """Bold text; y is the vertical centre of capital letters."""
    if ow is None:
        ow = max(3.0, size * 0.17)
    base = y + size * 0.36
    stroke = ""
    if outline:
        stroke = ('stroke="%s" stroke-width="%s" stroke-linejoin="round" paint-order="stroke"'
                  % (outline, f(ow)))
    return ('<text x="%s" y="%s" %s font-size="%s" text-anchor="%s" fill="%s" %s %s>%s</text>'
            % (f(x), f(base), FONT, f(size), anchor, fill, stroke, extra, esc(s)))


def wrap(s, max_w, size):
    words, lines, cur = s.split(), [], ""
    for w in words:
        t = (cur + " " + w).strip()
        if METRICS.width(t, size) <= max_w or not cur:
            cur = t
        else:
            lines.append(cur)
            cur = w
    if cur:
        lines.append(cur)
    return lines


class SVG:
    def __init__(self, w, h, pad=0):
        # pad: extra rows drawn above and below and cropped away afterwards, so blurs and
        # shapes that cross the top or bottom edge of a repeating picture wrap cleanly
        self.w, self.h, self.pad = w, h, pad
        self.defs, self.body, self.n = [], [], 0

    def uid(self, p):
        self.n += 1
        return "%s%d" % (p, self.n)

    def lin(self, stops, x1=0, y1=0, x2=0, y2=1, user=False):
        i = self.uid("g")
        units = 'gradientUnits="userSpaceOnUse"' if user else ""
        st = "".join('<stop offset="%s" stop-color="%s" stop-opacity="%s"/>'
                     % (f(o), c, f(a)) for o, c, a in _stops(stops))
        self.defs.append('<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s" %s>%s</linearGradient>'
                         % (i, f(x1), f(y1), f(x2), f(y2), units, st))
        return "url(#%s)" % i

    def rad(self, stops, cx=0.5, cy=0.5, r=0.5, user=False):
        i = self.uid("r")
        units = 'gradientUnits="userSpaceOnUse"' if user else ""
        st = "".join('<stop offset="%s" stop-color="%s" stop-opacity="%s"/>'
                     % (f(o), c, f(a)) for o, c, a in _stops(stops))
        self.defs.append('<radialGradient id="%s" cx="%s" cy="%s" r="%s" %s>%s</radialGradient>'
                         % (i, f(cx), f(cy), f(r), units, st))
        return "url(#%s)" % i

    def blur(self, sd):
        i = self.uid("b")
        self.defs.append('<filter id="%s" x="-50%%" y="-50%%" width="200%%" height="200%%">'
                         '<feGaussianBlur stdDeviation="%s"/></filter>' % (i, f(sd)))
        return 'filter="url(#%s)"' % i

    def clip(self, inner):
        i = self.uid("c")
        self.defs.append('<clipPath id="%s">%s</clipPath>' % (i, inner))
        return 'clip-path="url(#%s)"' % i

    def add(self, *parts):
        self.body.extend(parts)

    def text(self):
        h = self.h + 2 * self.pad
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 %d %d %d">'
                '<defs>%s</defs>%s</svg>\n'
                % (self.w, h, -self.pad, self.w, h, "".join(self.defs), "".join(self.body)))


def _stops(stops):
    out = []
    for s in stops:
        if len(s) == 2:
            out.append((s[0], s[1], 1))
        else:
            out.append(s)
    return out


def rect(x, y, w, h, fill, r=0, stroke=INK, sw=SW, extra=""):
    st = 'stroke="%s" stroke-width="%s" stroke-linejoin="round"' % (stroke, f(sw)) if stroke else ""
    return ('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s" %s %s/>'
            % (f(x), f(y), f(w), f(h), f(r), fill, st, extra))


def circle(cx, cy, r, fill, stroke=INK, sw=SW, extra=""):
    st = 'stroke="%s" stroke-width="%s"' % (stroke, f(sw)) if stroke else ""
    return '<circle cx="%s" cy="%s" r="%s" fill="%s" %s %s/>' % (f(cx), f(cy), f(r), fill, st, extra)


def ellipse(cx, cy, rx, ry, fill, stroke=INK, sw=SW, extra=""):
    st = 'stroke="%s" stroke-width="%s"' % (stroke, f(sw)) if stroke else ""
    return ('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s" %s %s/>'
            % (f(cx), f(cy), f(rx), f(ry), fill, st, extra))


def path(d, fill, stroke=INK, sw=SW, extra=""):
    st = ('stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"'
          % (stroke, f(sw)) if stroke else "")
    return '<path d="%s" fill="%s" %s %s/>' % (d, fill, st, extra)


def poly(pts, fill, stroke=INK, sw=SW, extra=""):
    d = "M" + " L".join("%s,%s" % (f(x), f(y)) for x, y in pts) + " Z"
    return path(d, fill, stroke, sw, extra)


def group(inner, transform="", extra=""):
    t = 'transform="%s"' % transform if transform else ""
    return "<g %s %s>%s</g>" % (t, extra, "".join(inner) if isinstance(inner, list) else inner)


def blob(circles, fill, stroke=INK, sw=SW, extra=""):
    """A union of circles with one outline around the whole shape."""
    out = []
    if stroke:
        out += [circle(x, y, r + sw / 2, stroke, stroke=None) for x, y, r in circles]
    out += [circle(x, y, r - (sw / 2 if stroke else 0), fill, stroke=None) for x, y, r in circles]
    return group(out, extra=extra)


def star_path(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + 180.0 * i / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return "M" + " L".join("%s,%s" % (f(x), f(y)) for x, y in pts) + " Z"


def sparkle(cx, cy, r, fill="#ffffff", opacity=1.0):
    """A four-point twinkle."""
    k = r * 0.22
    d = ("M%s,%s Q%s,%s %s,%s Q%s,%s %s,%s Q%s,%s %s,%s Q%s,%s %s,%s Z"
         % (f(cx), f(cy - r), f(cx + k), f(cy - k), f(cx + r), f(cy), f(cx + k), f(cy + k),
            f(cx), f(cy + r), f(cx - k), f(cy + k), f(cx - r), f(cy), f(cx - k), f(cy - k),
            f(cx), f(cy - r)))
    return path(d, fill, stroke=None, extra='opacity="%s"' % f(opacity))


# ---------------------------------------------------------------- motifs

def coin(cx, cy, r, sw=SW):
    return group([
        circle(cx, cy, r, GOLD, sw=sw),
        circle(cx, cy, r * 0.70, "none", stroke=RIM, sw=max(2, r * 0.12)),
        path(star_path(cx, cy + r * 0.04, r * 0.42, r * 0.19), SHINE, stroke=RIM, sw=max(1.5, r * 0.09)),
        path("M%s,%s A%s,%s 0 0 1 %s,%s" % (f(cx - r * 0.62), f(cy - r * 0.15), f(r * 0.64), f(r * 0.64),
                                           f(cx - r * 0.12), f(cy - r * 0.64)),
             "none", stroke=SHINE, sw=max(2, r * 0.16)),
    ])


def heart(cx, cy, s, fill=HEART, sw=SW):
    d = ("M0,14 C-6,9 -20,1 -20,-8 C-20,-16 -13,-20 -8,-20 C-4,-20 -1,-17 0,-13 "
         "C1,-17 4,-20 8,-20 C13,-20 20,-16 20,-8 C20,1 6,9 0,14 Z")
    return group([
        path(d, fill, sw=sw / s),
        path("M-13,-9 C-13,-13 -10,-15 -7,-15", "none", stroke="#ffffff", sw=3.2 / s * (s ** 0.3),
             extra='opacity="0.8"'),
    ], transform="translate(%s %s) scale(%s)" % (f(cx), f(cy), f(s)))


def bomb(cx, cy, r, sw=SW):
    return group([
        path("M%s,%s Q%s,%s %s,%s" % (f(cx + r * 0.5), f(cy - r * 0.8), f(cx + r * 0.9), f(cy - r * 1.5),
                                     f(cx + r * 1.3), f(cy - r * 1.25)), "none", stroke=EARTH, sw=r * 0.16),
        rect(cx + r * 0.18, cy - r * 1.05, r * 0.55, r * 0.42, HULL_SH, r=r * 0.08, sw=sw,
             extra='transform="rotate(35 %s %s)"' % (f(cx + r * 0.45), f(cy - r * 0.84))),
        circle(cx, cy, r, "#4a4468", sw=sw),
        path("M%s,%s A%s,%s 0 0 1 %s,%s" % (f(cx - r * 0.6), f(cy - r * 0.1), f(r * 0.6), f(r * 0.6),
                                           f(cx - r * 0.1), f(cy - r * 0.6)), "none", stroke="#8c86b3",
             sw=r * 0.18),
        path(star_path(cx + r * 1.35, cy - r * 1.3, r * 0.45, r * 0.2, 6), LIGHT_Y, stroke=ACCENT,
             sw=1.5),
    ])


def saucer(cx, cy, s=1.0, rot=0):
    """The craft, 124 units wide at s = 1, centred on its hull."""
    sw = SW / s
    parts = [
        ellipse(0, 19, 20, 7, HULL_SH, sw=sw),
        circle(0, -12, 31, DOME, sw=sw),
        path("M-17,-26 A22,22 0 0 1 2,-37", "none", stroke="#ffffff", sw=6, extra='opacity="0.75"'),
        circle(12, -30, 3.5, "#ffffff", stroke=None, extra='opacity="0.8"'),
        ellipse(0, 2, 62, 19, HULL_SH, sw=sw),
        ellipse(0, -3, 60, 13, HULL, stroke=None),
        path("M-44,-8 Q0,-18 44,-8", "none", stroke="#ffffff", sw=4, extra='opacity="0.7"'),
        ellipse(0, 2, 62, 19, "none", sw=sw),
    ]
    for i, x in enumerate((-42, -21, 0, 21, 42)):
        y = 7 - abs(x) * 0.06
        parts.append(circle(x, y, 5.2, LIGHT_Y if i % 2 == 0 else LIGHT_R, sw=sw * 0.8))
    return group(parts, transform="translate(%s %s) rotate(%s) scale(%s)" % (f(cx), f(cy), f(rot), f(s)))


def beam_cone(svg, x_top, y_top, w_top, x_bot, y_bot, w_bot, alpha=0.6):
    g = svg.lin([(0, BEAM, alpha), (1, BEAM, 0.05)], 0, 0, 0, 1)
    pts = [(x_top - w_top / 2, y_top), (x_top + w_top / 2, y_top), (x_bot + w_bot / 2, y_bot),
           (x_bot - w_bot / 2, y_bot)]
    out = [poly(pts, g, stroke=None)]
    # rings travelling down the beam
    for k in range(1, 5):
        t = k / 5.0
        x = x_top + (x_bot - x_top) * t
        y = y_top + (y_bot - y_top) * t
        w = w_top + (w_bot - w_top) * t
        out.append(ellipse(x, y, w / 2 * 0.92, 6 + 8 * t, "none", stroke="#ffffff", sw=3,
                           extra='opacity="%s"' % f(0.55 * (1 - t) + 0.1)))
    return "".join(out)


def cloud_shape(cx, cy, w, seed, fill=CLOUD, shade=CLOUD_SH, stroke=INK, sw=SW, opacity=1.0,
                stroke_opacity=1.0):
    """A flat cloud: a row of puffs on a flat bottom, shaded underneath."""
    rnd = Rand(seed)
    h = w * 0.32
    n = 4
    circles = [(cx - w * 0.5 + h * 0.45, cy, h * 0.45), (cx + w * 0.5 - h * 0.45, cy, h * 0.45)]
    for i in range(n):
        t = (i + 0.5) / n
        circles.append((cx - w * 0.36 + w * 0.72 * t, cy - h * rnd.rng(0.15, 0.45), h * rnd.rng(0.48, 0.7)))
    base = (cx - w * 0.5 + h * 0.45, cy - h * 0.05, w - h * 0.9, h * 0.5)
    sc = stroke if stroke else "none"
    out = []
    if stroke:
        out.append(group([circle(x, y, r + sw / 2, sc, stroke=None) for x, y, r in circles] +
                         [rect(base[0], base[1] - sw / 2, base[2], base[3] + sw, sc, stroke=None)],
                         extra='opacity="%s"' % f(stroke_opacity)))
    inner = ([circle(x, y, r - (sw / 2 if stroke else 0), fill, stroke=None) for x, y, r in circles] +
             [rect(base[0], base[1], base[2], base[3] - (sw / 2 if stroke else 0), fill, stroke=None)])
    out.append(group(inner))
    # underside shade
    out.append(ellipse(cx, cy + h * 0.28, w * 0.42, h * 0.13, shade, stroke=None))
    return group(out, extra='opacity="%s"' % f(opacity))


def tree(cx, base, s=1.0, color=GRASS_DK, light=GRASS, sw=SW):
    parts = [rect(cx - 7 * s, base - 46 * s, 14 * s, 46 * s, EARTH, r=3 * s, sw=sw)]
    parts.append(blob([(cx, base - 78 * s, 30 * s), (cx - 24 * s, base - 56 * s, 22 * s),
                       (cx + 24 * s, base - 56 * s, 22 * s), (cx, base - 52 * s, 24 * s)], color, sw=sw))
    parts.append(circle(cx - 10 * s, base - 84 * s, 10 * s, light, stroke=None, extra='opacity="0.8"'))
    return "".join(parts)


def person(cx, base, shirt, skin="#ffd3a8", hair=INK, s=1.0, arms_up=True, sw=SW):
    parts = []
    # arms
    if arms_up:
        parts.append(path("M%s,%s L%s,%s" % (f(cx - 14 * s), f(base - 44 * s), f(cx - 26 * s), f(base - 72 * s)),
                          "none", stroke=INK, sw=11 * s))
        parts.append(path("M%s,%s L%s,%s" % (f(cx + 14 * s), f(base - 44 * s), f(cx + 26 * s), f(base - 72 * s)),
                          "none", stroke=INK, sw=11 * s))
        parts.append(path("M%s,%s L%s,%s" % (f(cx - 14 * s), f(base - 44 * s), f(cx - 26 * s), f(base - 72 * s)),
                          "none", stroke=shirt, sw=5 * s))
        parts.append(path("M%s,%s L%s,%s" % (f(cx + 14 * s), f(base - 44 * s), f(cx + 26 * s), f(base - 72 * s)),
                          "none", stroke=shirt, sw=5 * s))
        parts.append(circle(cx - 27 * s, base - 75 * s, 6 * s, skin, sw=sw))
        parts.append(circle(cx + 27 * s, base - 75 * s, 6 * s, skin, sw=sw))
    # legs and body
    parts.append(rect(cx - 12 * s, base - 22 * s, 9 * s, 22 * s, "#4a4468", r=3 * s, sw=sw))
    parts.append(rect(cx + 3 * s, base - 22 * s, 9 * s, 22 * s, "#4a4468", r=3 * s, sw=sw))
    parts.append(rect(cx - 17 * s, base - 54 * s, 34 * s, 36 * s, shirt, r=12 * s, sw=sw))
    # head
    parts.append(circle(cx, base - 70 * s, 17 * s, skin, sw=sw))
    parts.append(path("M%s,%s A%s,%s 0 0 1 %s,%s Q%s,%s %s,%s Z"
                      % (f(cx - 17 * s), f(base - 72 * s), f(17 * s), f(17 * s), f(cx + 17 * s), f(base - 72 * s),
                         f(cx), f(base - 80 * s), f(cx - 17 * s), f(base - 72 * s)), hair, sw=sw))
    parts.append(circle(cx - 6 * s, base - 68 * s, 2.4 * s, INK, stroke=None))
    parts.append(circle(cx + 6 * s, base - 68 * s, 2.4 * s, INK, stroke=None))
    parts.append(path("M%s,%s Q%s,%s %s,%s Z" % (f(cx - 6 * s), f(base - 62 * s), f(cx), f(base - 54 * s),
                                                 f(cx + 6 * s), f(base - 62 * s)), "#ff5d73", sw=1.6))
    parts.append(circle(cx - 11 * s, base - 63 * s, 3 * s, "#ff9bb0", stroke=None, extra='opacity="0.7"'))
    parts.append(circle(cx + 11 * s, base - 63 * s, 3 * s, "#ff9bb0", stroke=None, extra='opacity="0.7"'))
    return "".join(parts)


def critter(cx, cy, s=1.0, body="#9b6bff", sw=SW):
    """A grumpy little enemy: a round bird with a beak and angry brows."""
    parts = [
        path("M-26,2 Q-44,-14 -40,8 Q-34,14 -24,10 Z", "#7d52d6", sw=sw / s),
        path("M26,2 Q44,-14 40,8 Q34,14 24,10 Z", "#7d52d6", sw=sw / s),
        circle(0, 0, 26, body, sw=sw / s),
        circle(-9, -4, 7, "#ffffff", sw=2 / s), circle(9, -4, 7, "#ffffff", sw=2 / s),
        circle(-8, -3, 3, INK, stroke=None), circle(8, -3, 3, INK, stroke=None),
        path("M-17,-15 L-3,-9", "none", sw=4 / s), path("M17,-15 L3,-9", "none", sw=4 / s),
        poly([(-6, 5), (6, 5), (0, 14)], LIGHT_Y, sw=2 / s),
    ]
    return group(parts, transform="translate(%s %s) scale(%s)" % (f(cx), f(cy), f(s)))


def bullet(cx, cy, r):
    return group([circle(cx, cy, r * 1.5, LIGHT_R, stroke=None, extra='opacity="0.35"'),
                  circle(cx, cy, r, LIGHT_R, sw=2.5), circle(cx - r * 0.3, cy - r * 0.3, r * 0.3, "#ffffff",
                                                          stroke=None)])


# ---------------------------------------------------------------- UI pieces

def icon(kind, cx, cy, s):
    """White pictograms with a dark outline, sized to s (about the cap height)."""
    w = "#ffffff"
    o = max(2.5, s * 0.11)
    if kind == "play":
        return poly([(cx - s * 0.38, cy - s * 0.5), (cx + s * 0.5, cy), (cx - s * 0.38, cy + s * 0.5)], w, sw=o)
    if kind == "crown":
        pts = [(cx - s * 0.6, cy + s * 0.45), (cx - s * 0.6, cy - s * 0.35), (cx - s * 0.3, cy),
               (cx, cy - s * 0.55), (cx + s * 0.3, cy), (cx + s * 0.6, cy - s * 0.35), (cx + s * 0.6, cy + s * 0.45)]
        return poly(pts, LIGHT_Y, sw=o) + circle(cx, cy + s * 0.18, s * 0.1, LIGHT_R, sw=1.5)
    if kind == "cart":
        return (path("M%s,%s L%s,%s L%s,%s L%s,%s L%s,%s" % (
            f(cx - s * 0.65), f(cy - s * 0.45), f(cx - s * 0.42), f(cy - s * 0.45), f(cx - s * 0.25), f(cy + s * 0.2),
            f(cx + s * 0.5), f(cy + s * 0.2), f(cx + s * 0.62), f(cy - s * 0.25)), "none", sw=o * 2.2, stroke=INK) +
            path("M%s,%s L%s,%s L%s,%s L%s,%s L%s,%s" % (
                f(cx - s * 0.65), f(cy - s * 0.45), f(cx - s * 0.42), f(cy - s * 0.45), f(cx - s * 0.25),
                f(cy + s * 0.2), f(cx + s * 0.5), f(cy + s * 0.2), f(cx + s * 0.62), f(cy - s * 0.25)),
                "none", sw=o * 0.9, stroke=w) +
            circle(cx - s * 0.15, cy + s * 0.45, s * 0.12, w, sw=o * 0.8) +
            circle(cx + s * 0.4, cy + s * 0.45, s * 0.12, w, sw=o * 0.8) +
            coin(cx + s * 0.12, cy - s * 0.2, s * 0.22, sw=o * 0.7))
    if kind == "question":
        return text(cx, cy, "?", s * 1.35, ow=o * 1.6)
    if kind == "retry":
        r = s * 0.42
        d = "M%s,%s A%s,%s 0 1 1 %s,%s" % (f(cx + r), f(cy), f(r), f(r), f(cx), f(cy - r))
        return (path(d, "none", stroke=INK, sw=s * 0.36) + path(d, "none", stroke=w, sw=s * 0.17) +
                poly([(cx - s * 0.12, cy - r - s * 0.28), (cx + s * 0.26, cy - r), (cx - s * 0.12, cy - r + s * 0.28)],
                     w, sw=o * 0.8))
    if kind == "house":
        return (poly([(cx - s * 0.6, cy - s * 0.02), (cx, cy - s * 0.58), (cx + s * 0.6, cy - s * 0.02)], LIGHT_R, sw=o) +
                rect(cx - s * 0.42, cy - s * 0.04, s * 0.84, s * 0.56, w, sw=o) +
                rect(cx - s * 0.12, cy + s * 0.16, s * 0.24, s * 0.36, ACCENT, sw=o * 0.7))
    if kind == "cross":
        d = "M%s,%s L%s,%s M%s,%s L%s,%s" % (f(cx - s * 0.38), f(cy - s * 0.38), f(cx + s * 0.38), f(cy + s * 0.38),
                                             f(cx + s * 0.38), f(cy - s * 0.38), f(cx - s * 0.38), f(cy + s * 0.38))
        return path(d, "none", stroke=INK, sw=s * 0.4) + path(d, "none", stroke=w, sw=s * 0.2)
    if kind == "pause":
        return (rect(cx - s * 0.38, cy - s * 0.45, s * 0.26, s * 0.9, w, r=3, sw=o) +
                rect(cx + s * 0.12, cy - s * 0.45, s * 0.26, s * 0.9, w, r=3, sw=o))
    if kind == "back":
        return poly([(cx + s * 0.4, cy - s * 0.48), (cx - s * 0.4, cy), (cx + s * 0.4, cy + s * 0.48)], w, sw=o)
    if kind == "next":
        return poly([(cx - s * 0.3, cy - s * 0.48), (cx + s * 0.4, cy), (cx - s * 0.3, cy + s * 0.48)], w, sw=o)
    if kind == "games":
        return "".join(rect(cx - s * 0.5 + dx, cy - s * 0.5 + dy, s * 0.42, s * 0.42, c, r=3, sw=o * 0.8)
                       for dx, dy, c in ((0, 0, DOME), (s * 0.58, 0, LIGHT_Y), (0, s * 0.58, HEART),
                                         (s * 0.58, s * 0.58, GRASS)))
    if kind == "coin":
        return coin(cx, cy, s * 0.5, sw=o)
    return ""


def button(svg, w, h, label, icon_kind=None, size=None, r=None, sub=None):
    """The game's button: orange gradient, dark outline and a darker lip below."""
    lip = max(5, round(h * 0.07))
    x0, y0 = SW, SW * 0.5 + 1
    bw, bh = w - 2 * SW, h - lip - SW - 2
    if r is None:
        r = min(bh * 0.32, 26)
    grad = svg.lin([(0, BTN0), (1, BTN1)])
    svg.add(rect(x0, y0 + lip, bw, bh, BTN_LIP, r=r),
            rect(x0, y0, bw, bh, grad, r=r),
            rect(x0 + 7, y0 + 5, bw - 14, bh * 0.36, "#ffffff", r=min(r, bh * 0.18), stroke=None,
                 extra='opacity="0.32"'))
    cy = y0 + bh / 2 + (-bh * 0.12 if sub else 0)
    if size is None:
        size = min(bh * 0.44, 40)
    ic_w = 0
    if icon_kind:
        ic_w = size * 1.45
    avail = bw - 30 - ic_w
    size = fit(label, avail, size)
    tw = METRICS.width(label, size)
    total = tw + ic_w
    left = x0 + bw / 2 - total / 2
    if icon_kind:
        svg.add(icon(icon_kind, left + size * 0.5, cy, size * 0.95))
    svg.add(text(left + ic_w + tw / 2, cy, label, size))
    if sub:
        ss = fit(sub, bw - 30, bh * 0.2)
        svg.add(text(x0 + bw / 2, y0 + bh * 0.8, sub, ss, fill=SHINE, ow=max(2.5, ss * 0.2)))


def panel(svg, x, y, w, h, r=24, fill=PANEL, inner=True):
    svg.add(rect(x, y + 6, w, h, INK, r=r, stroke=None, extra='opacity="0.25"'),
            rect(x, y, w, h, fill, r=r))
    if inner:
        svg.add(rect(x + 8, y + 8, w - 16, h - 16, "none", r=max(4, r - 8), stroke=PANEL_SH, sw=3))


def ribbon(svg, cx, cy, w, h, label, size=None, color=ACCENT, dark="#d8612a", light="#ffa25a"):
    """A banner with folded tails for panel titles."""
    t = h * 0.55
    svg.add(poly([(cx - w / 2 - t, cy - h * 0.25), (cx - w / 2 + 8, cy - h * 0.25), (cx - w / 2 + 8, cy + h * 0.6),
                  (cx - w / 2 - t, cy + h * 0.6), (cx - w / 2 - t * 0.55, cy + h * 0.17)], dark),
            poly([(cx + w / 2 + t, cy - h * 0.25), (cx + w / 2 - 8, cy - h * 0.25), (cx + w / 2 - 8, cy + h * 0.6),
                  (cx + w / 2 + t, cy + h * 0.6), (cx + w / 2 + t * 0.55, cy + h * 0.17)], dark),
            rect(cx - w / 2, cy - h / 2, w, h, svg.lin([(0, light), (1, color)]), r=10),
            rect(cx - w / 2 + 6, cy - h / 2 + 4, w - 12, h * 0.3, "#ffffff", r=6, stroke=None,
                 extra='opacity="0.3"'))
    if size is None:
        size = h * 0.55
    size = fit(label, w - 30, size)
    svg.add(text(cx, cy, label, size))


def lamp(svg, on):
    s = 44
    c = s / 2
    if on:
        svg.add(circle(c, c, 19, "#fff3b0", stroke=None, extra='opacity="0.6"'),
                path(star_path(c, c + 1, 19, 8.5), GOLD),
                path(star_path(c - 1, c - 1, 8, 3.6), SHINE, stroke=None))
    else:
        svg.add(path(star_path(c, c + 1, 19, 8.5), "#b9b2c9"),
                path(star_path(c, c + 1, 10, 4.5), "#a39cb6", stroke=None))


# ---------------------------------------------------------------- backdrops

def bg_space():
    w, h = 640, 1136
    svg = SVG(w, h, pad=100)
    rnd = Rand(11)
    glow = svg.blur(28)
    # faint nebulae, repeated one period up and down so the picture tiles
    for _ in range(4):
        x, y = rnd.rng(40, 600), rnd.rng(0, h)
        rx, ry = rnd.rng(120, 220), rnd.rng(50, 110)
        c = rnd.pick([AUR_P, "#5b7bff", "#ff6bd0"])
        for dy in (-h, 0, h):
            svg.add(ellipse(x, y + dy, rx, ry, c, stroke=None,
                            extra='opacity="0.16" %s transform="rotate(-20 %s %s)"' % (glow, f(x), f(y + dy))))
    stars = []
    for _ in range(170):
        stars.append(("dot", rnd.rng(0, w), rnd.rng(0, h), rnd.rng(0.7, 2.1), rnd.rng(0.45, 1.0),
                      rnd.pick(["#ffffff", "#ffffff", "#fff3b0", "#bfe9ff"])))
    for _ in range(16):
        stars.append(("twinkle", rnd.rng(10, w - 10), rnd.rng(0, h), rnd.rng(7, 13), rnd.rng(0.7, 1.0),
                      rnd.pick(["#ffffff", "#fff3b0", "#bfe9ff"])))
    for kind, x, y, r, a, c in stars:
        for dy in (-h, 0, h):
            yy = y + dy
            if yy < -20 or yy > h + 20:
                continue
            if kind == "dot":
                svg.add(circle(x, yy, r, c, stroke=None, extra='opacity="%s"' % f(a)))
            else:
                svg.add(circle(x, yy, r * 0.9, c, stroke=None, extra='opacity="0.18"'),
                        sparkle(x, yy, r, c, a))
    return svg


def _ribbon_band(svg, h, k, x0, amp, phase, width, color, alpha, blur, y_step=16):
    """A vertical aurora curtain, periodic in y with period h."""
    left, right = [], []
    y = -h * 0.25
    while y <= h * 1.25 + 0.1:
        t = 2 * math.pi * y / h
        cx = x0 + amp * math.sin(k * t + phase) + amp * 0.35 * math.sin(2 * k * t + phase * 1.7)
        ww = width * (0.75 + 0.25 * math.sin(k * t + phase * 0.5))
        left.append((cx - ww / 2, y))
        right.append((cx + ww / 2, y))
        y += y_step
    pts = left + right[::-1]
    fill = svg.lin([(0, color, 0), (0.5, color, alpha), (1, color, 0)], 0, 0, 1, 0)
    return poly(pts, fill, stroke=None, extra=blur)


def bg_aurora():
    w, h = 640, 1024
    svg = SVG(w, h, pad=120)
    wide, mid, core = svg.blur(28), svg.blur(9), svg.blur(2.5)
    # each curtain: a wide glow, a body and a bright thin core, all on the same wave
    curtains = [
        (1, 180, 1.0, 90, AUR_G, 1.0),
        (2, 440, 2.6, 70, AUR_P, 0.9),
        (1, 320, 4.0, 120, AUR_G, 0.8),
        (2, 80, 5.1, 50, AUR_P, 0.8),
        (1, 560, 0.4, 50, AUR_G, 0.7),
    ]
    for k, x0, ph, amp, col, a in curtains:
        svg.add(_ribbon_band(svg, h, k, x0, amp, ph, 240, col, 0.35 * a, wide))
        svg.add(_ribbon_band(svg, h, k, x0, amp, ph, 110, col, 0.55 * a, mid))
        svg.add(_ribbon_band(svg, h, k, x0, amp, ph, 26, "#eafff6", 0.7 * a, core))
    rnd = Rand(23)
    for _ in range(18):
        x, y, ln = rnd.rng(0, w), rnd.rng(0, h), rnd.rng(60, 160)
        a = rnd.rng(0.06, 0.14)
        for dy in (-h, 0, h):
            svg.add(rect(x, y + dy, 2, ln, "#e9fff7", stroke=None, extra='opacity="%s"' % f(a)))
    for _ in range(45):
        x, y, r = rnd.rng(0, w), rnd.rng(0, h), rnd.rng(0.8, 1.8)
        for dy in (-h, 0, h):
            svg.add(circle(x, y + dy, r, "#ffffff", stroke=None, extra='opacity="0.75"'))
    for _ in range(6):
        x, y = rnd.rng(20, w - 20), rnd.rng(0, h)
        for dy in (-h, 0, h):
            svg.add(sparkle(x, y + dy, rnd.rng(6, 10), "#ffffff", 0.9))
    return svg


def _puff_field(svg, w, h, seed, count, light, shade, outline, y_range=None, rmin=30, rmax=70,
                wrap=True):
    """Clusters of cloud puffs, drawn in height order so lower ones overlap upper ones."""
    rnd = Rand(seed)
    items = []
    for _ in range(count):
        x = rnd.rng(-40, w + 40)
        y = rnd.rng(*(y_range or (0, h)))
        r = rnd.rng(rmin, rmax)
        n = int(rnd.rng(3, 6))
        circles = []
        for i in range(n):
            circles.append((x + (i - (n - 1) / 2) * r * 0.75, y - rnd.rng(0, r * 0.45), r * rnd.rng(0.55, 0.85)))
        shifts = (-h, 0, h) if wrap else (0,)
        for dy in shifts:
            items.append((y + dy, [(cx, cy + dy, cr) for cx, cy, cr in circles]))
    items.sort(key=lambda it: it[0])
    for _, circles in items:
        svg.add(blob([(cx, cy + 6, cr) for cx, cy, cr in circles], shade, stroke=outline, sw=3,
                     extra='opacity="1"'))
        svg.add(blob([(cx, cy, cr * 0.96) for cx, cy, cr in circles], light, stroke=None))
        hx, hy, hr = circles[len(circles) // 2]
        svg.add(circle(hx - hr * 0.3, hy - hr * 0.35, hr * 0.28, "#ffffff", stroke=None, extra='opacity="0.9"'))


def cloud_stage():
    w, h = 640, 512
    svg = SVG(w, h, pad=100)
    svg.add(rect(0, -100, w, h + 200, "#cfe5fb", stroke=None))
    _puff_field(svg, w, h, 31, 26, "#f7fbff", "#c3dcf5", "#9dbde0")
    return svg


def cloud_stage_1():
    # the end of the cloud bank; the game also shows it flipped for the bottom end
    w, h = 640, 256
    svg = SVG(w, h)
    rnd = Rand(41)
    shape = []
    x = -30
    while x < w + 40:
        r = rnd.rng(48, 78)
        shape.append((x, 96 - rnd.rng(0, 36) + r * 0.3, r))
        x += r * 1.05
    x = -10
    while x < w + 40:
        r = rnd.rng(36, 56)
        shape.append((x, 196 + rnd.rng(0, 16), r))
        x += r * 1.15
    body = [rect(0, 100, w, 110, "#000", stroke=None)] + [circle(cx, cy, r - 1.5, "#000", stroke=None)
                                                          for cx, cy, r in shape]
    svg.add(group([circle(cx, cy, r + 1.5, "#9dbde0", stroke=None) for cx, cy, r in shape]))
    clip = svg.clip("".join(body))
    inner = SVG(w, h)
    inner.add(rect(0, 0, w, h, "#cfe5fb", stroke=None))
    _puff_field(inner, w, h, 43, 16, "#f7fbff", "#c3dcf5", "#9dbde0", y_range=(40, 230), rmin=30, rmax=60,
                wrap=False)
    svg.defs.extend(inner.defs)
    svg.add(group(inner.body, extra=clip))
    return svg


def bg_cloud():
    w, h = 640, 1024
    svg = SVG(w, h, pad=100)
    rnd = Rand(53)
    clouds = []
    for i in range(9):
        x = rnd.rng(40, 300) if i % 2 == 0 else rnd.rng(340, 600)
        clouds.append((x, (i + rnd.rng(0.1, 0.9)) * h / 9, rnd.rng(130, 260), rnd.rng(0.75, 1.0)))
    for cx, cy, cw, a in clouds:
        for dy in (-h, 0, h):
            y = cy + dy
            if y < -120 or y > h + 120:
                continue
            svg.add(cloud_shape(cx, y, cw, int(cx * 7 + cw), stroke="#7fa8d6", sw=3, opacity=a))
    # a few faint far-away wisps
    for _ in range(8):
        x, y = rnd.rng(0, w), rnd.rng(0, h)
        for dy in (-h, 0, h):
            svg.add(ellipse(x, y + dy, rnd.rng(40, 90), 6, "#ffffff", stroke=None, extra='opacity="0.45"'))
    return svg


# The ground set is laid out for its landed position. With the scroll factors of the
# ground stage and a 220 px sun, the bottoms end at: sun 325, sea -156, mountain02 -67,
# mountain01 -189, buildings and tree01 at 0. So the horizon (the sea's top edge) sits at
# 400, the far ridge at 290..380, the near hills at 230..290 and the hedge of the
# foreground at 150; the craft lands on the pad at x 416, about 105 above the bottom.

def sun():
    w = h = 220
    svg = SVG(w, h)
    c = 110
    glow = svg.rad([(0, SHINE, 0.8), (0.6, SHINE, 0.35), (1, SHINE, 0)])
    svg.add(circle(c, c, 108, glow, stroke=None))
    for i in range(12):
        a = math.radians(i * 30)
        a1, a2 = a - 0.13, a + 0.13
        pts = [(c + 77 * math.cos(a1), c + 77 * math.sin(a1)), (c + 101 * math.cos(a), c + 101 * math.sin(a)),
               (c + 77 * math.cos(a2), c + 77 * math.sin(a2))]
        svg.add(poly(pts, GOLD, stroke=RIM, sw=2.5))
    svg.add(circle(c, c, 70, svg.rad([(0, SHINE), (0.7, LIGHT_Y), (1, GOLD)], 0.4, 0.38, 0.7)),
            path("M%s,%s A52,52 0 0 1 %s,%s" % (f(c - 48), f(c - 16), f(c - 13), f(c - 50)), "none",
                 stroke="#ffffff", sw=8, extra='opacity="0.7"'))
    return svg


def sea():
    w, h = 640, 556
    svg = SVG(w, h)
    svg.add(rect(0, 0, w, h, svg.lin([(0, "#5cc0f4"), (0.25, "#2f8fd8"), (1, "#2269b8")]), stroke=None))
    svg.add(rect(0, 0, w, 4, "#dff4ff", stroke=None))
    svg.add(rect(0, 4, w, 2, "#2b6fb0", stroke=None, extra='opacity="0.5"'))
    rnd = Rand(61)
    # glitter below the sun (the sun stands at three quarters of the width)
    for i in range(12):
        y = 10 + i * 10
        ww = 64 - i * 3.5 + rnd.rng(-8, 8)
        svg.add(rect(480 - ww / 2 + rnd.rng(-10, 10), y, ww, 4, SHINE, r=2, stroke=None,
                     extra='opacity="%s"' % f(0.9 - i * 0.06)))
    for i in range(60):
        x = rnd.rng(0, w)
        y = 12 + (rnd.u() ** 1.4) * 200
        ww = rnd.rng(12, 34) * (0.6 + y / 200)
        svg.add(path("M%s,%s q%s,-4 %s,0" % (f(x), f(y), f(ww / 2), f(ww)), "none", stroke="#cdeeff",
                     sw=2 + y / 150, extra='opacity="%s"' % f(0.35 + 0.3 * rnd.u())))
    # a sail far out
    svg.add(path("M150,14 L150,-16 L170,10 Z", "#ffffff", sw=2), path("M138,14 L178,14 L172,22 L144,22 Z", LIGHT_R,
                                                                       sw=2))
    return svg


def mountain02():
    w, h = 640, 450
    svg = SVG(w, h)
    peaks = [(-10, 80), (60, 28), (140, 92), (215, 40), (290, 100), (370, 12), (455, 94), (535, 36),
             (610, 86), (660, 60)]
    pts = [(-10, h + 5)] + peaks + [(660, h + 5)]
    svg.add(poly(pts, svg.lin([(0, "#a9c6ee"), (0.4, "#86a7dc")]), stroke="#5d6f9e", sw=3))
    # shaded faces
    for (x0, y0), (x1, y1) in zip(peaks, peaks[1:]):
        if y1 > y0:
            svg.add(poly([(x0, y0 + 3), (x1, y1 + 2), (x1 - 26, y1 + 150), (x0 + 6, y0 + 150)], "#6f8fca",
                         stroke=None, extra='opacity="0.4"'))
    # snow caps
    for (x0, y0), (x1, y1), (x2, y2) in zip(peaks, peaks[1:], peaks[2:]):
        if y1 < y0 and y1 < y2:
            dl, dr = (x1 - x0) * 0.32, (x2 - x1) * 0.32
            sl, sr = (y0 - y1) * 0.32, (y2 - y1) * 0.32
            svg.add(poly([(x1, y1), (x1 + dr, y1 + sr), (x1 + dr * 0.45, y1 + sr * 0.75), (x1 + dr * 0.1, y1 + sr * 1.05),
                          (x1 - dl * 0.3, y1 + sl * 0.7), (x1 - dl, y1 + sl)], "#ffffff", stroke="#5d6f9e",
                         sw=2.5))
    return svg


def mountain01():
    w, h = 640, 480
    svg = SVG(w, h)
    hills = [(-40, 40, 150), (100, 4, 180), (270, 44, 150), (430, 0, 200), (610, 30, 170)]
    circles = [(x, y + r, r) for x, y, r in hills]
    svg.add(blob(circles + [(x, y + r + 120, r) for x, y, r in hills], svg.lin(
        [(0, "#6fd066"), (0.5, "#45a64c")], 0, 0, 0, h, user=True), stroke="#2e6b3a", sw=3))
    svg.add(rect(0, 180, w, h - 180, "#45a64c", stroke=None))
    rnd = Rand(71)
    # field edges and little trees dotted on the hills
    for x, y, r in hills:
        svg.add(path("M%s,%s Q%s,%s %s,%s" % (f(x - r * 0.75), f(y + r * 0.6), f(x), f(y + r * 0.3), f(x + r * 0.75),
                                             f(y + r * 0.6)), "none", stroke="#9be584", sw=4,
                     extra='opacity="0.55"'))
    for _ in range(22):
        x = rnd.rng(10, w - 10)
        top = min(y + r - math.sqrt(max(0.0, r * r - (x - hx) ** 2)) for hx, y, r in hills if abs(x - hx) < r)
        y = top + rnd.rng(20, 70)
        svg.add(tree(x, y, rnd.rng(0.2, 0.3), color="#2f8a42", light="#58b85a", sw=2))
    return svg


def building01():
    w, h = 220, 360
    svg = SVG(w, h)
    x0, x1 = 18, 202
    svg.add(rect(x0, 70, x1 - x0, h - 66, svg.lin([(0, "#ffe1bd"), (1, "#f5c99a")])))
    svg.add(rect(x0 - 8, 56, x1 - x0 + 16, 22, ACCENT, r=6))
    svg.add(rect(60, 24, 40, 36, "#d8612a"), rect(64, 14, 32, 14, HULL_SH, r=3))
    svg.add(rect(140, 36, 14, 24, HULL_SH), circle(147, 30, 8, LIGHT_R, sw=2.5))
    for row in range(5):
        for col in range(3):
            x = 34 + col * 56
            y = 96 + row * 48
            lit = (row * 3 + col) % 4 != 1
            svg.add(rect(x, y, 40, 32, DOME if lit else "#9ab4d1", r=4, sw=2.5),
                    rect(x + 4, y + 4, 12, 10, "#ffffff", r=2, stroke=None, extra='opacity="0.6"'))
    # a banner for the visitor
    svg.add(rect(40, 104 + 48 * 1 - 10, 140, 0, "none", stroke=None))
    return svg


def building02():
    w, h = 200, 300
    svg = SVG(w, h)
    svg.add(rect(40, 120, 120, h - 116, svg.lin([(0, "#d7ccff"), (1, "#b8a8f0")])))
    svg.add(rect(30, 108, 140, 20, "#9b6bff", r=6))
    # observatory dome with a slit, a nod to the visitor
    svg.add(path("M44,110 A56,56 0 0 1 156,110 Z", HULL),
            path("M96,56 L104,56 L108,110 L92,110 Z", HULL_SH, sw=2.5),
            path("M60,96 A42,42 0 0 1 86,66", "none", stroke="#ffffff", sw=6, extra='opacity="0.7"'))
    svg.add(rect(96, 26, 8, 32, HULL_SH, sw=2.5), circle(100, 22, 8, LIGHT_Y, sw=2.5))
    for row in range(3):
        for col in range(2):
            x = 58 + col * 52
            y = 144 + row * 50
            svg.add(rect(x, y, 32, 34, "#fff3b0" if (row + col) % 3 else DOME, r=14, sw=2.5))
    return svg


def park_drawing(ox, oy, s=1.0):
    """The landing lawn: a pad with a bright ring, flowers and a bench. Origin at its centre."""
    sw = SW / s
    parts = [
        ellipse(0, 0, 150, 44, "#7ed66b", sw=sw),
        ellipse(0, 0, 100, 28, "#e9e4d6", sw=sw),
        ellipse(0, 0, 78, 20, "none", stroke=LIGHT_Y, sw=7),
        ellipse(0, 0, 78, 20, "none", stroke=INK, sw=1.5, extra='opacity="0.4"'),
        path(star_path(0, 0, 20, 9, 5), ACCENT, sw=sw * 0.7, extra='transform="scale(1 0.5)"'),
    ]
    for x, y, c in ((-130, -4, LIGHT_R), (-118, 14, LIGHT_Y), (124, -8, "#ffffff"), (136, 10, LIGHT_R),
                    (-96, 30, "#ffffff"), (104, 28, LIGHT_Y)):
        parts.append(circle(x, y, 5, c, sw=1.8))
    return group(parts, transform="translate(%s %s) scale(%s)" % (f(ox), f(oy), f(s)))


def park():
    svg = SVG(320, 110)
    svg.add(park_drawing(160, 55, 1.0))
    return svg


def tree01():
    w, h = 640, 300
    svg = SVG(w, h)
    ground_top = h - 150
    # hedge line that hides the foot of the buildings
    hedge = [(x, ground_top + 4, 20) for x in range(-10, w + 30, 28)]
    svg.add(blob(hedge, "#4cb552", stroke=INK, sw=3))
    for x, y, r in hedge[::3]:
        svg.add(circle(x - 6, y - 8, 5, "#7ed66b", stroke=None))
    svg.add(rect(0, ground_top + 8, w, h - ground_top - 8, svg.lin([(0, "#6fd26a"), (1, "#4fb44f")]),
                 stroke=None))
    svg.add(path("M0,%s L%s,%s" % (f(ground_top + 8), f(w), f(ground_top + 8)), "none", sw=3))
    for i in range(5):
        y = ground_top + 30 + i * 26
        svg.add(rect(0, y, w, 10, "#ffffff", stroke=None, extra='opacity="0.07"'))
    # a path to the pad; the craft comes down at x 416, 105 above the bottom
    svg.add(path("M300,%s Q360,%s 384,%s L448,%s Q470,%s 520,%s Z" % (
        f(h), f(h - 50), f(h - 100), f(h - 100), f(h - 50), f(h)), "#e9d8b0", sw=3))
    svg.add(park_drawing(416, h - 105, 0.85))
    # the bench and lamp post
    svg.add(rect(196, h - 100, 64, 10, EARTH, r=3), rect(202, h - 92, 6, 18, INK, stroke=None),
            rect(248, h - 92, 6, 18, INK, stroke=None), rect(196, h - 118, 64, 10, EARTH, r=3))
    svg.add(rect(566, h - 190, 8, 110, "#5c5a78", r=3, sw=2.5), circle(570, h - 196, 12, LIGHT_Y, sw=3))
    # trees at both sides in front of everything
    for cx, base, s in ((36, h - 118, 1.45), (112, h - 84, 1.05), (612, h - 110, 1.5), (528, h - 66, 0.95),
                        (-6, h - 20, 1.25), (652, h - 14, 1.3)):
        svg.add(tree(cx, base, s))
    for i in range(24):
        rnd = Rand(i * 97 + 5)
        x = rnd.rng(0, w)
        y = rnd.rng(ground_top + 30, h - 8)
        if 290 < x < 545 and y > h - 150:
            continue
        svg.add(path("M%s,%s l-5,-10 M%s,%s l0,-12 M%s,%s l5,-10" % (f(x), f(y), f(x), f(y), f(x), f(y)), "none",
                     stroke="#2f8a42", sw=3))
    for x, y, c in ((60, 262, LIGHT_R), (150, 282, "#ffffff"), (250, 290, LIGHT_Y), (585, 270, LIGHT_R),
                    (560, 290, "#ffffff"), (200, 250, LIGHT_Y)):
        svg.add(circle(x, y, 6, c, sw=2), circle(x, y, 2, LIGHT_Y if c != LIGHT_Y else ACCENT, stroke=None))
    return svg


def shop_backimage():
    s = 128
    svg = SVG(s, s)
    svg.add(rect(0, 0, s, s, "#4a58b4", stroke=None))
    # diagonal stripes with a period that divides the tile
    for k in range(-2, 4):
        o = k * 64
        svg.add(poly([(o, 0), (o + 32, 0), (o + 32 - s, s), (o - s, s)], "#5362c0", stroke=None))
    for dx in (-s, 0, s):
        for dy in (-s, 0, s):
            svg.add(sparkle(32 + dx, 32 + dy, 9, "#8d9cf0", 0.9),
                    circle(96 + dx, 96 + dy, 10, "#e8b53a", stroke="#39469a", sw=2.5, extra='opacity="0.85"'),
                    circle(96 + dx, 96 + dy, 6, "none", stroke="#c08a22", sw=2, extra='opacity="0.85"'),
                    circle(100 + dx, 30 + dy, 2.2, "#8d9cf0", stroke=None),
                    circle(26 + dx, 104 + dy, 2.2, "#8d9cf0", stroke=None))
    return svg


# ---------------------------------------------------------------- title and splash

def sky_scene(svg, w, h, with_ground=True):
    """The title backdrop: space at the top fading to day sky, hills and a small town below."""
    svg.add(rect(0, 0, w, h, svg.lin([(0, SPACE0), (0.22, SPACE1), (0.45, "#3f62b8"), (0.62, SKY0),
                                      (0.85, SKY1), (1, SKY1)]), stroke=None))
    rnd = Rand(5)
    soft = svg.blur(22)
    svg.add(_ribbon_band(svg, h, 1, 470, 60, 1.0, 160, AUR_G, 0.35, soft, y_step=24)
            .replace("<path", '<path transform="translate(0 -380) scale(1 0.55)"', 1))
    for _ in range(90):
        y = (rnd.u() ** 1.8) * h * 0.45
        svg.add(circle(rnd.rng(0, w), y, rnd.rng(0.8, 2.0), "#ffffff", stroke=None,
                       extra='opacity="%s"' % f(0.9 - y / (h * 0.5))))
    for _ in range(8):
        y = rnd.rng(20, h * 0.3)
        svg.add(sparkle(rnd.rng(20, w - 20), y, rnd.rng(6, 11), "#ffffff", 0.9))
    # a planet peeking in at the top right
    svg.add(circle(600, 70, 62, svg.rad([(0, "#ffb3d9"), (1, "#d66bb3")], 0.35, 0.35, 0.75)),
            ellipse(600, 70, 98, 16, "none", stroke=SHINE, sw=6, extra='transform="rotate(-18 600 70)"'),
            circle(580, 52, 10, "#ffffff", stroke=None, extra='opacity="0.45"'))
    for cx, cy, cw, a in ((90, 560, 200, 0.9), (520, 640, 230, 0.95), (300, 720, 180, 0.85), (600, 470, 150, 0.6),
                          (60, 760, 160, 0.9)):
        svg.add(cloud_shape(cx, cy, cw, cx + cy, stroke="#7fa8d6", opacity=a))
    if with_ground:
        base = h
        svg.add(blob([(120, base + 60, 190), (420, base + 110, 230), (640, base + 40, 150)], "#79d46d",
                     stroke="#2e6b3a"))
        svg.add(blob([(-20, base + 90, 150), (250, base + 140, 190), (560, base + 160, 200)], GRASS, stroke=INK))
        for x, b, s in ((40, base - 70, 0.8), (90, base - 52, 0.6), (600, base - 60, 0.75)):
            svg.add(tree(x, b, s))


def bg_top():
    w, h = 640, 1024
    svg = SVG(w, h)
    sky_scene(svg, w, h)
    return svg


def title_lettering(svg, cx, top, size1, size2, right_shift=0.0):
    fill = svg.lin([(0, "#fff7c2"), (0.45, GOLD), (1, ACCENT)])
    out = []
    for word, size, y, dx in (("SAUCER", size1, top + size1 * 0.42, right_shift),
                              ("DESCENT", size2, top + size1 * 0.92 + size2 * 0.42, 0.0)):
        out.append(text(cx + dx, y + size * 0.08, word, size, fill=INK, outline=INK, ow=size * 0.2))
        out.append(text(cx + dx, y, word, size, fill=fill, outline=INK, ow=size * 0.17))
        out.append(text(cx + dx, y, word, size, fill="none", outline="#ffffff", ow=size * 0.035,
                        extra='opacity="0.45"'))
    return "".join(out)


def title():
    w, h = 560, 220
    svg = SVG(w, h)
    # the top-left corner stays clear: the saucer art hovers there behind the title
    s1 = fit("SAUCER", 350, 96)
    s2 = fit("DESCENT", 520, 104)
    svg.add(title_lettering(svg, 280, 6, s1, s2, right_shift=95))
    svg.add(sparkle(520, 28, 16, "#ffffff"), sparkle(30, 205, 11, SHINE), sparkle(545, 190, 9, "#ffffff"))
    return svg


def flyvane_top():
    w, h = 300, 560
    svg = SVG(w, h)
    svg.add(beam_cone(svg, 118, 96, 60, 150, h, 250, alpha=0.7))
    rnd = Rand(9)
    for i, (x, y, r) in enumerate(((120, 240, 15), (170, 330, 18), (95, 400, 16), (150, 470, 20), (200, 520, 14))):
        svg.add(coin(x, y, r))
    for _ in range(10):
        svg.add(sparkle(rnd.rng(60, 240), rnd.rng(120, 540), rnd.rng(4, 8), "#ffffff", 0.9))
    svg.add(saucer(120, 72, 1.45, rot=-6))
    return svg


def splash():
    w, h = 640, 1024
    svg = SVG(w, h)
    sky_scene(svg, w, h)
    svg.add(beam_cone(svg, 320, 520, 80, 320, 930, 330, alpha=0.75))
    for x, y, r in ((300, 640, 20), (355, 720, 24), (280, 800, 22), (345, 880, 26)):
        svg.add(coin(x, y, r))
    svg.add(saucer(320, 470, 2.3))
    s1 = fit("SAUCER", 520, 120)
    s2 = fit("DESCENT", 560, 120)
    svg.add(title_lettering(svg, 320, 120, s1, s2))
    return svg


def title_best_rec_bg():
    # the band 70..80 rows from the top is plain so it can stretch
    w, h = 190, 130
    svg = SVG(w, h)
    panel(svg, 3, 3, w - 6, h - 12, r=18, inner=False)
    svg.add(rect(12, 12, w - 24, 44, svg.lin([(0, "#ffa25a"), (1, ACCENT)]), r=10, sw=2.5))
    svg.add(icon("crown", 36, 34, 24))
    svg.add(text(110, 34, "BEST", fit("BEST", 110, 28)))
    return svg


# ---------------------------------------------------------------- buttons

def make_button(w, h, label, icon_kind=None, size=None, sub=None):
    def draw():
        svg = SVG(w, h)
        button(svg, w, h, label, icon_kind, size=size, sub=sub)
        return svg
    return draw


def btn_help():
    w, h = 90, 78
    svg = SVG(w, h)
    button(svg, w, h, "", None)
    svg.body = svg.body[:3]
    svg.add(text(w / 2, 28, "?", 36, ow=6))
    svg.add(text(w / 2, 55, "HELP", fit("HELP", 70, 18), ow=3.5))
    return svg


def btn_tractor_beam1():
    w = h = 180
    svg = SVG(w, h)
    grad = svg.lin([(0, DOME), (1, "#3aa7e6")])
    svg.add(circle(90, 96, 82, "#2a7fc9"), circle(90, 88, 82, grad),
            ellipse(90, 40, 56, 24, "#ffffff", stroke=None, extra='opacity="0.3"'))
    svg.add(beam_cone(svg, 90, 64, 26, 90, 128, 80, alpha=0.95))
    svg.add(saucer(90, 56, 0.6))
    svg.add(text(90, 140, "BEAM", 26))
    return svg


def btn_pause():
    return make_button(170, 80, "PAUSE", "pause", size=26)()


def bg_restart_continue():
    # the level number is drawn by the game in the upper half, centred near x 212
    w, h = 400, 120
    svg = SVG(w, h)
    button(svg, w, h, "", None)
    svg.body = svg.body[:3]
    svg.add(rect(150, 16, 124, 46, PANEL, r=14, sw=3))
    svg.add(text(140, 40, "LEVEL", 22, anchor="end", ow=4))
    svg.add(text(200, 86, "CONTINUE", fit("CONTINUE", 300, 34)))
    svg.add(icon("next", 330, 86, 26))
    return svg


def bg_restart_new_game():
    return make_button(400, 120, "NEW GAME", "play", size=38, sub="START FROM LEVEL 1")()


# ---------------------------------------------------------------- dialogs

def pause_bg():
    w, h = 460, 430
    svg = SVG(w, h)
    panel(svg, 6, 36, w - 12, h - 48)
    ribbon(svg, w / 2, 58, 250, 62, "PAUSE", size=36)
    svg.add(icon("pause", w / 2, 103, 0))  # nothing drawn; keeps the layout symmetric
    return svg


def bg_game_clear():
    w, h = 560, 580
    svg = SVG(w, h)
    panel(svg, 6, 40, w - 12, h - 52)
    # a little landing scene
    svg.add(rect(40, 120, w - 80, 290, svg.lin([(0, SKY0), (1, SKY1)]), r=18))
    clip = svg.clip(rect(40, 120, w - 80, 290, "#000", r=18, stroke=None))
    inner = [
        circle(420, 200, 38, LIGHT_Y, stroke=RIM),
        cloud_shape(150, 190, 140, 3, stroke="#7fa8d6"),
        cloud_shape(440, 270, 110, 4, stroke="#7fa8d6"),
        blob([(120, 470, 130), (400, 500, 170)], GRASS, stroke=INK),
        ellipse(280, 372, 70, 14, "#e9e4d6"),
        ellipse(280, 372, 54, 9, "none", stroke=LIGHT_Y, sw=5),
        tree(90, 380, 0.8), tree(480, 385, 0.9),
    ]
    svg.add(group(inner, extra=clip))
    svg.add(rect(40, 120, w - 80, 290, "none", r=18))
    svg.add(saucer(280, 335, 1.3))
    for x, y, r in ((110, 150, 14), (470, 150, 12), (200, 250, 9), (380, 230, 10)):
        svg.add(sparkle(x, y, r, "#ffffff"))
    ribbon(svg, w / 2, 62, 360, 70, "LEVEL CLEAR!", size=40)
    svg.add(text(w / 2, 445, "GO TO THE NEXT LEVEL?", fit("GO TO THE NEXT LEVEL?", 460, 28), fill=INK,
                 outline=None))
    return svg


def bg_restart():
    # the two buttons cover rows 145..395 of this panel; the title stays above them
    w, h = 540, 530
    svg = SVG(w, h)
    panel(svg, 6, 30, w - 12, h - 40)
    ribbon(svg, w / 2, 54, 330, 62, "WELCOME BACK!", size=34)
    svg.add(text(w / 2, 114, "WHERE DO YOU WANT TO START?", fit("WHERE DO YOU WANT TO START?", 440, 22),
                 fill=INK, outline=None))
    # a strip of landscape along the bottom
    clip = svg.clip(rect(6, 30, w - 12, h - 40, "#000", r=24, stroke=None))
    svg.add(group([blob([(80, h + 30, 90), (300, h + 60, 120), (500, h + 30, 100)], GRASS, stroke=INK),
                   tree(60, h - 40, 0.55), tree(480, h - 35, 0.6)], extra=clip))
    svg.add(rect(6, 30, w - 12, h - 40, "none", r=24))
    svg.add(coin(230, h - 44, 14), coin(270, h - 52, 12), coin(308, h - 42, 13))
    svg.add(saucer(150, h - 88, 0.45, rot=-8), sparkle(400, h - 92, 9, LIGHT_Y))
    return svg


# ---------------------------------------------------------------- result screen

def clear_backimage():
    w, h = 640, 1024
    svg = SVG(w, h)
    svg.add(rect(0, 0, w, h, svg.lin([(0, "#4aa8f0"), (0.5, SKY0), (1, SKY1)]), stroke=None))
    # rays behind the title
    cx, cy = 320, 260
    for i in range(18):
        a1 = math.radians(i * 20)
        a2 = math.radians(i * 20 + 10)
        svg.add(poly([(cx, cy), (cx + 1200 * math.cos(a1), cy + 1200 * math.sin(a1)),
                      (cx + 1200 * math.cos(a2), cy + 1200 * math.sin(a2))], "#ffffff", stroke=None,
                     extra='opacity="0.12"'))
    for x, y, cw in ((90, 140, 180), (560, 110, 150), (540, 560, 200), (70, 600, 160)):
        svg.add(cloud_shape(x, y, cw, x + y, stroke="#7fa8d6", opacity=0.9))
    # hills and the ground the coins land on (100 px above the bottom)
    ground = h - 100
    svg.add(blob([(100, ground + 80, 170), (360, ground + 120, 230), (620, ground + 70, 170)], "#79d46d",
                 stroke="#2e6b3a"))
    svg.add(rect(0, ground, w, 100, svg.lin([(0, GRASS), (0.25, "#4fb44f"), (0.26, EARTH), (1, "#8a5a3a")]),
                 stroke=None))
    svg.add(path("M0,%s L%s,%s" % (f(ground), f(w), f(ground)), "none", sw=3))
    for x in range(0, w, 38):
        svg.add(ellipse(x + 12, ground + 50, 10, 5, "#c08a5c", stroke=None, extra='opacity="0.6"'))
    for x, b, s in ((30, ground + 4, 0.9), (610, ground + 4, 1.0)):
        svg.add(tree(x, b, s))
    return svg


def clear_people():
    w, h = 400, 200
    svg = SVG(w, h)
    # the townsfolk stand on a small floating island
    svg.add(path("M30,160 Q200,150 370,160 L330,178 Q260,214 200,200 Q130,212 80,182 Z", EARTH),
            path("M24,152 Q200,134 376,152 Q380,166 360,168 Q200,158 40,168 Q20,166 24,152 Z", GRASS))
    folks = [(70, "#ff5d73", "#f2c18d", "#6b3a2a"), (135, "#3dbdff", "#ffd3a8", INK),
             (200, "#ffcc33", "#c98b5e", "#2b2340"), (265, "#5cc65a", "#ffd3a8", "#a8744a"),
             (330, "#9b6bff", "#f2c18d", "#ff8a3d")]
    for i, (x, shirt, skin, hair) in enumerate(folks):
        svg.add(person(x, 156 - (i % 2) * 4, shirt, skin, hair, s=1.0))
    svg.add(sparkle(30, 40, 10, LIGHT_Y), sparkle(370, 30, 12, "#ffffff"), sparkle(200, 20, 8, LIGHT_Y))
    return svg


def clear_record(new):
    w, h = 240, 110
    svg = SVG(w, h)
    if new:
        pts = []
        for i in range(28):
            r = 1.0 if i % 2 == 0 else 0.82
            a = math.radians(i * 360 / 28)
            pts.append((120 + 114 * r * math.cos(a), 55 + 50 * r * math.sin(a)))
        svg.add(poly(pts, svg.lin([(0, "#ff7b8f"), (1, "#ff3d5c")])))
        svg.add(ellipse(120, 55, 90, 36, "none", stroke=SHINE, sw=3, extra='opacity="0.7"'))
        svg.add(text(120, 42, "NEW", fit("NEW", 150, 30), fill=SHINE))
        svg.add(text(120, 72, "RECORD!", fit("RECORD!", 170, 30)))
    else:
        ribbon(svg, 120, 55, 170, 56, "RECORD", size=30, color="#3d8fe6", dark="#2b66b0", light="#7fc4ff")
    return svg


def result_title():
    w, h = 420, 110
    svg = SVG(w, h)
    ribbon(svg, w / 2, 58, 310, 84, "RESULT", size=54)
    svg.add(sparkle(18, 20, 12, "#ffffff"), sparkle(402, 22, 10, SHINE))
    return svg


def result_suffix():
    w, h = 130, 56
    svg = SVG(w, h)
    svg.add(text(w / 2, 30, "COINS", fit("COINS", 120, 34)))
    return svg


# ---------------------------------------------------------------- shop

def shop_title():
    w, h = 420, 110
    svg = SVG(w, h)
    ribbon(svg, w / 2, 56, 290, 84, "SHOP", size=56)
    svg.add(coin(40, 46, 22), coin(382, 64, 18), sparkle(404, 20, 10, "#ffffff"))
    return svg


def upgrade_collect_coin_bg():
    w, h = 600, 60
    svg = SVG(w, h)
    svg.add(rect(3, 6, w - 6, h - 9, INK, r=24, stroke=None, extra='opacity="0.25"'),
            rect(3, 3, w - 6, h - 9, PANEL, r=24))
    svg.add(coin(36, 27, 18), text(64, 27, "COINS", 24, fill=INK, anchor="start", outline=None))
    # the count sits in the middle
    svg.add(rect(215, 9, 170, 38, PANEL_SH, r=16, stroke=None))
    return svg


def upgrade_row(kind):
    def draw():
        w, h = 600, 130
        svg = SVG(w, h)
        panel(svg, 3, 3, w - 6, h - 12, r=22)
        svg.add(circle(68, 62, 46, svg.lin([(0, "#ffd6a0"), (1, "#ffb066")]), sw=3))
        if kind == "life":
            svg.add(heart(68, 64, 1.55))
        elif kind == "speed":
            for i, y in enumerate((46, 60, 74)):
                svg.add(path("M%s,%s L%s,%s" % (f(28 + i * 4), f(y), f(58), f(y)), "none", stroke="#ffffff", sw=5))
            svg.add(saucer(78, 62, 0.5, rot=-12))
        else:
            svg.add(rect(42, 36, 52, 22, "#4a4468", r=6), rect(46, 40, 34, 14, BEAM, r=4, stroke=None),
                    rect(94, 41, 6, 12, "#4a4468", r=2, sw=2))
            svg.add(beam_cone(svg, 68, 70, 16, 68, 104, 46, alpha=0.95))
            svg.add(saucer(68, 72, 0.3))
        svg.add(rect(352, 20, 236, 90, PANEL_SH, r=20, stroke=None))
        return svg
    return draw


def caption(label):
    def draw():
        w, h = 215, 40
        svg = SVG(w, h)
        svg.add(text(2, 20, label, fit(label, w - 6, 28), fill=INK, anchor="start", outline=None))
        return svg
    return draw


def upgrade_btn_buy():
    w, h = 220, 80
    svg = SVG(w, h)
    button(svg, w, h, "", None)
    svg.body = svg.body[:3]
    svg.add(text(54, 34, "BUY", fit("BUY", 86, 30)))
    # the price is drawn over this well by the game, centred on x 155
    svg.add(rect(102, 12, 106, 46, PANEL, r=14, sw=3))
    return svg


def upgrade_speed():
    svg = SVG(110, 110)
    svg.add(circle(55, 55, 50, svg.lin([(0, "#ffd6a0"), (1, "#ffb066")])))
    for i, y in enumerate((40, 54, 68)):
        svg.add(path("M%s,%s L%s,%s" % (f(12 + i * 4), f(y), f(44), f(y)), "none", stroke="#ffffff", sw=5))
    svg.add(saucer(66, 56, 0.55, rot=-12))
    return svg


# ---------------------------------------------------------------- help

def help_png():
    w, h = 600, 840
    svg = SVG(w, h)
    panel(svg, 6, 36, w - 12, h - 48)
    ribbon(svg, w / 2, 56, 320, 64, "HOW TO PLAY", size=36)
    rows = [
        ("move", "Hold the arrow buttons to move the saucer left and right. Keys: \u2190 \u2192 or A D."),
        ("beam", "Hold the BEAM button (or Space): the beam pulls things up to you. Esc pauses."),
        ("coins", "Pull in coins. Every 200 coins take you down to the next stage."),
        ("bomb", "Beam up bombs, then press BEAM again to throw them at enemies."),
        ("heart", "Hearts give you back a life."),
        ("super", "A sparkling super coin: for 14 seconds you grab every coin you touch."),
        ("enemy", "Enemies and their shots hurt you. Watch your hearts!"),
        ("land", "Reach the ground and land to clear the level."),
    ]
    top, row_h = 104, 84
    for i, (kind, cap) in enumerate(rows):
        y = top + i * row_h
        cy = y + row_h / 2
        if i % 2 == 0:
            svg.add(rect(20, y + 2, w - 40, row_h - 4, PANEL_SH, r=16, stroke=None, extra='opacity="0.7"'))
        svg.add(_help_icon(svg, kind, 88, cy))
        size = 20
        lines = wrap(cap, 400, size)
        while len(lines) > 3:
            size -= 1
            lines = wrap(cap, 400, size)
        lh = size * 1.25
        y0 = cy - lh * (len(lines) - 1) / 2
        for j, ln in enumerate(lines):
            svg.add(text(168, y0 + j * lh, ln, size, fill=INK, anchor="start", outline=None))
    svg.add(text(w / 2, h - 38, "TAP TO CONTINUE", 22, fill=ACCENT, outline=INK, ow=4))
    return svg


def _help_icon(svg, kind, cx, cy):
    if kind == "move":
        out = []
        for dx, k in ((-30, "back"), (30, "next")):
            out.append(circle(cx + dx, cy + 3, 26, BTN_LIP))
            out.append(circle(cx + dx, cy, 26, svg.lin([(0, BTN0), (1, BTN1)])))
            out.append(icon(k, cx + dx, cy, 22))
        return "".join(out)
    if kind == "beam":
        return (circle(cx - 40, cy + 13, 24, "#2a7fc9") +
                circle(cx - 40, cy + 10, 24, svg.lin([(0, DOME), (1, "#3aa7e6")])) +
                beam_cone(svg, cx - 40, cy + 8, 8, cx - 40, cy + 26, 24, alpha=1.0) +
                saucer(cx - 40, cy + 5, 0.2) +
                beam_cone(svg, cx + 14, cy - 14, 20, cx + 14, cy + 36, 60, alpha=0.95) +
                saucer(cx + 14, cy - 20, 0.42))
    if kind == "coins":
        return coin(cx - 30, cy + 8, 16) + coin(cx, cy - 8, 18) + coin(cx + 32, cy + 10, 16) + \
            text(cx, cy + 28, "200", 16, fill=INK, outline="#ffffff", ow=4)
    if kind == "bomb":
        return bomb(cx - 18, cy + 6, 20) + path("M%s,%s q20,-26 44,-10" % (f(cx + 8), f(cy + 4)), "none",
                                                stroke=ACCENT, sw=4, extra='stroke-dasharray="6 6"') + \
            critter(cx + 44, cy + 4, 0.5)
    if kind == "heart":
        return heart(cx, cy + 2, 1.4)
    if kind == "super":
        return (circle(cx, cy, 30, SHINE, stroke=None, extra='opacity="0.7"') + coin(cx, cy, 21) +
                sparkle(cx - 26, cy - 20, 10) + sparkle(cx + 28, cy - 16, 8) + sparkle(cx + 22, cy + 24, 9, LIGHT_Y))
    if kind == "enemy":
        return critter(cx - 14, cy, 0.78) + bullet(cx + 34, cy + 10, 8) + bullet(cx + 44, cy - 16, 6)
    if kind == "land":
        return (ellipse(cx, cy + 24, 48, 9, GRASS, sw=2.5) + ellipse(cx, cy + 24, 28, 5, "#e9e4d6", sw=2) +
                saucer(cx, cy, 0.5) + path("M%s,%s l0,-14 m-6,6 l6,8 l6,-8" % (f(cx + 44), f(cy - 8)), "none",
                                           stroke=INK, sw=3, extra='transform="rotate(180 %s %s)"'
                                           % (f(cx + 44), f(cy - 12))))
    return ""


# ---------------------------------------------------------------- service panels
# Where a platform has no store app behind the game (the desktop), the rankings, the
# other-apps and review prompts and the shop's alerts are these in-game panels.

def _well(svg, cx, cy, w, h):
    svg.add(rect(cx - w / 2, cy - h / 2, w, h, "#fff6df", r=h * 0.3, stroke=PANEL_SH, sw=3))


def panel_rankings():
    # the game draws the numbers centred in the wells: best score at (240, 168), its day at
    # (240, 216), best level at (240, 298), its day at (240, 346), y from the top
    w, h = 480, 390
    svg = SVG(w, h)
    panel(svg, 6, 36, w - 12, h - 48)
    ribbon(svg, w / 2, 58, 280, 64, "RANKINGS", size=36)
    svg.add(icon("crown", 92, 124, 26))
    svg.add(text(w / 2, 124, "BEST SCORE", 24, fill=INK, outline=None))
    _well(svg, 240, 168, 260, 52)
    svg.add(text(60, 216, "ON", 16, fill=INK, outline=None, anchor="start"))
    _well(svg, 240, 216, 210, 32)
    svg.add(text(w / 2, 256, "BEST LEVEL", 24, fill=INK, outline=None))
    _well(svg, 240, 298, 140, 46)
    svg.add(text(60, 346, "ON", 16, fill=INK, outline=None, anchor="start"))
    _well(svg, 240, 346, 210, 32)
    return svg


def _message_panel(title, message, pictogram):
    def draw():
        w, h = 480, 320
        svg = SVG(w, h)
        panel(svg, 6, 36, w - 12, h - 48)
        ribbon(svg, w / 2, 58, 320, 64, title, size=34)
        svg.add(pictogram(svg, w / 2, 140))
        size = 22
        lines = wrap(message, 400, size)
        for j, ln in enumerate(lines):
            svg.add(text(w / 2, 200 + j * size * 1.3, ln, size, fill=INK, outline=None))
        return svg
    return draw


def _toast(message, pictogram):
    def draw():
        w, h = 460, 84
        svg = SVG(w, h)
        svg.add(rect(6, 10, w - 12, h - 18, INK, r=30, stroke=None, extra='opacity="0.25"'),
                rect(6, 4, w - 12, h - 18, PANEL, r=30))
        svg.add(pictogram(svg, 48, 37))
        svg.add(text(w / 2 + 24, 37, message, fit(message, w - 120, 26), fill=INK, outline=None))
        return svg
    return draw


def _saucer_pic(svg, cx, cy):
    return saucer(cx, cy, 0.6) + sparkle(cx - 70, cy - 10, 9, LIGHT_Y) + sparkle(cx + 72, cy + 4, 8)


def _coins_pic(svg, cx, cy):
    return coin(cx - 34, cy + 6, 18) + coin(cx, cy - 6, 22) + coin(cx + 34, cy + 6, 18)


def _star_pic(svg, cx, cy):
    return path(star_path(cx, cy + 1, 20, 9), GOLD)


def _cross_pic(svg, cx, cy):
    return circle(cx, cy, 20, "#e0524a") + icon("cross", cx, cy, 18)


# ---------------------------------------------------------------- table of pictures

PICTURES = {
    # backdrops
    "bg_space": bg_space,
    "bg_aurora": bg_aurora,
    "cloud_stage": cloud_stage,
    "cloud_stage_1": cloud_stage_1,
    "bg_cloud": bg_cloud,
    "sun": sun,
    "sea": sea,
    "mountain01": mountain01,
    "mountain02": mountain02,
    "building01": building01,
    "building02": building02,
    "tree01": tree01,
    "park": park,
    "shop_backimage": shop_backimage,
    # title, splash, help
    "splash": splash,
    "bg_top": bg_top,
    "title": title,
    "flyvane_top": flyvane_top,
    "title_best_rec_bg": title_best_rec_bg,
    "help": help_png,
    # buttons
    "btn_start": make_button(260, 90, "START", "play"),
    "btn_leader_board": make_button(260, 90, "RANKING", "crown"),
    "btn_shop": make_button(260, 90, "SHOP", "cart"),
    "btn_help": btn_help,
    "btn_developer_app": make_button(190, 62, "MORE GAMES", None, size=22),
    "btn_pause": btn_pause,
    "btn_tractor_beam1": btn_tractor_beam1,
    "btn_retry2": make_button(300, 76, "RETRY", "retry", size=32),
    "btn_title2": make_button(300, 76, "TITLE", "house", size=32),
    "btn_cancel2": make_button(300, 76, "CANCEL", "cross", size=32),
    "btn_result_retry": make_button(250, 90, "RETRY", "retry"),
    "btn_result_title": make_button(250, 90, "TITLE", "house"),
    # dialogs
    "pause_bg": pause_bg,
    "bg_game_clear": bg_game_clear,
    "bg_game_clear_yes": make_button(200, 84, "YES", "next", size=36),
    "bg_game_clear_no": make_button(200, 84, "NO", "cross", size=36),
    "bg_restart": bg_restart,
    "bg_restart_new_game": bg_restart_new_game,
    "bg_restart_continue": bg_restart_continue,
    # result
    "clear_backimage": clear_backimage,
    "clear_people": clear_people,
    "clear_record": lambda: clear_record(False),
    "clear_record_new": lambda: clear_record(True),
    "result_title": result_title,
    "result_suffix": result_suffix,
    # shop
    "shop_title": shop_title,
    "upgrade_collect_coin_bg": upgrade_collect_coin_bg,
    "upgrade_life_bg": upgrade_row("life"),
    "up_bg_speed": upgrade_row("speed"),
    "up_bg_beam_gauge": upgrade_row("beam"),
    "upgrade_life_text_0": caption("MAX LIFE 3"),
    "upgrade_life_text_1": caption("MAX LIFE 4"),
    "upgrade_life_text_2": caption("MAX LIFE 5"),
    "up_txt_speed": caption("SAUCER SPEED"),
    "up_txt_beam_gauge": caption("BEAM GAUGE"),
    "upgrade_lv_on": lambda: _lamp(True),
    "upgrade_lv_off": lambda: _lamp(False),
    "upgrade_btn_buy": upgrade_btn_buy,
    "upgrade_btn_back": make_button(200, 80, "BACK", "back", size=32),
    "upgrade_speed": upgrade_speed,
    # service panels
    "panel_rankings": panel_rankings,
    "panel_apps": _message_panel("MORE GAMES", "More games from us are on their way. Thank you "
                                 "for playing Saucer Descent!", _saucer_pic),
    "panel_review": _message_panel("ENJOYING IT?", "Rate Saucer Descent and get 1000 coins "
                                   "as thanks!", _coins_pic),
    "btn_panel_close": make_button(220, 80, "CLOSE", "cross", size=32),
    "alert_level_up_1": _toast("LIFE UPGRADED!", _star_pic),
    "alert_level_up_2": _toast("SPEED UPGRADED!", _star_pic),
    "alert_level_up_3": _toast("BEAM UPGRADED!", _star_pic),
    "alert_error_level": _toast("ALREADY AT THE TOP LEVEL", _cross_pic),
    "alert_error_coin": _toast("NOT ENOUGH COINS", _cross_pic),
}


def _lamp(on):
    svg = SVG(44, 44)
    lamp(svg, on)
    return svg


def rsvg(src, out, w, h):
    subprocess.run(["rsvg-convert", "--format=png", "-w", str(w), "-h", str(h), "-o", out, src], check=True)


def render(name, svg, tmp, keep_dir=None):
    src = os.path.join(tmp, name + ".svg")
    with open(src, "w", encoding="utf-8") as fh:
        fh.write(svg.text())
    if keep_dir:
        shutil.copy(src, os.path.join(keep_dir, name + ".svg"))
    out = os.path.join(OUT_DIR, name + ".png")
    if not svg.pad:
        rsvg(src, out, svg.w, svg.h)
        return
    # render tall, then copy the middle rows out pixel for pixel
    tall = os.path.join(tmp, name + "_tall.png")
    rsvg(src, tall, svg.w, svg.h + 2 * svg.pad)
    crop = os.path.join(tmp, name + "_crop.svg")
    with open(crop, "w", encoding="utf-8") as fh:
        fh.write('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
                 'width="%d" height="%d"><image x="0" y="%d" width="%d" height="%d" xlink:href="%s"/></svg>\n'
                 % (svg.w, svg.h, -svg.pad, svg.w, svg.h + 2 * svg.pad, os.path.basename(tall)))
    rsvg(crop, out, svg.w, svg.h)


def main(argv):
    only, keep = None, None
    i = 0
    while i < len(argv):
        if argv[i] == "--only" and i + 1 < len(argv):
            only = set(argv[i + 1].split(","))
            i += 2
        elif argv[i] == "--svg" and i + 1 < len(argv):
            keep = argv[i + 1]
            os.makedirs(keep, exist_ok=True)
            i += 2
        else:
            print("usage: build.py [--only name,name] [--svg DIR]", file=sys.stderr)
            return 2
    if shutil.which("rsvg-convert") is None:
        print("build.py: rsvg-convert not found (Debian package librsvg2-bin)", file=sys.stderr)
        return 1
    os.makedirs(OUT_DIR, exist_ok=True)
    names = [n for n in PICTURES if only is None or n in only]
    if only:
        unknown = only - set(PICTURES)
        if unknown:
            print("build.py: unknown pictures: %s" % ", ".join(sorted(unknown)), file=sys.stderr)
            return 2
    with tempfile.TemporaryDirectory() as tmp:
        for name in names:
            render(name, PICTURES[name](), tmp, keep)
    print("build.py: wrote %d pictures to %s" % (len(names), OUT_DIR))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
