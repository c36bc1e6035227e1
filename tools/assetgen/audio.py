"""Synthesised sound effects, 22050 Hz mono 16-bit (the songs are tracker.py's).

Every sound is built from square, triangle, sine and noise oscillators with envelopes
and pitch sweeps; noise comes from seeded generators, so the files repeat byte for byte.
"""
import io
import math
import random
import struct
import wave

RATE = 22050
PEAK = 10 ** (-3.0 / 20.0)   # -3 dBFS


def note_hz(n):
    """MIDI note number to frequency."""
    return 440.0 * 2 ** ((n - 69) / 12.0)


class Osc:
    """A phase-continuous oscillator; call step(freq) once per sample."""

    def __init__(self, kind="square", duty=0.5, seed=1):
        self.kind = kind
        self.duty = duty
        self.phase = 0.0
        self.rng = random.Random(seed)
        self.noise = 0.0
        self.noise_phase = 0.0

    def step(self, freq):
        if self.kind == "noise":
            # sample-and-hold noise: freq sets how often a new value is drawn
            self.noise_phase += freq / RATE
            if self.noise_phase >= 1.0:
                self.noise_phase -= int(self.noise_phase)
                self.noise = self.rng.uniform(-1.0, 1.0)
            return self.noise
        self.phase = (self.phase + freq / RATE) % 1.0
        p = self.phase
        if self.kind == "square":
            return 1.0 if p < self.duty else -1.0
        if self.kind == "triangle":
            return 4.0 * p - 1.0 if p < 0.5 else 3.0 - 4.0 * p
        if self.kind == "saw":
            return 2.0 * p - 1.0
        return math.sin(2 * math.pi * p)


def adsr(t, length, a=0.005, d=0.05, s=0.7, r=0.05):
    """Envelope value at time t of a note lasting length seconds (release inside the note)."""
    if t < 0 or t >= length:
        return 0.0
    if t < a:
        return t / a
    if t < a + d:
        return 1.0 - (1.0 - s) * (t - a) / d
    if t > length - r:
        return s * max(0.0, (length - t) / r)
    return s


def render(length, voice):
    """Calls voice(t) for every sample of length seconds and returns the samples."""
    n = int(length * RATE)
    return [voice(i / RATE) for i in range(n)]


def tone(length, f0, f1=None, kind="square", duty=0.5, a=0.004, d=0.04, s=0.6, r=0.04, vib=0.0,
         vib_hz=8.0, curve=1.0, seed=1):
    """A note sweeping from f0 to f1 over its length."""
    osc = Osc(kind, duty, seed)
    f1 = f0 if f1 is None else f1

    def v(t):
        u = (t / length) ** curve
        f = f0 + (f1 - f0) * u
        if vib:
            f *= 1.0 + vib * math.sin(2 * math.pi * vib_hz * t)
        return osc.step(f) * adsr(t, length, a, d, s, r)
    return render(length, v)


def noise(length, hz=8000.0, hz1=None, a=0.002, d=0.05, s=0.4, r=0.05, seed=7, smooth=0.0):
    osc = Osc("noise", seed=seed)
    hz1 = hz if hz1 is None else hz1
    state = [0.0]

    def v(t):
        f = hz + (hz1 - hz) * (t / length)
        x = osc.step(f)
        if smooth:
            state[0] += (x - state[0]) * (1.0 - smooth)
            x = state[0]
        return x * adsr(t, length, a, d, s, r)
    return render(length, v)


def seq(*parts):
    """Concatenates sample lists; a number is that many seconds of silence."""
    out = []
    for p in parts:
        if isinstance(p, (int, float)):
            out.extend([0.0] * int(p * RATE))
        else:
            out.extend(p)
    return out


def mixdown(*layers):
    """Sums (samples, gain, start seconds) layers."""
    n = max(int(st * RATE) + len(s) for (s, g, st) in layers)
    out = [0.0] * n
    for (s, g, st) in layers:
        o = int(st * RATE)
        for i, x in enumerate(s):
            out[o + i] += x * g
    return out


def normalise(samples, peak=PEAK):
    m = max(1e-9, max(abs(x) for x in samples))
    k = peak / m
    return [x * k for x in samples]


def fade_tail(samples, seconds=0.01):
    n = min(len(samples), int(seconds * RATE))
    for i in range(n):
        samples[len(samples) - 1 - i] *= i / float(n)
    return samples


def wav_bytes(samples):
    buf = io.BytesIO()
    with wave.open(buf, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(round(x * 32767)))))
                               for x in samples))
    return buf.getvalue()


# ---------- sound effects ----------

def _arp(notes, step, kind="square", duty=0.25, hold=None, s=0.6, r=0.03):
    parts = []
    for i, n in enumerate(notes):
        length = hold if (hold and i == len(notes) - 1) else step
        parts.append((tone(length, note_hz(n), kind=kind, duty=duty, s=s, r=r if length == step else length * 0.6),
                      1.0, i * step))
    return mixdown(*parts)


def sound_effects():
    fx = {}
    fx["jump"] = tone(0.18, 280, 720, duty=0.25, d=0.1, s=0.5, r=0.06, curve=0.6)
    fx["double_jump"] = mixdown((tone(0.09, 420, 900, duty=0.25, s=0.6, r=0.03), 1.0, 0.0),
                                (tone(0.15, 620, 1300, duty=0.125, s=0.5, r=0.06, curve=0.7), 0.9, 0.07))
    fx["shoot"] = mixdown((tone(0.14, 1400, 260, duty=0.5, d=0.06, s=0.4, r=0.05, curve=0.5), 0.8, 0.0),
                          (noise(0.06, 9000, 3000, d=0.03, s=0.2, r=0.02), 0.4, 0.0))
    fx["shoot_empty"] = mixdown((noise(0.025, 6000, d=0.01, s=0.3, r=0.01, seed=3), 0.5, 0.0),
                                (tone(0.05, 180, 140, duty=0.5, d=0.02, s=0.3, r=0.02), 0.4, 0.0),
                                (noise(0.02, 4000, d=0.01, s=0.3, r=0.008, seed=4), 0.35, 0.07))
    fx["hit"] = mixdown((tone(0.25, 420, 90, duty=0.5, d=0.08, s=0.5, r=0.1, curve=0.7), 0.7, 0.0),
                        (noise(0.18, 5000, 900, d=0.06, s=0.4, r=0.08, seed=5), 0.5, 0.0))
    fx["death"] = mixdown((tone(0.9, 660, 70, duty=0.5, d=0.2, s=0.6, r=0.3, vib=0.06, vib_hz=9), 0.7, 0.0),
                          (tone(0.9, 330, 40, kind="triangle", d=0.2, s=0.7, r=0.3), 0.5, 0.0))
    fx["coin"] = seq(tone(0.07, note_hz(83), duty=0.5, s=0.7, r=0.01),
                     tone(0.28, note_hz(88), duty=0.5, d=0.1, s=0.4, r=0.2))
    fx["heart"] = _arp([72, 76, 79, 84], 0.07, kind="triangle", hold=0.3, s=0.8)
    fx["ammo"] = mixdown((noise(0.04, 7000, d=0.02, s=0.3, r=0.02, seed=8), 0.6, 0.0),
                         (tone(0.06, 220, duty=0.25, s=0.5, r=0.02), 0.5, 0.0),
                         (noise(0.05, 5000, d=0.02, s=0.3, r=0.02, seed=9), 0.6, 0.11),
                         (tone(0.12, 330, 440, duty=0.25, s=0.5, r=0.05), 0.5, 0.11))
    fx["powerup"] = mixdown((_arp([60, 64, 67, 72, 76, 79, 84], 0.055, duty=0.25, hold=0.25), 0.7, 0.0),
                            (tone(0.6, 200, 800, kind="triangle", s=0.5, r=0.2), 0.4, 0.0))
    fx["powerdown"] = mixdown((_arp([84, 79, 76, 72, 67, 64, 60], 0.06, duty=0.25, hold=0.25), 0.7, 0.0),
                              (tone(0.62, 700, 150, kind="triangle", s=0.5, r=0.2), 0.4, 0.0))
    fx["land"] = mixdown((noise(0.09, 2200, 600, d=0.04, s=0.3, r=0.04, seed=10, smooth=0.6), 0.8, 0.0),
                         (tone(0.08, 120, 60, kind="sine", d=0.03, s=0.4, r=0.04), 0.6, 0.0))
    fx["button"] = tone(0.06, 880, 990, kind="square", duty=0.25, d=0.02, s=0.5, r=0.03)
    fx["game_over"] = mixdown(
        (_arp([67, 66, 65], 0.28, kind="square", duty=0.5, s=0.55, r=0.08), 0.6, 0.0),
        (tone(0.9, note_hz(64), note_hz(62), duty=0.5, d=0.2, s=0.5, r=0.5, vib=0.015, vib_hz=6), 0.6, 0.84),
        (_arp([43, 42, 41], 0.28, kind="triangle", s=0.8, r=0.08), 0.6, 0.0),
        (tone(0.9, note_hz(40), kind="triangle", d=0.2, s=0.7, r=0.5), 0.6, 0.84))
    fx["win"] = mixdown(
        (_arp([72, 76, 79], 0.12, duty=0.25, s=0.7), 0.6, 0.0),
        (tone(0.7, note_hz(84), duty=0.25, d=0.1, s=0.6, r=0.4, vib=0.01, vib_hz=6), 0.6, 0.36),
        (_arp([48, 52, 55], 0.12, kind="triangle", s=0.8), 0.6, 0.0),
        (tone(0.7, note_hz(48), kind="triangle", d=0.1, s=0.8, r=0.4), 0.6, 0.36),
        (_arp([76, 79, 84], 0.12, duty=0.5, s=0.5), 0.3, 0.7))
    fx["explosion"] = mixdown((noise(0.8, 3000, 200, a=0.002, d=0.2, s=0.5, r=0.5, seed=11, smooth=0.3), 0.9, 0.0),
                              (tone(0.5, 90, 30, kind="sine", d=0.1, s=0.6, r=0.3), 0.7, 0.0))
    fx["enemy_shoot"] = mixdown((tone(0.2, 720, 180, duty=0.25, d=0.06, s=0.5, r=0.08, vib=0.08, vib_hz=30), 0.7, 0.0),
                                (noise(0.05, 4000, d=0.02, s=0.2, r=0.02, seed=12), 0.3, 0.0))
    # a lantern lit: a warm bell arpeggio over a soft swell
    fx["checkpoint"] = mixdown(
        (_arp([67, 71, 74, 79], 0.08, kind="triangle", hold=0.5, s=0.7), 0.7, 0.0),
        (_arp([79, 83, 86, 91], 0.08, kind="sine", hold=0.5, s=0.5), 0.35, 0.02),
        (tone(0.8, note_hz(55), kind="triangle", a=0.15, d=0.2, s=0.6, r=0.4), 0.35, 0.0))
    # a question that needs an answer: two notes rising a tritone, the second held and wavering
    fx["question"] = mixdown(
        (tone(0.12, note_hz(69), duty=0.25, s=0.6, r=0.03), 0.6, 0.0),
        (tone(0.35, note_hz(75), duty=0.25, d=0.08, s=0.5, r=0.2, vib=0.02, vib_hz=9), 0.6, 0.13),
        (tone(0.48, note_hz(51), kind="triangle", s=0.6, r=0.2), 0.4, 0.0))
    # the boss struck: a heavy thud with a metallic ring, short enough to repeat quickly
    fx["boss_hit"] = mixdown(
        (tone(0.16, 180, 55, kind="sine", a=0.001, d=0.05, s=0.6, r=0.08, curve=0.4), 0.9, 0.0),
        (noise(0.1, 6000, 1500, d=0.04, s=0.3, r=0.05, seed=13), 0.5, 0.0),
        (tone(0.14, 1320, 1240, duty=0.125, d=0.05, s=0.3, r=0.08, vib=0.03, vib_hz=40), 0.25, 0.01))
    # the boss beaten: a falling roar, a crash and a last low rumble (under two seconds)
    fx["boss_down"] = mixdown(
        (tone(0.9, 320, 45, kind="saw", d=0.2, s=0.7, r=0.4, vib=0.08, vib_hz=11, curve=0.8), 0.6, 0.0),
        (noise(1.2, 2500, 120, a=0.002, d=0.3, s=0.5, r=0.6, seed=14, smooth=0.4), 0.8, 0.25),
        (tone(1.2, 70, 28, kind="sine", d=0.2, s=0.7, r=0.6), 0.7, 0.3),
        (_arp([60, 55, 52, 48], 0.12, kind="square", duty=0.5, hold=0.4, s=0.5), 0.25, 0.9))
    return {k: fade_tail(normalise(v)) for k, v in fx.items()}
