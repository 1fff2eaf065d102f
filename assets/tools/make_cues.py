#!/usr/bin/env python3
"""Writes the workout's cues beside the click: chime.wav (a set opens), tick.wav (the last seconds of
a rest), rest-end.wav (the rest is over) and finish.wav (the day is done).

Soft bell tones: each note rises over a few milliseconds and dies away, and every file ends at
silence, so none of them clicks on or off. Mono 16-bit at a low rate keeps each to a few KB; every
partial stays well under the rate's Nyquist frequency.
"""

import argparse
import math
import os
import struct
import wave

RATE = 11025
PEAK = 0.5  # the loudest sample of each cue: as loud as the click can be, with room to spare

# A note's partials: (multiple of its pitch, strength); the 2.76 one makes it a bell.
BELL = ((1.0, 1.0), (2.0, 0.28), (2.76, 0.10))
WOOD = ((1.0, 1.0), (2.4, 0.18))


def note(out, start_s, pitch, ring_s, partials=BELL, attack_s=0.006, gain=1.0):
    """Adds a note into out (a list of samples): a raised-cosine rise, then an exponential decay."""
    first = int(start_s * RATE)
    for i in range(first, len(out)):
        t = (i - first) / RATE
        rise = 0.5 - 0.5 * math.cos(math.pi * min(1.0, t / attack_s))
        # Higher partials fade sooner, as a struck bar's do.
        out[i] += gain * rise * sum(
            strength * math.exp(-t * multiple / ring_s) * math.sin(2 * math.pi * pitch * multiple * t)
            for multiple, strength in partials)


def finished(out, fade_s):
    """Scaled to PEAK and faded to silence over its last fade_s."""
    top = max(abs(s) for s in out) or 1.0
    n = len(out)
    fade = int(fade_s * RATE)
    return [PEAK * s / top * min(1.0, (n - 1 - i) / fade) for i, s in enumerate(out)]


def blank(length_s):
    return [0.0] * int(length_s * RATE)


def chime():
    out = blank(0.45)
    note(out, 0, 880.0, 0.14)
    return finished(out, 0.06)


def tick():
    out = blank(0.05)
    note(out, 0, 1600.0, 0.009, WOOD, attack_s=0.0012)
    return finished(out, 0.01)


def rest_end():
    # Up a fourth, G5 to C6: the rest is over, go.
    out = blank(0.62)
    note(out, 0, 784.0, 0.12)
    note(out, 0.16, 1046.5, 0.16)
    return finished(out, 0.08)


def finish():
    # A rising C major arpeggio, its top note left to ring.
    out = blank(0.95)
    for k, pitch in enumerate((523.25, 659.25, 783.99)):
        note(out, 0.11 * k, pitch, 0.12, gain=0.8)
    note(out, 0.33, 1046.5, 0.22)
    return finished(out, 0.12)


CUES = {"chime": chime, "tick": tick, "rest-end": rest_end, "finish": finish}


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", round(max(-1, min(1, s)) * 32767)) for s in samples))


def write(folder):
    for name, make in CUES.items():
        write_wav(os.path.join(folder, name + ".wav"), make())


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("out", help="the folder the cues go to")
    write(parser.parse_args().out)
