// The generator window's computations.
#include "analyser/audio/generator/generator_form_logic.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "analyser/audio/engine/arbitrary_waveform.h"
#include "analyser/audio/engine/test_generator.h"

namespace {

// Converts between what the window shows (slider positions, periods, dB, pixels) and what the
// generator works with (Hz, amplitudes, table points). The slider functions share GenSlider_Max,
// so position and frequency use the same scale. Only ArbWave_DrawSegment touches state: it sizes
// and writes the arbitrary waveform table, while the other functions depend on their arguments
// alone.
constexpr double kNoModulation = 99999.0;
// Keeps width - 1 and height - 1, the divisors in ArbWave_DrawSegment, well above zero.
constexpr int kMinPicture = 9;

}  // namespace

int GenSlider_Max(double fmax) {
  return fmax > 0.0 ? static_cast<int>(std::trunc(10.0 * fmax)) : 0;
}

int GenSlider_PositionOf(double f, double fmin, double fmax) {
  if (fmax <= fmin) return 0;
  // Max depends on fmax alone, so a range reaching below 0 has coarser steps: -5000 .. 5000 gives
  // 50000 positions of 0.2 Hz.
  const int max = GenSlider_Max(fmax);
  const double position = (f - fmin) * max / (fmax - fmin);
  return static_cast<int>(std::clamp(position, 0.0, static_cast<double>(max)));
}

double GenSlider_FrequencyAt(int position, double fmin, double fmax) {
  return fmin + (fmax - fmin) * position / std::max(GenSlider_Max(fmax), 1);
}

T_GenSliderRange GenSlider_CheckRange(double fmin, double fmax, double sampleRate, bool iqOutput) {
  const double nyquist = sampleRate / 2.0;
  const double lowest = iqOutput ? -nyquist : 0.0;
  T_GenSliderRange range{std::clamp(fmin, lowest, nyquist), std::min(fmax, nyquist), false, false,
                         false};
  range.FminClipped = range.Fmin != fmin;
  range.FmaxClipped = range.Fmax != fmax;
  // Judged after clipping, so two bounds above fs/2 both become fs/2 and count as empty.
  range.Empty = range.Fmin >= range.Fmax;
  return range;
}

double GenSlider_FminAfterIqChange(double fmin, double fmax, bool iqOutput) {
  if (iqOutput && fmin == 0.0) return -fmax;
  if (!iqOutput && fmin < 0.0) return 0.0;
  return fmin;
}

double GenUnits_PeriodToFrequency(double period) {
  if (period == kNoModulation) return 0.0;
  return period != 0.0 ? 1.0 / period : kNoModulation;
}

double GenUnits_FrequencyToPeriod(double frequency) {
  return frequency != 0.0 ? 1.0 / frequency : kNoModulation;
}

double GenText_ToNumber(const char* text, double defaultValue) {
  if (text == nullptr) return defaultValue;
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  while (end != text && (*end == ' ' || *end == '\t')) ++end;
  // Blanks are skipped only after a converted number, so a text of blanks still yields the default
  // rather than 0.
  return end == text || *end != '\0' ? defaultValue : value;
}

int GenLevel_ParseDb(const char* text) {
  return static_cast<int>(std::trunc(GenText_ToNumber(text, -40.0)));
}

double GenLevel_AmplitudeOfDb(int dB) { return std::pow(10.0, dB / 20.0); }

const char* GenPanel_Caption(bool running) { return running ? "Turn Off" : "Turn ON"; }

void ArbWave_PointPixel(int i, int n, float value, int width, int height, int* x, int* y) {
  // The 64-bit product keeps width x i from overflowing.
  const int px = n > 0 ? static_cast<int>(static_cast<int64_t>(width) * i / n) : 0;
  const int py = static_cast<int>(height / 2 - value * (height / 2));
  *x = std::clamp(px, 0, std::max(width - 1, 0));
  *y = std::clamp(py, 0, std::max(height - 1, 0));
}

bool ArbWave_DrawSegment(int x0, int y0, int x1, int y1, int width, int height) {
  if (width < kMinPicture || height < kMinPicture) return false;
  if (ArbWave_GetPointCount() <= 0) ArbWave_Clear(ARBWAVE_MAX_POINTS);
  const int n = ArbWave_GetPointCount();
  // Interpolation runs from left to right, so both coordinates swap together and each end keeps
  // its value.
  if (x1 < x0) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  x0 = std::clamp(x0, 0, width - 1);
  x1 = std::clamp(x1, 0, width - 1);
  const auto valueAt = [height](int y) {
    return 1.0 - 2.0 * std::clamp(y, 0, height - 1) / (height - 1);
  };
  const double v0 = valueAt(y0);
  const double v1 = valueAt(y1);
  const int first = x0 * (n - 1) / (width - 1);
  // Ends just before the next column's first point. With 1024 points on 201 pixels, column 0
  // covers points 0 .. 4 and column 1 starts at 5.
  const int last = std::min((x1 + 1) * (n - 1) / (width - 1) - 1, n - 1);
  // With more columns than points, last can fall below first; one point is still written.
  for (int i = first; i <= std::max(first, last); ++i) {
    const double t = last > first ? static_cast<double>(i - first) / (last - first) : 0.0;
    ArbWave_SetPoint(i, static_cast<float>(v0 + t * (v1 - v0)));
  }
  return true;
}
