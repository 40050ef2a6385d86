"""The stage backdrops: space, aurora, the cloud bank and sky, the landing ground set,
and the shop's tiling background."""

import math

from motifs import *  # noqa: F401,F403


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


def ribbon_band(svg, h, k, x0, amp, phase, width, color, alpha, blur, y_step=16):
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
        svg.add(ribbon_band(svg, h, k, x0, amp, ph, 240, col, 0.35 * a, wide))
        svg.add(ribbon_band(svg, h, k, x0, amp, ph, 110, col, 0.55 * a, mid))
        svg.add(ribbon_band(svg, h, k, x0, amp, ph, 26, "#eafff6", 0.7 * a, core))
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
