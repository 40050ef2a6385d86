#!/usr/bin/env python3
"""Turns a --screenshot-every series (DIR/frame-NNNNNN.png) into one contact sheet PNG, each
picture labelled with its frame and play time, for looking over a round at a glance. With
--play it first plays a headless autoplayed game to make the series."""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_BINARY = os.path.join(ROOT, "build", "platform", "desktop", "saucer")
DEFAULT_ASSETS = os.path.join(ROOT, "assets")
FRAME_NAME = re.compile(r"frame-(\d{6,})\.png")
FPS = 60  # headless frames a second
DESIGN_W, DESIGN_H = 640, 1024


def parse_args(argv):
    p = argparse.ArgumentParser(
        description="Make a contact sheet PNG from the frame-NNNNNN.png pictures that "
                    "saucer --screenshot-every K DIR writes.",
        epilog="examples:\n"
               "  tools/contact_sheet.py shots/ -o sheet.png\n"
               "  tools/contact_sheet.py --play --frames 3600 --every 120 -o sheet.png",
        formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("dir", nargs="?", help="folder of the series (not with --play)")
    p.add_argument("-o", "--output", required=True, help="the contact sheet to write (.png)")
    p.add_argument("--columns", type=int, default=6, help="pictures a row (default 6)")
    p.add_argument("--width", type=int, default=160,
                   help="width of each picture in pixels (default 160)")
    play = p.add_argument_group("making the series first")
    play.add_argument("--play", action="store_true",
                      help="play an autoplayed game headless and use its pictures")
    play.add_argument("--frames", type=int, default=3600, help="frames to play (default 3600)")
    play.add_argument("--every", type=int, default=120,
                      help="a picture every K frames (default 120)")
    play.add_argument("--seed", type=int, default=1, help="the seed (default 1)")
    play.add_argument("--round", type=int, default=1, help="the round (default 1)")
    play.add_argument("--god", action="store_true", help="the craft takes no damage")
    play.add_argument("--saucer", default=DEFAULT_BINARY, help="the game binary")
    play.add_argument("--assets", default=DEFAULT_ASSETS, help="the assets folder")
    args = p.parse_args(argv)
    if args.play == bool(args.dir):
        p.error("give either a folder or --play")
    if min(args.columns, args.width, args.frames, args.every, args.round) < 1:
        p.error("--columns, --width, --frames, --every and --round must be at least 1")
    if not args.output.lower().endswith(".png"):
        p.error("the output must be a .png file")
    return args


def series(folder):
    """(frame, path) of the series' pictures in frame order."""
    found = []
    for name in os.listdir(folder):
        m = FRAME_NAME.fullmatch(name)
        if m:
            # Absolute paths: montage never reads a name as an option or a file list.
            found.append((int(m.group(1)), os.path.abspath(os.path.join(folder, name))))
    return sorted(found)


def play_series(args, folder):
    cmd = [os.path.abspath(args.saucer), "--headless", "--scene", "game",
           "--round", str(args.round), "--seed", str(args.seed), "--autoplay",
           "--frames", str(args.frames), "--screenshot-every", str(args.every), folder,
           "--assets", os.path.abspath(args.assets),
           "--settings", os.path.join(folder, "settings.txt")]
    if args.god:
        cmd.append("--god")
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    proc = subprocess.run(cmd, capture_output=True, text=True, cwd=folder, env=env)
    if proc.returncode != 0:
        sys.exit("contact_sheet: the game failed (exit %d): %s"
                 % (proc.returncode, proc.stderr.strip()[-500:]))


def make_sheet(pictures, args):
    height = args.width * DESIGN_H // DESIGN_W
    cmd = ["montage", "-background", "#202020", "-fill", "#e0e0e0", "-pointsize", "12"]
    for frame, path in pictures:
        # The series names the frame count after the frame, so frame N is at N/60 s.
        cmd += ["-label", "%d  %.1f s" % (frame, frame / FPS), path]
    cmd += ["-tile", "%dx" % args.columns, "-geometry", "%dx%d+4+4" % (args.width, height),
            os.path.abspath(args.output)]
    proc = subprocess.run(cmd, capture_output=True, text=True)
    if proc.returncode != 0:
        sys.exit("contact_sheet: montage failed: %s" % proc.stderr.strip()[-500:])


def main(argv=None):
    args = parse_args(sys.argv[1:] if argv is None else argv)
    if not shutil.which("montage"):
        sys.exit("contact_sheet: ImageMagick's montage is not installed")
    with tempfile.TemporaryDirectory(prefix="contact-sheet-") as tmp:
        folder = args.dir
        if args.play:
            folder = tmp
            play_series(args, folder)
        if not os.path.isdir(folder):
            sys.exit("contact_sheet: no folder %s" % folder)
        pictures = series(folder)
        if not pictures:
            sys.exit("contact_sheet: no frame-NNNNNN.png pictures in %s" % folder)
        make_sheet(pictures, args)
    print("%s: %d pictures, frames %d to %d" % (args.output, len(pictures), pictures[0][0],
                                                pictures[-1][0]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
