#!/usr/bin/env python3
"""Writes the game's placeholder sounds to content/audio/ as small mono 16-bit WAV files.

Deterministic: the noise is seeded, so rerunning gives identical files.
Usage: tools/make-audio.py [output folder]
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 22050


def envelope(i, n, attack=0.01, release=0.3):
    t = i / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = min(1.0, (n - i) / (release * RATE)) if release > 0 else 1.0
    return a * r


def tones(notes, seconds_each, shape=math.sin):
    out = []
    for freq in notes:
        n = int(seconds_each * RATE)
        out += [0.5 * shape(2 * math.pi * freq * i / RATE) * envelope(i, n, 0.005, seconds_each * 0.6)
                for i in range(n)]
    return out


def sweep(f0, f1, seconds):
    n = int(seconds * RATE)
    phase, out = 0.0, []
    for i in range(n):
        f = f0 + (f1 - f0) * i / n
        phase += 2 * math.pi * f / RATE
        out.append(0.4 * math.copysign(1, math.sin(phase)) * envelope(i, n, 0.002, seconds * 0.5))
    return out


def noise_burst(seconds, seed, low_pass=0.2):
    rng = random.Random(seed)
    n = int(seconds * RATE)
    y, out = 0.0, []
    for i in range(n):
        y += low_pass * (rng.uniform(-1, 1) - y)
        out.append(1.6 * y * (1 - i / n) ** 2)
    return out


def music_loop(seconds):
    # Two bars of a simple arpeggio; starts and ends at zero so it loops without a click.
    notes = [220.0, 277.18, 329.63, 440.0, 329.63, 277.18, 246.94, 293.66]
    n_each = int(seconds * RATE / len(notes))
    return [0.25 * math.sin(2 * math.pi * f * i / RATE) * math.sin(math.pi * i / n_each)
            for f in notes for i in range(n_each)]


def clang(seconds, base):
    # A struck metal head: inharmonic partials that die at their own rates, over a click of noise.
    n = int(seconds * RATE)
    partials = [(1.0, 1.0, 9), (2.76, 0.6, 14), (5.4, 0.35, 22), (8.93, 0.2, 30)]
    rng = random.Random(4)
    out = []
    for i in range(n):
        t = i / RATE
        ring = sum(a * math.sin(2 * math.pi * base * r * t) * math.exp(-d * t) for r, a, d in partials)
        out.append(0.35 * ring + 0.5 * rng.uniform(-1, 1) * math.exp(-90 * t))
    return out


def thud(seconds, f0, f1, seed):
    # A body landing on the ground: a falling low tone under rumbling noise.
    n = int(seconds * RATE)
    rng = random.Random(seed)
    phase, y, out = 0.0, 0.0, []
    for i in range(n):
        t = i / RATE
        phase += 2 * math.pi * (f1 + (f0 - f1) * math.exp(-12 * t)) / RATE
        y += 0.08 * (rng.uniform(-1, 1) - y)
        out.append((0.8 * math.sin(phase) + 1.5 * y) * math.exp(-6 * t))
    return out


def whoosh(seconds, seed):
    # Air past a spinning disc: noise swelling and fading, its colour rising and falling.
    n = int(seconds * RATE)
    rng = random.Random(seed)
    y, out = 0.0, []
    for i in range(n):
        k = math.sin(math.pi * i / n)
        y += (0.05 + 0.3 * k) * (rng.uniform(-1, 1) - y)
        out.append(1.2 * y * k * (0.7 + 0.3 * math.sin(2 * math.pi * 9 * i / RATE)))
    return out


def wobble(seconds, f, rate):
    # A wavering tone for the mind control's spell.
    n = int(seconds * RATE)
    phase, out = 0.0, []
    for i in range(n):
        t = i / RATE
        phase += 2 * math.pi * f * (1 + 0.25 * math.sin(2 * math.pi * rate * t)) / RATE
        out.append(0.5 * (math.sin(phase) + 0.3 * math.sin(3 * phase)) * envelope(i, n, 0.05, seconds * 0.5))
    return out


def level(samples, rms, attack=0.003, release=0.01):
    # Every sound at the loudness of its kind, with a few milliseconds of fade at both ends so it
    # never starts or stops with a click, and never past full scale.
    have = math.sqrt(sum(x * x for x in samples) / max(1, len(samples)))
    k = rms / have if have > 0 else 0
    n, up, down = len(samples), int(attack * RATE), int(release * RATE)

    def fade(i):
        return min(1.0, i / up if up else 1.0, (n - 1 - i) / down if down else 1.0)

    out = [x * k * fade(i) for i, x in enumerate(samples)]
    top = max(abs(x) for x in out)
    return [x * 0.95 / top for x in out] if top > 0.95 else out


# Loudness by kind: one-shots of the action alike, the jingles a little softer, the music under them.
ACTION, JINGLE, MUSIC = 0.2, 0.16, 0.09

SOUNDS = {
    "pass.wav": lambda: level(tones([523.25, 659.25, 783.99], 0.12), JINGLE),
    "lose.wav": lambda: level(tones([392.0, 311.13, 233.08], 0.18), JINGLE),
    "shot.wav": lambda: level(noise_burst(0.15, seed=1, low_pass=0.6), ACTION),
    "punch.wav": lambda: level(noise_burst(0.2, seed=2, low_pass=0.15), ACTION),
    "explosion.wav": lambda: level(noise_burst(0.6, seed=3, low_pass=0.05), ACTION),
    "laser.wav": lambda: level(sweep(1800, 300, 0.35), ACTION),
    "hammer.wav": lambda: level(clang(0.5, 330.0), ACTION),
    "stomp.wav": lambda: level(thud(0.55, 140.0, 45.0, seed=5), ACTION),
    "shield.wav": lambda: level(whoosh(0.45, seed=6), ACTION),
    "mind.wav": lambda: level(wobble(0.6, 440.0, 7.0), ACTION),
    # The loop starts and ends at zero, so it repeats without a click; it is not faded in.
    "music.wav": lambda: level(music_loop(2.0), MUSIC, attack=0, release=0),
}


def write(path, samples):
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 32767)))) for s in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "content", "audio")
    os.makedirs(out, exist_ok=True)
    for name, make in SOUNDS.items():
        write(os.path.join(out, name), make())
        print(os.path.join(out, name))


if __name__ == "__main__":
    main()
