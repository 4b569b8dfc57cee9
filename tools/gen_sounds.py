#!/usr/bin/env python3
"""Synthesises the game's 48 sound effects: short thuds, cracks, swooshes, splashes and chimes.

Usage: gen_sounds.py <output directory>   writes the effects
       gen_sounds.py --list                 prints their file names, one a line

Each effect is a mono WAV file, 22050 Hz, 16-bit, built from a few plain voices (a decaying
tone with a falling pitch, filtered noise, sine partials). The noise comes from a small
fixed-seed generator of our own, so every run writes the same bytes.
"""

import math
import os
import struct
import sys
import wave

RATE = 22050
PEAK = 30000


class Noise:
    """A 31-bit linear congruential generator giving values in [-1, 1)."""

    def __init__(self, seed):
        self.state = (seed * 7919 + 17) & 0x7FFFFFFF

    def next(self):
        self.state = (1103515245 * self.state + 12345) & 0x7FFFFFFF
        return self.state / 0x40000000 - 1.0


def frames(seconds):
    return max(1, int(seconds * RATE))


def envelope(i, n, attack, decay):
    """A short linear attack, then an exponential decay with time constant `decay` seconds."""
    t = i / RATE
    rise = min(1.0, t / attack) if attack > 0 else 1.0
    fade = math.exp(-t / decay)
    tail = min(1.0, (n - i) / (0.005 * RATE))  # no click at the end
    return rise * fade * tail


def thud(seconds, f_start, f_end, decay, noise=0.2, seed=1):
    """A low body blow: a sine sliding down in pitch under lowpassed noise."""
    n = frames(seconds)
    src = Noise(seed)
    out = []
    phase = 0.0
    low = 0.0
    for i in range(n):
        k = i / n
        f = f_end + (f_start - f_end) * math.exp(-6.0 * k)
        phase += 2 * math.pi * f / RATE
        low += 0.08 * (src.next() - low)
        out.append((math.sin(phase) + noise * 4 * low) * envelope(i, n, 0.002, decay))
    return out


def crack(seconds, brightness, decay, seed=1, body=0.0, body_freq=120.0):
    """A sharp break: highpassed noise bursts with a fast decay, optionally over a thud."""
    n = frames(seconds)
    src = Noise(seed)
    out = []
    prev = 0.0
    phase = 0.0
    for i in range(n):
        x = src.next()
        high = x - brightness * prev
        prev = x
        phase += 2 * math.pi * body_freq / RATE
        v = high * envelope(i, n, 0.0005, decay) + body * math.sin(phase) * envelope(
            i, n, 0.002, decay * 3)
        out.append(v)
    return out


def swoosh(seconds, f_low, f_high, q=0.15, seed=1):
    """A limb through the air: noise through a band filter sweeping up and back down."""
    n = frames(seconds)
    src = Noise(seed)
    out = []
    low = band = 0.0
    for i in range(n):
        k = i / n
        shape = math.sin(math.pi * k)
        fc = f_low + (f_high - f_low) * shape
        f = 2 * math.sin(math.pi * fc / RATE)
        high = src.next() - low - q * band
        band += f * high
        low += f * band
        out.append(band * shape * shape)
    return out


def splash(seconds, size, seed=1):
    """Liquid: lowpassed noise washing out, with small rising bubble chirps in it."""
    n = frames(seconds)
    src = Noise(seed)
    out = []
    low = 0.0
    bubbles = []
    cut = 0.05 + 0.25 / (1 + size)
    for i in range(n):
        low += cut * (src.next() - low)
        if src.next() > 0.9985 - 0.0004 * size:
            bubbles.append([i, 400 + 900 * (src.next() + 1) / (1 + 0.2 * size), 0.0])
        v = 3 * low * envelope(i, n, 0.01, seconds * 0.35)
        alive = []
        for b in bubbles:
            age = (i - b[0]) / RATE
            if age < 0.04:
                b[2] += 2 * math.pi * b[1] * (1 + 8 * age) / RATE
                v += 0.35 * math.sin(b[2]) * math.exp(-age / 0.012)
                alive.append(b)
        bubbles = alive
        out.append(v)
    return out


def chime(seconds, partials, decay):
    """A struck bell or tone: sine partials (frequency, level), each decaying on its own."""
    n = frames(seconds)
    out = [0.0] * n
    for f, level in partials:
        d = 1.5 * decay * math.sqrt(440.0 / max(f, 220.0))  # higher partials fade sooner
        for i in range(n):
            t = i / RATE
            out[i] += level * math.sin(2 * math.pi * f * t) * math.exp(-t / d) * min(
                1.0, t / 0.003)
    return out


def sweep(seconds, f_start, f_end, decay):
    """A tone gliding from f_start to f_end, with a soft square-ish colour."""
    n = frames(seconds)
    out = []
    phase = 0.0
    for i in range(n):
        f = f_start * (f_end / f_start) ** (i / n)
        phase += 2 * math.pi * f / RATE
        v = math.sin(phase) + 0.3 * math.sin(3 * phase)
        out.append(v * envelope(i, n, 0.01, decay))
    return out


def mix(*parts):
    """Sums voices (each a list of samples, or a (delay in seconds, samples) pair)."""
    placed = [(0.0, p) if isinstance(p, list) else p for p in parts]
    n = max(frames(d) + len(s) for d, s in placed)
    out = [0.0] * n
    for d, s in placed:
        o = frames(d) if d > 0 else 0
        for i, v in enumerate(s):
            out[o + i] += v
    return out


def notes(seconds, pitches, step, decay):
    """An arpeggio of chimes, one every `step` seconds."""
    return mix(*[(j * step, chime(seconds - j * step, [(f, 1.0), (2 * f, 0.3), (3 * f, 0.1)],
                                  decay)) for j, f in enumerate(pitches)])


def pain(level):
    """A grunt-like blow, lower, longer and rougher with each level."""
    return mix(thud(0.22 + 0.05 * level, 190 - 12 * level, 70 - 4 * level, 0.06 + 0.02 * level,
                    noise=0.25 + 0.05 * level, seed=100 + level),
               crack(0.05, 0.6, 0.006 + 0.001 * level, seed=150 + level))


EFFECTS = [
    ("pain1.wav", lambda: pain(1)),
    ("pain2.wav", lambda: pain(2)),
    ("pain3.wav", lambda: pain(3)),
    ("pain4.wav", lambda: pain(4)),
    ("pain5.wav", lambda: pain(5)),
    ("pain6.wav", lambda: pain(6)),
    ("pain7.wav", lambda: pain(7)),
    ("pain8.wav", lambda: pain(8)),
    ("body_hit_head1.wav", lambda: crack(0.18, 0.5, 0.02, seed=201, body=0.5, body_freq=220)),
    ("body_hit_head2.wav", lambda: crack(0.22, 0.7, 0.03, seed=202, body=0.7, body_freq=180)),
    ("body_hit_head3.wav", lambda: crack(0.28, 0.9, 0.045, seed=203, body=0.9, body_freq=140)),
    ("body_hit1.wav", lambda: thud(0.15, 160, 90, 0.03, noise=0.3, seed=301)),
    ("body_hit2.wav", lambda: thud(0.18, 150, 80, 0.04, noise=0.35, seed=302)),
    ("body_hit3.wav", lambda: thud(0.22, 140, 70, 0.05, noise=0.4, seed=303)),
    ("body_hit4.wav", lambda: mix(thud(0.26, 130, 60, 0.06, noise=0.45, seed=304),
                                  crack(0.06, 0.5, 0.008, seed=354))),
    ("body_hit5.wav", lambda: mix(thud(0.32, 120, 50, 0.08, noise=0.5, seed=305),
                                  crack(0.08, 0.6, 0.012, seed=355))),
    ("body_impact_hard1.wav", lambda: mix(thud(0.35, 110, 45, 0.09, noise=0.6, seed=401),
                                          crack(0.1, 0.8, 0.015, seed=451))),
    ("body_impact_hard2.wav", lambda: mix(thud(0.4, 100, 40, 0.1, noise=0.7, seed=402),
                                          (0.03, crack(0.1, 0.8, 0.02, seed=452)))),
    ("body_impact_soft1.wav", lambda: thud(0.2, 120, 70, 0.045, noise=0.8, seed=403)),
    ("body_impact_soft2.wav", lambda: thud(0.24, 105, 60, 0.05, noise=0.9, seed=404)),
    ("body_impact_mini1.wav", lambda: thud(0.08, 260, 160, 0.015, noise=0.5, seed=405)),
    ("body_impact_mini2.wav", lambda: thud(0.09, 230, 140, 0.018, noise=0.6, seed=406)),
    ("body_break_hard1.wav", lambda: mix(crack(0.3, 0.95, 0.05, seed=501, body=0.6, body_freq=90),
                                         (0.04, crack(0.15, 0.9, 0.02, seed=502)))),
    ("body_swoosh_hand.wav", lambda: swoosh(0.22, 900, 3200, seed=601)),
    ("body_swoosh_feet.wav", lambda: swoosh(0.3, 500, 2000, seed=602)),
    ("body_swoosh.wav", lambda: swoosh(0.26, 700, 2600, q=0.25, seed=603)),
    ("footstep.wav", lambda: thud(0.1, 140, 100, 0.02, noise=1.2, seed=701)),
    ("menu_click.wav", lambda: crack(0.03, 0.95, 0.003, seed=801, body=0.4, body_freq=1800)),
    ("select_player.wav", lambda: notes(0.35, [660, 990], 0.07, 0.12)),
    ("joint_hold.wav", lambda: mix(crack(0.04, 0.7, 0.004, seed=803),
                                   chime(0.12, [(440, 0.6), (880, 0.2)], 0.04))),
    ("button_click.wav", lambda: crack(0.04, 0.85, 0.004, seed=804, body=0.5, body_freq=1200)),
    ("fight_alert.wav", lambda: notes(0.8, [523.25, 659.25, 783.99, 1046.5], 0.08, 0.3)),
    ("gameover.wav", lambda: notes(1.2, [783.99, 659.25, 523.25, 392.0], 0.18, 0.4)),
    ("foul.wav", lambda: mix(chime(0.6, [(233.08, 1.0), (246.94, 0.9), (466.16, 0.3)], 0.25),
                             sweep(0.5, 300, 200, 0.2))),
    ("splash0.wav", lambda: splash(0.25, 0, seed=900)),
    ("splash1.wav", lambda: splash(0.3, 1, seed=901)),
    ("splash2.wav", lambda: splash(0.35, 2, seed=902)),
    ("splash3.wav", lambda: splash(0.4, 3, seed=903)),
    ("splash4.wav", lambda: splash(0.45, 4, seed=904)),
    ("splash5.wav", lambda: splash(0.5, 5, seed=905)),
    ("splash6.wav", lambda: splash(0.55, 6, seed=906)),
    ("splash7.wav", lambda: splash(0.6, 7, seed=907)),
    ("splash8.wav", lambda: splash(0.7, 8, seed=908)),
    ("slowdown.wav", lambda: sweep(0.8, 880, 110, 0.5)),
    ("weapon-hit.wav", lambda: mix(crack(0.08, 0.9, 0.01, seed=1001),
                                   chime(0.5, [(1210, 1.0), (1873, 0.6), (2690, 0.4)], 0.15))),
    ("weapon-clash.wav", lambda: mix(chime(0.6, [(1530, 1.0), (2210, 0.7), (3370, 0.5)], 0.2),
                                     (0.09, chime(0.5, [(1390, 0.9), (2080, 0.6)], 0.18)),
                                     crack(0.05, 0.95, 0.006, seed=1002))),
    ("grading.wav", lambda: notes(1.0, [392.0, 523.25, 659.25, 783.99, 1046.5], 0.1, 0.35)),
    ("neck_fracture.wav", lambda: mix(crack(0.2, 0.95, 0.03, seed=1101, body=0.4, body_freq=160),
                                      (0.06, crack(0.2, 0.95, 0.035, seed=1102)),
                                      (0.1, thud(0.25, 90, 50, 0.06, seed=1103)))),
]


def write_wav(path, samples):
    peak = max(abs(v) for v in samples) or 1.0
    scale = PEAK / peak
    data = struct.pack("<%dh" % len(samples), *(int(round(v * scale)) for v in samples))
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(data)


def main(argv):
    if len(argv) != 2:
        sys.stderr.write("usage: gen_sounds.py <output directory> | --list\n")
        return 2
    if argv[1] == "--list":
        sys.stdout.write("".join(name + "\n" for name, _ in EFFECTS))
        return 0
    directory = argv[1]
    os.makedirs(directory, exist_ok=True)
    for name, make in EFFECTS:
        write_wav(os.path.join(directory, name), make())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
