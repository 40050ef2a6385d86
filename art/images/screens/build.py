#!/usr/bin/env python3
"""Draws the backdrops, screens, panels and buttons as SVG and renders them to PNG.

Usage: python3 art/images/screens/build.py [--only name,name] [--svg DIR]

Every picture is drawn by one function, in a 1 unit = 1 pixel space with the image's
top-left at (0, 0): the stage backdrops in backdrops.py, the title, buttons, dialogs,
result and shop in menus.py, help and the service panels in help_panels.py, all from the
shapes of motifs.py and screen_kit.py; this script holds the table of pictures and renders
them. Randomness comes from a fixed-seed generator of our own so two runs write the same
bytes. Needs rsvg-convert and the DejaVu fonts.
"""

import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.abspath(os.path.join(HERE, "..", "..", ".."))
OUT_DIR = os.path.join(REPO, "assets", "images", "hd")

sys.path.insert(0, os.path.dirname(HERE))
import backdrops  # noqa: E402
import help_panels  # noqa: E402
import menus  # noqa: E402


# ---------------------------------------------------------------- table of pictures

PICTURES = {
    # backdrops
    "bg_space": backdrops.bg_space,
    "bg_aurora": backdrops.bg_aurora,
    "cloud_stage": backdrops.cloud_stage,
    "cloud_stage_1": backdrops.cloud_stage_1,
    "bg_cloud": backdrops.bg_cloud,
    "sun": backdrops.sun,
    "sea": backdrops.sea,
    "mountain01": backdrops.mountain01,
    "mountain02": backdrops.mountain02,
    "building01": backdrops.building01,
    "building02": backdrops.building02,
    "tree01": backdrops.tree01,
    "park": backdrops.park,
    "shop_backimage": backdrops.shop_backimage,
    # title, splash, help
    "splash": menus.splash,
    "bg_top": menus.bg_top,
    "title": menus.title,
    "flyvane_top": menus.flyvane_top,
    "title_best_rec_bg": menus.title_best_rec_bg,
    "help": help_panels.help_png,
    # buttons
    "btn_start": menus.make_button(260, 90, "START", "play"),
    "btn_leader_board": menus.make_button(260, 90, "RANKING", "crown"),
    "btn_shop": menus.make_button(260, 90, "SHOP", "cart"),
    "btn_help": menus.btn_help,
    "btn_developer_app": menus.make_button(190, 62, "MORE GAMES", None, size=22),
    "btn_pause": menus.btn_pause,
    "btn_tractor_beam1": menus.btn_tractor_beam1,
    "btn_retry2": menus.make_button(300, 76, "RETRY", "retry", size=32),
    "btn_title2": menus.make_button(300, 76, "TITLE", "house", size=32),
    "btn_cancel2": menus.make_button(300, 76, "CANCEL", "cross", size=32),
    "btn_result_retry": menus.make_button(250, 90, "RETRY", "retry"),
    "btn_result_title": menus.make_button(250, 90, "TITLE", "house"),
    # dialogs
    "pause_bg": menus.pause_bg,
    "bg_game_clear": menus.bg_game_clear,
    "bg_game_clear_yes": menus.make_button(200, 84, "YES", "next", size=36),
    "bg_game_clear_no": menus.make_button(200, 84, "NO", "cross", size=36),
    "bg_restart": menus.bg_restart,
    "bg_restart_new_game": menus.bg_restart_new_game,
    "bg_restart_continue": menus.bg_restart_continue,
    # result
    "clear_backimage": menus.clear_backimage,
    "clear_people": menus.clear_people,
    "clear_record": lambda: menus.clear_record(False),
    "clear_record_new": lambda: menus.clear_record(True),
    "result_title": menus.result_title,
    "result_suffix": menus.result_suffix,
    # shop
    "shop_title": menus.shop_title,
    "upgrade_collect_coin_bg": menus.upgrade_collect_coin_bg,
    "upgrade_life_bg": menus.upgrade_row("life"),
    "up_bg_speed": menus.upgrade_row("speed"),
    "up_bg_beam_gauge": menus.upgrade_row("beam"),
    "upgrade_life_text_0": menus.caption("MAX LIFE 3"),
    "upgrade_life_text_1": menus.caption("MAX LIFE 4"),
    "upgrade_life_text_2": menus.caption("MAX LIFE 5"),
    "up_txt_speed": menus.caption("SAUCER SPEED"),
    "up_txt_beam_gauge": menus.caption("BEAM GAUGE"),
    "upgrade_lv_on": menus.lamp_picture(True),
    "upgrade_lv_off": menus.lamp_picture(False),
    "upgrade_btn_buy": menus.upgrade_btn_buy,
    "upgrade_btn_back": menus.make_button(200, 80, "BACK", "back", size=32),
    "upgrade_speed": menus.upgrade_speed,
    # service panels
    "panel_rankings": help_panels.panel_rankings,
    "panel_apps": help_panels.message_panel("MORE GAMES", "More games from us are on their way. Thank you "
                                            "for playing Saucer Descent!", help_panels.saucer_pic),
    "panel_review": help_panels.message_panel("ENJOYING IT?", "Rate Saucer Descent and get 1000 coins "
                                              "as thanks!", help_panels.coins_pic),
    "btn_panel_close": menus.make_button(220, 80, "CLOSE", "cross", size=32),
    "alert_level_up_1": help_panels.toast("LIFE UPGRADED!", help_panels.star_pic),
    "alert_level_up_2": help_panels.toast("SPEED UPGRADED!", help_panels.star_pic),
    "alert_level_up_3": help_panels.toast("BEAM UPGRADED!", help_panels.star_pic),
    "alert_error_level": help_panels.toast("ALREADY AT THE TOP LEVEL", help_panels.cross_pic),
    "alert_error_coin": help_panels.toast("NOT ENOUGH COINS", help_panels.cross_pic),
}


def rsvg(src, out, w, h):
    subprocess.run(["rsvg-convert", "--format=png", "-w", str(w), "-h", str(h), "-o", out, src], check=True)


def render(name, svg, tmp, keep_dir=None):
    src = os.path.join(tmp, name + ".svg")
    with open(src, "w", encoding="utf-8") as fh:
        fh.write(svg.text())
    if keep_dir:
        shutil.copy(src, os.path.join(keep_dir, name + ".svg"))
    out = os.path.join(OUT_DIR, name + ".png")
    if not svg.pad:
        rsvg(src, out, svg.w, svg.h)
        return
    # render tall, then copy the middle rows out pixel for pixel
    tall = os.path.join(tmp, name + "_tall.png")
    rsvg(src, tall, svg.w, svg.h + 2 * svg.pad)
    crop = os.path.join(tmp, name + "_crop.svg")
    with open(crop, "w", encoding="utf-8") as fh:
        fh.write('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
                 'width="%d" height="%d"><image x="0" y="%d" width="%d" height="%d" xlink:href="%s"/></svg>\n'
                 % (svg.w, svg.h, -svg.pad, svg.w, svg.h + 2 * svg.pad, os.path.basename(tall)))
    rsvg(crop, out, svg.w, svg.h)


def main(argv):
    only, keep = None, None
    i = 0
    while i < len(argv):
        if argv[i] == "--only" and i + 1 < len(argv):
            only = set(argv[i + 1].split(","))
            i += 2
        elif argv[i] == "--svg" and i + 1 < len(argv):
            keep = argv[i + 1]
            os.makedirs(keep, exist_ok=True)
            i += 2
        else:
            print("usage: build.py [--only name,name] [--svg DIR]", file=sys.stderr)
            return 2
    if shutil.which("rsvg-convert") is None:
        print("build.py: rsvg-convert not found (Debian package librsvg2-bin)", file=sys.stderr)
        return 1
    os.makedirs(OUT_DIR, exist_ok=True)
    names = [n for n in PICTURES if only is None or n in only]
    if only:
        unknown = only - set(PICTURES)
        if unknown:
            print("build.py: unknown pictures: %s" % ", ".join(sorted(unknown)), file=sys.stderr)
            return 2
    with tempfile.TemporaryDirectory() as tmp:
        for name in names:
            render(name, PICTURES[name](), tmp, keep)
    print("build.py: wrote %d pictures to %s" % (len(names), OUT_DIR))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
