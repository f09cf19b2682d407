// Test support of the calibrators: the numpy test audio (testdata/calibration_audio.py) and a
// feeder that hands it to a calibrator block by block, as the sound thread would.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "analyser/signal/chunk_info.h"

struct T_FREQ_CALIBRATOR;

inline constexpr double kTrueRate = 48000.37;
inline constexpr int kAudioChannels = 4;

struct T_TestAudioSpec {
  double seconds = 30.0;
  double nominalRate = 48000.0;
  double trueRate = kTrueRate;
  int nmeaBaud = 9600;  // 0: no NMEA
  bool nmeaLate = false;
  std::string missing = "";  // seconds (Unix) without a pulse, comma-separated
  std::string lowStop = "";  // seconds whose burst has one character with a low stop bit
  int lowStopAt = 80;        // that character's index in the burst
  double noiseDbfs = -60.0;
  int seed = 1;
};

struct T_TestAudio {
  std::vector<float> samples;  // interleaved, kAudioChannels a point
  int64_t points = 0;
  double t0 = 0.0;  // UTC of sample 0
  double trueRate = kTrueRate;
  // UTC of point i.
  long double Utc(int64_t i) const { return t0 + i / static_cast<long double>(trueRate); }
  std::vector<float> Channel(int c, int64_t first, int count) const;
};

// The start of the test audio: 15 s before a midnight, so its blocks cross a date.
inline constexpr int kStartYear = 2025, kStartMonth = 3, kStartDay = 14;
T_TestAudio MakeTestAudio(const T_TestAudioSpec& spec, const std::string& name);

// One block as the feeder hands it over.
struct T_FedBlock {
  T_ChunkInfo chunk;  // after the calibrator
  int64_t first;      // index of its first point
};

// Feeds channel `channel` (0-based; `second` >= 0 adds that channel as Q) in blocks of
// `blockLength` points, with block times that jitter by +-20 ms around the true UTC, and the
// nominal rate (or, with `rate` above 0, that rate) as PrecSamplingRate. `after` sees each block.
void FeedCalibrator(T_FREQ_CALIBRATOR* cal, const T_TestAudio& audio, int channel, int blockLength,
                    double nominalRate, const std::function<void(const T_FedBlock&)>& after,
                    double rate = 0.0, int64_t firstPoint = 0, int64_t endPoint = -1);

// The settings of both calibrators as the tests run them at a nominal 48 kS/s, both enabled: the
// sample-rate calibrator with the algorithm (GPS: 1 pps, with 9600 Bd NMEA for algorithm 3;
// else 1000 Hz), a 1 s cycle, 1 Hz, 20 ppm, -80 dB, 60 averages; the frequency-offset
// calibrator on 1000 Hz, 10 Hz wide, at most 10 Hz off, -60 dB, 200 averages.
void SetCalibratorTestSettings(int algorithm);
