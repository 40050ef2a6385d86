"""The help page and the in-game service panels."""

from motifs import *  # noqa: F401,F403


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


def message_panel(title, message, pictogram):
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


def toast(message, pictogram):
    def draw():
        w, h = 460, 84
        svg = SVG(w, h)
        svg.add(rect(6, 10, w - 12, h - 18, INK, r=30, stroke=None, extra='opacity="0.25"'),
                rect(6, 4, w - 12, h - 18, PANEL, r=30))
        svg.add(pictogram(svg, 48, 37))
        svg.add(text(w / 2 + 24, 37, message, fit(message, w - 120, 26), fill=INK, outline=None))
        return svg
    return draw


def saucer_pic(svg, cx, cy):
    return saucer(cx, cy, 0.6) + sparkle(cx - 70, cy - 10, 9, LIGHT_Y) + sparkle(cx + 72, cy + 4, 8)


def coins_pic(svg, cx, cy):
    return coin(cx - 34, cy + 6, 18) + coin(cx, cy - 6, 22) + coin(cx + 34, cy + 6, 18)


def star_pic(svg, cx, cy):
    return path(star_path(cx, cy + 1, 20, 9), GOLD)


def cross_pic(svg, cx, cy):
    return circle(cx, cy, 20, "#e0524a") + icon("cross", cx, cy, 18)
