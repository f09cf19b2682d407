#!/usr/bin/env python3
"""The strongest frequency of a 16-bit mono WAV file around given sample indices.

Usage: tone_peak.py FILE FFT_LENGTH < centres

Each line of standard input holds the sample index of a block's centre; each output line the
frequency in Hz of the strongest bin of the Hann-windowed block of FFT_LENGTH samples around it,
refined by a parabola through the logarithms of that bin's and its neighbours' magnitudes.
"""
import sys
import wave

import numpy as np


def main():
    path, n = sys.argv[1], int(sys.argv[2])
    with wave.open(path, "rb") as w:
        rate = w.getframerate()
        data = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2") / 32768.0
    window = np.hanning(n)
    for line in sys.stdin:
        start = int(line) - n // 2
        block = data[start:start + n]
        magnitude = np.abs(np.fft.rfft(block * window))
        k = int(np.argmax(magnitude[1:-1])) + 1
        a, b, c = np.log(magnitude[k - 1:k + 2])
        shift = 0.5 * (a - c) / (a - 2 * b + c)
        print("%.3f" % ((k + shift) * rate / n))


main()
