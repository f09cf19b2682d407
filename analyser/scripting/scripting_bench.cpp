// Benchmarks of the interpreter's hot paths: an expression compiled and evaluated as the watch
// window, the export and the numeric fields do it, its compilation alone, a string expression
// and number formatting.

#include <benchmark/benchmark.h>

#include "analyser/scripting/cli_compiler.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_number_format.h"
#include "analyser/scripting/cli_state.h"
#include "analyser/scripting/cli_string_eval.h"

namespace {

const char* const kTypical = "(x * 2.5 + 3) / 7 > 1 ? sqrt(x) : log(x + 1)";

void BM_CompileAndEvaluate(benchmark::State& state)
{
  CLI_Init();
  double x = 0;
  for (auto _ : state) {
    T_CLI_Context* context = CLI_GetContext(12, kTypical);
    benchmark::DoNotOptimize(CLI_EvalWithXYZ(context, x, 0, 0));
    x += 0.5;
  }
}
BENCHMARK(BM_CompileAndEvaluate);

void BM_CompileOnly(benchmark::State& state)
{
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

void BM_StringExpression(benchmark::State& state)
{
  CLI_Init();
  char text[256];
  for (auto _ : state) {
    T_CLI_Context* context = CLI_GetContext(5, "\"f=\" + str(\"##0.00\", x * 1000) + \" Hz\"");
    context->x = 12.345;
    benchmark::DoNotOptimize(CLI_EvalStringExpression(context, text, sizeof text));
  }
}
BENCHMARK(BM_StringExpression);

void BM_FormatNumber(benchmark::State& state)
{
  char text[64];
  double x = 1234.5678;
  for (auto _ : state) {
    benchmark::DoNotOptimize(CLI_FormatNumber("#,##0.00", x, text, sizeof text));
    x += 0.01;
  }
}
BENCHMARK(BM_FormatNumber);

}  // namespace
