#!/usr/bin/env python3
"""Checks a recording of the null sink against the program's announcements.

The recording is 16-bit stereo at 44.1 kHz. It is cut into stretches of
sound separated by silence; each "[capture] <kind> <seconds> <name>" line of
the program's output announces one stretch, in order:
  tone  a steady sound of about that length
  fade  a sound of about that length whose level falls towards its end
Any stretch nobody announced (a click, a blip of a voice that should have
been silent) fails the check as well.
"""
import array
import math
import sys

RATE = 44100
WINDOW = RATE // 100          # 10 ms
THRESHOLD = 300               # about -40 dBFS
MAX_GAP_WINDOWS = 5           # silences of up to 50 ms belong to the stretch


def windows(path):
    raw = open(path, "rb").read()
    samples = array.array("h")
    samples.frombytes(raw[: len(raw) // 4 * 4])
    if sys.byteorder != "little":
        samples.byteswap()
    peaks, levels = [], []
    step = WINDOW * 2
    for start in range(0, len(samples) - step + 1, step):
        block = samples[start:start + step]
        peaks.append(max(max(block), -min(block)))
        levels.append(math.sqrt(sum(s * s for s in block[::8]) / len(block[::8])))
    return peaks, levels


def stretches(peaks):
    found, start, last = [], None, None
    for i, peak in enumerate(peaks):
        if peak > THRESHOLD:
            if start is None:
                start = i
            last = i
        elif start is not None and i - last > MAX_GAP_WINDOWS:
            found.append((start, last + 1))
            start = None
    if start is not None:
        found.append((start, last + 1))
    return found


def announcements(log_path):
    expected = []
    for line in open(log_path, encoding="utf-8", errors="replace"):
        line = line.strip()
        if line.startswith("[capture]"):
            _, kind, seconds, name = line.split(None, 3)
            expected.append((kind, float(seconds), name))
    return expected


def mean(values):
    return sum(values) / len(values) if values else 0.0


def part(levels, begin, end, lo, hi):
    n = end - begin
    return levels[begin + int(n * lo): begin + max(int(n * hi), int(n * lo) + 1)]


def check(kind, seconds, span, levels):
    begin, end = span
    length = (end - begin) / 100.0
    problems = []
    if abs(length - seconds) > max(0.25, 0.15 * seconds):
        problems.append("lasted %.2f s, expected %.2f s" % (length, seconds))
    first = mean(part(levels, begin, end, 0.05, 0.15))
    late = mean(part(levels, begin, end, 0.70, 0.90))
    if kind == "fade" and not late < 0.5 * first:
        problems.append("level did not fall (%.0f at the start, %.0f late)" % (first, late))
    if kind == "tone" and not late > 0.7 * first:
        problems.append("level not steady (%.0f at the start, %.0f late)" % (first, late))
    return problems


def main():
    peaks, levels = windows(sys.argv[1])
    found = stretches(peaks)
    expected = announcements(sys.argv[2])
    print("capture: %.1f s recorded, %d stretches of sound, %d announced"
          % (len(peaks) / 100.0, len(found), len(expected)))
    for begin, end in found:
        print("  %7.2f s  %5.2f s long, peak %5d" % (begin / 100.0, (end - begin) / 100.0, max(peaks[begin:end])))
    failures = []
    if len(found) != len(expected):
        failures.append("expected %d stretches of sound, found %d" % (len(expected), len(found)))
    for (kind, seconds, name), span in zip(expected, found):
        for problem in check(kind, seconds, span, levels):
            failures.append("%s (%s): %s" % (name, kind, problem))
    for failure in failures:
        print("FAILED " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
