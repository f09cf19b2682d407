// Speed of the displays' painters as the main timer runs them for every new spectrum: one
// waterfall line of a 4096-bin spectrum into a 1920-pixel-wide 32-bit bitmap; the whole repaint
// of a 1920 x 1080 display (spectrum graph of two channels with grids, peak hold, reference and
// station marks, the frequency scale, one waterfall line and the scroll); the scroll alone, in
// the waterfall's store and between two back buffers; and the 3D view of
// the same size taking a new spectrum and painting its axes. The goal for each repaint is 10 ms,
// a fifth of the main timer's 50-ms budget.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "analyser/common/test_gui_app.h"
#include "analyser/common/tracked_heap.h"
#include "analyser/display/display_form.h"
#include "analyser/display/display_layout.h"
#include "analyser/display/display_state.h"
#include "analyser/display/freq_scale_image.h"
#include "analyser/display/peak_hold.h"
#include "analyser/display/spectrum_3d.h"
#include "analyser/display/spectrum_graph.h"
#include "analyser/display/waterfall_bitmaps.h"
#include "analyser/display/waterfall_line.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/freq_list.h"
#include "analyser/spectrum/spectrum_record.h"

namespace {

void SetUpSettings() {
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

void BM_WaterfallLine4096BinsInto1920Pixels(benchmark::State& state) {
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

constexpr int kBins = 8192;

T_SPECTRUM* BenchSpectrum(double centre, double phase) {
  T_SPECTRUM* spectrum = NewSpectrum(SPEC_DT_FLOAT_ARRAY, 1, kBins);
  spectrum->dblBinWidth_Hz = 24000.0 / kBins;
  float* values = SpectrumFloats(spectrum);
  for (int i = 0; i < kBins; ++i)
    values[i] =
        static_cast<float>(centre + 30 * std::sin(i * 0.003 + phase) + 5 * std::sin(i * 1.3));
  return spectrum;
}

// Style 1 over 1920 x 1080: two channels of 8192 bins, both grids, peak hold, a reference
// spectrum and 20 station marks in the scale and the graph.
void SetUpDisplay(T_DisplayForm* form) {
  SetUpSettings();
  EnsureGuiApplication();
  T_SpectrumDisplayConfig& display = UConfig.Display[0];
  display.SpectrumStyleNPos = 1;
  display.SpecGraphArea = 400;
  display.AmplitudeGrid = 1;
  display.FrequencyGrid = 1;
  display.DrawingOptions = 0x8;
  display.FreqScaleOptions = 0x20;
  display.SpectrumPenColor[0] = 0x00FFFF;
  display.SpectrumPenColor[2] = 0x00FF00;
  display.SpectrumGridColor = 0x808080;
  display.FreqscaleBgColor = 0xFFFFFF;
  display.StationFreqColor = 0xFF00FF;
  std::strcpy(display.ScaleFontName, "Arial");
  display.ScaleFontSize = 8;
  std::strcpy(display.SpectrumGridFontName, "Arial");
  display.SpectrumGridFontSize = 8;
  for (T_SpectrumChannelDisplay& channel : display.Channels) {
    channel.FreqMin = 0;
    channel.FreqMax = 24000;
    channel.AmplMin = -120;
    channel.AmplMax = 0;
  }
  UConfig.Fft[0].ConnectSpectrumCh2To = 2;
  UConfig.Fft[0].Params[1].PhysicalUnit = 1;
  UConfig.SpectrumRefVisible = 1;
  FreqList_Free();
  for (int i = 0; i < 20; ++i) {
    T_FreqListEntry entry{};
    entry.frequency = 1000.0 + i * 1100;
    std::snprintf(entry.station, sizeof entry.station, "Station %d", i);
    FreqList_AddEntry(&entry)->id = i;
  }
  form->GrpSpectraWidth = 1920;
  form->GrpSpectraHeight = 1080;
  ArrangeDisplayImages(form, ARRANGE_CLEAR_WATERFALL);
  SpecDispState.pRefSpectrum = BenchSpectrum(-80, 1);
}

void BM_RepaintOf1920x1080WithTwoChannelsOf8192Bins(benchmark::State& state) {
  T_DisplayForm form;
  SetUpDisplay(&form);
  T_SPECTRUM* first = BenchSpectrum(-60, 0);
  T_SPECTRUM* second = BenchSpectrum(-50, 2);
  UpdatePeakHold(0, first);
  UpdatePeakHold(1, second);
  const T_SPECTRUM* spectra[] = {first, second};
  for (auto _ : state) {
    DrawSpectrumGraph(&form, &form.Img_SpectrumPlot.Bitmap, first, nullptr, second, nullptr);
    UpdateFreqScaleImage(&form, 0);
    ScrollWaterfallBitmap(&form, 1);
    DrawWaterfallLine(0, &UConfig.Display[0], &form.Img_Waterfall.Bitmap, 0, spectra, 2, nullptr);
    benchmark::DoNotOptimize(form.Img_Waterfall.Bitmap.constBits());
  }
  DeleteSpectrum(&first);
  DeleteSpectrum(&second);
  DeleteSpectrum(&SpecDispState.pRefSpectrum);
  FreqList_Free();
}
BENCHMARK(BM_RepaintOf1920x1080WithTwoChannelsOf8192Bins)->Unit(benchmark::kMillisecond);

// The scroll of a new line in a 1920 x 1080 display's waterfall: in its own bitmap's store (a
// line's cost), against the copy from one back buffer into the other (the whole picture).
void BM_WaterfallScrollOf1920x1080(benchmark::State& state) {
  T_DisplayForm form;
  SetUpDisplay(&form);
  const bool backBuffers = state.range(0) != 0;
  if (backBuffers)
    for (T_Bitmap& buffer : form.WaterfallBackBuffers) buffer = form.Img_Waterfall.Bitmap.copy();
  for (auto _ : state) {
    ScrollWaterfallBitmap(&form, 1);
    benchmark::DoNotOptimize(form.Img_Waterfall.Bitmap.constBits());
  }
  state.SetLabel(backBuffers ? "between the back buffers" : "in the store");
  DeleteSpectrum(&SpecDispState.pRefSpectrum);
  FreqList_Free();
}
BENCHMARK(BM_WaterfallScrollOf1920x1080)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ThreeDViewOf1920x1080TakesASpectrum(benchmark::State& state) {
  T_DisplayForm form;
  SetUpDisplay(&form);
  UConfig.Display[0].SpectrumStyleNPos = 4;
  T_WfBmp wf;
  WfBmp_Init(&wf);
  T_Bitmap target(1920, 1081, BITMAP_FORMAT);
  const QRect rect(0, 0, 1920, 1080);
  T_SPECTRUM* spectrum = BenchSpectrum(-60, 0);
  for (auto _ : state) {
    WfBmp_Resize(&UConfig.Display[0], &wf, &target, rect, 1);
    WfBmp_AddLine(&UConfig.Display[0], &wf, spectrum);
    WfBmp_Paint(&UConfig.Display[0], &wf, &target, rect);
    benchmark::DoNotOptimize(target.constBits());
  }
  DeleteSpectrum(&spectrum);
  DeleteSpectrum(&SpecDispState.pRefSpectrum);
  FreqList_Free();
}
BENCHMARK(BM_ThreeDViewOf1920x1080TakesASpectrum)->Unit(benchmark::kMillisecond);

}  // namespace
