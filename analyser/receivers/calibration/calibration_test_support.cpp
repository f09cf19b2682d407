/*
 * Builds the calibrators' test signals and plays them into a calibrator. MakeTestAudio puts the
 * wanted constants in front of a Python script, runs it, and takes the point count and start time
 * from its output and the samples from a raw float file. FeedCalibrator then cuts one channel into
 * blocks with Channel and stamps each with a slightly wrong time derived from Utc.
 * SetCalibratorTestSettings stands apart: it only writes the global UConfig.
 */
#include "analyser/receivers/calibration/calibration_test_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>

#include "analyser/receivers/calibration/freq_calibrator.h"
#include "analyser/testing/python_reference.h"
#include "analyser/settings/user_config.h"
#include "analyser/testing/test_tools.h"

// Does no range check, so first + count may not pass the end of the audio. With 4 interleaved
// channels, channel 2 from point 10 starts at samples[42].
std::vector<float> T_TestAudio::Channel(int c, int64_t first, int count) const {
  std::vector<float> x(count);
  for (int i = 0; i < count; ++i) x[i] = samples[(first + i) * kAudioChannels + c];
  return x;
}

T_TestAudio MakeTestAudio(const T_TestAudioSpec& s, const std::string& name) {
  // The process id keeps test programs that run at the same time from overwriting each other's
  // file.
  const std::string file = "/tmp/calibration_" + name + "_" + std::to_string(getpid()) + ".f32";
  char header[1024];
  // %.17g carries a double over without loss, so Python computes with exactly the rate that Utc
  // uses later.
  std::snprintf(header, sizeof header,
                "START = (%d, %d, %d, 23, 59, 45.3)\nFS_NOMINAL = %.17g\nFS_TRUE = %.17g\n"
                "SECONDS = %.17g\nNMEA_BAUD = %d\nNMEA_LATE = %s\nMISSING = [%s]\nLOW_STOP = [%s]\n"
                "LOW_STOP_AT = %d\nNOISE_DBFS = %.17g\nSEED = %d\nOUT = '%s'\n",
                kStartYear, kStartMonth, kStartDay, s.nominalRate, s.trueRate, s.seconds,
                s.nmeaBaud, s.nmeaLate ? "True" : "False", s.missing.c_str(), s.lowStop.c_str(),
                s.lowStopAt, s.noiseDbfs, s.seed, file.c_str());
  const std::string script =
      header + ReadWholeFile(STATION_SOURCE_DIR
                             "/analyser/receivers/calibration/testdata/calibration_audio.py");
  const std::vector<double> printed = RunPythonForNumbers(script);
  T_TestAudio audio;
  // Anything but two printed numbers means that the script failed; points stays 0, which callers
  // test for.
  if (printed.size() != 2u) return audio;
  audio.points = static_cast<int64_t>(printed[0]);
  audio.t0 = printed[1];
  audio.trueRate = s.trueRate;
  const std::string bytes = ReadWholeFile(file);
  std::remove(file.c_str());
  audio.samples.resize(bytes.size() / sizeof(float));
  std::memcpy(audio.samples.data(), bytes.data(), audio.samples.size() * sizeof(float));
  // A truncated file also ends as points 0, so no caller reads past the samples.
  if (static_cast<int64_t>(audio.samples.size()) != audio.points * kAudioChannels) audio.points = 0;
  return audio;
}

void FeedCalibrator(T_FREQ_CALIBRATOR* cal, const T_TestAudio& audio, int channel, int blockLength,
                    double nominalRate, const std::function<void(const T_FedBlock&)>& after,
                    double rate, int64_t firstPoint, int64_t endPoint) {
  // The fixed seed repeats the same jitter in each run.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> jitter(-0.020, 0.020);
  if (endPoint < 0) endPoint = audio.points;
  // A remainder shorter than a block is not fed.
  for (int64_t first = firstPoint; first + blockLength <= endPoint;) {
    const std::vector<float> x = audio.Channel(channel, first, blockLength);
    T_FedBlock block;
    ChunkInfo_Init(&block.chunk);
    block.chunk.NrSamplePoints = blockLength;
    block.chunk.SampleIndex = first;
    block.chunk.PrecSamplingRate = rate > 0.0 ? rate : nominalRate;
    block.chunk.FullScaleValue = 1.0;
    block.chunk.ValidityFlags = CHUNK_INFO_RATE_VALID | CHUNK_INFO_TIME_VALID;
    block.chunk.UnixDateAndTime = audio.Utc(first) + jitter(random);
    block.first = first;
    SrCal_ProcessSamples(cal, x.data(), nullptr, &block.chunk);
    if (after) after(block);
    first += blockLength;  // a sample that the detector dropped is lost
  }
}

void SetCalibratorTestSettings(int algorithm) {
  UConfig.SampleRate = 48000;
  T_SrCalibratorConfig& sr = UConfig.SrCalibrator;
  // Starting from the defaults keeps an earlier test's settings from leaking in.
  sr = T_SrCalibratorConfig{};
  sr.Enabled = 1;
  sr.Algorithm = algorithm;
  const bool gps = SrCal_IsGpsAlgorithm(algorithm);
  sr.RefFrequency = gps ? 1.0 : 1000.0;
  // For the NMEA algorithm this field carries the baud rate.
  sr.RefPeriodicity = algorithm == SRCAL_ALGO_GPS_NMEA ? 9600 : 0;
  sr.UpdateCycle = 1.0;
  sr.CalibBandwidth = 1.0;
  sr.MaxOffset_ppm = 20.0;
  sr.MinRefAmpl = -80;
  sr.Averages = 60;
  T_FoCalibratorConfig& fo = UConfig.FoCalibrator;
  fo = T_FoCalibratorConfig{};
  fo.Enabled = 1;
  fo.RefFrequency = 1000.0;
  fo.CalibBandwidth = 10.0;
  fo.MaxFreqOffset = 10.0;
  fo.MinRefAmpl = -60;
  fo.Averages = 200;
}
