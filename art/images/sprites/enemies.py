"""The enemy atlas: every enemy, its animation frames and its shots."""

import math

from sprite_kit import *  # noqa: F401,F403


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
