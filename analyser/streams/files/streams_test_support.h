// Helpers of the stream area's tests: block records, test signals, and the independent tools.
#pragma once

#include <string>
#include <vector>

#include "analyser/signal/chunk_info.h"

// A block record of `points` points of `channels` values at `rate`.
T_ChunkInfo MakeBlockInfo(int points, int channels, double rate);

// Interleaved frames of sines: channel c has frequency f0 x (c + 1) and amplitude `amplitude`.
std::vector<float> MakeSines(int frames, int channels, double rate, double f0, double amplitude);

// Runs a python3 program (Debian's, with numpy) with arguments; gives its output, fails the
// test on a non-zero exit.
std::string RunPython(const std::string& program, const std::string& arguments);

// Runs a shell command line; gives its output and exit code.
std::string RunTool(const std::string& commandLine, int* exitCode);

// Reads a file of little-endian 32-bit floats (as sox writes with -e floating-point -b 32).
std::vector<float> ReadFloatFile(const std::string& path);
