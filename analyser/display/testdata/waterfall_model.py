#!/usr/bin/python3
"""Model of one waterfall part's colours, written from the display's rules alone.

Input file: key=value lines, the line "values", then one float per line. Output: one colour per
pixel as six hexadecimal digits RRGGBB, in pixel order (the mirror applied).

Keys: pixels, fmin, fmax, binwidth, offset, complex (0/1), amin, amax, scaleoffset, agc (dB),
log (0/1), mirror (0/1).
"""
import sys

import numpy as np

from model_input import read_parameters as read


def palette(index):
    # The tests' palette: red i, green 255 - i, blue 37 i mod 256.
    return (index, 255 - index, (37 * index) % 256)


def pixel_bins(p, n):
    """Bin of every pixel (-1 where the axis shows none); the axis spans n - 1 pixels."""
    width = n - 1
    bw = max(p["binwidth"], 1e-6)
    i = np.arange(n, dtype=np.float64)
    if p["log"]:
        fmin = max(p["fmin"], bw)
        fmax = max(p["fmax"], 4 * bw)
        fmin = max(fmin, fmax * 1e-5)
        if fmax <= fmin:
            fmax = fmin + bw
        bins = fmin / bw * np.exp(i / (width / np.log(fmax / fmin)))
    else:
        offset = (p["fmin"] - p["offset"]) / bw + 0.5
        per_pixel = (p["fmax"] - p["fmin"]) / (width * bw)
        bins = i * per_pixel + offset
    out = np.where((bins > -1) & (bins < 0x400000), np.trunc(bins), -1)
    return out.astype(np.int64)


def main():
    p, values = read(sys.argv[1])
    n = int(p["pixels"])
    comps = 2 if p["complex"] else 1
    if comps == 2:
        levels = np.sqrt(values[0::2].astype(np.float64) ** 2 + values[1::2].astype(np.float64) ** 2)
    else:
        levels = values.astype(np.float64)
    nbins = len(levels)
    span = p["amax"] - p["amin"]
    scale = 255 / span if span != 0 else 0
    offset = -255 * p["amin"] / span if span != 0 else 0
    colours = []
    previous, first = 0, True
    for b in pixel_bins(p, n):
        if b < 0 or b > nbins - 1:
            colours.append((0, 0, 0))
            previous, first = 0, False
            continue
        if first:
            previous = b
        first = False
        if b == previous:
            chosen = levels[b:b + 1]
        elif b > previous:
            chosen = levels[previous:b]
        else:
            chosen = levels[b + 1:previous + 1]
        finite = chosen[~np.isnan(chosen)]
        peak = finite.max() if finite.size else -1e6
        previous = b
        index = (peak + p["agc"] + p["scaleoffset"]) * scale + offset
        index = 0 if not index >= 0 else min(int(index), 255)
        colours.append(palette(index))
    if p["mirror"]:
        colours.reverse()
    for r, g, b in colours:
        print("%02X%02X%02X" % (r, g, b))


main()
