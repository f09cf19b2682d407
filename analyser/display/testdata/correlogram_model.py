#!/usr/bin/python3
"""The correlogram's model: the circular cross-correlation of two blocks of a recording.

Arguments: raw file of 32-bit floats, block length N, start of the first block, start of the
second block. Output: the correlation at the lags -N/2 .. N/2 - 1, one per line, divided by the
largest magnitude.
"""
import sys

import numpy as np

samples = np.fromfile(sys.argv[1], dtype=np.float32).astype(np.float64)
n, first, second = (int(v) for v in sys.argv[2:5])
a = samples[first:first + n]
b = samples[second:second + n]
# c[k] = sum a[(i + k) mod n] b[i]: numpy.correlate over one period of a repeated.
circular = np.correlate(np.concatenate([a, a]), b, mode="valid")[:n]
lags = np.arange(-n // 2, n // 2)
values = circular[lags % n]
for v in values / np.max(np.abs(values)):
    print(repr(float(v)))
