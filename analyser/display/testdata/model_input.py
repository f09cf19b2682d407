"""The input of the display models: key=value lines, then the line "values" and one float per
line."""
import numpy as np


def read_parameters(path):
    params, values, in_values = {}, [], False
    for line in open(path):
        line = line.strip()
        if not line:
            continue
        if in_values:
            values.append(float(line))
        elif line == "values":
            in_values = True
        else:
            key, value = line.split("=")
            params[key] = float(value)
    return params, np.array(values, dtype=np.float32)
