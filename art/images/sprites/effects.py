"""Effect textures: streaks, glows, stars, puffs, snow and the result screen's coins."""

import math

from hud import coin
from sprite_kit import *  # noqa: F401,F403


def build_streak():
    a = Atlas("streak", 32, 64)
    # Motion-streak texture: the profile runs across the stroke; tinted in play.
    across = a.lin([(0, "#ffffff", 0), (0.3, "#ffffff", 0.55), (0.5, "#ffffff", 1), (0.7, "#ffffff", 0.55),
                    (1, "#ffffff", 0)], 0, 0, 1, 0)
    a.add("streak", (0, 0, 32, 64), rect(0, 0, 32, 64, across, None, 0))
    return a


def build_meteorite():
    a = Atlas("meteorite", 64, 64)
    across = a.lin([(0, "#ff5d3d", 0), (0.18, "#ff6b3d", 0.5), (0.35, "#ff9a3d", 0.85), (0.5, "#ffffff", 1),
                    (0.65, "#ff9a3d", 0.85), (0.82, "#ff6b3d", 0.5), (1, "#ff5d3d", 0)], 0, 0, 1, 0)
    a.add("meteorite_trail", (0, 0, 64, 64), rect(0, 0, 64, 64, across, None, 0))
    return a


def sparkle(a, cx, cy, r, col, glow_col):
    glow = a.rad([(0, glow_col, 0.7), (0.35, glow_col, 0.3), (1, glow_col, 0)])
    blur = a.filter_blur(r * 0.04)
    return "".join([
        circle(cx, cy, r, glow, None),
        poly(star_points(cx, cy, r * 0.95, r * 0.12, 4, -90), col, None, 0, f'filter="{blur}"'),
        poly(star_points(cx, cy, r * 0.55, r * 0.1, 4, -45), col, None, 0, f'filter="{blur}" fill-opacity="0.8"'),
        circle(cx, cy, r * 0.16, "#ffffff", None, 0, f'filter="{blur}"'),
    ])


def soft_star(a, cx, cy, r, col, glow_col):
    glow = a.rad([(0, glow_col, 0.65), (0.4, glow_col, 0.25), (1, glow_col, 0)])
    blur = a.filter_blur(r * 0.05)
    return "".join([
        circle(cx, cy, r, glow, None),
        poly(star_points(cx, cy, r * 0.72, r * 0.32, 5), col, None, 0, f'filter="{blur}"'),
        circle(cx, cy, r * 0.2, "#ffffff", None, 0, f'filter="{blur}"'),
    ])


def build_stars():
    a = Atlas("stars", 128, 128)
    a.add("star", (0, 0, 128, 128), soft_star(a, 64, 64, 62, "#fff6c2", "#ffe680"))
    return a


def build_stars_grayscale():
    a = Atlas("stars_grayscale", 128, 128)
    a.add("star", (0, 0, 128, 128), sparkle(a, 64, 64, 62, "#ffffff", "#e6e6e6"))
    return a


def build_fire():
    a = Atlas("fire", 64, 64)
    glow = a.rad([(0, "#ffffff", 1), (0.25, "#ffffff", 0.85), (0.6, "#ffffff", 0.3), (1, "#ffffff", 0)])
    a.add("glow", (0, 0, 64, 64), circle(32, 32, 32, glow, None))
    return a


def build_hit():
    a = Atlas("hit", 64, 64)
    blur = a.filter_blur(2.2)
    puff = [c_(22, 36, 13), c_(34, 26, 15), c_(44, 38, 12), c_(32, 42, 12)]
    a.add("puff", (0, 0, 64, 64), [
        g("".join(p.replace("/>", ' fill="#ffffff" fill-opacity="0.75"/>') for p in puff), extra=f'filter="{blur}"'),
        g("".join(p.replace("/>", ' fill="#ffffff"/>') for p in
                  [c_(24, 34, 7), c_(35, 27, 8), c_(42, 37, 6)]), extra=f'filter="{blur}"'),
    ])
    return a


def build_snow():
    a = Atlas("snow", 32, 32)
    blur = a.filter_blur(0.6)
    arms = []
    for k in range(6):
        t = math.radians(k * 60 - 90)
        ux, uy = math.cos(t), math.sin(t)
        arms.append(line(16, 16, 16 + ux * 12, 16 + uy * 12, "#ffffff", 2.2))
        bx, by = 16 + ux * 7.5, 16 + uy * 7.5
        for side in (-1, 1):
            t2 = t + side * math.radians(45)
            arms.append(line(bx, by, bx + math.cos(t2) * 4, by + math.sin(t2) * 4, "#ffffff", 1.6))
    glow = a.rad([(0, "#ffffff", 0.6), (1, "#ffffff", 0)])
    a.add("flake", (0, 0, 32, 32), [circle(16, 16, 15, glow, None), g(arms, extra=f'filter="{blur}"'),
                                    circle(16, 16, 2.5, "#ffffff", None)])
    return a


def build_result_coin():
    a = Atlas("result_coin", 72, 72)
    a.add("coin", (0, 0, 72, 72), coin(a, 36, 35, 32, 3.5))
    return a


def build_drop_coin():
    # Its width sets the coin's physical size on the result screen: at 28 px the pile rises
    # about as fast as the floors that bury it (56 points every 120 coins).
    a = Atlas("drop_coin", 28, 28)
    a.add("coin", (0, 0, 28, 28), coin(a, 14, 13.7, 12.5, 1.75))
    return a
