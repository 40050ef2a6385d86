"""The craft, its bomb and the items, the controls and the HUD pieces: digits, beam,
gauge and the MAX bar."""

import math

from sprite_kit import *  # noqa: F401,F403


# ------------------------------------------------------------ shared pieces


def coin(a, cx, cy, r, sw=3):
    """A gold coin with a star, seen face on."""
    face = a.lin([(0, "#ffe680"), (1, GOLD)])
    rim = a.lin([(0, "#f7b733"), (1, RIM)])
    return "".join([
        circle(cx, cy + r * 0.07, r, "#c77a12", OUT, sw),
        circle(cx, cy, r, rim, OUT, sw),
        circle(cx, cy, r * 0.76, face, "#c77a12", max(1.5, sw * 0.6)),
        poly(star_points(cx, cy + r * 0.03, r * 0.44, r * 0.19), SHINE, "#d98a14", max(1.2, sw * 0.5)),
        path(f"M{n(cx - r * 0.62)},{n(cy - r * 0.05)} A{n(r * 0.62)},{n(r * 0.62)} 0 0 1 "
             f"{n(cx - r * 0.05)},{n(cy - r * 0.62)}", None, "#ffffff", max(1.5, r * 0.1),
             'stroke-opacity="0.85"'),
        circle(cx + r * 0.52, cy - r * 0.5, r * 0.08, "#ffffff", None),
    ])


def heart(a, cx, cy, w, h, sw=3):
    fill = a.lin([(0, "#ff7a93"), (1, HEART)])
    return "".join([
        path(heart_path(cx, cy, w, h), fill, OUT, sw),
        path(f"M{n(cx - w * 0.36)},{n(cy - h * 0.12)} Q{n(cx - w * 0.36)},{n(cy - h * 0.36)} "
             f"{n(cx - w * 0.16)},{n(cy - h * 0.36)}", None, "#ffffff", max(1.5, w * 0.08),
             'stroke-opacity="0.85"'),
    ])


def bomb(a, cx, cy, r, sw=3):
    """Round bomb with a lit fuse; (cx, cy) is the ball's centre."""
    body = a.rad([(0, "#6f6cb0"), (0.55, "#3d3a72"), (1, "#25224a")], cx=0.38, cy=0.35, r=0.7)
    cap_x, cap_y = cx + r * 0.62, cy - r * 0.62
    fx, fy = cap_x + r * 0.5, cap_y - r * 0.55
    return "".join([
        circle(cx, cy, r, body, OUT, sw),
        ellipse(cx - r * 0.38, cy - r * 0.38, r * 0.28, r * 0.18, "#ffffff", None, 0,
                f'fill-opacity="0.7" transform="rotate(-35 {n(cx - r * 0.38)} {n(cy - r * 0.38)})"'),
        rect(cap_x - r * 0.3, cap_y - r * 0.22, r * 0.6, r * 0.44, HULL_SH, OUT, sw * 0.8,
             rx=r * 0.08, extra=f'transform="rotate(45 {n(cap_x)} {n(cap_y)})"'),
        path(f"M{n(cap_x + r * 0.12)},{n(cap_y - r * 0.12)} Q{n(cap_x + r * 0.2)},{n(fy - r * 0.1)} "
             f"{n(fx)},{n(fy)}", None, "#7a5232", max(1.5, sw * 0.8)),
        poly(star_points(fx, fy, r * 0.36, r * 0.15, 6), LIGHT_Y, ACCENT, max(1, sw * 0.45)),
        circle(fx, fy, r * 0.08, "#ffffff", None),
    ])


def bubble(a, cx, cy, r, sw=2.5):
    fill = a.rad([(0, "#ffffff", 0.15), (0.8, "#dff9ff", 0.45), (1, "#9ff7ff", 0.7)])
    return circle(cx, cy, r, fill, OUT, sw)


def bubble_shine(cx, cy, r):
    return "".join([
        path(f"M{n(cx - r * 0.72)},{n(cy - r * 0.05)} A{n(r * 0.72)},{n(r * 0.72)} 0 0 1 "
             f"{n(cx - r * 0.1)},{n(cy - r * 0.72)}", None, "#ffffff", 2.5),
        circle(cx + r * 0.5, cy + r * 0.5, r * 0.08, "#ffffff", None),
    ])


def saucer(a, frame):
    """The player's craft in its 112 x 112 cell; frame 0/1 swap the rim lights."""
    hull = a.lin([(0, "#eef4f9"), (0.45, HULL), (1, HULL_SH)])
    belly = a.lin([(0, HULL_SH), (1, "#6d8197")])
    glass = a.lin([(0, "#d8fbff"), (1, DOME)])
    s = []
    for side in (-1, 1):
        x0, x1 = 56 + side * 22, 56 + side * 34
        s.append(line(x0, 76, x1, 94, OUT, 7))
        s.append(line(x0, 76, x1, 94, HULL_SH, 3))
        s.append(ellipse(x1, 95, 8, 3.5, HULL_SH, OUT, 2.5))
    s.append(ellipse(56, 72, 35, 13, belly))
    s.append(ellipse(56, 82, 14, 5, a.rad([(0, "#ffffff"), (1, BEAM)]), OUT, 2.5))
    # Dome with its pilot.
    s.append(path("M28,54 A28,33 0 0 1 84,54 Z", "#0f2a4a", None, 0, 'fill-opacity="0.25"'))
    s.append(ellipse(56, 38, 12.5, 11.5, "#6fe05a", OUT, 2.5))
    s.append(ellipse(51, 37, 3.4, 4.6, OUT, None))
    s.append(ellipse(61, 37, 3.4, 4.6, OUT, None))
    s.append(circle(50, 35.5, 1.3, "#ffffff", None))
    s.append(circle(60, 35.5, 1.3, "#ffffff", None))
    s.append(path("M52.5,43 Q56,45.5 59.5,43", None, OUT, 1.8))
    s.append(path("M28,54 A28,33 0 0 1 84,54 Z", glass, OUT, 3, 'fill-opacity="0.3"'))
    s.append(path("M36,44 A20,24 0 0 1 52,26", None, "#ffffff", 3.5, 'stroke-opacity="0.9"'))
    s.append(circle(70, 32, 2.2, "#ffffff", None))
    # Hull ring.
    s.append(ellipse(56, 60, 52, 15, hull))
    s.append(path("M8,62 Q56,80 104,62", None, HULL_SH, 2.5))
    s.append(path("M14,55 Q56,46 98,55", None, "#ffffff", 2.5, 'stroke-opacity="0.8"'))
    lights = [(150, 0), (120, 1), (90, 0), (60, 1), (30, 0)]
    for ang, parity in lights:
        t = math.radians(ang)
        x, y = 56 + 44 * math.cos(t), 63 + 8 * math.sin(t)
        on = (parity + frame) % 2 == 0
        col = LIGHT_Y if on else LIGHT_R
        if on:
            s.append(circle(x, y, 9, LIGHT_Y, None, 0, 'fill-opacity="0.45"'))
        s.append(circle(x, y, 4.8, col, OUT, 2))
        s.append(circle(x - 1.4, y - 1.4, 1.3, "#ffffff", None))
    return s


# ------------------------------------------------------------- controls


def button_disc(a, cx, cy, r, top, bot, lip, lip_dy=6):
    face = a.lin([(0, top), (1, bot)])
    return "".join([
        circle(cx, cy + lip_dy, r, lip),
        circle(cx, cy, r, face),
        ellipse(cx - r * 0.3, cy - r * 0.52, r * 0.45, r * 0.2, "#ffffff", None, 0,
                f'fill-opacity="0.35" transform="rotate(-20 {n(cx - r * 0.3)} {n(cy - r * 0.52)})"'),
    ])


def build_controlls():
    a = Atlas("controlls", 512, 256)
    # Move button: the arrow points right; the code mirrors it for the left one.
    a.add("move", (0, 0, 102, 111), [
        button_disc(a, 51, 51, 45, BTN_TOP, BTN_BOT, "#c4521a", 7),
        poly([(26, 42), (50, 42), (50, 27), (78, 51), (50, 75), (50, 60), (26, 60)], "#ffffff", OUT, 3.5),
    ])
    beam = a.lin([(0, "#ffffff", 0.95), (1, "#ffffff", 0.35)])
    a.add("action", (102, 0, 118, 118), [
        button_disc(a, 59, 55, 52, "#a6f3ff", "#26a9dc", "#17739c", 7),
        poly([(50, 52), (68, 52), (86, 92), (32, 92)], beam, OUT, 2.5),
        path("M38,78 Q59,86 80,78", None, "#26a9dc", 2.5, 'stroke-opacity="0.7"'),
        path("M44,65 Q59,71 74,65", None, "#26a9dc", 2.5, 'stroke-opacity="0.7"'),
        path("M45,42 A14,15 0 0 1 73,42 Z", DOME, OUT, 2.5),
        ellipse(59, 45, 27, 8, HULL, OUT, 2.5),
        circle(45, 46, 2.2, LIGHT_Y, None), circle(59, 48, 2.2, LIGHT_R, None),
        circle(73, 46, 2.2, LIGHT_Y, None),
    ])
    a.add("coin_icon", (0, 118, 68, 66), coin(a, 34, 32, 29))
    face = a.lin([(0, BTN_TOP), (1, BTN_BOT)])
    a.add("pause", (70, 120, 170, 80), [
        rect(4, 11, 162, 64, "#c4521a", rx=20),
        rect(4, 4, 162, 64, face, rx=20),
        rect(14, 9, 80, 10, "#ffffff", None, 0, rx=5, extra='fill-opacity="0.3"'),
        rect(20, 20, 10, 32, "#ffffff", OUT, 2.5, rx=3),
        rect(36, 20, 10, 32, "#ffffff", OUT, 2.5, rx=3),
        text(107, 46, "PAUSE", 25, "#ffffff", OUT, 5),
    ])
    a.add("heart", (242, 118, 40, 38), heart(a, 20, 19, 35, 33, 2.5))
    word = a.lin([(0, "#ffffff"), (1, BTN_TOP)])
    # librsvg anchors text before a non-uniform scale, so place it from the
    # left: at this size the word is about 100 px of ink.
    a.add("level_word", (310, 0, 92, 32),
          g(text(4, 0, "LEVEL", 30, word, OUT, 4, anchor="start"), "translate(0 28) scale(0.82 1)"))
    a.add("coin_flying", (250, 156, 64, 64), coin(a, 32, 32, 28))
    # A dark, see-through backing behind the score and the level banner, so they read over
    # coins and every stage; the code stretches it as a nine-slice.
    a.add("hud_backing", (316, 120, 64, 48),
          rect(3, 3, 58, 42, INK, "#ffffff", 2, rx=18, extra='fill-opacity="0.55" stroke-opacity="0.35"'))
    # Shown in a corner while the sound is muted: a speaker with a cross.
    a.add("mute_mark", (390, 120, 48, 48), [
        circle(24, 24, 21, INK, "#ffffff", 2, 'fill-opacity="0.6" stroke-opacity="0.5"'),
        poly([(10, 19), (16, 19), (24, 12), (24, 36), (16, 29), (10, 29)], "#ffffff", None, 0),
        line(28, 18, 38, 30, "#ff6b6b", 3.5),
        line(38, 18, 28, 30, "#ff6b6b", 3.5),
    ])
    # Key hints for a newcomer on a keyboard, beside the move and action buttons.
    for name, y, label in (("hint_move", 176, "\u2190 \u2192"), ("hint_action", 214, "Space")):
        a.add(name, (316, y, 120, 38), [
            rect(3, 3, 114, 32, INK, "#ffffff", 2, rx=12, extra='fill-opacity="0.7"'),
            text(60, 27, label, 22, "#ffffff", None),
        ])
    return a


# ---------------------------------------------------------------- player


def burst(a, cx, cy):
    outer = a.rad([(0, "#fff3b0"), (0.5, LIGHT_Y), (1, ACCENT)])
    mid = a.rad([(0, "#ffffff"), (1, LIGHT_Y)])
    return "".join([
        poly(star_points(cx, cy, 68, 47, 12, -90), outer, OUT, 3),
        poly(star_points(cx, cy, 50, 33, 10, -72), mid, "#ff9f3d", 2.5),
        circle(cx, cy, 22, "#ffffff", None, 0, 'fill-opacity="0.9"'),
        circle(cx - 30, cy - 40, 5, "#ffffff", OUT, 2),
        circle(cx + 44, cy + 22, 4, "#ffffff", OUT, 2),
        circle(cx - 42, cy + 30, 3.5, "#ffffff", OUT, 2),
    ])


def build_player():
    a = Atlas("player", 272, 258)
    # Two frames that differ only in which rim lights are lit.
    a.add("craft_0", (0, 0, 112, 112), saucer(a, 0))
    a.add("craft_1", (114, 0, 112, 112), saucer(a, 1))
    a.add("bomb", (228, 0, 44, 44), bomb(a, 20, 25, 14))
    a.add("burst", (0, 114, 144, 144), burst(a, 72, 72))
    return a


def build_item():
    a = Atlas("item", 90, 44)
    a.add("item_bomb", (0, 0, 44, 44), [
        bubble(a, 22, 22, 19.5), bomb(a, 20, 24, 10.5, 2.5), bubble_shine(22, 22, 19.5)])
    a.add("item_heart", (46, 0, 44, 44), [
        bubble(a, 22, 22, 19.5), heart(a, 22, 23, 24, 22, 2.5), bubble_shine(22, 22, 19.5)])
    return a


# ---------------------------------------------------------------- digits

GLYPHS = "./0123456789"


def build_digits(name, gw, gh, size, baseline, top, bottom, sw):
    a = Atlas(name, gw * 12, gh)
    fill = a.lin([(0, top), (1, bottom)])
    for i, ch in enumerate(GLYPHS):
        label = {".": "dot", "/": "slash"}.get(ch, ch)
        a.add(f"glyph_{label}", (i * gw, 0, gw, gh), text(gw / 2, baseline, ch, size, fill, OUT, sw))
    return a


def build_number():
    return build_digits("number", 48, 64, 54, 52, "#ffffff", GOLD, 6)


def build_up_txt_number():
    # Same cap height and baseline as the LEVEL word so the two line up.
    return build_digits("up_txt_number", 28, 32, 30, 28, "#ffffff", BTN_TOP, 4)


# ------------------------------------------------------------- beam, gauge

# The craft hovers at 0.75 of the play height (y = 691) and the beam hangs
# 84 below it by its 0.75 anchor point, so 616 px reach from just above the
# craft down to y = 145, just over the buttons. The top of the picture lies
# behind the craft, so the cone only starts under its hull.
BEAM_W, BEAM_H = 240, 616
BEAM_TOP = 80


def build_ufo_beam():
    a = Atlas("ufo_beam", BEAM_W, BEAM_H)
    cx = BEAM_W / 2
    top_hw, bot_hw = 15, 112
    y0, y1 = BEAM_TOP, 600
    across = a.lin([(0, BEAM, 0.0), (0.12, BEAM, 0.55), (0.5, "#ffffff", 0.8), (0.88, BEAM, 0.55),
                    (1, BEAM, 0.0)], 0, 0, 1, 0)
    fade = a.lin([(0, "#ffffff"), (0.72, "#ffffff"), (1, "#ffffff", 0)])
    mask_id = "beamfade"
    a.defs.append(f'<mask id="{mask_id}" maskUnits="userSpaceOnUse" x="0" y="0" width="{BEAM_W}" '
                  f'height="{BEAM_H}"><rect x="0" y="{y0}" width="{BEAM_W}" height="{y1 - y0}" '
                  f'fill="{fade}"/></mask>')

    def hw(y):
        return top_hw + (bot_hw - top_hw) * (y - y0) / (y1 - y0)

    cone = [(cx - top_hw, y0), (cx + top_hw, y0), (cx + bot_hw, y1), (cx - bot_hw, y1)]
    s = [poly(cone, across, None, 0)]
    core = a.lin([(0, "#ffffff", 0), (0.5, "#ffffff", 0.7), (1, "#ffffff", 0)], 0, 0, 1, 0)
    s.append(poly([(cx - top_hw * 0.4, y0), (cx + top_hw * 0.4, y0), (cx + bot_hw * 0.35, y1),
                   (cx - bot_hw * 0.35, y1)], core, None, 0))
    # Rings travelling down the beam.
    y = 130
    while y < 590:
        w = hw(y)
        s.append(path(f"M{n(cx - w * 0.92)},{n(y)} Q{n(cx)},{n(y + w * 0.28)} {n(cx + w * 0.92)},{n(y)}",
                      None, "#ffffff", 3 + (y - y0) / 160, 'stroke-opacity="0.75"'))
        y += 62
    # Sparkles inside.
    for (sx, sy, r) in [(-0.5, 200, 3), (0.45, 260, 2.5), (-0.2, 330, 3.5), (0.6, 390, 3),
                        (-0.65, 450, 3), (0.1, 480, 2.5), (0.35, 540, 3.5)]:
        x = cx + sx * hw(sy)
        s.append(poly(star_points(x, sy, r * 2.2, r * 0.7, 4, -90), "#ffffff", None, 0,
                      'fill-opacity="0.9"'))
    a.add("beam", (0, 0, BEAM_W, BEAM_H), g(s, extra=f'mask="url(#{mask_id})"'))
    return a


GAUGE_BG_W, GAUGE_BG_H = 60, 42
GAUGE_W, GAUGE_H = 88, 20


def build_beam_gauge_bg():
    a = Atlas("beam_gauge_bg", GAUGE_BG_W, GAUGE_BG_H)
    w, h = GAUGE_BG_W, GAUGE_BG_H
    # Only the column from w/2 to w/2 + 10 stretches, so nothing but plain
    # horizontal bands may cross it.
    frame = a.lin([(0, "#ffffff"), (1, PANEL)])
    trough = a.lin([(0, "#1a1433"), (1, "#3a3163")])
    a.add("gauge_bg", (0, 0, w, h), [
        rect(2, 3, w - 4, h - 5, "#d9cdb0", OUT, 3, rx=12),
        rect(2, 2, w - 4, h - 6, frame, OUT, 3, rx=12),
        rect(13, 9.5, w - 26, 22, trough, OUT, 2, rx=4),
    ])
    return a


def build_beam_gauge():
    a = Atlas("beam_gauge", GAUGE_W, GAUGE_H)
    # Stretched 2.5x to 5x sideways: keep it uniform along x.
    bar = a.lin([(0, "#e6fdff"), (0.35, BEAM), (0.7, DOME), (1, "#2bb5e8")])
    a.add("gauge", (0, 0, GAUGE_W, GAUGE_H), [
        rect(0, 0, GAUGE_W, GAUGE_H, bar, None, 0),
        rect(0, 3, GAUGE_W, 3, "#ffffff", None, 0, extra='fill-opacity="0.8"'),
    ])
    return a


def build_bar():
    a = Atlas("bar", 100, 22)
    fill = a.lin([(0, "#5a4f8a"), (1, OUT)])
    word = a.lin([(0, "#ffffff"), (1, GOLD)])
    # Shown stretched 1.3x upwards; the word is pre-squashed to come out upright.
    a.add("max_bar", (0, 0, 100, 22), [
        rect(2, 2, 96, 18, fill, "#ffffff", 2, rx=9),
        g(text(0, 0, "MAX", 20, word, OUT, 3), f"translate(50 {n(11 + 0.729 * 20 / 1.3 / 2)}) scale(1 {n(1 / 1.3)})"),
    ])
    return a
