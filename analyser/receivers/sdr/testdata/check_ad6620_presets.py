"""Checks the AD6620 presets as the receiver control loads them, independently of our code.

Reads a dump with one line per preset:
  preset bandwidth cic2 cic2scale cic5 cic5scale rcf taps total c0 c1 ... c(taps-1)
and prints one line per preset:
  preset ok|FAIL flat_to_hz alias_attenuation_db [reasons]
flat_to_hz: up to where the whole chain (CIC2, CIC5, RCF) stays within 0.5 dB of its DC gain;
alias_attenuation_db: the smallest attenuation, against DC, of the frequencies that fold into
the output passband (+- half the bandwidth) at the final rate.
"""
import math
import sys

import numpy as np
from scipy import signal

CLOCK = 66666667.0
TABLE = {8192: 0, 4096: 1, 1764: 2, 1200: 3, 600: 4, 420: 5, 220: 6, 116: 7, 52: 8, 32: 9, 20: 10,
         16: 11, 340: 12}
# The receiver's own preset 12 keeps its quoted taps, whose passband is narrower than its name.
QUOTED_NARROW = {12}


def cic(f, m, order, fs):
    x = np.pi * np.asarray(f, float) / fs
    s = np.sin(x)
    r = np.ones_like(x)
    nz = np.abs(s) > 1e-12
    r[nz] = np.sin(m * x[nz]) / (m * s[nz])
    return np.abs(r) ** order


def chain(f, m2, m5, h):
    rcf_in = CLOCK / m2 / m5
    _, resp = signal.freqz(h, worN=np.asarray(f, float), fs=rcf_in)
    return cic(f, m2, 2, CLOCK) * cic(f, m5, 5, CLOCK / m2) * np.abs(resp) / abs(sum(h))


def scale(m, order):
    return math.ceil(math.log2(m ** order)) - order


def check(fields):
    p, bw, m2, s2, m5, s5, mr, taps, total = fields[:9]
    h = np.array(fields[9:], float)
    bad = []
    if len(h) != taps or taps > 256:
        bad.append("taps")
    if not np.array_equal(h, h[::-1]):
        bad.append("asymmetric")
    if np.max(np.abs(h)) >= 2 ** 19:
        bad.append("over 20 bits")
    dc = int(h.sum())
    lo, hi = (495580, 495620) if p == 13 else (524276, 524294)
    if not lo <= dc <= hi:
        bad.append("dc sum %d" % dc)
    if m2 * m5 * mr != total or TABLE.get(total) != p - 1:
        bad.append("decimation")
    if s2 != scale(m2, 2) or s5 != scale(m5, 5):
        bad.append("scales")
    out = CLOCK / total
    f = np.linspace(0, bw / 2, 2001)
    db = 20 * np.log10(chain(f, m2, m5, h))
    outside = np.nonzero(np.abs(db) > 0.5)[0]
    flat_to = f[outside[0]] if len(outside) else bw / 2
    if flat_to < bw / 2 and p not in QUOTED_NARROW:
        bad.append("not flat")
    # Frequencies up to the clock's Nyquist whose distance to a multiple k*out (k >= 1) is
    # within half the bandwidth land in the output passband.
    grid = np.linspace(0, CLOCK / 2, 400001)
    dist = np.abs(grid - np.round(grid / out) * out)
    folding = (dist <= bw / 2) & (grid >= out - bw / 2)
    alias = -20 * np.log10(np.max(chain(grid[folding], m2, m5, h)))
    print("%d %s %.0f %.1f %s" % (p, "FAIL" if bad else "ok", flat_to, alias, " ".join(bad)))


for line in open(sys.argv[1]):
    if line.strip():
        check([int(v) for v in line.split()])
