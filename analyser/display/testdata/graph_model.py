#!/usr/bin/python3
"""Model of the spectrum graph's geometry, written from the display's rules alone.

Input file: key=value lines; "values" and a float per line end it. Keys: size (pixels of the
part), span (pixels along the amplitude axis - 1), fmin, fmax (the part's axis), binwidth, offset
(Hz of bin 0), amin, amax (the amplitude bounds), vertical (0/1: amplitude grows to the right,
styles other than 1 and 4), step (amplitude grid step), cursor_f, cursor_a, band_lo, band_hi,
shade_lo, shade_hi (frequencies whose columns are wanted), widen (0/1) with band_min and band_max
(the band the FFT delivers).

Output lines:
  column <c> <amplitude pixel of the maximum> <of the minimum>   for every column with bins
  grid <amplitude pixel>                                          for every grid line
  cursor <column> <amplitude pixel>
  band <column of band_lo> <column of band_hi>
  shade <column of shade_lo> <column of shade_hi>
"""
import math
import sys

import numpy as np

from model_input import read_parameters as read


def amplitude_coefficients(p):
    span, amin, amax = p["span"], p["amin"], p["amax"]
    if p["vertical"]:
        return span / (amax - amin), -span * amin / (amax - amin)
    return -span / (amax - amin), span + span * amin / (amax - amin)


def freq_column(p, f):
    """Pixel of a frequency on the part's axis, rounded by adding a half."""
    return int(math.trunc((f - p["fmin"]) * p["size"] / (p["fmax"] - p["fmin"]) + 0.5))


def widen(p):
    """With the multi-strip bit the graph's axis spans four times the channel's range either side
    of its centre, held inside the band the FFT delivers."""
    if not p.get("widen"):
        return
    centre = (p["fmin"] + p["fmax"]) / 2
    span = p["fmax"] - p["fmin"]
    p["fmin"] = max(centre - 4 * span, p["band_min"])
    p["fmax"] = min(centre + 4 * span, p["band_max"])


def main():
    p, values = read(sys.argv[1])
    widen(p)
    size = int(p["size"])
    scale, base = amplitude_coefficients(p)
    scale, base = np.float32(scale), np.float32(base)

    def pixel(v):
        # The curve plotter: truncated toward zero, 0 when negative; the graph limits the rest.
        q = (v * scale + base)
        return max(int(q), 0) if q > 0 else 0

    bw = p["binwidth"]
    bin_offset = (p["fmin"] - p["offset"]) / bw + 0.5
    per_pixel = (p["fmax"] - p["fmin"]) / (size * bw)
    last_bin, reduce_from = -1, -1
    for c in range(min(size, 4095)):
        b = int(math.trunc(c * per_pixel + bin_offset))
        if b > len(values):
            break
        if b < 0 or b == len(values):
            continue
        if reduce_from < 0:
            reduce_from = b
        if b != last_bin:
            chosen = values[reduce_from:b + 1]
            reduce_from = b + 1
            print("column", c, pixel(float(chosen.max())), pixel(float(chosen.min())))
        last_bin = b

    lower, upper, step = p["amin"], p["amax"], p["step"]
    v = lower - math.fmod(lower, step)
    for _ in range(199):
        if not v < upper:
            break
        q = float(np.float32(v) * scale + base)
        if 0 <= q <= p["span"]:
            print("grid", int(q))
        v += step

    a = p["cursor_a"] * float(scale) + float(base)
    print("cursor", freq_column(p, p["cursor_f"]), int(min(max(a, 0), 32767) + 0.5))
    clamp = lambda k: min(max(k, 0), size)
    print("band", clamp(freq_column(p, p["band_lo"])), clamp(freq_column(p, p["band_hi"])))
    print("shade", freq_column(p, p["shade_lo"]), freq_column(p, p["shade_hi"]))


main()
