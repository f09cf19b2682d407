/*
 * Reads the arguments of a spectrum function from left to right out of the context and turns them
 * into a bin range. The reference comes first because it may replace the spectrum whose bins the
 * frequencies are then converted to. Parsers of references give 1 for found, 0 for absent and a
 * negative error, while the range parser gives CLI_OK or an error.
 */
#include "analyser/scripting/cli_spectrum_range.h"

#include <cstdio>

#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_lexer.h"
#include "analyser/scripting/cli_long_term_average.h"
#include "analyser/scripting/cli_peers.h"
#include "analyser/scripting/cli_spectrum_measures.h"
#include "analyser/scripting/cli_state.h"
#include "analyser/spectrum/cli_spectrum_frequency.h"

namespace {

// A frequency with its prefix: "rf:" is made an audio frequency; both prefixes give mode 1.
int ReadFrequency(T_CLI_Context* context, double* f, int* mode) {
  const bool rf = CLI_MatchPrefix(context, "rf:");
  const bool af = !rf && CLI_MatchPrefix(context, "af:");
  *mode = rf || af ? 1 : 0;
  if (const int error = CLI_EvalDouble(context, f)) return error;
  // With the VFO at 7000000, "rf:7001000" becomes 1000.
  if (rf) *f -= CLI_GetVfoFrequency(0, 0);
  return CLI_OK;
}

bool IsBinIndex(int bin) { return bin >= 0 && bin <= CLI_MAX_BIN_INDEX; }

}  // namespace

int CLI_ParseSpectrumRefDigits(T_CLI_Context* context, int* analyser, int* channel, int* lta) {
  if (!CLI_SkipChar(context, '#')) return 0;
  *lta = CLI_MatchPrefix(context, "LTA");
  int error = CLI_OK;
  const int n = CLI_EvalInt(context, &error);
  if (error) return error;
  // "#13" gives 3 and 1, so channel index 2 and analyser index 0; "#4" has a zero tens digit and
  // falls to analyser index 0. Digits above the tens are ignored.
  const int channelDigit = n % 10;
  const int analyserDigit = n / 10 % 10;
  if (channelDigit > 4) {
    std::snprintf(CLI_LastErrorText, sizeof CLI_LastErrorText,
                  "Error: illegal spectrum channel (#%d)", channelDigit);
    return CLI_ERR_ARRAY_INDEX;
  }
  if (analyserDigit > 2) {
    std::snprintf(CLI_LastErrorText, sizeof CLI_LastErrorText,
                  "Error: illegal spectrum analyser index (#%d)", analyserDigit - 1);
    return CLI_ERR_ARRAY_INDEX;
  }
  *channel = channelDigit > 0 ? channelDigit - 1 : 0;
  *analyser = analyserDigit > 0 ? analyserDigit - 1 : 0;
  return 1;
}

int CLI_ParseSpectrumRef(T_CLI_Context* context, T_SPECTRUM** spectrum, int* analyser,
                         int* channel) {
  int lta = 0;
  const int found = CLI_ParseSpectrumRefDigits(context, analyser, channel, &lta);
  if (found <= 0) return found;
  // For an average the channel digit picks the row; the analyser digit is range-checked but
  // selects nothing.
  if (lta) {
    *spectrum = CLI_LongTermAverageSpectrum(*channel);
    return 1;
  }
  if (*analyser == 1 && *channel != 0) {
    std::snprintf(CLI_LastErrorText, sizeof CLI_LastErrorText,
                  "Error: illegal channel (#%d) for analyser #%d !", *channel + 1, *analyser + 1);
    return CLI_ERR_ARRAY_INDEX;
  }
  // Without this peer function the spectrum becomes null, yet the result is still 1, as the
  // reference itself was well formed.
  const auto newest = CLI_Peers.GetNewestSpectrum;
  *spectrum = newest ? newest(*analyser, *channel) : nullptr;
  return 1;
}

// Without a reference *spectrum stays as the caller set it, so it must be initialised beforehand.
// Errors before the conversion leave both bins at -1.
int CLI_GetSpectrumRange(T_CLI_Context* context, T_SPECTRUM** spectrum, int* analyser, int* channel,
                         int* firstBin, int* lastBin) {
  *analyser = 0;
  *channel = 0;
  *firstBin = *lastBin = -1;
  CLI_SkipChar(context, '(');
  const int reference = CLI_ParseSpectrumRef(context, spectrum, analyser, channel);
  if (reference < 0) return reference;
  if (reference > 0) CLI_SkipComma(context);
  double f1 = 0.0;
  int mode1 = 0;
  if (const int error = ReadFrequency(context, &f1, &mode1)) return error;
  // A single frequency serves as both ends, so "peak(10)" measures one bin.
  double f2 = f1;
  int mode2 = mode1;
  if (CLI_SkipComma(context)) {
    if (CLI_MatchPrefix(context, "bw:")) {
      double bw = 0.0;
      if (const int error = CLI_EvalDouble(context, &bw)) return error;
      // The upper end is taken before f1 moves: 1000 with "bw:40" gives 980 to 1020. Both ends
      // keep the mode of the centre.
      f2 = f1 + 0.5 * bw;
      f1 -= 0.5 * bw;
    } else if (const int error = ReadFrequency(context, &f2, &mode2)) {
      return error;
    }
  }
  *firstBin = CLI_FreqToBinIndex(*spectrum, f1, mode1);
  *lastBin = CLI_FreqToBinIndex(*spectrum, f2, mode2);
  // The order is compared in bins, so reversed frequencies that fall into the same bin pass.
  if (!IsBinIndex(*firstBin) || !IsBinIndex(*lastBin) || *firstBin > *lastBin) {
    std::snprintf(CLI_LastErrorText, sizeof CLI_LastErrorText, "Error: illegal freq range");
    return CLI_ERR_FREQ_RANGE;
  }
  return CLI_OK;
}
