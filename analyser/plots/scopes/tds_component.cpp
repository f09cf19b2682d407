// The interpreter component "tds.": tds.ch[c][n].a (amplitude) and tds.ch[c][n].p (phase) of
// the shown display array; both indices are optional.
#include <cstring>

#include "analyser/plots/scopes/tds_acquisition.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_lexer.h"
#include "analyser/settings/user_config.h"

namespace {

// An index in brackets after '[' was taken: the expression and the ']'.
int ReadBracketedIndex(T_CLI_Context* context, double* index) {
  // Negative results are interpreter errors and go to the caller unchanged.
  const int error = CLI_EvalDouble(context, index);
  if (error < 0) return error;
  return CLI_SkipChar(context, ']') != 0 ? 0 : CLI_ERR_BRACED_ARRAY;
}

// Gives 0 instead of an error when the array has no such row or channel, as for tds.ch[1].a while
// one channel is in use.
double SampleValue(int sample, int row) {
  const CPlotSampleArray& a = TDS.displayArrays[TDS.front];
  const T_PlotSample* samples = a.RowSamples(row);
  if (samples == nullptr || sample >= a.nChannels) return 0.0;
  return samples[sample].avg;
}

}  // namespace

// Parses from left to right: name, channel index, row index, member. The name is checked after its
// index, so tds.xy[5].a reports the index.
int TDS_EvaluateFunction(T_CLI_Context* context, T_CLI_Value* value) {
  char name[16];
  if (CLI_ReadIdentifier(context, name, 15) == 0) return CLI_ERR_COMPONENT_MISSING;
  double channel = 0.0;
  if (CLI_SkipChar(context, '[') != 0) {
    const int error = ReadBracketedIndex(context, &channel);
    if (error < 0) return error;
    if (channel < 0.0 || channel > 1.0) return CLI_ERR_ARRAY_INDEX;
  }
  if (std::strncmp(name, "ch", 2) != 0) {
    CLI_SetUnknownName(context, name);
    return CLI_ERR_FUNC_UNKNOWN;
  }
  // Without a row index the row filled last is read. At fill position 0 that is the last row: 999
  // of 1000.
  int row = TDS.fillPosition - 1;
  if (row < 0) row = TDS.displaySize - 1;
  if (CLI_SkipChar(context, '[') != 0) {
    double n = 0.0;
    const int error = ReadBracketedIndex(context, &n);
    if (error < 0) return error;
    // Unlike the channel, a row out of range is no error; the default row stays.
    if (n >= 0.0 && n < TDS.displaySize) row = static_cast<int>(n);
  }
  char member[16];
  if (CLI_SkipChar(context, '.') == 0 || CLI_ReadIdentifier(context, member, 15) == 0) {
    return CLI_ERR_COMPONENT_MISSING;
  }
  const int c = static_cast<int>(channel);
  // In these modes each channel takes two places in a row, amplitude at 2c and phase at 2c + 1.
  const bool polar = UConfig.TDScope.Mode == 2 || UConfig.TDScope.Mode == 3;
  double result = 0.0;
  // Only the first letter counts.
  if (member[0] == 'a') {
    result = SampleValue(polar ? 2 * c : c, row);
  } else if (member[0] == 'p') {
    result = polar ? SampleValue(2 * c + 1, row) : 0.0;
  } else {
    CLI_SetUnknownName(context, member);
    return CLI_ERR_FUNC_UNKNOWN;
  }
  if (value != nullptr) CLI_SetFloatValue(value, static_cast<float>(result));
  return 0;
}
