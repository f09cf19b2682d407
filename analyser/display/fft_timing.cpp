/*
 * Turns FFT length, sample rate, overlap and scroll settings into times. The getters for analyser
 * `a` look its settings up and choose between the file analysis, the FFT interval and the fixed
 * scroll interval. GetFftTimingInfo works on the two records it is given and fills a whole result.
 * Its order matters: automatic scroll, file analysis and averaging each overwrite earlier figures.
 */
#include "analyser/display/fft_timing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "analyser/audio/engine/chain_sample_rates.h"
#include "analyser/display/display_peers.h"
#include "analyser/display/display_settings.h"
#include "analyser/display/fft_channel_setup.h"
#include "analyser/settings/sample_rates.h"
#include "analyser/settings/user_config.h"

namespace {

// Fraction of an FFT's length between two FFT starts.
double OverlapFactor(int autoScrollOverlap) {
  switch (autoScrollOverlap) {
    case 0:
      return 1.0;
    case 2:
      return 0.25;
    case 3:
      return 0.125;
    case 4:
      return 0.0625;
    // Code 1 and unknown codes mean half a length.
    default:
      return 0.5;
  }
}

// The cast cuts towards zero, so this rounds correctly only for values that are not negative:
// 2666.67 gives 2667.
int RoundHalfUp(double value) { return static_cast<int>(value + 0.5); }

// True while the file analysis chooses the waterfall's scroll speed itself.
bool FileSetsScrollSpeed(int scMode) { return IsAnalysingAudioFile() && scMode == 1; }

double AutomaticTimeGrid(double secondsPerLine) {
  double e = 100 * secondsPerLine;  // the time 100 lines cover
  if (e > 10) {
    static constexpr double kLimits[] = {20, 40, 120, 600, 1200, 2400, 7200, 18000};
    static constexpr double kSteps[] = {15, 30, 60, 300, 900, 1800, 3600, 10800};
    // The comparison is strict: 0.2 s per line gives 20, which is not below 20, so the limit 40
    // applies and the step is 30 s.
    for (size_t i = 0; i < std::size(kLimits); ++i)
      if (e < kLimits[i]) return kSteps[i];
    return 21600;
  }
  // A time of 0 would keep the loop below running for ever, as 0 * 10 stays 0.
  e = std::max(e, 0.001);
  int exponent = 0;
  while (e < 1) {
    e *= 10;
    --exponent;
  }
  const double decade = std::pow(10.0, exponent);
  // For 0.004 s per line e is 0.4, scaled to 4 with exponent -1, and the step is 5 * 0.1 = 0.5 s.
  if (e >= 3) return 5 * decade;
  if (e >= 1.5) return 2 * decade;
  return decade;
}

}  // namespace

double FftLineInterval(double rate, int length, int divisor, int autoScrollOverlap) {
  // Written as a negation so that a NaN rate also gives 0.
  if (!(rate > 0)) return 0;
  double t = length / rate * OverlapFactor(autoScrollOverlap);
  if (divisor > 0) t *= divisor;
  return t;
}

double GetFftLineInterval(int a) {
  const double rate = GetFftSourceSampleRate(a, 0);
  const T_SpectrumDisplayConfig& display = DisplaySettings(a);
  if (rate <= 0) return display.WaterScrollInterval;
  return FftLineInterval(rate, GetFftLength(a, 0), GetFftRateDivisor(a, 0),
                         display.AutoScrollOverlap);
}

double GetWaterfallSecondsPerLine(int a) {
  const int scMode = UConfig.WaveAnalysis.WaveAnalysisScMode;
  // Modes 1 and 2 both count here, while GetFftTimingInfo changes its figures for mode 1 alone.
  if (IsAnalysingAudioFile() && (scMode == 1 || scMode == 2))
    return SPECDISP_Peers.FileAnalysisSecondsPerLine ? SPECDISP_Peers.FileAnalysisSecondsPerLine()
                                                     : 0;
  const T_SpectrumDisplayConfig& display = DisplaySettings(a);
  if (display.AutoScrollSpeed) return GetFftLineInterval(a);
  return display.WaterScrollInterval;
}

double GetTimeGridInterval(int a) {
  const T_SpectrumDisplayConfig& display = DisplaySettings(a);
  if ((display.WaterTimeGrid & 0x2) == 0) return display.TimeGridSeconds;
  return AutomaticTimeGrid(GetWaterfallSecondsPerLine(a));
}

void GetFftTimingInfo(const T_FftConfig* fftCfg, const T_SpectrumDisplayConfig* displayCfg,
                      T_FftTimingInfo* info) {
  std::memset(info, 0, sizeof(*info));
  const int taps[] = {fftCfg->ConnectSpectrumTo, fftCfg->ConnectSpectrumCh2To,
                      fftCfg->ConnectSpectrumCh3To, fftCfg->ConnectSpectrumCh4To};
  for (int tap : taps) info->ActiveInputs += tap != 0;

  if (IsAnalysingAudioFile()) {
    const double rate = GetFftSourceSampleRate(0, 0);
    for (double& r : info->SampleRate) r = rate;
  } else {
    const double r = SOUND_GetCalibratedSampleRate(static_cast<uint8_t>(fftCfg->ConnectSpectrumTo));
    for (int k = 0; k < 4; ++k) info->SampleRate[k] = CFG_GetDecimatedRate(r, fftCfg, k);
  }
  // The figures below divide by this rate, so an unknown one is replaced by a usable value.
  if (info->SampleRate[0] <= 0) info->SampleRate[0] = 11025;
  const double rate0 = info->SampleRate[0];

  info->SecondsPerLine = std::max(displayCfg->WaterScrollInterval, 0.001);
  info->FftLength = fftCfg->Params[0].NrOfSamples;
  info->SamplesPerStep = RoundHalfUp(info->SecondsPerLine * rate0);
  if (displayCfg->AutoScrollSpeed) {
    const double factor = OverlapFactor(displayCfg->AutoScrollOverlap);
    info->SecondsPerLine = info->FftLength * factor / rate0;
    info->SamplesPerStep = RoundHalfUp(info->FftLength * factor);
  }
  // Comes after the automatic scroll and replaces its overlap: half a length with a window, a
  // whole one without.
  if (FileSetsScrollSpeed(UConfig.WaveAnalysis.WaveAnalysisScMode)) {
    const double factor = fftCfg->Params[0].WindowFunc != 0 ? 0.5 : 1.0;
    info->SecondsPerLine = info->FftLength * factor / rate0;
    info->SamplesPerStep = RoundHalfUp(info->FftLength * factor);
  }
  const int complexFactor = fftCfg->Params[0].ComplexFFT ? 2 : 1;
  info->ValuesPerFft = info->FftLength * complexFactor;
  info->SamplesPerLine = RoundHalfUp(info->SecondsPerLine * rate0);
  info->SecondsPerFft = info->FftLength / rate0;
  info->SecondsPerStep = info->SecondsPerLine;
  info->FftsPerLine = 1;
  if (displayCfg->WaterfallAveraging && displayCfg->WaterScrollInterval > info->SecondsPerFft) {
    // With 1 s per line and 4096 points at 8000 Hz an FFT lasts 0.512 s: 2 / 0.512 = 3.9 is cut to
    // 3. Without a window 3 / 2 gives 1, which is raised to 2.
    int n = static_cast<int>(2 * displayCfg->WaterScrollInterval / info->SecondsPerFft);
    if (fftCfg->Params[0].WindowFunc == 0) n /= 2;
    n = std::max(n, 2);
    info->FftsPerLine = n;
    info->SecondsPerStep = displayCfg->WaterScrollInterval / n;
    info->SamplesPerStep = RoundHalfUp(info->SecondsPerStep * rate0);
  }
  // Computed last, because averaging may just have changed SamplesPerStep.
  info->ValuesPerStep = info->SamplesPerStep * complexFactor;
}
