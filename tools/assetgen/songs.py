"""The game's six songs: the menu's, one for each world, one for each boss and the endless run's.

Each is described for the tracker (tools/assetgen/tracker.py): tempo, key and mode, the
instruments, the bass figure, the drum patterns and the sections with their chords (as scale
degrees: 0 is the key's own chord).
"""
from .tracker import Drums, Instrument, compose


def _kit(seed, patterns, **sound):
    return {"kit": Drums(seed, **sound), "patterns": patterns}


def _pads(wave="saw", cutoff=0.06, a=0.4, r=0.5):
    return (Instrument(wave, a=a, d=0.3, s=0.8, r=r, cutoff=cutoff, detune=-0.004),
            Instrument(wave, a=a, d=0.3, s=0.8, r=r, cutoff=cutoff, detune=0.004))


def menu():
    pad, pad2 = _pads("saw", 0.05, a=0.6, r=0.8)
    A = [0, 5, 3, 4, 0, 5, 1, 4]
    B = [3, 4, 2, 5, 3, 4, 1, 4]
    return {
        "seed": 11, "bpm": 92, "key": 5, "mode": "major", "rhythm": "long",
        "instruments": {"lead": Instrument("organ", a=0.03, d=0.2, s=0.6, r=0.25, cutoff=0.25, vib=0.006),
                        "bass": Instrument("triangle", a=0.01, d=0.2, s=0.7, r=0.1, cutoff=0.6),
                        "pad": pad, "pad2": pad2,
                        "arp": Instrument("square", duty=0.125, a=0.002, d=0.1, s=0.2, r=0.1, cutoff=0.2)},
        "bass": [(0, 6, 0), (6, 2, 4), (8, 6, 0), (14, 2, 2)], "bass_octave": 3,
        "arp_every": 2, "arp_order": [0, 1, 2, 3, 2, 1], "arp_octave": 5, "arp_gain": 0.08,
        "lead_gain": 0.22, "pad_gain": 0.08, "echo": (6, 0.3),
        "drums": _kit(12, {"soft": {"k": "x.......x.......", "s": "........-.......",
                                    "h": "x.-.x.-.x.-.x.-."}}, kick_hz=(120, 50), hat_bright=0.5),
        "sections": [
            {"chords": A[:4], "parts": ["pad", "arp", "bass"]},
            {"chords": A, "parts": ["lead", "bass", "pad", "arp"], "drums": "soft", "label": "A"},
            {"chords": B, "parts": ["lead", "bass", "pad", "arp"], "drums": "soft", "label": "B"},
            {"chords": A, "parts": ["lead", "bass", "pad", "arp"], "drums": "soft", "label": "A"},
        ],
    }


def world1():
    A = [0, 4, 5, 3, 0, 4, 3, 4]
    B = [3, 4, 2, 5, 3, 4, 0, 4]
    return {
        "seed": 21, "bpm": 132, "key": 0, "mode": "major", "rhythm": "straight",
        "instruments": {"lead": Instrument("square", duty=0.25, a=0.004, d=0.08, s=0.55, r=0.05, cutoff=0.35,
                                           vib=0.004),
                        "bass": Instrument("triangle", a=0.003, d=0.05, s=0.8, r=0.03, cutoff=0.8),
                        "stab": Instrument("square", duty=0.125, a=0.002, d=0.05, s=0.3, r=0.04, cutoff=0.3),
                        "arp": Instrument("square", duty=0.5, a=0.002, d=0.06, s=0.3, r=0.04, cutoff=0.25)},
        "bass": [(0, 2, 0), (2, 2, 7), (4, 2, 4), (6, 2, 7), (8, 2, 0), (10, 2, 7), (12, 2, 4), (14, 2, 2)],
        "bass_octave": 3, "stab_steps": (2, 6, 10, 14), "arp_octave": 6, "arp_every": 1,
        "drums": _kit(22, {"busy": {"k": "x.....x.x.......", "s": "....x.......x...", "h": "x-x-x-x-x-x-x-x-"},
                           "fill": "........s.s.ssss"}),
        "sections": [
            {"chords": [0, 0, 4, 4], "parts": ["bass", "stabs"], "drums": "busy", "fill": True},
            {"chords": A, "parts": ["lead", "bass", "stabs"], "drums": "busy", "label": "A", "crash": True},
            {"chords": A, "parts": ["lead", "bass", "stabs"], "drums": "busy", "label": "A", "fill": True},
            {"chords": B, "parts": ["lead", "bass", "stabs"], "drums": "busy", "label": "B", "crash": True,
             "fill": True},
            {"chords": [5, 3, 4, 4], "parts": ["bass", "arp"], "drums": "busy", "fill": True},
            {"chords": A, "parts": ["lead", "bass", "stabs", "arp"], "drums": "busy", "label": "A", "crash": True},
        ],
    }


def world2():
    pad, pad2 = _pads("saw", 0.04, a=0.5, r=0.6)
    A = [0, 6, 5, 6, 0, 6, 3, 4]
    B = [5, 6, 0, 0, 5, 6, 3, 4]
    return {
        "seed": 31, "bpm": 108, "key": 9, "mode": "dorian", "rhythm": "syncopated",
        "instruments": {"lead": Instrument("square", duty=0.5, a=0.01, d=0.15, s=0.5, r=0.15, cutoff=0.18,
                                           vib=0.008, vib_hz=4.5),
                        "bass": Instrument("saw", a=0.005, d=0.1, s=0.7, r=0.05, cutoff=0.08),
                        "pad": pad, "pad2": pad2,
                        "arp": Instrument("triangle", a=0.002, d=0.15, s=0.2, r=0.15, cutoff=0.5)},
        "bass": [(0, 3, 0), (3, 3, 0), (6, 2, 4), (8, 3, 0), (11, 3, 2), (14, 2, 4)], "bass_octave": 2,
        "arp_every": 2, "arp_order": [0, 2, 1, 3, 2, 4], "arp_octave": 5, "arp_gain": 0.14,
        "lead_gain": 0.26, "pad_gain": 0.08, "echo": (3, 0.35),
        "drums": _kit(32, {"sparse": {"k": "x.........x.....", "s": "........x.......", "h": "..x...x...x...x.",
                                      "t": "..............x."},
                           "fill": "..........t.t.tt"}, kick_hz=(110, 40), snare_tone=170, hat_bright=0.4),
        "sections": [
            {"chords": A[:4], "parts": ["pad", "arp", "bass"]},
            {"chords": A, "parts": ["lead", "bass", "pad", "arp"], "drums": "sparse", "label": "A", "fill": True},
            {"chords": B, "parts": ["lead", "bass", "pad"], "drums": "sparse", "label": "B", "fill": True},
            {"chords": A, "parts": ["lead", "bass", "pad", "arp"], "drums": "sparse", "label": "A"},
            {"chords": [5, 6, 0, 0], "parts": ["pad", "arp", "bass"], "drums": "sparse", "fill": True},
        ],
    }


def boss1():
    A = [0, 0, 5, 4, 0, 0, 5, 4]
    B = [3, 3, 0, 0, 5, 5, 4, 4]
    return {
        "seed": 41, "bpm": 168, "key": 4, "mode": "harmonic", "rhythm": "driving",
        "instruments": {"lead": Instrument("saw", a=0.003, d=0.06, s=0.6, r=0.04, cutoff=0.22, vib=0.005),
                        "bass": Instrument("square", duty=0.5, a=0.002, d=0.04, s=0.7, r=0.02, cutoff=0.12),
                        "stab": Instrument("saw", a=0.002, d=0.05, s=0.4, r=0.04, cutoff=0.2),
                        "arp": Instrument("square", duty=0.25, a=0.002, d=0.04, s=0.3, r=0.03, cutoff=0.3)},
        "bass": [(0, 2, 0), (2, 2, 0), (4, 2, 7), (6, 2, 0), (8, 2, 0), (10, 2, 7), (12, 2, 4), (14, 2, 2)],
        "bass_octave": 2, "bass_gain": 0.4, "stab_steps": (0, 3, 6, 10), "arp_every": 1, "arp_octave": 5,
        "lead_octave": 5, "lead_gain": 0.26,
        "drums": _kit(42, {"heavy": {"k": "x...x...x...x..x", "s": "....x.......x...", "h": "x-x-x-x-x-x-x-x-"},
                           "toms": {"k": "x.......x.......", "t": "x..x..x...x..x.x", "h": "x.x.x.x.x.x.x.x."},
                           "fill": "....t.t.ttsstsss"}, kick_hz=(170, 45), snare_tone=220),
        "sections": [
            {"chords": [0, 0, 4, 4], "parts": ["bass"], "drums": "heavy", "fill": True},
            {"chords": A, "parts": ["lead", "bass", "stabs"], "drums": "heavy", "label": "A", "crash": True},
            {"chords": A, "parts": ["lead", "bass", "stabs"], "drums": "heavy", "label": "A", "fill": True},
            {"chords": B, "parts": ["lead", "bass", "arp"], "drums": "heavy", "label": "B", "crash": True},
            {"chords": [0, 0, 4, 4], "parts": ["bass"], "drums": "toms", "fill": True},
            {"chords": B, "parts": ["lead", "bass", "arp"], "drums": "heavy", "label": "B", "crash": True},
            {"chords": A, "parts": ["lead", "bass", "stabs"], "drums": "heavy", "label": "A", "fill": True},
        ],
    }


def boss2():
    pad, pad2 = _pads("organ", 0.2, a=0.05, r=0.3)
    A = [0, 1, 0, 1, 0, 6, 1, 0]
    B = [5, 6, 0, 0, 5, 1, 0, 0]
    return {
        "seed": 51, "bpm": 144, "key": 2, "mode": "phrygian", "rhythm": "triplet",
        "instruments": {"lead": Instrument("organ", a=0.005, d=0.1, s=0.7, r=0.08, cutoff=0.3, vib=0.01,
                                           vib_hz=6.5),
                        "bass": Instrument("saw", a=0.003, d=0.08, s=0.7, r=0.04, cutoff=0.1),
                        "pad": pad, "pad2": pad2,
                        "arp": Instrument("square", duty=0.125, a=0.001, d=0.03, s=0.3, r=0.02, cutoff=0.3)},
        "bass": [(0, 3, 0), (3, 3, 0), (6, 2, 1), (8, 3, 0), (11, 3, 0), (14, 2, 1)], "bass_octave": 2,
        "arp_every": 1, "arp_order": [0, 1, 2, 3, 4, 3, 2, 1], "arp_octave": 5, "arp_gain": 0.08,
        "lead_gain": 0.22, "pad_gain": 0.04, "lead_octave": 5,
        "drums": _kit(52, {"half": {"k": "x.....x...x.....", "s": "........x.......", "h": "x.x.x.x.x.x.x.x.",
                                    "t": ".............xxx"},
                           "roll": {"k": "x..x..x..x..x...", "t": "..x..x..x..x.xxx", "o": "x.......x......."},
                           "fill": "ttt.ttt.tt.tssss"}, kick_hz=(130, 38), snare_tone=180, hat_bright=0.9,
                      length=1.3),
        "sections": [
            {"chords": [0, 1, 0, 1], "parts": ["pad", "bass"], "drums": "roll"},
            {"chords": A, "parts": ["lead", "bass", "pad"], "drums": "half", "label": "A", "crash": True,
             "fill": True},
            {"chords": B, "parts": ["lead", "bass", "arp"], "drums": "half", "label": "B", "crash": True},
            {"chords": A, "parts": ["lead", "bass", "pad", "arp"], "drums": "half", "label": "A", "fill": True},
            {"chords": [5, 6, 5, 6, 0, 1, 0, 1], "parts": ["arp", "bass"], "drums": "roll", "fill": True},
            {"chords": A, "parts": ["lead", "bass", "pad"], "drums": "half", "label": "A", "crash": True},
        ],
    }


def endless():
    A = [0, 6, 3, 0, 0, 6, 3, 4]
    B = [3, 0, 6, 0, 3, 0, 6, 6]
    return {
        "seed": 61, "bpm": 140, "key": 7, "mode": "mixolydian", "rhythm": "syncopated",
        "instruments": {"lead": Instrument("square", duty=0.125, a=0.003, d=0.06, s=0.6, r=0.05, cutoff=0.3,
                                           vib=0.004),
                        "bass": Instrument("triangle", a=0.002, d=0.04, s=0.8, r=0.03, cutoff=0.9),
                        "arp": Instrument("square", duty=0.25, a=0.001, d=0.04, s=0.3, r=0.03, cutoff=0.25),
                        "stab": Instrument("triangle", a=0.002, d=0.05, s=0.4, r=0.05, cutoff=0.5)},
        "bass": [(0, 2, 0), (2, 2, 7), (4, 2, 0), (6, 2, 7), (8, 2, 0), (10, 2, 7), (12, 2, 0), (14, 2, 7)],
        "bass_octave": 3, "arp_every": 1, "arp_order": [0, 1, 2, 1], "arp_octave": 6, "arp_gain": 0.07,
        "stab_steps": (2, 6, 10, 14), "lead_gain": 0.26, "echo": (3, 0.3), "lead_octave": 5,
        "drums": _kit(62, {"dance": {"k": "x...x...x...x...", "s": "....x.......x...", "h": "-.-.-.-.-.-.-.-.",
                                     "o": "..x...x...x...x."},
                           "fill": "....s...s.s.ssss"}, kick_hz=(160, 50)),
        "sections": [
            {"chords": A, "parts": ["lead", "bass", "arp"], "drums": "dance", "label": "A", "crash": True},
            {"chords": B, "parts": ["lead", "bass", "stabs"], "drums": "dance", "label": "B", "fill": True},
            {"chords": A, "parts": ["lead", "bass", "arp", "stabs"], "drums": "dance", "label": "A",
             "crash": True},
            {"chords": [3, 4, 3, 4], "parts": ["arp", "bass"], "fill": True},
            {"chords": B, "parts": ["lead", "bass", "arp"], "drums": "dance", "label": "B", "crash": True},
            {"chords": A, "parts": ["lead", "bass", "stabs"], "drums": "dance", "label": "A", "fill": True},
        ],
    }


SONGS = {"menu": menu, "world1": world1, "world2": world2, "boss1": boss1, "boss2": boss2, "endless": endless}


def songs():
    """name -> (left, right, seconds), rendered one after the other."""
    for name, score in SONGS.items():
        yield name, compose(score())
