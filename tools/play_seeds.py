#!/usr/bin/env python3
"""Plays a number of seeds with the built-in player (no god mode) and reports how each game
ended, read from its state log: the round reached, the score, the cause of the end, and when,
where and in which round each life point was lost.

With --rounds it plays every seed at each of the rounds given and prints the playability
table instead: per round the median and shortest play time to the game over or the landing,
the lives lost, the share of seeds that land, and how many seeds lost a life early."""
import argparse
import collections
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
# Ten minutes of play: a round takes about six without enemies.
DEFAULT_FRAMES = 36000
# The playability table's cap: twenty minutes, for rounds slowed down by enemies.
TABLE_FRAMES = 72000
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
    p.add_argument("--frames", type=int, default=None,
                   help="frame cap per seed (default %d, or %d with --rounds; 60 frames a "
                        "second)" % (DEFAULT_FRAMES, TABLE_FRAMES))
    p.add_argument("--round", type=int, default=1, help="the round each game starts at")
    p.add_argument("--rounds", default="",
                   help="comma-separated rounds for the playability table (e.g. 1,3,5,10,12)")
    p.add_argument("--early", type=float, default=30.0,
                   help="seconds of play in which a lost life counts as early (default 30)")
    p.add_argument("--saucer", default=DEFAULT_BINARY, help="the game binary (default %(default)s)")
    p.add_argument("--assets", default=DEFAULT_ASSETS, help="the assets folder")
    p.add_argument("-j", "--jobs", type=int, default=os.cpu_count() or 1,
                   help="games played at once")
    args = p.parse_args(argv)
    if args.frames is None:
        args.frames = TABLE_FRAMES if args.rounds else DEFAULT_FRAMES
    if args.seeds < 1 or args.frames < 1 or args.round < 1 or args.jobs < 1:
        p.error("--seeds, --frames, --round and --jobs must be at least 1")
    try:
        args.rounds = [int(r) for r in args.rounds.split(",") if r.strip()]
    except ValueError:
        p.error("--rounds takes numbers separated by commas")
    if any(r < 1 for r in args.rounds):
        p.error("--rounds must be at least 1")
    # The games run inside a temp dir.
    args.saucer = os.path.abspath(args.saucer)
    args.assets = os.path.abspath(args.assets)
    if not os.access(args.saucer, os.X_OK):
        p.error("no game binary at %s (build it or pass --saucer)" % args.saucer)
    return args


STAGE_NAMES = {1: "space", 2: "aurora", 4: "island", 8: "clouds", 16: "sky", 32: "ground"}


def cause_of(event):
    """"hit:CrowLayer" -> "Crow", "pulled:CrowLayer" -> "Crow(beam)"."""
    pulled = event.startswith(ev.PULLED_PREFIX)
    kind = event.split(":", 1)[1]
    if kind.endswith("Layer"):
        kind = kind[:-len("Layer")]
    return kind + ("(beam)" if pulled else "")


def summarise(lines, frame_cap):
    """(round reached, score, cause of the end, lives lost) of one state log. The built-in
    player goes on at every clear dialog, so a game runs until game over or the frame cap.
    Each life lost is [play seconds, round, stage name, the kind that cost it]."""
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
                lost.append([line["t"], played, STAGE_NAMES.get(line.get("stage"), "?"), "?"])
            elif e.startswith((ev.HIT_PREFIX, ev.PULLED_PREFIX)) and lost and lost[-1][3] == "?":
                # The kind that cost it, from the event right after its damage.
                lost[-1][3] = cause_of(e)
        if ev.GAME_OVER in line["events"]:
            return round_reached, score, ev.GAME_OVER, lost
    if not lines:
        cause = "no log"
    elif lines[-1]["frame"] + LOG_EVERY < frame_cap:
        cause = "stopped early"
    return round_reached, score, cause, lost


def outcome(lines, early):
    """(play seconds to the first game over or landing, lives lost by then, landed, lost a life
    within the first `early` seconds, the kinds that cost them) of one state log; the time is
    the frame cap's when neither came."""
    lives_lost, early_loss, t, causes = 0, False, 0.0, []
    for line in lines:
        t = line["t"]
        lost = sum(1 for e in line["events"] if e == ev.DAMAGE)
        lives_lost += lost
        causes += [cause_of(e) for e in line["events"]
                   if e.startswith((ev.HIT_PREFIX, ev.PULLED_PREFIX))]
        if lost and t <= early:
            early_loss = True
        if ev.CLEAR in line["events"]:
            return t, lives_lost, True, early_loss, causes
        if ev.GAME_OVER in line["events"]:
            return t, lives_lost, False, early_loss, causes
    return t, lives_lost, False, early_loss, causes


def play(seed, args, tmp, round_=None):
    round_ = args.round if round_ is None else round_
    log = os.path.join(tmp, "state-%d-%d.jsonl" % (round_, seed))
    cmd = [args.saucer, "--headless", "--scene", "game", "--round", str(round_),
           "--seed", str(seed), "--autoplay", "--until", ev.GAME_OVER, "--frames", str(args.frames),
           "--assets", args.assets, "--settings", os.path.join(tmp, "settings-%d-%d.txt" % (round_, seed)),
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
    if args.rounds:
        return seed, outcome(lines, args.early), None
    return seed, summarise(lines, args.frames), None


def playability(args, seeds, tmp):
    """Prints the playability table; 1 when a game failed to run."""
    jobs = [(r, s) for r in args.rounds for s in seeds]
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        results = list(pool.map(lambda job: (job[0],) + play(job[1], args, tmp, job[0]), jobs))
    print("%5s %6s %9s %8s %10s %6s %6s  %s" % ("round", "seeds", "median s", "min s",
                                               "lives lost", "land", "early", "lost to"))
    failed = 0
    for r in args.rounds:
        rows = [res for rr, _, res, err in results if rr == r and not err]
        failed += sum(1 for rr, _, _, err in results if rr == r and err)
        for rr, seed, _, err in results:
            if rr == r and err:
                print("round %d seed %d failed: %s" % (r, seed, err))
        if not rows:
            continue
        times = [row[0] for row in rows]
        lost = [row[1] for row in rows]
        causes = collections.Counter(c for row in rows for c in row[4])
        print("%5d %6d %9.1f %8.1f %10s %5.0f%% %6d  %s" % (
            r, len(rows), statistics.median(times), min(times),
            "%g (max %d)" % (statistics.median(lost), max(lost)),
            100.0 * sum(1 for row in rows if row[2]) / len(rows),
            sum(1 for row in rows if row[3]),
            ", ".join("%s %d" % kc for kc in causes.most_common()) or "-"))
    print("times are play seconds to the game over or the landing; lives lost is the median; "
          "early counts seeds that lost a life in the first %g s; lost to: every life point "
          "lost, by the kind that cost it ((beam): pulled in by the beam)" % args.early)
    return 1 if failed else 0


def main(argv=None):
    args = parse_args(sys.argv[1:] if argv is None else argv)
    seeds = range(args.first_seed, args.first_seed + args.seeds)
    if args.rounds:
        with tempfile.TemporaryDirectory(prefix="play-seeds-") as tmp:
            return playability(args, seeds, tmp)
    with tempfile.TemporaryDirectory(prefix="play-seeds-") as tmp:
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            results = sorted(pool.map(lambda s: play(s, args, tmp), seeds))
    print("%6s %6s %7s  %-10s %10s  %s" % ("seed", "round", "score", "end", "first hit",
                                               "lives lost (s, round, stage, by)"))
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
        hits = ", ".join("%.0f r%d %s %s" % tuple(hit) for hit in lost) or "none"
        print("%6d %6d %7d  %-10s %10s  %s" % (seed, round_reached, score, cause, first, hits))
    if scores:
        print("median round %g, median score %g over %d seeds" %
              (statistics.median(rounds), statistics.median(scores), len(scores)))
        causes = collections.Counter(hit[3] for _, summary, error in results if not error
                                     for hit in summary[3])
        print("lives lost to: %s" % (", ".join("%s %d" % kc for kc in causes.most_common())
                                     or "nothing"))
        early = sum(1 for t in firsts if t < 30)
        print("first life lost: %s; %d of %d seeds lost one in the first 30 s" %
              ("median %.1f s" % statistics.median(firsts) if firsts else "never", early,
               len(scores)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
