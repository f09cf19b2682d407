// Test helper: runs a script in Debian's python3 (which has numpy and scipy) and reads the
// numbers it prints, so tests can compare our results with an independent computation.
#pragma once

#include <string>
#include <vector>

// Runs the script and returns every number it printed (whitespace separated), in order.
// A script that fails, prints something that is not a number, or cannot be started ends in an
// empty result, which the calling test reports as a failure.
std::vector<double> RunPythonForNumbers(const std::string& script);

// Formats values as a Python list literal with full double precision.
std::string PythonList(const double* values, int count);
