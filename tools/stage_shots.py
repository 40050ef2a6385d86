#!/usr/bin/env python3
"""Plays one autoplayed round to the landing and keeps a screenshot of the game in each stage.

Writes build/screenshots/game-stage-1.png ... game-stage-6.png (a moment after each stage's
backdrop has scrolled into view, which the state log reports as "backdrop:N") and
game-landed.png (the landing), from one headless run of the game.

usage: tools/stage_shots.py [--saucer PATH] [--out DIR] [--seed N]
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

import play_events as ev

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EVERY = 30            # frames between screenshots
SETTLE = 1.0          # s after a backdrop is in view
FIRST_STAGE_AT = 15.0  # s into the round for the space stage, whose backdrop is there at once
STAGE_ORDER = [1, 2, 4, 8, 16, 32]
LANDING_FRAMES = 240  # frames after the clear: the landing curve has ended


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--saucer", default=os.path.join(ROOT, "build", "platform", "desktop", "saucer"))
    p.add_argument("--out", default=os.path.join(ROOT, "build", "screenshots"))
    p.add_argument("--seed", default="1")
    a = p.parse_args()
    os.makedirs(a.out, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        shots = os.path.join(tmp, "shots")
        os.makedirs(shots)
        log = os.path.join(tmp, "state.jsonl")
        landed = os.path.join(a.out, "game-landed.png")
        base = [a.saucer, "--headless", "--scene", "game", "--autoplay", "--god", "--seed", a.seed,
                "--assets", os.path.join(ROOT, "assets"), "--state-log", log]
        # A quick pass finds the landing; the second draws, and runs on while the saucer
        # sets down.
        r = subprocess.run(base + ["--until", ev.CLEAR, "--frames", "90000",
                                   "--settings", os.path.join(tmp, "first.txt")],
                           capture_output=True, text=True)
        if r.returncode != 0:
            sys.exit("saucer failed: " + r.stderr)
        clear = [json.loads(line) for line in open(log)][-1]["frame"]
        r = subprocess.run(base + ["--frames", str(clear + LANDING_FRAMES),
                                   "--settings", os.path.join(tmp, "second.txt"),
                                   "--screenshot-every", str(EVERY), shots, "--screenshot", landed],
                           capture_output=True, text=True)
        if r.returncode != 0:
            sys.exit("saucer failed: " + r.stderr)
        frames = [json.loads(line) for line in open(log)]
        changes = {1: FIRST_STAGE_AT}
        for f in frames:
            for e in f["events"]:
                if e.startswith(ev.BACKDROP_PREFIX):
                    changes.setdefault(int(e[len(ev.BACKDROP_PREFIX):]), f["t"] + SETTLE)
        for n, stage in enumerate(STAGE_ORDER, 1):
            if stage not in changes:
                print("stage %d never came" % stage)
                continue
            want = changes[stage]
            frame = next((f["frame"] for f in frames if f["t"] >= want), frames[-1]["frame"])
            pick = (frame // EVERY + 1) * EVERY
            src = os.path.join(shots, "frame-%06d.png" % pick)
            if not os.path.exists(src):
                src = sorted(os.listdir(shots))[-1]
                src = os.path.join(shots, src)
            dst = os.path.join(a.out, "game-stage-%d.png" % n)
            shutil.copyfile(src, dst)
            print("%s  (t = %.1f s)" % (dst, want))
        print(landed)
        last = next(f for f in frames if ev.CLEAR in f["events"])
        print("landed after %.1f s of play with %d coins" % (last["t"], last["score"]))


if __name__ == "__main__":
    main()
