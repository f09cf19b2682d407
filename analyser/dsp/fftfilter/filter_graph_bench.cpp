// Cost of one repaint of the filter window's graph, which its timer runs every 200 ms: a
// 131073-point response and both live spectra of the same length into 800 pixels. Goal: below
// 5 ms.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "analyser/dsp/fftfilter/filter_graph.h"

namespace {

constexpr int kPoints = 131073;  // N = 262144 as I/Q would give 262144; 131072 real gives this

void EnsureGuiApplication() {
  if (QGuiApplication::instance() != nullptr) return;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "analyser_dsp_filter_graph_bench";
  static char* argv[] = {name, nullptr};
  new QGuiApplication(argc, argv);
}

void BM_FilterGraphRepaint(benchmark::State& state) {
  EnsureGuiApplication();
  std::vector<float> response(kPoints), input(kPoints), output(kPoints);
  for (int k = 0; k < kPoints; ++k) {
    response[k] = k > 20000 && k < 60000 ? 1.0f : 1e-4f;
    input[k] = static_cast<float>(1e-3 * (1.0 + std::sin(k * 0.37)) + (k % 1000 == 0 ? 0.5 : 0.0));
    output[k] = input[k] * response[k];
  }
  const double spacing = 192000.0 / 262144.0;
  QImage image(800, 300, QImage::Format_RGB32);
  T_FilterGraphScene scene;
  scene.Axes.Fmin = 0;
  scene.Axes.Fmax = 96000;
  scene.Axes.LevelMin = -120;
  scene.Axes.LevelMax = 0;
  scene.Response = {response.data(), kPoints, 0.0, spacing, false, Qt::black};
  scene.InputSpectrum = {input.data(), kPoints, 0.0, spacing, false, QColor(0, 255, 0)};
  scene.OutputSpectrum = {output.data(), kPoints, 0.0, spacing, false, QColor(0, 255, 255)};
  for (auto _ : state) {
    FilterGraph_Paint(&image, scene);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_FilterGraphRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
