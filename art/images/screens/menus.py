"""The title and splash, the buttons, the dialogs, the result screen and the shop."""

import math

from backdrops import ribbon_band
from motifs import *  # noqa: F401,F403


# ---------------------------------------------------------------- title and splash

def sky_scene(svg, w, h, with_ground=True):
    """The title backdrop: space at the top fading to day sky, hills and a small town below."""
    svg.add(rect(0, 0, w, h, svg.lin([(0, SPACE0), (0.22, SPACE1), (0.45, "#3f62b8"), (0.62, SKY0),
                                      (0.85, SKY1), (1, SKY1)]), stroke=None))
    rnd = Rand(5)
    soft = svg.blur(22)
    svg.add(ribbon_band(svg, h, 1, 470, 60, 1.0, 160, AUR_G, 0.35, soft, y_step=24)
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
    return picture(w, h, lambda svg: button(svg, w, h, label, icon_kind, size=size, sub=sub))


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
    w, h = 215, 40
    return picture(w, h, lambda svg: svg.add(text(2, 20, label, fit(label, w - 6, 28), fill=INK, anchor="start",
                                                  outline=None)))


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


def lamp_picture(on):
    return picture(44, 44, lambda svg: lamp(svg, on))
