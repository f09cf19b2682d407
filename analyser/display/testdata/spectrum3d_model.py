#!/usr/bin/python3
"""Model of the 3D spectrum picture, written from the display's rules alone.

Input file: key=value lines (width, height, char (the character height), background (0xRRGGBB),
leftscroll, mirror, fmin, fmax, amin, amax, binwidth, offset), then per spectrum a line
"spectrum" followed by one float per line. Each spectrum first scrolls the picture by one line,
then is drawn. Output file: the picture, width x (height + 1) pixels of 32 bits 0xffRRGGBB
(little-endian), rows top to bottom.
"""
import math
import sys

import numpy as np


def read(path):
    p, spectra = {}, []
    for line in open(path):
        line = line.strip()
        if not line:
            continue
        if line == "spectrum":
            spectra.append([])
        elif spectra:
            spectra[-1].append(float(line))
        else:
            key, value = line.split("=")
            p[key] = float(value)
    return p, [np.array(s, dtype=np.float32) for s in spectra]


def layout(p):
    W, H = int(p["width"]), int(p["height"])
    c = max(int(p["char"]), 8)
    L = c * 5 // 2
    d = W - L - 10
    e = d // 2
    g, f = e // 2, d // 2
    a = {}
    if p["leftscroll"]:
        a["fx1"], a["fx0"] = d, d - e + 1
        a["fy0"] = H - c - 10
        a["fy1"] = a["fy0"] - g
        a["ay0"] = a["fy0"] - g
    else:
        a["fx0"], a["fx1"] = L + 10, e + L + 9
        a["fy1"] = H - c - 10
        a["fy0"] = a["fy1"] - g
        a["ay0"] = a["fy1"] - g
    a["ay1"] = 20
    return W, H, a


def palette(index):
    return 0xFF000000 | (index << 16) | ((255 - index) << 8) | ((37 * index) % 256)


def main():
    p, spectra = read(sys.argv[1])
    W, H, a = layout(p)
    background = 0xFF000000 | int(p["background"])
    picture = np.full((H + 1, W), background, dtype=np.uint32)
    bar_height = abs(a["ay1"] - a["ay0"])
    bar = np.array([palette(max(255 - i * 255 // bar_height, 0)) for i in range(bar_height)],
                   dtype=np.uint32)
    left = bool(p["leftscroll"])
    x_extent = abs(a["fx1"] - a["fx0"])
    bw = p["binwidth"]
    left_bin = (p["fmin"] - p["offset"]) / bw
    per_pixel = (p["fmax"] - p["fmin"]) / (x_extent * bw)
    amin, amax = p["amin"], p["amax"]
    for values in spectra:
        # One line of scrolling: up by one and towards the time axis.
        moved = np.full_like(picture, background)
        if left:
            moved[:-1, :-1] = picture[1:, 1:]
        else:
            moved[:-1, 1:] = picture[1:, :-1]
        picture = moved
        previous, untaken, value = -1, -1, 0.0
        for i in range(x_extent + 1):
            b = i * per_pixel + left_bin
            if not b >= 0 or b >= len(values):
                continue
            k = int(b)
            if untaken < 0:
                untaken = k
            if k != previous and k >= untaken:
                value = float(values[untaken:k + 1].max())
                untaken = k + 1
            previous = k
            level = min(max((value - amin) / (amax - amin), 0.0), 1.0)
            h = int(level * bar_height)
            s = math.trunc((a["fy1"] - a["fy0"]) * float(i) / (a["fx1"] - a["fx0"]))
            if p["mirror"]:
                x, base = a["fx1"] - i, a["fy1"] - s
            else:
                x, base = a["fx0"] + i, s + a["fy0"]
            for row in range(h):
                y = base - h + row
                if 0 <= x < W and 0 <= y <= H:
                    picture[y, x] = bar[bar_height - h + row]
    picture.astype("<u4").tofile(sys.argv[2])


main()
