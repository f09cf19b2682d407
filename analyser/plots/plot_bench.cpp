// Drawing plots of 100 000 points: a Y(t) curve reduced to one vertical line per pixel column,
// the same with the whole frame (layout, legend, axes, grid), and an X/Y curve drawn as 100 000
// lines.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "analyser/plots/plot_curves.h"
#include "analyser/plots/plot_frame.h"
#include "analyser/plots/plot_layout.h"
#include "analyser/plots/plot_mapping.h"

namespace {

constexpr int kPoints = 100000;

void EnsureApplication() {
  // An application that already exists is kept. The 0 passed to setenv leaves a QT_QPA_PLATFORM
  // from the environment in force, so offscreen is only the fallback.
  if (QGuiApplication::instance()) return;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // QGuiApplication keeps referring to argc and argv for as long as it lives, so they are static
  // and outlast this call.
  static int argc = 1;
  static char name[] = "analyser_plots_bench";
  static char* argv[] = {name, nullptr};
  new QGuiApplication(argc, argv);
}

// 100 000 rows of `channels` channels: noisy sines with their min and max.
void FillArray(CPlotSampleArray* array, int channels) {
  array->Resize(channels, kPoints);
  T_PlotRecord r{};
  for (int i = 0; i < kPoints; ++i) {
    r.time = 1.7e9 + i;
    for (int c = 0; c < channels; ++c) {
      // A slow sine, faster for each further channel, under a ripple of amplitude 10: the average
      // stays within ±50 and min and max within ±55.
      const double v = 40.0 * std::sin(i * 0.0007 * (c + 1)) + 10.0 * std::sin(i * 0.37);
      r.samples[c] = {PLOT_SAMPLE_VALID, 0, v - 5.0, v + 5.0, v};
    }
    array->PutRow(&r, i, channels);
  }
}

struct Scene {
  Scene(int width, int height, int channels)
      : bitmap(width, height, BITMAP_FORMAT), canvas(&bitmap) {
    EnsureApplication();
    Plot_SetDefaults(plot.get(), "Arial", 8);
    plot->nChannels = channels;
    plot->scaleColour = 0xCFCFCF;
    plot->axes[0].channelLink = 1;
    Plot_Layout(&canvas, plot.get());
    // At 100 000 samples over at most some hundreds of pixels the step is far below 1, which sends
    // Plot_DrawCurves into its column mode.
    plot->pixelsPerSample =
        static_cast<double>(plot->plotArea[0].right - plot->plotArea[0].left) / kPoints;
    FillArray(&array, channels);
  }
  // The bitmap is declared before the canvas because members are built in this order and the
  // canvas constructor already reads the bitmap.
  T_Bitmap bitmap;
  CPlotCanvas canvas;
  std::unique_ptr<T_Plot> plot = std::make_unique<T_Plot>();
  CPlotSampleArray array;
};

void BM_YtCurveOf100kPoints(benchmark::State& state) {
  Scene scene(1000, 400, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // An offset of 0.0 starts a new pass on each turn, so no turn joins its curve to the end of
    // the one before; 0 ring rows means that the rows don't wrap.
    Plot_DrawCurves(&scene.canvas, scene.plot.get(), &scene.array, kPoints, 0, 0, 0.0);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPoints * state.range(0));
}
BENCHMARK(BM_YtCurveOf100kPoints)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond);

void BM_WholePlotOf100kPoints(benchmark::State& state) {
  Scene scene(1000, 400, 1);
  for (auto _ : state) {
    Plot_Layout(&scene.canvas, scene.plot.get());
    Plot_ClearBackground(&scene.canvas, scene.plot.get());
    Plot_DrawLegend(&scene.canvas, scene.plot.get());
    Plot_DrawAxes(&scene.canvas, scene.plot.get());
    // Plot_DrawCurves puts its own pen on the canvas for a channel it draws, so the colour is set
    // again on each turn.
    scene.canvas.pen.colour = 0x404040;
    Plot_DrawGrid(&scene.canvas, scene.plot.get(), 0);
    Plot_DrawCurves(&scene.canvas, scene.plot.get(), &scene.array, kPoints, 0, 0, 0.0);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_WholePlotOf100kPoints)->Unit(benchmark::kMillisecond);

void BM_XYCurveOf100kLines(benchmark::State& state) {
  Scene scene(800, 600, 2);
  scene.plot->channels[0].lineStyle = PLOT_LINE_LINES;
  for (int i = 0; i < kPoints; ++i) {  // a Lissajous figure over the whole plot
    T_PlotRecord r{};
    // Min and max can stay 0 because Plot_DrawXYCurve reads only the averages.
    r.samples[0] = {PLOT_SAMPLE_VALID, 0, 0, 0, 95.0 * std::sin(i * 0.0031)};
    r.samples[1] = {PLOT_SAMPLE_VALID, 0, 0, 0, 95.0 * std::sin(i * 0.0047)};
    scene.array.PutRow(&r, i, 2);
  }
  T_PlotPointRing ring{};
  PlotPointRing_Alloc(&ring, kPoints + 1);
  for (auto _ : state) {
    // Plot_DrawXYCurve never sets restart itself, unlike Plot_DrawCurves, so each turn asks for
    // the redraw first.
    Plot_RequestFullRedraw(scene.plot.get());
    Plot_DrawXYCurve(&scene.canvas, scene.plot.get(), &scene.array, 0, 1, kPoints, 0, 0, &ring);
    benchmark::ClobberMemory();
  }
  PlotPointRing_Free(&ring);
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_XYCurveOf100kLines)->Unit(benchmark::kMillisecond);

}  // namespace
