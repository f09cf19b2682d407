// Benchmarks of the automation's per-tick and per-spectrum work: one run of the conditional
// actions over a full table of 200 rows (goal: under 2 ms), and the export's step with 40
// columns of spectrum functions on a spectrum of 16384 bins writing a line (goal: under 10 ms).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "analyser/automation/export.h"
#include "analyser/main/conditional_actions.h"
#include "analyser/scripting/cli_peers.h"
#include "analyser/scripting/cli_services.h"
#include "analyser/scripting/cli_state.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_record.h"
#include "platform/files/temp_folder.h"

namespace {

// A spectrum of `bins` bins over 0..24 kHz: noise at about -90 dB with a few peaks.
T_SPECTRUM* TestSpectrum(int bins) {
  T_SPECTRUM* spectrum = NewSpectrum(SPEC_DT_FLOAT_ARRAY, 1, bins);
  spectrum->iNrOfBins = bins;
  spectrum->dblBinWidth_Hz = 24000.0 / bins;
  spectrum->iScaleUnit = 9;
  spectrum->dblScaleFactor = 1.0;
  for (int i = 0; i < bins; i++) SpectrumFloats(spectrum)[i] = -90.0f + static_cast<float>(i % 7);
  for (int i = 1; i < 8; i++) SpectrumFloats(spectrum)[i * bins / 8] = -20.0f - i;
  return spectrum;
}

void SetUpInterpreter(T_SPECTRUM** spectrum) {
  CLI_RegisterCommandParts();
  CLI_Services.SpectrumIsValid = SpectrumIsValid;
  CLI_Services.DefaultSpectrum = spectrum;
  CLI_Init();
}

// 200 rows whose conditions measure the spectrum; every fourth is true and counts.
void BM_RunConditionalActions(benchmark::State& state) {
  T_SPECTRUM* spectrum = TestSpectrum(4096);
  SetUpInterpreter(&spectrum);
  auto saved = std::make_unique<T_ConditionalActionsConfig>(UConfig.ConditionalActions);
  T_ConditionalActionsConfig& c = UConfig.ConditionalActions;
  for (int r = 0; r < CFG_CONDITIONAL_ACTIONS; r++) {
    std::snprintf(c.If[r], sizeof c.If[r], "peak(%d, %d) > %s && peak_f(%d, %d) >= 0", 100 + r * 50,
                  300 + r * 50, r % 4 == 0 ? "-200" : "0", 100 + r * 50, 300 + r * 50);
    std::snprintf(c.Then[r], sizeof c.Then[r], "inc(n%d) : t%d = now", r, r);
  }
  CondActions = T_CondActionsState();
  RunConditionalActions();
  if (CondActions.iExecuted != CFG_CONDITIONAL_ACTIONS / 4) state.SkipWithError("rows fail");
  for (auto _ : state) RunConditionalActions();
  std::memcpy(&UConfig.ConditionalActions, saved.get(), sizeof c);
  CLI_Exit();
  DeleteSpectrum(&spectrum);
}
BENCHMARK(BM_RunConditionalActions)->Unit(benchmark::kMicrosecond);

// 40 columns of spectrum functions on 16384 bins, a line written after every spectrum.
void BM_ExportOnTimer(benchmark::State& state) {
  T_SPECTRUM* spectrum = TestSpectrum(16384);
  SetUpInterpreter(&spectrum);
  auto saved = std::make_unique<T_ExpressionExportConfig>(UConfig.ExpressionExport);
  platform::files::TempFolder folder;
  T_ExpressionExportConfig& d = UConfig.ExpressionExport;
  std::memset(&d, 0, sizeof d);
  d.NrOfColumns = CFG_EXPORT_COLUMNS;
  d.SeparatorChr = 9;
  d.Active = 1;
  d.PwrFailSafe = 0;
  std::snprintf(d.FileName, sizeof d.FileName, "%s", folder.file("bench.txt").c_str());
  static const char* const kFunctions[] = {"peak_a", "peak_f", "noise_n", "avrg", "noise"};
  for (int i = 0; i < CFG_EXPORT_COLUMNS; i++) {
    T_ExportColumn& column = d.Columns[i];
    std::snprintf(column.Title, sizeof column.Title, "C%d", i);
    std::snprintf(column.Exprs, sizeof column.Exprs, "%s(%d,%d)", kFunctions[i % 5], 100 + i * 500,
                  2100 + i * 500);
    std::snprintf(column.Format, sizeof column.Format, "###0.0#");
  }
  Export_Init();
  Export_OnTimer();
  if (EXPORT_State.files[0].size < 100) state.SkipWithError("no line written");
  for (int i = 0; i < CFG_EXPORT_COLUMNS; i++)
    if (EXPORT_State.failed[i]) state.SkipWithError("a column fails");
  for (auto _ : state) Export_OnTimer();
  Export_CloseFile(0);
  std::memcpy(&UConfig.ExpressionExport, saved.get(), sizeof d);
  CLI_Exit();
  DeleteSpectrum(&spectrum);
}
BENCHMARK(BM_ExportOnTimer)->Unit(benchmark::kMicrosecond);

}  // namespace
