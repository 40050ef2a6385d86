"""The two music loops, written note by note.

Notation: a bar is a list of tokens "PITCH:STEPS" separated by spaces, bars
separated by "|". A step is a sixteenth note; every bar must add up to 16.
"-" is a rest. Drum bars are 16-character strings, one character per step:
"x" a hit, "." nothing (the previous hit rings on).

Tempos are chosen so that a sixteenth note is a whole number of samples at
44.1 kHz; the loops are therefore sample-exact and repeat without drift.
"""

RATE = 44100
NAMES = {"C": 0, "C#": 1, "Db": 1, "D": 2, "D#": 3, "Eb": 3, "E": 4, "F": 5, "F#": 6,
         "Gb": 6, "G": 7, "G#": 8, "Ab": 8, "A": 9, "A#": 10, "Bb": 10, "B": 11}


def midi(name):
    pitch, octave = name[:-1], int(name[-1])
    return 12 * (octave + 1) + NAMES[pitch]


def hz(name):
    return 440.0 * 2 ** ((midi(name) - 69) / 12)


class Voice:
    def __init__(self, name, volume, events):
        self.name, self.volume, self.events = name, volume, events


def parse_bars(text):
    bars = [b.split() for b in text.split("|") if b.strip()]
    for i, bar in enumerate(bars):
        steps = sum(int(t.split(":")[1]) for t in bar)
        assert steps == 16, f"bar {i + 1} has {steps} steps: {bar}"
    return bars


def tonal(inst, bars, step, legato=0.85):
    events = []
    for bar in bars:
        for tok in bar:
            pitch, steps = tok.split(":")
            slot = int(steps) * step
            if pitch == "-":
                events.append((None, None, 0, slot))
            else:
                events.append((inst, hz(pitch), max(1, int(slot * legato)), slot))
    return events


def drums(pattern_bars, kind, step):
    events = []
    for bar in pattern_bars:
        assert len(bar) == 16, bar
        i = 0
        while i < 16:
            j = i + 1
            while j < 16 and bar[j] == ".":
                j += 1
            slot = (j - i) * step
            events.append((kind if bar[i] == "x" else None, None, 0, slot))
            i = j
    return events


def chord_arp(chords, step, inst="arp", order=(0, 1, 2, 3, 2, 1, 2, 1)):
    """One note per step, rippling through each bar's chord (root, 3rd, 5th, octave)."""
    events = []
    for chord in chords:
        if chord is None:
            events.append((None, None, 0, 16 * step))
            continue
        tones = [hz(n) for n in chord] + [2 * hz(chord[0])]
        for k in range(16):
            f = tones[order[k % len(order)]]
            events.append((inst, f, int(step * 0.9), step))
    return events


def repeat(pattern, n):
    return [pattern] * n


class Bgm3:
    """In play: driving, 140 bpm, A minor, 24 bars (about 41 s)."""
    NAME = "bgm3"
    STEP = 4725  # samples per sixteenth at 140 bpm
    POST = ["reverb", 18, 50, 60]

    A = """
    E5:4 A5:2 B5:2 C6:4 B5:2 A5:2 | A5:4 F5:2 A5:2 C6:6 -:2 |
    G5:4 E5:2 G5:2 C6:4 D6:2 E6:2 | D6:6 B5:2 G5:4 -:4 |
    E5:4 A5:2 B5:2 C6:4 E6:4 | F6:4 E6:2 D6:2 C6:4 A5:4 |
    B5:4 D6:2 B5:2 G5:4 B5:4 | G#5:8 E5:4 -:4 |
    """
    B = """
    C6:2 A5:2 C6:2 A5:2 F6:4 E6:4 | D6:2 B5:2 D6:2 B5:2 G6:4 F6:4 |
    E6:4 D6:2 B5:2 G5:4 B5:4 | C6:6 B5:2 A5:8 |
    A5:2 C6:2 F6:2 C6:2 A5:2 C6:2 F6:4 | B5:2 D6:2 G6:2 D6:2 B5:2 D6:2 G6:4 |
    A6:4 G6:2 E6:2 C6:4 A5:4 | B5:4 G#5:4 E5:4 B4:4 |
    """
    A_END = """
    E5:4 A5:2 B5:2 C6:4 B5:2 A5:2 | A5:4 F5:2 A5:2 C6:6 -:2 |
    G5:4 E5:2 G5:2 C6:4 D6:2 E6:2 | D6:6 B5:2 G5:4 -:4 |
    E5:4 A5:2 B5:2 C6:4 E6:4 | F6:4 E6:2 D6:2 C6:4 A5:4 |
    B5:4 D6:2 B5:2 G5:4 B5:4 | E5:4 G#5:4 B5:4 -:4 |
    """
    # chord per bar: A, B, A_END
    CHORDS_A = ["Am", "F", "C", "G", "Am", "F", "G", "E"]
    CHORDS_B = ["F", "G", "Em", "Am", "F", "G", "Am", "E"]
    TRIADS = {"Am": ("A3", "C4", "E4"), "F": ("F3", "A3", "C4"), "C": ("C4", "E4", "G4"),
              "G": ("G3", "B3", "D4"), "E": ("E3", "G#3", "B3"), "Em": ("E3", "G3", "B3")}
    ROOTS = {"Am": "A2", "F": "F2", "C": "C3", "G": "G2", "E": "E2", "Em": "E2"}

    @classmethod
    def voices(cls):
        s = cls.STEP
        melody = parse_bars(cls.A + cls.B + cls.A_END)
        chords = cls.CHORDS_A + cls.CHORDS_B + cls.CHORDS_A
        bass_bars = []
        for c in chords:
            r = cls.ROOTS[c]
            up = r[:-1] + str(int(r[-1]) + 1)
            bass_bars.append([f"{r}:2", f"{r}:2", f"{up}:2", f"{r}:2"] * 2)
        arp = [None] * 8 + [cls.TRIADS[c] for c in cls.CHORDS_B + cls.CHORDS_A]
        kick = (repeat("x.......x.x.....", 7) + ["x.......x...x.x."]) * 3
        snare = (repeat("....x.......x...", 7) + ["....x.......x.xx"]) * 3
        hats = (repeat("x.x.x.x.x.x.x.x.", 7) + ["x.x.x.x.x.x....."]) * 3
        return [
            Voice("lead", 0.55, tonal("lead", melody, s)),
            Voice("bass", 0.55, tonal("bass", bass_bars, s, legato=0.8)),
            Voice("arp", 0.35, chord_arp(arp, s)),
            Voice("kick", 0.6, drums(kick, "kick", s)),
            Voice("snare", 0.35, drums(snare, "snare", s)),
            Voice("hat", 0.18, drums(hats, "hat", s)),
        ]


class ManyCoins:
    """Result screen, while the coins fall: calm and warm, 100 bpm, C major,
    16 bars (38.4 s)."""
    NAME = "many_coins"
    STEP = 6615  # samples per sixteenth at 100 bpm
    POST = ["reverb", 35, 50, 80]

    MELODY = """
    G5:4 E5:2 G5:2 C6:4 G5:4 | A5:4 E5:2 A5:2 C6:4 A5:4 |
    F5:4 A5:2 C6:2 D6:4 C6:4 | B5:6 A5:2 G5:8 |
    E6:4 D6:2 C6:2 G5:4 E5:4 | A5:4 C6:2 E6:2 D6:4 C6:4 |
    D6:4 F6:4 B5:4 D6:4 | C6:8 G5:4 E5:4 |
    C6:2 D6:2 E6:4 G6:4 E6:4 | C6:2 D6:2 E6:4 A6:4 E6:4 |
    F6:4 E6:2 D6:2 C6:4 A5:4 | B5:4 C6:2 D6:2 G5:8 |
    E6:4 G6:4 E6:2 D6:2 C6:4 | A5:4 C6:4 E6:4 A6:4 |
    F6:4 D6:4 B5:4 G5:4 | C6:12 -:4 |
    """
    BASS = """
    C3:4 G2:4 C3:4 G2:4 | A2:4 E2:4 A2:4 E2:4 | F2:4 C3:4 F2:4 C3:4 | G2:4 D3:4 G2:4 B2:4 |
    C3:4 G2:4 C3:4 G2:4 | A2:4 E2:4 A2:4 E2:4 | D3:4 A2:4 G2:4 D3:4 | C3:4 G2:4 C3:8 |
    C3:4 G2:4 C3:4 G2:4 | A2:4 E2:4 A2:4 E2:4 | F2:4 C3:4 F2:4 C3:4 | G2:4 D3:4 G2:4 B2:4 |
    C3:4 G2:4 C3:4 G2:4 | A2:4 E2:4 A2:4 E2:4 | D3:4 A2:4 G2:4 D3:4 | C3:4 G2:4 C3:8 |
    """
    CHORDS = [("C4", "E4", "G4"), ("A3", "C4", "E4"), ("F3", "A3", "C4"), ("G3", "B3", "D4"),
              ("C4", "E4", "G4"), ("A3", "C4", "E4"), ("D4", "F4", "A4"), ("C4", "E4", "G4")]

    @classmethod
    def voices(cls):
        s = cls.STEP
        kick = repeat("x.......x.......", 16)
        rim = repeat("....x.......x...", 15) + ["....x.......x.x."]
        shaker = repeat("..x...x...x...x.", 16)
        return [
            Voice("lead", 0.6, tonal("pluck", parse_bars(cls.MELODY), s, legato=0.95)),
            Voice("bell", 0.18, tonal("bell", parse_bars(cls.MELODY), s, legato=0.95)),
            Voice("bass", 0.55, tonal("sub", parse_bars(cls.BASS), s, legato=0.9)),
            Voice("arp", 0.3, chord_arp_8ths(cls.CHORDS, s)),
            Voice("kick", 0.45, drums(kick, "soft_kick", s)),
            Voice("rim", 0.22, drums(rim, "rim", s)),
            Voice("shaker", 0.12, drums(shaker, "shaker", s)),
        ]


def chord_arp_8ths(chords, step):
    """Eighth-note ripple, silent in the first half, over the chords in the second."""
    events = [(None, None, 0, 16 * step)] * 8
    order = (0, 1, 2, 3, 2, 1, 2, 1)
    for chord in chords:
        tones = [hz(n) for n in chord] + [2 * hz(chord[0])]
        for k in range(8):
            events.append(("arp", tones[order[k]], int(2 * step * 0.9), 2 * step))
    return events


SONGS = [Bgm3, ManyCoins]
