/*
 * Builds block records and sine signals for the stream tests and lets outside programs judge the
 * files written. Commands run with stderr folded into their output, so a failed check shows the
 * tool's own message. RunPython checks the exit code itself, whereas RunTool hands it to the
 * caller; SoxRateAndTone uses both, first converting with sox and then measuring with numpy.
 */
#include "analyser/streams/files/streams_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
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
  // The program is quoted here but the arguments are not, so that several can be passed; the
  // caller quotes each with ShellQuote.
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

T_SoxTone SoxRateAndTone(const std::string& audioPath) {
  int code = -1;
  const std::string rate = RunTool("sox --i -r " + ShellQuote(audioPath), &code);
  EXPECT_EQ(code, 0) << rate;
  // The decoded copy lies beside the input and is not removed here, so the input's folder has to
  // be writable.
  const std::string wav = audioPath + ".sox.wav";
  RunTool("sox " + ShellQuote(audioPath) + " -b 16 " + ShellQuote(wav), &code);
  EXPECT_EQ(code, 0);
  // The strongest bin k is refined by a parabola through it and its two neighbours. Magnitudes 1,
  // 2 and 1.5 give d = 0.5 x (1 - 1.5) / (1 - 4 + 1.5) = 0.167, so the tone lies a sixth of a bin
  // above k.
  const char program[] =
      "import sys, wave, numpy as np\n"
      "w = wave.open(sys.argv[1])\n"
      "a = np.frombuffer(w.readframes(w.getnframes()), np.int16).reshape(-1, w.getnchannels())\n"
      "x = a[:, 0].astype(float)[4096:]\n"
      "s = np.abs(np.fft.rfft(x * np.hanning(len(x))))\n"
      "k = int(np.argmax(s))\n"
      "d = 0.5 * (s[k - 1] - s[k + 1]) / (s[k - 1] - 2 * s[k] + s[k + 1])\n"
      "print('%.3f' % ((k + d) * w.getframerate() / len(x)))\n";
  return {std::atoi(rate.c_str()), std::atof(RunPython(program, ShellQuote(wav)).c_str())};
}

std::vector<float> ReadFloatFile(const std::string& path) {
  const std::string bytes = ReadWholeFile(path);
  // The division drops an incomplete value at the end: 10 bytes give two floats, and 8 bytes are
  // copied.
  std::vector<float> values(bytes.size() / sizeof(float));
  std::memcpy(values.data(), bytes.data(), values.size() * sizeof(float));
  return values;
}
