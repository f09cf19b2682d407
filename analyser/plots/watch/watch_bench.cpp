// A redraw of the watch plotter's chart from its history: 2000 columns of 6 channels.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cmath>
#include <cstdlib>

#include "analyser/plots/watch/watch_drawing.h"
#include "analyser/plots/watch/watch_list.h"
#include "analyser/plots/watch/watch_state.h"

namespace {

// 4000 records are twice what the chart shows, so a redraw covers a full width of columns.
void BM_PlotterRedraw2000x6(benchmark::State& state) {
  if (QGuiApplication::instance() == nullptr) {
    // The 0 keeps a platform already chosen in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Qt keeps references to argc and argv, so they are static and outlive this call.
    static int argc = 1;
    static char name[] = "analyser_plots_watch_bench";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
  }
  WatchList_Init();
  Watch.plot.nChannels = 6;
  PlotHistory_Init(&Watch.history);
  Watch.history.header.nChannels = 6;
  PlotHistory_AllocRam(&Watch.history, 4000);
  T_PlotRecord r{};
  for (int i = 0; i < 4000; ++i) {
    r.time = 1.7e9 + i;
    for (int c = 0; c < 6; ++c) {
      const double v = 50 + 40 * std::sin(i * 0.01 * (c + 1));
      // Each sample spans 3 below to 3 above its average.
      r.samples[c] = {PLOT_SAMPLE_VALID, 0, v - 3, v + 3, v};
    }
    PlotHistory_Append(&Watch.history, &r);
  }
  T_Bitmap bitmap;
  Watch_DrawPlot(&bitmap, 2045, 600);  // lays out: about 2000 columns of curve area
  // Valid only after the first draw, which sets curveWidth; that draw also leaves the bitmap at
  // its final size before timing starts.
  state.counters["columns"] = Watch.curveWidth;
  for (auto _ : state) Watch_DrawPlot(&bitmap, 2045, 600);
  PlotHistory_FreeRam(&Watch.history);
}
BENCHMARK(BM_PlotterRedraw2000x6)->Unit(benchmark::kMillisecond);

}  // namespace
