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

// What sox makes of an audio file (Ogg/Vorbis, wave): the rate it reads ("sox --i -r"), and the
// frequency of the strongest line of the first channel after its first 4096 frames, found by
// numpy on the file sox decoded to 16-bit wave. Fails the test when sox fails.
struct T_SoxTone {
  int rate;
  double frequency;
};
T_SoxTone SoxRateAndTone(const std::string& audioPath);

// Reads a file of little-endian 32-bit floats (as sox writes with -e floating-point -b 32).
std::vector<float> ReadFloatFile(const std::string& path);
