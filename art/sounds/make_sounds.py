#!/usr/bin/env python3
"""Synthesises every sound of the game with sox and encodes it with oggenc.

Each effect is a recipe: a few layers (one sox synth tone or noise each, with
its own effects and start delay) that are mixed, shaped and normalised. The
two music tracks are written note by note in tune.py and rendered voice by
voice: each voice is a row of notes concatenated sample-exactly, the voices
are mixed, and the loop is rendered twice so that the reverb tail of the end
wraps into the start (the second copy is the one kept).

Everything is deterministic: sox runs with -R (fixed noise seeds), oggenc
gets a fixed serial number per file, nothing reads the clock.

usage: make_sounds.py OUT_DIR WORK_DIR
"""

import hashlib
import os
import subprocess
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tune  # noqa: E402

RATE = 44100
PEAK_DB = -1.0          # every file is normalised to this peak
EFFECT_QUALITY = 4      # oggenc -q for effects (short, bright)
MUSIC_QUALITY = 3       # oggenc -q for music (long)

WORK = None  # set in main()


def sox(*args, verbosity=2):
    subprocess.run(["sox", "-R", f"-V{verbosity}", *map(str, args)], check=True)


def tmp(name):
    return os.path.join(WORK, name)


def gen(path, length, wave, freq, *fx):
    """One synth tone (or noise) of `length` (seconds or 'Ns' samples).

    Starts at half scale: filters ring above a full-scale square wave, and
    sox clips at full scale even in floating point."""
    spec = [wave] if freq is None else [wave, freq]
    sox("-r", RATE, "-c", 1, "-n", "-e", "floating-point", "-b", 32, path,
        "synth", length, *spec, "vol", 0.5, *fx)


def mix(out, parts, *fx, verbosity=2):
    """parts: [(path, volume)]; sums them (shorter ones are padded)."""
    if len(parts) == 1:
        path, vol = parts[0]
        sox("-v", vol, path, "-e", "floating-point", "-b", 32, out, *fx)
        return
    args = ["-m"]
    for path, vol in parts:
        args += ["-v", vol, path]
    sox(*args, "-e", "floating-point", "-b", 32, out, *fx, verbosity=verbosity)


def concat(out, paths):
    # sox concatenates its inputs; long lists go through in one call.
    sox(*paths, "-e", "floating-point", "-b", 32, out)


def peak_db(path):
    out = subprocess.run(["sox", path, "-n", "stats"], capture_output=True, text=True).stderr
    for line in out.splitlines():
        if line.startswith("Pk lev dB"):
            return float(line.split()[3])
    raise RuntimeError(f"no peak for {path}")


def encode(wav, name, quality, out_dir):
    """Normalise, write 16-bit, encode with a fixed serial number.

    Vorbis drops the needle peaks of noisy sounds by a dB or two, so the
    decoded peak is measured and the gain corrected, a few rounds at most
    (never above -0.1 dBFS before encoding)."""
    norm = tmp(name + ".norm.wav")
    dec = tmp(name + ".dec.wav")
    ogg = os.path.join(out_dir, name + ".ogg")
    serial = zlib.crc32(name.encode()) & 0x7FFFFFFF
    target = PEAK_DB
    for _ in range(4):
        sox(wav, "-b", 16, "-e", "signed-integer", norm, "gain", "-n", round(target, 2))
        subprocess.run(["oggenc", "-Q", "-q", str(quality), "--serial", str(serial),
                        "-o", ogg, norm], check=True)
        subprocess.run(["oggdec", "-Q", "-o", dec, ogg], check=True)
        error = peak_db(dec) - PEAK_DB
        if abs(error) < 0.15 or target - error > -0.1:
            break
        target -= error


# --------------------------------------------------------------------------
# Effects. A layer is (wave, freq or None, length, delay, volume, [sox fx]).
# Frequencies: "a:b" is an exponential sweep, "a-b" a linear one.

def note_hz(name):
    return tune.hz(name)


def fade_out(length, release):
    return ["fade", "q", 0.002, length, release]


EFFECTS = {
    # A soft two-step chime (B5 then E6); triangle waves so that many in a row
    # stay pleasant rather than shrill.
    "coin": {
        "layers": [
            ("triangle", note_hz("B5"), 0.07, 0.0, 0.55, fade_out(0.07, 0.02)),
            ("triangle", note_hz("E6"), 0.20, 0.055, 0.55, ["fade", "l", 0.002, 0.20, 0.18]),
            ("sine", note_hz("E7"), 0.12, 0.055, 0.12, ["fade", "l", 0.002, 0.12, 0.11]),
        ],
        "post": ["lowpass", 7000],
    },
    # Player hit: a falling buzzy growl with a noisy thump.
    "damage": {
        "layers": [
            ("sawtooth", "330:60", 0.40, 0.0, 0.5, ["overdrive", 8, "tremolo", 28, 60] + fade_out(0.40, 0.25)),
            ("brownnoise", None, 0.18, 0.0, 0.5, ["lowpass", 1200] + fade_out(0.18, 0.15)),
        ],
        "post": ["lowpass", 5000],
    },
    # A short knock (preloaded; nothing plays it at the moment).
    "enemy_damage": {
        "layers": [
            ("square", "520:240", 0.09, 0.0, 0.45, ["lowpass", 3000] + fade_out(0.09, 0.06)),
            ("whitenoise", None, 0.03, 0.0, 0.3, ["bandpass", 2500, "1000h"] + fade_out(0.03, 0.025)),
        ],
        "post": [],
    },
    # Super coin taken: a quick sparkling C major run with a hiss of light.
    "flash": {
        "layers": [
            ("triangle", note_hz("C6"), 0.35, 0.00, 0.35, ["fade", "l", 0.002, 0.35, 0.32]),
            ("triangle", note_hz("E6"), 0.35, 0.05, 0.35, ["fade", "l", 0.002, 0.35, 0.32]),
            ("triangle", note_hz("G6"), 0.35, 0.10, 0.35, ["fade", "l", 0.002, 0.35, 0.32]),
            ("triangle", note_hz("C7"), 0.50, 0.15, 0.35, ["fade", "l", 0.002, 0.50, 0.46]),
            ("pinknoise", None, 0.55, 0.0, 0.25, ["highpass", 4000, "fade", "h", 0.15, 0.55, 0.4]),
        ],
        "post": ["echo", 0.8, 0.7, 70, 0.35],
    },
    # Game over: a slow, sad chromatic fall ending on a wobbling low note.
    "gameover": {
        "layers": [
            ("triangle", note_hz("G4"), 0.28, 0.00, 0.5, fade_out(0.28, 0.08)),
            ("triangle", note_hz("F#4"), 0.28, 0.30, 0.5, fade_out(0.28, 0.08)),
            ("triangle", note_hz("F4"), 0.28, 0.60, 0.5, fade_out(0.28, 0.08)),
            ("triangle", note_hz("E4"), 1.10, 0.90, 0.5, ["tremolo", 6, 35, "fade", "q", 0.01, 1.10, 0.7]),
            ("square", note_hz("E3"), 1.10, 0.90, 0.12, ["lowpass", 900, "fade", "q", 0.01, 1.10, 0.7]),
        ],
        "post": ["reverb", 30],
    },
    # Bomb burst: a deep noisy boom with a crack on top.
    "bomb": {
        "layers": [
            ("brownnoise", None, 0.9, 0.0, 0.7, ["lowpass", 700, "fade", "p", 0.004, 0.9, 0.85]),
            ("sine", "110:32", 0.45, 0.0, 0.6, fade_out(0.45, 0.35)),
            ("whitenoise", None, 0.06, 0.0, 0.25, ["highpass", 1500] + fade_out(0.06, 0.05)),
        ],
        "post": ["overdrive", 4, "lowpass", 6000],
    },
    # Heart taken: a bright rising arpeggio.
    "oneup": {
        "layers": [
            ("square", note_hz(n), 0.08 if i < 6 else 0.35, i * 0.065, 0.3,
             ["lowpass", 3500] + fade_out(0.08 if i < 6 else 0.35, 0.03 if i < 6 else 0.3))
            for i, n in enumerate(["C5", "E5", "G5", "C6", "E6", "G6", "C7"])
        ],
        "post": ["echo", 0.8, 0.6, 90, 0.25],
    },
    # Enemy killed: a round pop.
    "enemy_dead": {
        "layers": [
            ("sine", "900:160", 0.16, 0.0, 0.7, fade_out(0.16, 0.12)),
            ("square", "620:110", 0.10, 0.0, 0.2, ["lowpass", 2500] + fade_out(0.10, 0.08)),
            ("whitenoise", None, 0.025, 0.0, 0.25, ["bandpass", 3000, "1500h"] + fade_out(0.025, 0.02)),
        ],
        "post": [],
    },
    # Bomb thrown: an airy swish with a rising whistle.
    "shot_bomb": {
        "layers": [
            ("pinknoise", None, 0.30, 0.0, 0.6, ["highpass", 900, "lowpass", 6000, "fade", "h", 0.06, 0.30, 0.22]),
            ("sine", "280:900", 0.20, 0.0, 0.3, fade_out(0.20, 0.12)),
        ],
        "post": [],
    },
    # ufo_beam is built by beam_loop() below (it must loop seamlessly).
    # Bomb item taken: a quick "bloop" up and a little ding.
    "bomb_get": {
        "layers": [
            ("sine", "350:1100", 0.12, 0.0, 0.55, fade_out(0.12, 0.04)),
            ("triangle", note_hz("G6"), 0.16, 0.10, 0.4, ["fade", "l", 0.002, 0.16, 0.15]),
        ],
        "post": [],
    },
    # Level clear: a fanfare over a cheering crowd.
    "cheer": {
        "layers": [
            ("square", note_hz("G4"), 0.12, 0.00, 0.22, ["lowpass", 3000] + fade_out(0.12, 0.04)),
            ("square", note_hz("C5"), 0.12, 0.13, 0.22, ["lowpass", 3000] + fade_out(0.12, 0.04)),
            ("square", note_hz("E5"), 0.12, 0.26, 0.22, ["lowpass", 3000] + fade_out(0.12, 0.04)),
            ("square", note_hz("G5"), 0.90, 0.39, 0.22, ["lowpass", 3000, "tremolo", 7, 25, "fade", "q", 0.005, 0.9, 0.5]),
            ("square", note_hz("C5"), 0.90, 0.39, 0.18, ["lowpass", 2500, "fade", "q", 0.005, 0.9, 0.5]),
            ("square", note_hz("E5"), 0.90, 0.39, 0.18, ["lowpass", 2500, "fade", "q", 0.005, 0.9, 0.5]),
            ("pinknoise", None, 1.8, 0.05, 0.45,
             ["bandpass", 1400, "1200h", "tremolo", 13, 45, "fade", "h", 0.35, 1.8, 1.0]),
        ],
        "post": ["reverb", 25],
    },
    # Level banner: a rising sweep that lands on an open chord.
    "enter": {
        "layers": [
            ("sine", "400:1600", 0.25, 0.0, 0.4, ["fade", "q", 0.02, 0.25, 0.05]),
            ("triangle", note_hz("G5"), 0.6, 0.22, 0.3, ["fade", "l", 0.003, 0.6, 0.55]),
            ("triangle", note_hz("D6"), 0.6, 0.22, 0.3, ["fade", "l", 0.003, 0.6, 0.55]),
            ("triangle", note_hz("G6"), 0.6, 0.22, 0.25, ["fade", "l", 0.003, 0.6, 0.55]),
        ],
        "post": ["echo", 0.8, 0.7, 110, 0.3],
    },
}


def render_effect(name, recipe):
    parts = []
    for i, (wave, freq, length, delay, vol, fx) in enumerate(recipe["layers"]):
        path = tmp(f"{name}.{i}.wav")
        gen(path, length, wave, freq, *fx, "pad", delay)
        parts.append((path, vol))
    out = tmp(f"{name}.wav")
    mix(out, parts, *recipe["post"])
    return out


BEAM_LOOP = RATE  # one second: every partial and the tremolo fit whole cycles


def beam_loop():
    """The beam hum. All frequencies are whole hertz and the tremolo is 8 Hz,
    so one second is an exact period; filters are run over three seconds and
    the middle second is kept, so their start-up never reaches the loop."""
    n = 3 * BEAM_LOOP
    saw, sub, top = tmp("beam.saw.wav"), tmp("beam.sub.wav"), tmp("beam.top.wav")
    gen(saw, f"{n}s", "sawtooth", 110)
    gen(sub, f"{n}s", "sine", 220)
    gen(top, f"{n}s", "sine", 441)  # beats once a second against 440-ish harmonics
    out = tmp("ufo_beam.wav")
    mix(out, [(saw, 0.25), (sub, 0.35), (top, 0.15)],
        "lowpass", 1100, "tremolo", 8, 45,
        "trim", f"{BEAM_LOOP}s", f"{BEAM_LOOP}s")
    return out


# --------------------------------------------------------------------------
# Music.

def instrument_note(inst, freq, gate, slot):
    """One note of `gate` samples sounding in a slot of `slot` samples."""
    key = hashlib.sha1(f"{inst}|{freq:.3f}|{gate}|{slot}".encode()).hexdigest()[:16]
    path = tmp(f"n_{key}.wav")
    if os.path.exists(path):
        return path
    release = max(1, min(gate, int(0.06 * RATE)))
    env = ["fade", "q", "0.004", f"{gate}s", f"{release}s"]
    pad = ["pad", "0", f"{slot - gate}s"] if slot > gate else []
    if inst == "lead":          # soft square lead
        gen(path, f"{gate}s", "square", freq, "lowpass", 3200, "vol", 0.3, *env, *pad)
    elif inst == "pluck":       # plucked string
        rel = max(1, gate - 200)
        gen(path, f"{gate}s", "pluck", freq, "vol", 0.5, "fade", "q", "0.002", f"{gate}s", f"{rel}s", *pad)
    elif inst == "bell":        # pure tone that rings out
        gen(path, f"{gate}s", "sine", freq, "vol", 0.35, "fade", "l", "0.002", f"{gate}s", f"{max(1, gate - 100)}s", *pad)
    elif inst == "bass":        # round bass
        gen(path, f"{gate}s", "sawtooth", freq, "lowpass", 700, "lowpass", 900, "vol", 0.45, *env, *pad)
    elif inst == "sub":         # gentle sine bass
        gen(path, f"{gate}s", "triangle", freq, "lowpass", 600, "vol", 0.5, *env, *pad)
    elif inst == "arp":         # quiet chord ripple
        gen(path, f"{gate}s", "triangle", freq, "vol", 0.3, "fade", "l", "0.002", f"{gate}s", f"{max(1, gate - 100)}s", *pad)
    else:
        raise ValueError(inst)
    return path


def drum_hit(kind, slot):
    """A drum sound cut to fit its slot (it decays before the next hit)."""
    path = tmp(f"d_{kind}_{slot}.wav")
    if os.path.exists(path):
        return path
    natural = {"kick": 0.22, "snare": 0.16, "hat": 0.04, "ohat": 0.14,
               "soft_kick": 0.2, "rim": 0.05, "shaker": 0.06}[kind]
    length = min(slot, int(natural * RATE))
    env = ["fade", "q", "0.001", f"{length}s", f"{max(1, length - 60)}s"]
    pad = ["pad", "0", f"{slot - length}s"] if slot > length else []
    if kind == "kick":
        gen(path, f"{length}s", "sine", "150:42", "vol", 0.9, *env, *pad)
    elif kind == "soft_kick":
        gen(path, f"{length}s", "sine", "110:45", "vol", 0.7, *env, *pad)
    elif kind == "snare":
        gen(path, f"{length}s", "whitenoise", None, "highpass", 900, "lowpass", 7000, "vol", 0.5, *env, *pad)
    elif kind == "rim":
        gen(path, f"{length}s", "whitenoise", None, "bandpass", 2200, "800h", "vol", 0.6, *env, *pad)
    elif kind in ("hat", "ohat", "shaker"):
        gen(path, f"{length}s", "whitenoise", None, "highpass", 7000 if kind != "shaker" else 5000,
            "vol", 0.5, *env, *pad)
    else:
        raise ValueError(kind)
    return path


def silence(slot):
    path = tmp(f"rest_{slot}.wav")
    if not os.path.exists(path):
        sox("-r", RATE, "-c", 1, "-n", "-e", "floating-point", "-b", 32, path, "trim", 0, f"{slot}s")
    return path


def render_voice(name, events):
    """events: [(kind, freq or None, gate samples, slot samples)]; kind None = rest."""
    paths = []
    for inst, freq, gate, slot in events:
        if inst is None:
            paths.append(silence(slot))
        elif freq is None:
            paths.append(drum_hit(inst, slot))
        else:
            paths.append(instrument_note(inst, freq, gate, slot))
    out = tmp(f"{name}.wav")
    concat(out, paths)
    return out


def render_song(song):
    voices = []
    total = None
    for voice in song.voices():
        path = render_voice(f"{song.NAME}.{voice.name}", voice.events)
        n = sum(e[3] for e in voice.events)
        if total is None:
            total = n
        assert n == total, f"{song.NAME}: voice {voice.name} has {n} samples, expected {total}"
        twice = tmp(f"{song.NAME}.{voice.name}.x2.wav")
        concat(twice, [path, path])
        voices.append((twice, voice.volume))
    out = tmp(f"{song.NAME}.wav")
    # -V1: sox cannot know the mixed length in advance and warns about the trim
    mix(out, voices, *song.POST, "trim", f"{total}s", f"{total}s", verbosity=1)
    return out


def main():
    global WORK
    out_dir, WORK = sys.argv[1], sys.argv[2]
    os.makedirs(out_dir, exist_ok=True)
    os.makedirs(WORK, exist_ok=True)
    for name, recipe in EFFECTS.items():
        encode(render_effect(name, recipe), name, EFFECT_QUALITY, out_dir)
    encode(beam_loop(), "ufo_beam", EFFECT_QUALITY, out_dir)
    for song in tune.SONGS:
        encode(render_song(song), song.NAME, MUSIC_QUALITY, out_dir)


if __name__ == "__main__":
    main()
