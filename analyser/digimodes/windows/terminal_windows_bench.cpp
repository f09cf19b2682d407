// The receive window's cost near its cap: 1000 codes printed into a QTextEdit that holds 31900
// characters, so every pass also cuts the window back to its newest 30000 (goal: under 20 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTextEdit>

#include "analyser/digimodes/windows/terminal_rx_display.h"
#include "analyser/digimodes/windows/terminal_text_views.h"

namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  return app;
}

void BM_ReceiveWindowNearItsCap(benchmark::State& state) {
  App();
  QTextEdit edit;
  CRxTextView view(&edit);
  CTerminalRxDisplay rx(0, &view);
  const std::string line(63, 'x');
  for (auto _ : state) {
    state.PauseTiming();
    edit.clear();
    for (int i = 0; i < 31900 / 64; ++i) view.Append(line + "\r\n", false);
    state.ResumeTiming();
    view.BeginUpdate();
    for (int i = 0; i < 1000; ++i) rx.PrintRxChar(i % 50 == 49 ? 13 : 'a' + i % 26);
    view.EndUpdate();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ReceiveWindowNearItsCap)->Unit(benchmark::kMillisecond);

}  // namespace
