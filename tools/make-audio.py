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


SOUNDS = {
    "pass.wav": lambda: tones([523.25, 659.25, 783.99], 0.12),
    "lose.wav": lambda: tones([392.0, 311.13, 233.08], 0.18),
    "shot.wav": lambda: noise_burst(0.15, seed=1, low_pass=0.6),
    "punch.wav": lambda: noise_burst(0.2, seed=2, low_pass=0.15),
    "explosion.wav": lambda: noise_burst(0.6, seed=3, low_pass=0.05),
    "laser.wav": lambda: sweep(1800, 300, 0.35),
    "music.wav": lambda: music_loop(2.0),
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
