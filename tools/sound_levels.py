#!/usr/bin/env python3
"""Plays a level headless with the sound mixed in step with play (--audio-capture: the same
mixing as the sound device gets) and prints, per second and in all, the samples at full scale,
the peak and the RMS level. Or measures a raw capture made elsewhere, such as SDL's disk audio
driver (SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=FILE) under a real window."""
import argparse
import math
import os
import subprocess
import sys
import tempfile
import warnings

with warnings.catch_warnings():
    warnings.simplefilter("ignore", DeprecationWarning)
    import audioop  # C speed for peaks and RMS; gone in Python 3.13, see levels()

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_BINARY = os.path.join(ROOT, "build", "platform", "desktop", "saucer")
DEFAULT_ASSETS = os.path.join(ROOT, "assets")
RATE = 44100            # Hz
CHANNELS = 2
SAMPLE_BYTES = 2        # signed 16-bit, little-endian
FULL_SCALE = 32767
# A whole autoplayed level, landing included (about six minutes of play).
DEFAULT_GAME = ["--scene", "game", "--autoplay", "--god", "--until", "clear",
                "--frames", "60000"]


def parse_args(argv):
    p = argparse.ArgumentParser(
        description=__doc__.splitlines()[0],
        epilog="examples: tools/sound_levels.py --seed 3 --round 2\n"
               "          tools/sound_levels.py --raw capture.raw --quiet",
        formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--raw", help="measure this raw capture (16-bit stereo 44.1 kHz) instead")
    p.add_argument("--seed", type=int, default=1, help="the game's seed (default 1)")
    p.add_argument("--round", type=int, default=1, help="the round played (default 1)")
    p.add_argument("--mortal", action="store_true", help="without --god: damage sounds too")
    p.add_argument("--saucer", default=DEFAULT_BINARY, help="the game binary (default %(default)s)")
    p.add_argument("--assets", default=DEFAULT_ASSETS, help="the assets folder")
    p.add_argument("--quiet", action="store_true", help="only the seconds that clip, and the sum")
    p.add_argument("game", nargs="*", help="more game options, after --")
    return p.parse_args(argv)


def levels(block):
    """(full-scale samples, peak, sum of squares) of a block of 16-bit samples."""
    full = 0
    peak = audioop.max(block, SAMPLE_BYTES)
    rms = audioop.rms(block, SAMPLE_BYTES)
    n = len(block) // SAMPLE_BYTES
    if peak >= FULL_SCALE:
        samples = memoryview(block).cast("h")
        full = sum(1 for s in samples if s >= FULL_SCALE or s <= -FULL_SCALE - 1)
    return full, peak, rms * rms * n


def db(value):
    return 20 * math.log10(value / FULL_SCALE) if value > 0 else float("-inf")


def measure(path, quiet):
    second = RATE * CHANNELS * SAMPLE_BYTES
    total_full = clipping_seconds = peak = seconds = 0
    squares = 0.0
    samples = 0
    with open(path, "rb") as f:
        while True:
            block = f.read(second)
            if len(block) < SAMPLE_BYTES:
                break
            block = block[:len(block) - len(block) % SAMPLE_BYTES]
            full, block_peak, block_squares = levels(block)
            n = len(block) // SAMPLE_BYTES
            if full or not quiet:
                print("%5d s  full-scale %6d  peak %6.1f dBFS  rms %6.1f dBFS" % (
                    seconds, full, db(block_peak), db(math.sqrt(block_squares / n))))
            total_full += full
            clipping_seconds += full > 0
            peak = max(peak, block_peak)
            squares += block_squares
            samples += n
            seconds += 1
    if samples == 0:
        sys.exit("sound_levels: %s holds no sound" % path)
    print("%.1f s of sound: %d samples at full scale in %d seconds; peak %.2f dBFS; "
          "rms %.1f dBFS" % (samples / CHANNELS / RATE, total_full, clipping_seconds, db(peak),
                              db(math.sqrt(squares / samples))))
    return total_full


def main(argv):
    args = parse_args(argv)
    if args.raw:
        return 1 if measure(args.raw, args.quiet) else 0
    with tempfile.TemporaryDirectory(prefix="saucer-sound-") as tmp:
        raw = os.path.join(tmp, "sound.raw")
        game = list(DEFAULT_GAME)
        if args.mortal:
            game.remove("--god")
        cmd = [os.path.abspath(args.saucer), "--headless", "--assets", args.assets,
               "--settings", os.path.join(tmp, "settings.txt"), "--seed", str(args.seed),
               "--round", str(args.round), "--audio-capture", raw, *game, *args.game]
        run = subprocess.run(cmd, cwd=tmp, capture_output=True, text=True)
        if run.returncode != 0:
            sys.exit("sound_levels: the game failed:\n" + run.stderr[-2000:])
        print(" ".join(cmd[1:]))
        return 1 if measure(raw, args.quiet) else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
