#!/usr/bin/env python3
"""Measures the game's CPU use in a real window: playing with the beam held, paused in front
(Esc), with the focus elsewhere, and hidden (unmapped, which is what minimising does). Needs an
X display and xdotool; without a display, start a virtual one first, for example
`Xvfb :57 -screen 0 1080x1920x24 & DISPLAY=:57 tools/idle_cpu.py`. Percent is of one core,
over the game's threads (a software OpenGL driver draws on many)."""
import argparse
import os
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_BINARY = os.path.join(ROOT, "build", "platform", "desktop", "saucer")
START_WAIT = 3.0  # s for the window to open and the level to begin
SETTLE = 1.0      # s after each change before measuring
TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime + stime


def percent(pid, seconds):
    before = cpu_seconds(pid)
    time.sleep(seconds)
    return 100.0 * (cpu_seconds(pid) - before) / seconds


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True, check=True).stdout


def main(argv):
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--saucer", default=DEFAULT_BINARY, help="the game binary (default %(default)s)")
    p.add_argument("--assets", default=os.path.join(ROOT, "assets"), help="the assets folder")
    p.add_argument("--seconds", type=float, default=5.0, help="measured per state (default 5)")
    a = p.parse_args(argv)
    if not os.environ.get("DISPLAY"):
        sys.exit("idle_cpu: no DISPLAY (see --help for a virtual one)")
    with tempfile.TemporaryDirectory(prefix="saucer-idle-") as tmp:
        env = dict(os.environ, SDL_AUDIODRIVER=os.environ.get("SDL_AUDIODRIVER", "dummy"))
        cmd = [os.path.abspath(a.saucer), "--assets", a.assets, "--scene", "game", "--seed", "1",
               "--settings", os.path.join(tmp, "settings.txt")]
        game = subprocess.Popen(cmd, cwd=tmp, env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        try:
            time.sleep(START_WAIT)
            window = xdotool("search", "--pid", str(game.pid)).split()[0]
            root = xdotool("search", "--maxdepth", "0", "--name", "").split()[0]

            def state(name, *steps):
                for step in steps:
                    xdotool(*step)
                time.sleep(SETTLE)
                print("%-28s %6.1f %%" % (name, percent(game.pid, a.seconds)), flush=True)

            state("playing, beam held", ("keydown", "--window", window, "space"))
            state("paused in front (Esc)", ("key", "--window", window, "Escape"))
            state("focus elsewhere", ("keyup", "--window", window, "space"),
                  ("windowfocus", root))
            state("back in front, paused", ("windowfocus", window))
            state("hidden (minimised)", ("windowunmap", window))
        finally:
            game.terminate()
            game.wait()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
