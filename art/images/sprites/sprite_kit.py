"""The SVG kit of the sprite atlases: shapes with one outline, text, and the atlas that
places clipped sprite groups at their rectangles."""

from palette import *  # noqa: F401,F403  the shared palette
from svg_common import blur_filter, num as n, star_points  # noqa: F401

OUT = INK


# ---------------------------------------------------------------- svg helpers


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
        return self._grad("blur", blur_filter("@ID@", sd))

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
