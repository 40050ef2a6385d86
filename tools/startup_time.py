#!/usr/bin/env python3
"""Start-up time: wall time from starting saucer (headless) to the title screen, with every
picture, sound and particle file of the splash preloaded, over several runs; and the
process's peak resident memory.

    tools/startup_time.py [--saucer build/platform/desktop/saucer] [--runs 10]

The title is reached when the runner logs "reached title" (its --until stop, at the end of
the fade into the title); the time is taken as that line arrives on stderr."""
import argparse
import os
import statistics
import subprocess
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def one_run(saucer, assets, folder):
    settings = os.path.join(folder, "settings.txt")
    # A later start: the splash leads straight to the title.
    with open(settings, "w") as f:
        f.write("bootCount = 1\nshowFlagHelp = 0\n")
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    start = time.perf_counter()
    proc = subprocess.Popen([saucer, "--headless", "--assets", assets, "--settings", settings,
                             "--until", "title"], stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True, env=env, cwd=folder)
    reached = None
    for line in proc.stderr:
        if reached is None and "reached title" in line:
            reached = time.perf_counter() - start
    _, status, usage = os.wait4(proc.pid, 0)
    if reached is None or status != 0:
        raise SystemExit("saucer did not reach the title (status %d)" % status)
    return reached * 1000.0, usage.ru_maxrss / 1024.0


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--saucer", default=os.path.join(ROOT, "build", "platform", "desktop", "saucer"))
    p.add_argument("--assets", default=os.path.join(ROOT, "assets"))
    p.add_argument("--runs", type=int, default=10)
    a = p.parse_args()
    times, peaks = [], []
    with tempfile.TemporaryDirectory(prefix="saucer-startup-") as folder:
        for _ in range(a.runs):
            ms, mib = one_run(os.path.abspath(a.saucer), os.path.abspath(a.assets), folder)
            times.append(ms)
            peaks.append(mib)
    print("start-up to the title, %d runs: median %.1f ms (min %.1f, max %.1f)"
          % (a.runs, statistics.median(times), min(times), max(times)))
    print("peak RSS: median %.1f MiB (max %.1f)" % (statistics.median(peaks), max(peaks)))


if __name__ == "__main__":
    main()
