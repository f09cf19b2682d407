// The arbitrary waveform table, its formula fill and its files.
#include "analyser/audio/engine/arbitrary_waveform.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

#include "analyser/audio/engine/chain_sample_rates.h"
#include "analyser/audio/engine/chain_taps.h"
#include "analyser/audio/engine/sample_timestamps.h"
#include "analyser/audio/engine/test_generator.h"
#include "analyser/common/clock.h"
#include "analyser/common/safe_string.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/settings/user_config.h"
#include "analyser/streams/files/any_audio_file_io.h"

namespace {

// The first byte decides: null, empty text and text that begins with a blank or control character
// count as not set. The cast keeps bytes above 127 from comparing as negative where char is
// signed.
bool Printable(const char* text) {
  return text != nullptr && static_cast<unsigned char>(text[0]) > ' ';
}

}  // namespace

int ArbWave_GetPointCount() { return SoundModule.ArbWavePoints.load(std::memory_order_relaxed); }

// The index is checked against the table size, not the point count, so entries behind the last
// point can be read too.
float ArbWave_GetPoint(int i) {
  return i >= 0 && i < ARBWAVE_MAX_POINTS
             ? SoundModule.ArbWaveTable[i].load(std::memory_order_relaxed)
             : 0.0f;
}

void ArbWave_SetPoint(int i, float value) {
  if (i >= 0 && i < ARBWAVE_MAX_POINTS)
    SoundModule.ArbWaveTable[i].store(value, std::memory_order_relaxed);
}

void ArbWave_Clear(int n) {
  SoundModule.ArbWavePoints.store(std::clamp(n, 0, ARBWAVE_MAX_POINTS), std::memory_order_relaxed);
  for (std::atomic<float>& entry : SoundModule.ArbWaveTable)
    entry.store(0.0f, std::memory_order_relaxed);
}

// With n = 4 and p = 0.875, x is 3.5, so i = 3, f = 0.5 and next wraps to 0: the result is the
// mean of points 3 and 0. With n = 0 it is entry 0.
float ArbWave_Sample(float p) {
  // Read once, so that i and next follow from the same count even if the GUI thread changes it
  // meanwhile.
  const int n = SoundModule.ArbWavePoints.load(std::memory_order_relaxed);
  const float x = static_cast<float>(n) * p;
  // A phase at (or rounded to) the end of the cycle stays inside the table.
  const int i = std::clamp(static_cast<int>(x), 0, std::max(n - 1, 0));
  // When i was clamped at p = 1, f becomes 1 and the result is wholly point 0, the start of the
  // next cycle.
  const float f = x - static_cast<float>(i);
  const int next = i + 1 < n ? i + 1 : 0;
  return (1.0f - f) * ArbWave_GetPoint(i) + f * ArbWave_GetPoint(next);
}

const char* TestGen_GetArbWaveInfo() { return SoundModule.ArbWaveInfo; }

// Fills the points the table has now and does not set their count; with a count of 0 nothing is
// evaluated and the result is still 1.
int TestGen_FillArbWaveformFromFormula(const char* formula) {
  const int n = ArbWave_GetPointCount();
  if (n < 0 || n > ARBWAVE_MAX_POINTS) return 0;
  for (int i = 0; i < n; ++i) {
    T_CLI_Context* context = CLI_GetContext(CLI_SLOT_NUMERIC_ENTRY, formula);
    // x stays below 1: four points get 0, 0.25, 0.5 and 0.75.
    context->x = static_cast<double>(i) / n;
    double value = 0.0;
    const int error = CLI_EvalDouble(context, &value);
    // A failed point does not end the loop, so the info line shows the last failure.
    if (error < 0) {
      value = 0.0;
      std::snprintf(SoundModule.ArbWaveInfo, sizeof SoundModule.ArbWaveInfo, "CalcError: %s",
                    CLI_ErrorCodeToString(context, error));
    }
    ArbWave_SetPoint(i, static_cast<float>(value));
  }
  return 1;
}

bool TestGen_LoadArbWaveformFile(const char* path) {
  C_AnyAudioFileIO file;
  // A file that can't be opened leaves the table and its count as they were.
  if (file.InOpen(path, 0, 1, nullptr, 0) == 0) {
    file.GetLastErrorText(SoundModule.ArbWaveInfo, sizeof SoundModule.ArbWaveInfo);
    return false;
  }
  int n = file.GetParameterByID(5);
  // Without a positive count from the file the table size is the limit, and the first failed read
  // below finds the end.
  if (n < 1) n = ARBWAVE_MAX_POINTS;
  if (n > ARBWAVE_MAX_POINTS) {
    std::snprintf(SoundModule.ArbWaveInfo, sizeof SoundModule.ArbWaveInfo,
                  "Waveform truncated from %d to %d samples .", n, ARBWAVE_MAX_POINTS);
    n = ARBWAVE_MAX_POINTS;
  }
  ArbWave_Clear(n);
  const int channels = std::max(file.GetNrChannels(), 1);
  // One sample point of every channel is read per call, so the buffer needs room for all channels
  // though only the first is kept.
  std::vector<float> point(static_cast<size_t>(channels));
  int read = 0;
  for (; read < n; ++read) {
    T_ChunkInfo info;
    ChunkInfo_Init(&info);
    if (file.ReadSampleBlocks(0, 1, point.data(), nullptr, &info, nullptr, 0) < 1) break;
    ArbWave_SetPoint(read, point[0]);
  }
  // The count drops to what was really read: 300 points from a file announced with 1000 leave 300.
  // If none was read it is 0, and the former waveform is gone.
  SoundModule.ArbWavePoints.store(read, std::memory_order_relaxed);
  file.CloseFile(nullptr);
  return read > 0;
}

bool TestGen_SaveArbWaveformFile(const char* path) {
  const int n = ArbWave_GetPointCount();
  T_ChunkInfo info;
  ChunkInfo_Init(&info);
  info.PrecSamplingRate = GetProcessingSampleRate(TAP_L1);
  info.UnixDateAndTime = TIM_GetCurrentUnixDateAndTime();
  info.ValidityFlags = CHUNK_INFO_RATE_VALID | CHUNK_INFO_TIME_VALID;
  info.NrSamplePoints = static_cast<uint32_t>(n);
  ChunkInfo_SetGpsPosition(&info);
  std::vector<float> samples(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) samples[static_cast<size_t>(i)] = ArbWave_GetPoint(i);
  C_AnyAudioFileIO file;
  // Samples are written only after a successful open, and fewer than n written counts as a
  // failure.
  bool ok = file.OutOpen(path, 0, 0, 0, 16, 1, &info, 0.0, 0) != 0 &&
            file.WriteSamples(samples.data(), &info, nullptr) >= n;
  // A failed close also makes the save fail, even when all samples were accepted.
  if (file.CloseFile(nullptr) == 0) ok = false;
  if (!ok)
    std::snprintf(SoundModule.ArbWaveInfo, sizeof SoundModule.ArbWaveInfo, "Couldn't create %s .",
                  path);
  return ok;
}

void TestGen_ReloadArbWaveform() {
  const T_TestGeneratorConfig& cfg = UConfig.Generator;
  if (Printable(cfg.ArbitraryWaveformFormula))
    TestGen_FillArbWaveformFromFormula(cfg.ArbitraryWaveformFormula);
  // Loading comes second so that the file replaces the formula's points; if it can't be opened,
  // those points stay.
  if (cfg.LoadAWFromFile != 0 && Printable(cfg.ArbitraryWaveformFile)) {
    TestGen_LoadArbWaveformFile(cfg.ArbitraryWaveformFile);
  }
}
