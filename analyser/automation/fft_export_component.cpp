// The interpreter component "fft": the FFT export opened, closed and triggered by scripts.
#include <cstdio>

#include "analyser/automation/export.h"
#include "analyser/automation/fft_export.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_lexer.h"
#include "analyser/scripting/cli_spectrum_range.h"
#include "analyser/scripting/cli_string_eval.h"
#include "analyser/settings/user_config.h"

namespace {

// Returned by reference so that the |= and &= below change the live settings themselves, not a
// copy.
int32_t& Options() { return UConfig.FftExport.FftExportOptions; }

// With a value pointer the name is being read inside an expression and gives 1 or 0. Without one
// it must be followed by an assignment.
int Active(T_CLI_Context* context, T_CLI_Value* value) {
  if (value != nullptr) {
    CLI_SetIntValue(value, Options() & FFTEXPORT_ACTIVE);
    return CLI_OK;
  }
  if (!CLI_SkipAssignOp(context)) return CLI_ERR_SYNTAX;
  double x = 0.0;
  const int error = CLI_EvalDouble(context, &x);
  if (error < 0) return error;
  // Any number but 0 switches on, so 0.5 does too. The other option bits keep their state either
  // way.
  if (x != 0.0) {
    Options() |= FFTEXPORT_ACTIVE;
  } else {
    Options() &= ~FFTEXPORT_ACTIVE;
  }
  return CLI_OK;
}

int Open(T_CLI_Context* context) {
  if (!CLI_SkipChar(context, '(')) return CLI_ERR_ARG_MISSING;
  // A remote request never chooses a file to write.
  if (context->source_kind == CLI_SLOT_REMOTE) return CLI_ERR_REMOTE_DENIED;
  char name[256] = "";
  const int length = CLI_EvalStringExpression(context, name, sizeof name);
  if (length < 0) return length;
  if (!CLI_SkipChar(context, ')')) return CLI_ERR_SYNTAX;
  // Nothing changes before this point, so a line that fails to parse leaves a running export and
  // its file name alone. The old file is closed before its name is replaced.
  FftExport_Close();
  std::snprintf(UConfig.FftExport.FftExportFileName, sizeof UConfig.FftExport.FftExportFileName,
                "%s", name);
  Options() |= FFTEXPORT_ACTIVE;
  // Lets an export that had stopped at its size limit write again.
  FFTEXPORT_State.limitReached = 0;
  return CLI_OK;
}

// fft.export( [#ref] [, #ref] ): one entry of the newest spectra, or of the referenced ones.
int ExportNow(T_CLI_Context* context) {
  T_SPECTRUM* first = Export_Peers.NewestSpectrum ? Export_Peers.NewestSpectrum(0) : nullptr;
  T_SPECTRUM* second = Export_Peers.NewestSpectrum ? Export_Peers.NewestSpectrum(1) : nullptr;
  int analyser = 0, channel = 0;
  // A reference for the first channel also drops the default second one: fft.export(#a) writes one
  // channel, while fft.export(, #b) pairs the newest spectrum of channel 0 with the referenced
  // one.
  if (CLI_PeekChar(context, '#')) {
    const int found = CLI_ParseSpectrumRef(context, &first, &analyser, &channel);
    if (found < 0) return found;
    second = nullptr;
  }
  if (CLI_SkipComma(context)) {
    const int found = CLI_ParseSpectrumRef(context, &second, &analyser, &channel);
    if (found < 0) return found;
  }
  if (!CLI_SkipChar(context, ')')) return CLI_ERR_SYNTAX;
  FftExport_OnNewSpectrum(first, second);
  return CLI_OK;
}

}  // namespace

int EvalFftObject(T_CLI_Context* context, T_CLI_Value* value) {
  if (!CLI_MatchKeyword(context, "export") && !CLI_MatchKeyword(context, "expt")) {
    char unknown[CLI_NAME_FIELD] = "";
    CLI_ReadIdentifier(context, unknown, CLI_NAME_FIELD - 1);
    CLI_SetUnknownName(context, unknown);
    return CLI_ERR_FUNC_UNKNOWN;
  }
  int index = 0;
  const int error = CLI_ParseIndexInBrackets(context, &index, 0, 1);
  if (error < 0) return error;
  if (CLI_SkipChar(context, '(')) return ExportNow(context);
  if (!CLI_SkipChar(context, '.')) return CLI_ERR_SYNTAX;
  if (CLI_MatchKeyword(context, "active")) return Active(context, value);
  if (CLI_MatchKeyword(context, "open")) return Open(context);
  if (CLI_MatchKeyword(context, "close")) {
    FftExport_Close();
    // Without clearing the bit, the next export step would open the file again.
    Options() &= ~FFTEXPORT_ACTIVE;
    return CLI_OK;
  }
  return CLI_ERR_CMD_UNKNOWN;
}
