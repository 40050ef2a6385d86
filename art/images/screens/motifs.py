"""What the screen pictures show again and again: coins, hearts, the saucer, clouds,
trees, townsfolk, and the UI pieces (pictograms, buttons, panels, ribbons)."""

from screen_kit import *  # noqa: F401,F403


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
