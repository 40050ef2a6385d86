#!/usr/bin/env python3
"""Plays a number of seeds with the built-in player (no god mode) and reports how each game
ended, read from its state log: the round reached, the score, the cause of the end, and when,
where and in which round each life point was lost."""
import argparse
import concurrent.futures
import json
import os
import statistics
import subprocess
import sys
import tempfile

import play_events as ev

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_BINARY = os.path.join(ROOT, "build", "platform", "desktop", "saucer")
DEFAULT_ASSETS = os.path.join(ROOT, "assets")
# Ten minutes of play: a round takes about six.
DEFAULT_FRAMES = 36000
# Sparse lines keep the logs small; the runner carries skipped frames' events and always logs
# the frame that stopped the run.
LOG_EVERY = 30


def parse_args(argv):
    p = argparse.ArgumentParser(
        description="Play N seeds with --autoplay and print, per seed, the round reached, the "
                    "score and the cause of the end (gameover, clear or frame cap), then the "
                    "median score.",
        epilog="example: tools/play_seeds.py --saucer build-e2e/platform/desktop/saucer -n 20")
    p.add_argument("-n", "--seeds", type=int, default=10, help="how many seeds (default 10)")
    p.add_argument("--first-seed", type=int, default=1, help="the first seed (default 1)")
    p.add_argument("--frames", type=int, default=DEFAULT_FRAMES,
                   help="frame cap per seed (default %d, 60 frames a second)" % DEFAULT_FRAMES)
    p.add_argument("--round", type=int, default=1, help="the round each game starts at")
    p.add_argument("--saucer", default=DEFAULT_BINARY, help="the game binary (default %(default)s)")
    p.add_argument("--assets", default=DEFAULT_ASSETS, help="the assets folder")
    p.add_argument("-j", "--jobs", type=int, default=os.cpu_count() or 1,
                   help="games played at once")
    args = p.parse_args(argv)
    if args.seeds < 1 or args.frames < 1 or args.round < 1 or args.jobs < 1:
        p.error("--seeds, --frames, --round and --jobs must be at least 1")
    # The games run inside a temp dir.
    args.saucer = os.path.abspath(args.saucer)
    args.assets = os.path.abspath(args.assets)
    if not os.access(args.saucer, os.X_OK):
        p.error("no game binary at %s (build it or pass --saucer)" % args.saucer)
    return args


STAGE_NAMES = {1: "space", 2: "aurora", 4: "island", 8: "clouds", 16: "sky", 32: "ground"}


def summarise(lines, frame_cap):
    """(round reached, score, cause of the end, lives lost) of one state log. The built-in
    player goes on at every clear dialog, so a game runs until game over or the frame cap.
    Each life lost is (play seconds, round, stage name) of its "damage" event."""
    round_reached, score, cause, lost = 0, 0, "frame cap", []
    for line in lines:
        if "score" in line:
            score = max(score, line["score"])
        played = line.get("round", round_reached)
        # The clear line already counts the next round: it is reached once its level opens.
        if ev.CLEAR not in line["events"]:
            round_reached = max(round_reached, played)
        for e in line["events"]:
            if e == ev.DAMAGE:
                lost.append((line["t"], played, STAGE_NAMES.get(line.get("stage"), "?")))
        if ev.GAME_OVER in line["events"]:
            return round_reached, score, ev.GAME_OVER, lost
    if not lines:
        cause = "no log"
    elif lines[-1]["frame"] + LOG_EVERY < frame_cap:
        cause = "stopped early"
    return round_reached, score, cause, lost


def play(seed, args, tmp):
    log = os.path.join(tmp, "state-%d.jsonl" % seed)
    cmd = [args.saucer, "--headless", "--scene", "game", "--round", str(args.round),
           "--seed", str(seed), "--autoplay", "--until", ev.GAME_OVER, "--frames", str(args.frames),
           "--assets", args.assets, "--settings", os.path.join(tmp, "settings-%d.txt" % seed),
           "--state-log", log, "--state-every", str(LOG_EVERY)]
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    proc = subprocess.run(cmd, capture_output=True, text=True, cwd=tmp, env=env)
    if proc.returncode != 0:
        return seed, None, "exit %d: %s" % (proc.returncode, proc.stderr.strip()[-300:])
    try:
        with open(log, encoding="utf-8") as f:
            lines = [json.loads(text) for text in f]
    except (OSError, ValueError) as e:
        return seed, None, "bad state log: %s" % e
    return seed, summarise(lines, args.frames), None


def main(argv=None):
    args = parse_args(sys.argv[1:] if argv is None else argv)
    seeds = range(args.first_seed, args.first_seed + args.seeds)
    with tempfile.TemporaryDirectory(prefix="play-seeds-") as tmp:
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            results = sorted(pool.map(lambda s: play(s, args, tmp), seeds))
    print("%6s %6s %7s  %-10s %10s  %s" % ("seed", "round", "score", "end", "first hit",
                                               "lives lost (s, round, stage)"))
    scores, rounds, firsts, failed = [], [], [], 0
    for seed, summary, error in results:
        if error:
            failed += 1
            print("%6d  failed: %s" % (seed, error))
            continue
        round_reached, score, cause, lost = summary
        scores.append(score)
        rounds.append(round_reached)
        first = "%.1f s" % lost[0][0] if lost else "-"
        if lost:
            firsts.append(lost[0][0])
        hits = ", ".join("%.0f r%d %s" % hit for hit in lost) or "none"
        print("%6d %6d %7d  %-10s %10s  %s" % (seed, round_reached, score, cause, first, hits))
    if scores:
        print("median round %g, median score %g over %d seeds" %
              (statistics.median(rounds), statistics.median(scores), len(scores)))
        early = sum(1 for t in firsts if t < 30)
        print("first life lost: %s; %d of %d seeds lost one in the first 30 s" %
              ("median %.1f s" % statistics.median(firsts) if firsts else "never", early,
               len(scores)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
