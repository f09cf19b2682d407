#!/usr/bin/env python3
"""Where a sweep stands in an audio file at given times, as the pixel column of a waterfall.

Usage: sweep_peaks.py FILE FFT_LENGTH WIDTH_PX FMAX_HZ < centres
       sweep_peaks.py FILE FFT_LENGTH WIDTH_PX FMAX_HZ LAG_MIN LAG_MAX LAG_STEP < lines

FILE is a WAV file (read with the wave module) or an Ogg file decoded by sox into 16-bit samples.
Each line of standard input holds the sample index of a block's centre; for each the output line
holds the column (0..WIDTH_PX-1) of the strongest frequency of the Hann-windowed block of
FFT_LENGTH samples around it, mapped 0..FMAX_HZ onto WIDTH_PX columns, or -1 when the block does
not lie inside the file.

With a lag range (in samples) each input line holds a centre and the column a waterfall showed
for it. The first output line is "lag L": the one lag in the range, added to every centre, that
leaves the fewest lines more than 2 columns off (then the smallest sum of distances), searched on
the columns of blocks every LAG_STEP samples; the lines that follow are the columns at centre + L.
"""
import functools
import subprocess
import sys
import wave

import numpy as np


def samples(path):
    if path.endswith(".wav"):
        with wave.open(path, "rb") as w:
            rate = w.getframerate()
            data = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2")
            data = data.reshape(-1, w.getnchannels())[:, 0]
            return rate, data.astype(np.float64)
    raw = subprocess.run(["sox", path, "-t", "raw", "-e", "signed", "-b", "16", "-c", "1", "-"],
                         check=True, capture_output=True).stdout
    rate = int(subprocess.run(["soxi", "-r", path], check=True, capture_output=True,
                              text=True).stdout)
    return rate, np.frombuffer(raw, dtype="<i2").astype(np.float64)


@functools.lru_cache(maxsize=None)
def hann(n):
    return np.hanning(n)


def column(x, rate, n, width, fmax, centre):
    start = centre - n // 2
    if start < 0 or start + n > len(x):
        return -1
    spectrum = np.abs(np.fft.rfft(x[start:start + n] * hann(n)))
    k = int(np.argmax(spectrum))
    if 0 < k < len(spectrum) - 1:
        a, b, c = spectrum[k - 1], spectrum[k], spectrum[k + 1]
        k = k + 0.5 * (a - c) / (a - 2 * b + c)
    return int(round(k * rate / n / fmax * width))


def best_lag(x, rate, n, width, fmax, lines, lags, step):
    lo = min(c for c, _ in lines) + lags[0]
    hi = max(c for c, _ in lines) + lags[-1]
    grid = {}
    for g in range(lo - lo % step, hi + step, step):
        grid[g] = column(x, rate, n, width, fmax, g)
    best = None
    for lag in lags:
        off, total, inside = 0, 0, 0
        for centre, shown in lines:
            g = centre + lag
            expected = grid[g - g % step]
            if expected < 0:
                continue
            inside += 1
            d = abs(shown - expected)
            off += d > 2
            total += d
        score = (off, total, -inside)
        if best is None or score < best[0]:
            best = (score, lag)
    return best[1]


def main():
    path, n, width, fmax = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4])
    rate, x = samples(path)
    rows = [line.split() for line in sys.stdin if line.strip()]
    if len(sys.argv) > 5:
        low, high, step = int(sys.argv[5]), int(sys.argv[6]), int(sys.argv[7])
        lines = [(int(r[0]), int(r[1])) for r in rows]
        lag = best_lag(x, rate, n, width, fmax, lines, list(range(low, high + 1, step)), step)
        print("lag", lag)
        centres = [c + lag for c, _ in lines]
    else:
        centres = [int(r[0]) for r in rows]
    for centre in centres:
        print(column(x, rate, n, width, fmax, centre))


main()
