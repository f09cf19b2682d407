// Benchmarks of the interpreter's hot paths: an expression compiled and evaluated as the watch
// window, the export and the numeric fields do it, its compilation alone, a string expression,
// number formatting, and whole command lines as the export and the periodic actions run them.

#include <benchmark/benchmark.h>

#include "analyser/common/cli_number_format.h"
#include "analyser/scripting/cli_compiler.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_execute.h"
#include "analyser/scripting/cli_peers.h"
#include "analyser/scripting/cli_services.h"
#include "analyser/scripting/cli_spectrum_source.h"
#include "analyser/scripting/cli_state.h"
#include "analyser/scripting/cli_string_eval.h"
#include "analyser/spectrum/spectrum_record.h"

namespace {

const char* const kTypical = "(x * 2.5 + 3) / 7 > 1 ? sqrt(x) : log(x + 1)";

void BM_CompileAndEvaluate(benchmark::State& state) {
  CLI_Init();
  double x = 0;
  for (auto _ : state) {
    T_CLI_Context* context = CLI_GetContext(12, kTypical);
    benchmark::DoNotOptimize(CLI_EvalWithXYZ(context, x, 0, 0));
    x += 0.5;
  }
}
BENCHMARK(BM_CompileAndEvaluate);

void BM_CompileOnly(benchmark::State& state) {
  CLI_Init();
  T_CLI_Value tokens[CLI_MAX_TOKENS];
  for (auto _ : state) {
    T_CLI_Context* context = CLI_GetContext(12, "(x * 2.5 + 3) / 7 > 1 ? 10 : 20 + y * z");
    const int count = CLI_CompileExpression(context, tokens, CLI_MAX_TOKENS);
    benchmark::DoNotOptimize(count);
    CLI_FreeValueArray(tokens, count);
  }
}
BENCHMARK(BM_CompileOnly);

void BM_StringExpression(benchmark::State& state) {
  CLI_Init();
  char text[256];
  for (auto _ : state) {
    T_CLI_Context* context = CLI_GetContext(5, "\"f=\" + str(\"##0.00\", x * 1000) + \" Hz\"");
    context->x = 12.345;
    benchmark::DoNotOptimize(CLI_EvalStringExpression(context, text, sizeof text));
  }
}
BENCHMARK(BM_StringExpression);

void BM_FormatNumber(benchmark::State& state) {
  char text[64];
  double x = 1234.5678;
  for (auto _ : state) {
    benchmark::DoNotOptimize(CLI_FormatNumber("#,##0.00", x, text, sizeof text));
    x += 0.01;
  }
}
BENCHMARK(BM_FormatNumber);

// Command lines: assignments and a statement keyword, then a measurement of a spectrum of 1024
// bins between two frequencies, as a periodic action that counts and measures does.
void BM_ExecuteLine(benchmark::State& state, const char* line) {
  CLI_RegisterCommandParts();
  CLI_Services.SpectrumIsValid = SpectrumIsValid;
  CLI_Init();
  T_SPECTRUM* spectrum = NewSpectrum(SPEC_DT_FLOAT_ARRAY, 1, 1024);
  spectrum->dblBinWidth_Hz = 46.875;
  spectrum->iScaleUnit = 9;
  spectrum->dblScaleFactor = 1.0;
  for (int i = 0; i < 1024; i++) SpectrumFloats(spectrum)[i] = -90.0f + static_cast<float>(i % 7);
  SpectrumFloats(spectrum)[200] = -20.0f;
  CLI_SetSpectrumSource(&spectrum, nullptr);
  T_CLI_Context* first = CLI_GetContext(3, line);
  if (CLI_ExecuteLine(first) != 0) state.SkipWithError("the line fails");
  CLI_ReleaseContext(first);
  for (auto _ : state) {
    T_CLI_Context* context = CLI_GetContext(3, line);
    benchmark::DoNotOptimize(CLI_ExecuteLine(context));
    CLI_ReleaseContext(context);
  }
  CLI_SetSpectrumSource(nullptr, nullptr);
  DeleteSpectrum(&spectrum);
  CLI_Exit();
}
BENCHMARK_CAPTURE(BM_ExecuteLine, Assignments, "n = n + 1 : inc(m) : t = n * 0.5 + 3 // count");
BENCHMARK_CAPTURE(BM_ExecuteLine, SpectrumMeasures,
                  "p = peak(300, 15000) : f = peak_f(300, 15000) : q = p - noise(300, 15000)");

}  // namespace
