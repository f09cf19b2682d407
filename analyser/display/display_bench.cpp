// Speed of the waterfall line painter: one line of a 4096-bin spectrum into a 1920-pixel-wide
// 32-bit bitmap, as the main timer paints it for every new spectrum.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "analyser/common/tracked_heap.h"
#include "analyser/display/display_state.h"
#include "analyser/display/waterfall_line.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_record.h"

namespace {

void SetUpSettings()
{
  UTL_Init();
  std::memset(&UConfig, 0, sizeof(UConfig));
  T_SpectrumDisplayConfig& display = UConfig.Display[0];
  display.WaterLineWidth = 1;
  display.Channels[0].FreqMin = 0;
  display.Channels[0].FreqMax = 24000;
  display.Channels[0].AmplMin = -120;
  display.Channels[0].AmplMax = 0;
  UConfig.Fft[0].ConnectSpectrumTo = 1;
  UConfig.Fft[0].Params[0].PhysicalUnit = 1;
  SpecDisp_Init();
  InitDefaultPalette(0);
  SpecDispState.AdjustedPalettes[0][0] = SpecDispState.Palettes[0][0];
}

void BM_WaterfallLine4096BinsInto1920Pixels(benchmark::State& state)
{
  SetUpSettings();
  T_SPECTRUM* spectrum = NewSpectrum(SPEC_DT_FLOAT_ARRAY, 1, 4096);
  spectrum->dblBinWidth_Hz = 48000.0 / 8192;
  float* values = SpectrumFloats(spectrum);
  for (int i = 0; i < 4096; ++i) values[i] = static_cast<float>(-100 + 40 * std::sin(i * 0.01));
  T_Bitmap bitmap(1920, 600, BITMAP_FORMAT);
  bitmap.fill(0);
  const T_SPECTRUM* spectra[] = {spectrum};
  int line = 0;
  for (auto _ : state) {
    DrawWaterfallLine(0, &UConfig.Display[0], &bitmap, line, spectra, 1, nullptr);
    line = (line + 1) % 600;
    benchmark::DoNotOptimize(bitmap.constScanLine(line));
  }
  state.SetItemsProcessed(state.iterations() * 1920);
  DeleteSpectrum(&spectrum);
}
BENCHMARK(BM_WaterfallLine4096BinsInto1920Pixels);

}  // namespace
