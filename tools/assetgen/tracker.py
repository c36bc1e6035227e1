"""A small tracker: the game's songs, 44100 Hz stereo, from patterns of melody, bass, chords,
arpeggios and drums played on a handful of synthesised instruments.

A song is a list of sections (bars of chords on the degrees of its mode, and which parts play);
its melody comes from motifs drawn by a seeded generator, so each run writes the same samples.
Every note's tail wraps round to the start, so a song loops without a seam.
"""
import io
import math
import random
import sys
import wave
from array import array

RATE = 44100
PEAK = 10 ** (-1.0 / 20.0)  # -1 dBFS

MODES = {
    "major": [0, 2, 4, 5, 7, 9, 11],
    "minor": [0, 2, 3, 5, 7, 8, 10],
    "dorian": [0, 2, 3, 5, 7, 9, 10],
    "harmonic": [0, 2, 3, 5, 7, 8, 11],
    "mixolydian": [0, 2, 4, 5, 7, 9, 10],
    "phrygian": [0, 1, 3, 5, 7, 8, 10],
}


def note_hz(n):
    return 440.0 * 2 ** ((n - 69) / 12.0)


# ---------- instruments ----------

class Instrument:
    """A voice: a waveform, an envelope, a one-pole low-pass and a little vibrato."""

    def __init__(self, wave="square", duty=0.5, a=0.005, d=0.08, s=0.6, r=0.06, cutoff=0.5,
                 vib=0.0, vib_hz=5.5, detune=0.0, pitch_drop=0.0):
        self.wave, self.duty = wave, duty
        self.a, self.d, self.s, self.r = a, d, s, r
        self.cutoff = cutoff  # 0..1: the low-pass coefficient (1: open)
        self.vib, self.vib_hz, self.detune, self.pitch_drop = vib, vib_hz, detune, pitch_drop
        self._cache = {}

    def render(self, midi, seconds):
        key = (midi, round(seconds, 4))
        if key in self._cache:
            return self._cache[key]
        f0 = note_hz(midi) * (1.0 + self.detune)
        n_on = int(seconds * RATE)
        n = n_on + int(self.r * RATE)
        a, d, s, r = self.a * RATE, self.d * RATE, self.s, self.r * RATE
        wave, duty, k = self.wave, self.duty, self.cutoff
        vib, vib_w = self.vib, 2 * math.pi * self.vib_hz / RATE
        drop = self.pitch_drop
        out = [0.0] * n
        phase, lp, level = 0.0, 0.0, 0.0
        for i in range(n):
            if i < a:
                env = i / a
            elif i < a + d:
                env = 1.0 - (1.0 - s) * (i - a) / d
            else:
                env = s
            if i < n_on:
                level = env
            else:
                env = level * (1.0 - (i - n_on) / r)
            f = f0
            if vib and i > 0.15 * RATE:
                f *= 1.0 + vib * math.sin(vib_w * i)
            if drop:
                f *= 1.0 + drop * math.exp(-i / (0.02 * RATE))
            phase += f / RATE
            phase -= int(phase)
            if wave == "square":
                x = 1.0 if phase < duty else -1.0
            elif wave == "triangle":
                x = 4.0 * phase - 1.0 if phase < 0.5 else 3.0 - 4.0 * phase
            elif wave == "saw":
                x = 2.0 * phase - 1.0
            elif wave == "organ":
                x = (math.sin(2 * math.pi * phase) + 0.5 * math.sin(4 * math.pi * phase) +
                     0.25 * math.sin(6 * math.pi * phase))
            else:
                x = math.sin(2 * math.pi * phase)
            lp += (x - lp) * k
            out[i] = lp * env
        self._cache[key] = out
        return out


class Drums:
    """Kick, snare, hat, open hat and tom, each rendered once per kit."""

    def __init__(self, seed, kick_hz=(150, 45), snare_tone=200, snare_noise=0.7, hat_bright=0.8,
                 length=1.0):
        rng = random.Random(seed)

        def noise(seconds, decay, bright):
            n = int(seconds * RATE)
            out, prev = [0.0] * n, 0.0
            for i in range(n):
                w = rng.uniform(-1, 1)
                x = w - prev * bright  # a first difference: the higher the brighter
                prev = w
                out[i] = x * math.exp(-i / (decay * RATE))
            return out

        def sweep(seconds, f0, f1, decay):
            n = int(seconds * RATE)
            out, phase = [0.0] * n, 0.0
            for i in range(n):
                f = f1 + (f0 - f1) * math.exp(-i / (0.03 * RATE))
                phase += f / RATE
                out[i] = math.sin(2 * math.pi * phase) * math.exp(-i / (decay * RATE))
            return out

        kick = sweep(0.35 * length, kick_hz[0], kick_hz[1], 0.09 * length)
        click = noise(0.01, 0.002, 0.0)
        for i, x in enumerate(click):
            kick[i] += 0.3 * x
        tone = sweep(0.2, snare_tone * 1.4, snare_tone, 0.05)
        snare = noise(0.25 * length, 0.06 * length, 0.3)
        for i, x in enumerate(tone):
            snare[i] = snare[i] * snare_noise + x * 0.6
        self.sounds = {
            "k": (kick, 1.0),
            "s": (snare, 0.55),
            "h": (noise(0.05, 0.012, hat_bright), 0.22),
            "o": (noise(0.25, 0.08, hat_bright), 0.2),
            "t": (sweep(0.3, 220, 110, 0.1), 0.55),
            "c": (noise(1.2, 0.4, 0.9), 0.22),
        }


# ---------- composition ----------

class Song:
    """Tracks of mono samples, each with its pan, summed into stereo at the end."""

    def __init__(self, bpm, bars, beats=4):
        self.step = 60.0 / bpm / 4  # a sixteenth
        self.bar_steps = beats * 4
        self.total = int(round(bars * self.bar_steps * self.step * RATE))
        self.tracks = {}

    def track(self, name, pan):
        if name not in self.tracks:
            self.tracks[name] = ([0.0] * self.total, pan)
        return self.tracks[name][0]

    def add(self, name, pan, samples, step, gain):
        out = self.track(name, pan)
        total = self.total
        o = int(round(step * self.step * RATE)) % total
        end = o + len(samples)
        if end <= total:
            for i, x in enumerate(samples, o):
                out[i] += x * gain
        else:
            for i, x in enumerate(samples, o):
                out[i % total] += x * gain  # the tail wraps round: a seamless loop

    def echo(self, name, steps, feedback, into=None, pan=None):
        """Repeats the track later (into another track for width), fading each time."""
        src = self.tracks[name][0]
        d = int(round(steps * self.step * RATE))
        total = self.total
        dst = self.track(into, pan) if into else src
        buf = list(src)
        for _ in range(3):
            buf = [buf[(i - d) % total] * feedback for i in range(total)]
            for i in range(total):
                dst[i] += buf[i]

    def stereo(self):
        left, right = [0.0] * self.total, [0.0] * self.total
        for samples, pan in self.tracks.values():
            gl = math.cos((pan + 1) * math.pi / 4) * math.sqrt(2)
            gr = math.sin((pan + 1) * math.pi / 4) * math.sqrt(2)
            for i, x in enumerate(samples):
                left[i] += x * gl
                right[i] += x * gr
        m = max(1e-9, max(max(abs(x) for x in left), max(abs(x) for x in right)))
        k = PEAK / m
        return [x * k for x in left], [x * k for x in right]


def pitch(key, mode, degree):
    """The MIDI note of a scale degree (0 the key's tonic; 7 an octave up)."""
    return key + MODES[mode][degree % 7] + 12 * (degree // 7)


RHYTHMS = {
    # sixteenth-step onsets and lengths of one bar of melody
    "straight": [[(0, 4), (4, 2), (6, 2), (8, 4), (12, 4)], [(0, 2), (2, 2), (4, 4), (8, 2), (10, 2), (12, 4)],
                 [(0, 6), (6, 2), (8, 8)], [(0, 2), (2, 2), (4, 2), (6, 2), (8, 8)]],
    "syncopated": [[(0, 3), (3, 3), (6, 2), (8, 3), (11, 5)], [(0, 2), (2, 4), (6, 2), (8, 2), (10, 6)],
                   [(0, 3), (3, 5), (8, 3), (11, 3), (14, 2)], [(0, 6), (6, 4), (10, 6)]],
    "long": [[(0, 8), (8, 8)], [(0, 12), (12, 4)], [(0, 4), (4, 4), (8, 8)], [(0, 16)]],
    "driving": [[(0, 2), (2, 2), (4, 2), (6, 2), (8, 2), (10, 2), (12, 2), (14, 2)],
                [(0, 3), (3, 3), (6, 2), (8, 3), (11, 3), (14, 2)], [(0, 4), (4, 2), (6, 2), (8, 4), (12, 2), (14, 2)]],
    "triplet": [[(0, 4), (4, 2), (6, 4), (10, 2)], [(0, 2), (2, 2), (4, 2), (6, 6)], [(0, 6), (6, 6)]],
}


def chord_degrees(root):
    return [root, root + 2, root + 4]


def motif(rng, rhythm_set, chords, start, span):
    """Two bars of melody in scale degrees: (bar, step, length, degree)."""
    notes = []
    deg = start
    for bar, root in enumerate(chords):
        rhythm = rng.choice(rhythm_set)
        tones = [c + 7 * o for c in chord_degrees(root) for o in (-1, 0, 1, 2)]
        for (step, length) in rhythm:
            deg += rng.choice([-2, -1, -1, 0, 1, 1, 2, 3, -3])
            deg = max(span[0], min(span[1], deg))
            if step % 8 == 0:  # strong beats land on the chord
                deg = min(tones, key=lambda t: (abs(t - deg), t))
            notes.append((bar, step, length, deg))
    return notes


def cadence(notes, root):
    """The phrase's last note moved to the nearest tone of the chord it ends on."""
    if not notes:
        return notes
    bar, step, length, deg = notes[-1]
    tones = [c + 7 * o for c in chord_degrees(root) for o in (-1, 0, 1, 2)]
    return notes[:-1] + [(bar, step, length, min(tones, key=lambda t: (abs(t - deg), t)))]


def compose(score):
    """Renders one song from its description; returns (left, right, seconds)."""
    rng = random.Random(score["seed"])
    beats = score.get("beats", 4)
    sections = score["sections"]
    bars = sum(len(sec["chords"]) for sec in sections)
    song = Song(score["bpm"], bars, beats)
    key, mode = score["key"], score["mode"]
    inst = score["instruments"]
    kit = score["drums"]
    rhythm_set = RHYTHMS[score["rhythm"]]
    stepsec = song.step
    bar_steps = song.bar_steps

    motifs = {}
    bar0 = 0
    for sec in sections:
        chords = sec["chords"]
        parts = sec["parts"]
        # melody: two-bar motifs, the first kept for the section's label and varied at its end
        label = sec.get("label", "A")
        if "lead" in parts:
            for p in range(0, len(chords), 2):
                pair = chords[p:p + 2]
                mkey = (label, p % 4, tuple(pair))
                if mkey not in motifs:
                    motifs[mkey] = motif(rng, rhythm_set, pair, score.get("lead_start", 4), score.get("lead_span", (0, 11)))
                notes = motifs[mkey]
                if p + 2 >= len(chords):
                    notes = cadence(notes, pair[-1])
                for (b, step, length, deg) in notes:
                    if b >= len(pair):
                        continue
                    n = pitch(key + 12 * score.get("lead_octave", 5), mode, deg)
                    at = (bar0 + p + b) * bar_steps + step
                    song.add("lead", score.get("lead_pan", -0.15),
                             inst["lead"].render(n, length * stepsec * 0.92), at, score.get("lead_gain", 0.3))
        for i, root in enumerate(chords):
            at = (bar0 + i) * bar_steps
            degs = chord_degrees(root)
            if "bass" in parts:
                for (step, length, which) in score["bass"]:
                    deg = root + which if which < 7 else root + 7
                    n = pitch(key + 12 * score.get("bass_octave", 2), mode, deg)
                    song.add("bass", 0.0, inst["bass"].render(n, length * stepsec * 0.9), at + step,
                             score.get("bass_gain", 0.45))
            if "pad" in parts:
                for j, deg in enumerate(degs):
                    n = pitch(key + 48, mode, deg)
                    length = bar_steps * stepsec
                    song.add("padL", -0.6, inst["pad"].render(n, length), at, score.get("pad_gain", 0.06))
                    song.add("padR", 0.6, inst["pad2"].render(n, length), at, score.get("pad_gain", 0.06))
            if "arp" in parts:
                order = score.get("arp_order", [0, 1, 2, 3])
                every = score.get("arp_every", 2)
                for k, step in enumerate(range(0, bar_steps, every)):
                    idx = order[k % len(order)]
                    deg = degs[idx % 3] + 7 * (idx // 3)
                    n = pitch(key + 12 * score.get("arp_octave", 5), mode, deg)
                    song.add("arp", 0.4, inst["arp"].render(n, every * stepsec * 0.7), at + step,
                             score.get("arp_gain", 0.12))
            if "stabs" in parts:
                for step in score.get("stab_steps", (4, 12)):
                    for deg in degs:
                        n = pitch(key + 60, mode, deg)
                        song.add("stabs", 0.25, inst["stab"].render(n, 2 * stepsec), at + step,
                                 score.get("stab_gain", 0.05))
            pattern = sec.get("drums")
            if pattern:
                grid = kit["patterns"][pattern]
                for voice, line in grid.items():
                    samples, gain = kit["kit"].sounds[voice]
                    pan = {"h": 0.3, "o": 0.3, "t": -0.3, "c": -0.2}.get(voice, 0.0)
                    for step, ch in enumerate(line):
                        if ch == "x":
                            song.add("drums" + voice, pan, samples, at + step, gain)
                        elif ch == "-":
                            song.add("drums" + voice, pan, samples, at + step, gain * 0.5)
            if i == 0 and sec.get("crash"):
                samples, gain = kit["kit"].sounds["c"]
                song.add("drumsc", -0.2, samples, at, gain)
            if i == len(chords) - 1 and sec.get("fill"):
                for step, ch in enumerate(kit["patterns"]["fill"]):
                    if ch != ".":
                        samples, gain = kit["kit"].sounds[ch]
                        song.add("drumsfill", -0.1, samples, at + step, gain * 0.8)
        bar0 += len(chords)
    if score.get("echo"):
        steps, fb = score["echo"]
        song.echo("lead", steps, fb, into="leadecho", pan=0.6)
    left, right = song.stereo()
    return left, right, song.total / RATE


def wav_bytes(left, right):
    """16-bit stereo PCM in a WAV file."""
    frames = array("h", [0]) * (2 * len(left))
    for i in range(len(left)):
        frames[2 * i] = max(-32767, min(32767, int(round(left[i] * 32767))))
        frames[2 * i + 1] = max(-32767, min(32767, int(round(right[i] * 32767))))
    if sys.byteorder != "little":
        frames.byteswap()
    buf = io.BytesIO()
    with wave.open(buf, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames.tobytes())
    return buf.getvalue()
