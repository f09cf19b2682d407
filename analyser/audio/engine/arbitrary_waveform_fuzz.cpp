// libFuzzer target of the test generator's waveform file (a short audio file the user picks in
// the generator window, a wave file or an audio text file by its name): the first byte chooses
// the kinds of file loaded and saved, the rest is the file. The waveform must keep at most 1024
// points; saved and loaded again it must keep its point count, and from a wave file (16-bit
// samples) its values within the 16-bit steps (values beyond full scale only their sign). An
// audio text file is read as its numbers stand but written as the samples times 32767, so its
// values do not come back. Built with clang by scripts/fuzz.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "analyser/audio/engine/arbitrary_waveform.h"
#include "analyser/settings/user_config.h"
#include "platform/files/fuzz_input.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

constexpr const char* kNames[] = {"wave.wav", "wave.txt"};
constexpr float kStep = 3.0f / 32767;  // a 16-bit step, rounding on both ways and a margin

std::vector<float> Points() {
  const int n = ArbWave_GetPointCount();
  Require(n >= 0 && n <= ARBWAVE_MAX_POINTS);
  std::vector<float> points(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) points[static_cast<size_t>(i)] = ArbWave_GetPoint(i);
  return points;
}

bool Kept(float loaded, float again) {
  if (!std::isfinite(loaded)) return true;  // what a NaN or infinity becomes is not defined
  if (std::fabs(loaded) <= 1.0f) return std::fabs(again - loaded) <= kStep;
  return std::signbit(again) == std::signbit(loaded) && std::fabs(again) >= 1.0f - kStep;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool rate = (UConfig.SampleRate = 11025, true);  // the processing rate of the save
  (void)rate;
  if (size == 0) return 0;
  const std::string path =
      platform::files::write_fuzz_input(kNames[data[0] & 1], data + 1, size - 1);
  ArbWave_Clear(0);
  if (!TestGen_LoadArbWaveformFile(path.c_str())) return 0;
  const std::vector<float> loaded = Points();
  Require(!loaded.empty());
  const bool asWave = (data[0] & 2) == 0;
  const std::string copy = platform::files::fuzz_folder() + "/saved-" + kNames[asWave ? 0 : 1];
  Require(TestGen_SaveArbWaveformFile(copy.c_str()));
  ArbWave_Clear(0);
  Require(TestGen_LoadArbWaveformFile(copy.c_str()));
  const std::vector<float> again = Points();
  Require(again.size() == loaded.size());
  for (size_t i = 0; asWave && i < loaded.size(); ++i) Require(Kept(loaded[i], again[i]));
  return 0;
}
