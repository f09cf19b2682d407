// Test helper: the decimator tables and the stages of a ratio as Python, for the numpy
// models of the decimating and upsampling buffers.
#pragma once

#include <string>

// Defines h2 and h3 (the 2:1 and 3:1 taps) and `stages`, the list of (ratio, taps) pairs
// that a chain set up for `ratio` runs through, in order. Needs "import numpy" before it.
std::string PythonStages(int ratio);
