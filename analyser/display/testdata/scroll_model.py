#!/usr/bin/python3
"""Model of a waterfall scroll: a numpy shift of the picture's pixel rows or columns.

Arguments: input file, output file, width, height, bytes per pixel, direction ("down" or "left"),
shift in pixels, limit (columns that move down, or rows that move left). The files hold the rows
top to bottom, width x bytes per pixel bytes each.
"""
import sys

import numpy as np

source, target = sys.argv[1], sys.argv[2]
width, height, depth = (int(v) for v in sys.argv[3:6])
direction, shift, limit = sys.argv[6], int(sys.argv[7]), int(sys.argv[8])
picture = np.fromfile(source, dtype=np.uint8).reshape(height, width, depth)
result = picture.copy()
if direction == "down":
    result[shift:, :limit] = picture[:height - shift, :limit]
else:
    result[:limit, :width - shift] = picture[:limit, shift:]
result.tofile(target)
