#!/usr/bin/env python3
"""Writes the click: a soft tap of 40 ms, a damped tone over a breath of filtered noise."""

import argparse
import math
import struct
import wave

RATE = 44100
LENGTH_S = 0.040


def samples():
    n = int(RATE * LENGTH_S)
    seed = 12345
    low = 0.0
    out = []
    for i in range(n):
        t = i / RATE
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        noise = seed / 0x3FFFFFFF - 1.0
        low += 0.18 * (noise - low)  # one-pole low pass: takes the hiss off the noise
        attack = min(1.0, t / 0.0012)
        body = math.sin(2 * math.pi * 1450 * t) * math.exp(-t / 0.006)
        breath = low * math.exp(-t / 0.003)
        fade = min(1.0, (LENGTH_S - t) / 0.005)  # ends at silence, so no pop
        out.append(0.32 * attack * fade * (0.8 * body + 0.5 * breath))
    return out


def write(path):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 32767)) for s in samples()))


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("out")
    write(parser.parse_args().out)
