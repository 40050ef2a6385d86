"""The SVG kit of the screen pictures: numbers, text fitted with the font's own widths,
the SVG document with its gradients and filters, and the outlined shapes."""

import os
import struct
import subprocess

from palette import *  # noqa: F401,F403  the shared palette
from svg_common import blur_filter, num as f, star_points  # noqa: F401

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
        self.defs.append(blur_filter(i, sd))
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


def picture(w, h, paint):
    """A drawing for the table of pictures: a w x h picture that paint(svg) draws on."""
    def draw():
        svg = SVG(w, h)
        paint(svg)
        return svg
    return draw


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


def outline_d(pts):
    """Path data of the closed polygon through pts."""
    return "M" + " L".join("%s,%s" % (f(x), f(y)) for x, y in pts) + " Z"


def poly(pts, fill, stroke=INK, sw=SW, extra=""):
    return path(outline_d(pts), fill, stroke, sw, extra)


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
    return outline_d(star_points(cx, cy, r_out, r_in, n, rot))


def sparkle(cx, cy, r, fill="#ffffff", opacity=1.0):
    """A four-point twinkle."""
    k = r * 0.22
    d = ("M%s,%s Q%s,%s %s,%s Q%s,%s %s,%s Q%s,%s %s,%s Q%s,%s %s,%s Z"
         % (f(cx), f(cy - r), f(cx + k), f(cy - k), f(cx + r), f(cy), f(cx + k), f(cy + k),
            f(cx), f(cy + r), f(cx - k), f(cy + k), f(cx - r), f(cy), f(cx - k), f(cy - k),
            f(cx), f(cy - r)))
    return path(d, fill, stroke=None, extra='opacity="%s"' % f(opacity))
