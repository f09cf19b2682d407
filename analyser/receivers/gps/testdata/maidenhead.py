#!/usr/bin/env python3
"""Ten-character Maidenhead locators of "lat lon" pairs (degrees) read from the arguments,
computed from the locator's definition: fields of 20 x 10 degrees, squares of 2 x 1 degree,
subsquares of 1/12 x 1/24 degree, then tenths and 24ths of those."""
import sys
from fractions import Fraction


def locator(lat, lon):
    lon = Fraction(lon) + 180 + Fraction(1, 36000)
    lat = Fraction(lat) + 90 + Fraction(1, 36000)
    out = ""
    for lon_step, lat_step, base in ((20, 10, "A"), (2, 1, "0"),
                                     (Fraction(2, 24), Fraction(1, 24), "A"),
                                     (Fraction(2, 240), Fraction(1, 240), "0"),
                                     (Fraction(2, 5760), Fraction(1, 5760), "a")):
        i, j = int(lon // lon_step), int(lat // lat_step)
        lon -= i * lon_step
        lat -= j * lat_step
        out += chr(ord(base) + i) + chr(ord(base) + j)
    return out


args = sys.argv[1:]
for k in range(0, len(args), 2):
    # Positions arrive in 1/360000 degree, exactly as the decoder keeps them.
    print(locator(Fraction(int(args[k]), 360000), Fraction(int(args[k + 1]), 360000)))
