"""The SVG pieces the sprite and the screen scripts write alike, so the same shape comes
out as the same text in both."""

import math


def num(v):
    """Short, stable number formatting for SVG attributes."""
    s = "%.2f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def star_points(cx, cy, r_out, r_in, k=5, rot=-90.0):
    """The 2k corners of a k-pointed star, the first pointing at rot degrees."""
    out = []
    for i in range(2 * k):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / k)
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def blur_filter(fid, sd):
    """A Gaussian blur with room for the spread around the shape."""
    return ('<filter id="%s" x="-50%%" y="-50%%" width="200%%" height="200%%">'
            '<feGaussianBlur stdDeviation="%s"/></filter>' % (fid, num(sd)))
