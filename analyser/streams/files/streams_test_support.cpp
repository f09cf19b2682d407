#include "analyser/streams/files/streams_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "analyser/testing/test_tools.h"

T_ChunkInfo MakeBlockInfo(int points, int channels, double rate) {
  T_ChunkInfo info;
  ChunkInfo_Init(&info);
  info.NrSamplePoints = static_cast<uint32_t>(points);
  info.NrChannels = channels;
  info.PrecSamplingRate = rate;
  return info;
}

std::vector<float> MakeSines(int frames, int channels, double rate, double f0, double amplitude) {
  std::vector<float> samples(static_cast<size_t>(frames) * channels);
  for (int i = 0; i < frames; ++i) {
    for (int c = 0; c < channels; ++c) {
      samples[static_cast<size_t>(i) * channels + c] =
          static_cast<float>(amplitude * std::sin(2.0 * M_PI * f0 * (c + 1) * i / rate));
    }
  }
  return samples;
}

std::string RunPython(const std::string& program, const std::string& arguments) {
  const CommandResult result =
      RunCommand("/usr/bin/python3 -c " + ShellQuote(program) + " " + arguments + " 2>&1");
  EXPECT_EQ(result.exitCode, 0) << result.output;
  return result.output;
}

std::string RunTool(const std::string& commandLine, int* exitCode) {
  const CommandResult result = RunCommand(commandLine + " 2>&1");
  if (exitCode != nullptr) *exitCode = result.exitCode;
  return result.output;
}

std::vector<float> ReadFloatFile(const std::string& path) {
  const std::string bytes = ReadWholeFile(path);
  std::vector<float> values(bytes.size() / sizeof(float));
  std::memcpy(values.data(), bytes.data(), values.size() * sizeof(float));
  return values;
}
