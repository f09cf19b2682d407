#!/usr/bin/python3
"""Reads a palette file with configparser and prints its header values and colours.

Output: "version entries", then one line per colour key in file order: "index value" with the
value as eight hexadecimal digits.
"""
import configparser
import sys

parser = configparser.ConfigParser()
parser.optionxform = str  # keys keep their case
with open(sys.argv[1], newline="") as f:
    parser.read_file(f)
header = parser["ColorPaletteHeader"]
print(header["palVersion"], header["palNumEntries"])
for key, value in parser["Colors"].items():
    print(key[len("Color"):], value)
