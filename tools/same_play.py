#!/usr/bin/env python3
"""Shows that two builds play the same: seeded state logs and stage screenshots, byte for byte.

For each seed, both builds run an autoplayed, invincible game to the first clear, once from the
splash screen and once straight into the game, and write the state log of every frame; then
tools/stage_shots.py and stage_screenshots draw the stages with each build. Every file of the
first build is compared with the second's. Exits 1 when anything differs.

usage: tools/same_play.py BEFORE_BUILD AFTER_BUILD [--seeds 1,2,3] [--keep DIR]
       (a build is a build directory holding platform/desktop/saucer and tools/stage_screenshots)
"""
import argparse
import filecmp
import os
import subprocess
import sys
import tempfile

import play_events as ev

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FRAME_CAP = "90000"  # a clear comes after some 22000 frames; the cap only stops a stuck run


def run(cmd):
    r = subprocess.run(cmd, capture_output=True, text=True)
    if r.returncode != 0:
        sys.exit("failed: %s\n%s" % (" ".join(cmd), r.stderr))


def play(build, out, seeds):
    saucer = os.path.join(build, "platform", "desktop", "saucer")
    assets = os.path.join(ROOT, "assets")
    os.makedirs(out)
    for seed in seeds:
        for name, start in (("full", []), ("game", ["--scene", "game"])):
            tag = "%s-%s" % (name, seed)
            run([saucer, "--headless", "--seed", seed, "--autoplay", "--god", "--until", ev.CLEAR,
                 "--frames", FRAME_CAP, "--assets", assets, *start,
                 "--settings", os.path.join(out, tag + "-settings.txt"),
                 "--state-log", os.path.join(out, tag + ".jsonl")])
    shots = os.path.join(out, "shots")
    run([sys.executable, os.path.join(ROOT, "tools", "stage_shots.py"), "--saucer", saucer,
         "--out", shots])
    run([os.path.join(build, "tools", "stage_screenshots"), "--assets", assets, "--out", shots])


def files(top):
    for dirpath, _, names in os.walk(top):
        for n in names:
            yield os.path.relpath(os.path.join(dirpath, n), top)


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("before")
    p.add_argument("after")
    p.add_argument("--seeds", default="1,2,3")
    p.add_argument("--keep", help="leave both runs' files in this folder")
    a = p.parse_args()
    seeds = a.seeds.split(",")
    with tempfile.TemporaryDirectory() as tmp:
        top = a.keep or tmp
        before, after = os.path.join(top, "before"), os.path.join(top, "after")
        play(a.before, before, seeds)
        play(a.after, after, seeds)
        made = sorted(set(files(before)) | set(files(after)))
        differ = [f for f in made if not os.path.exists(os.path.join(before, f))
                  or not os.path.exists(os.path.join(after, f))
                  or not filecmp.cmp(os.path.join(before, f), os.path.join(after, f),
                                     shallow=False)]
        logs = [f for f in made if f.endswith(".jsonl")]
        frames = sum(1 for f in logs for _ in open(os.path.join(before, f)))
        pictures = sum(f.endswith(".png") for f in made)
        for f in differ:
            print("differs:", f)
        if differ:
            sys.exit("%d of %d files differ" % (len(differ), len(made)))
        print("same: %d state logs (%d frames), %d screenshots, %d settings files" %
              (len(logs), frames, pictures, len(made) - len(logs) - pictures))


if __name__ == "__main__":
    main()
