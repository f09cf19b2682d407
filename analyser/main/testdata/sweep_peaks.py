#!/usr/bin/env python3
"""Where a sweep stands in an audio file at given times, as the pixel column of a waterfall.

Usage: sweep_peaks.py FILE FFT_LENGTH WIDTH_PX FMAX_HZ < centres

FILE is a WAV file (read with the wave module) or an Ogg file decoded by sox into 16-bit samples.
Each line of standard input holds the sample index of a block's centre; for each the output line
holds the column (0..WIDTH_PX-1) of the strongest frequency of the Hann-windowed block of
FFT_LENGTH samples around it, mapped 0..FMAX_HZ onto WIDTH_PX columns, or -1 when the block does
not lie inside the file.
"""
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


def main():
    path, n, width, fmax = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4])
    rate, x = samples(path)
    window = np.hanning(n)
    for line in sys.stdin:
        line = line.strip()
        if not line:
            continue
        centre = int(line)
        start = centre - n // 2
        if start < 0 or start + n > len(x):
            print(-1)
            continue
        spectrum = np.abs(np.fft.rfft(x[start:start + n] * window))
        k = int(np.argmax(spectrum))
        if 0 < k < len(spectrum) - 1:
            a, b, c = spectrum[k - 1], spectrum[k], spectrum[k + 1]
            k = k + 0.5 * (a - c) / (a - 2 * b + c)
        f = k * rate / n
        print(int(round(f / fmax * width)))


main()
