#!/usr/bin/env python3
"""Prints each argument as an NMEA sentence: "$", the body, "*" and the XOR checksum in hex."""
import functools
import sys

for body in sys.argv[1:]:
    checksum = functools.reduce(lambda a, c: a ^ ord(c), body, 0)
    print("$%s*%02X" % (body, checksum))
