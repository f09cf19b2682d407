#!/usr/bin/python3
"""The per-line averages' model: a running mean per waterfall line with weakening.

Standard input: the line count L, then one event per line: "add <line> <v0> <v1> ...", or
"scale <percent>". Output: for every "add" the average written for it, one line of values.
"""
import sys

import numpy as np

lines = sys.stdin.read().split("\n")
capacity = int(lines[0])
sums, counts = {}, {}
for event in lines[1:]:
    words = event.split()
    if not words:
        continue
    if words[0] == "scale":
        factor = max(float(words[1]), 0) / 100
        for slot in sums:
            sums[slot] = sums[slot] * factor
            counts[slot] = counts[slot] * factor
        continue
    slot = int(words[1]) % capacity
    values = np.array([float(v) for v in words[2:]], dtype=np.float32)
    sums[slot] = sums.get(slot, np.zeros_like(values)) + values
    counts[slot] = counts.get(slot, 0.0) + 1
    print(" ".join(repr(float(v)) for v in sums[slot] / counts[slot]))
