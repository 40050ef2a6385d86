"""The planets, the floating-island pieces and the maps' tiles."""

from hud import coin
from sprite_kit import *  # noqa: F401,F403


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
