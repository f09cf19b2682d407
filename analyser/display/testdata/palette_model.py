#!/usr/bin/python3
"""Model of the adjusted palette, written from the display's rules alone.

Arguments: pairs "C,B" of contrast and brightness. Output: per pair one line of 256 source
indices (the base palette entry each adjusted entry takes).
"""
import sys

import numpy as np


def trunc_div(a, b):
    """Integer division toward zero, as the display's integer arithmetic divides."""
    return np.fix(np.asarray(a, dtype=np.int64) / b).astype(np.int64)


def source_indices(contrast, brightness):
    gain = max(int(trunc_div((contrast + 8) ** 2, 32)), 2)
    offset = int(trunc_div((gain + 255) * (brightness - 128), 256)) - int(trunc_div(gain - 256, 2))
    i = np.arange(256, dtype=np.int64)
    return np.clip(trunc_div(i * gain, 256) + offset, 0, 255)


for pair in sys.argv[1:]:
    c, b = (int(v) for v in pair.split(","))
    print(" ".join(str(k) for k in source_indices(c, b)))
