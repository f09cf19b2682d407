/*
 * Evaluates what follows "spa" in an interpreter command. EvalSpaObject parses the index and the
 * member name into a T_Selection and hands it to Member, which picks the handler by the name's
 * position in kMembers. A non-null value asks for a read and receives the result; with a null
 * value the settable members look for an assignment instead. Settings are changed in UConfig, the
 * oscillator fields directly in the selected sample buffer.
 */
#include "analyser/display/spa_object.h"

#include "analyser/audio/engine/big_buffer.h"
#include "analyser/audio/engine/sound_state.h"
#include "analyser/common/units.h"
#include "analyser/display/display_object_args.h"
#include "analyser/display/display_peers.h"
#include "analyser/display/display_state.h"
#include "analyser/display/spectrum_average.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_lexer.h"
#include "analyser/scripting/cli_long_term_average.h"
#include "analyser/scripting/cli_state.h"
#include "analyser/settings/user_config.h"

namespace {

// An index that parses can still name no buffer: EvalSpaObject answers CLI_ERR_ARRAY_INDEX for it.
constexpr int kBuffers = 10;              // indices the object accepts
constexpr int kSecondAnalyserBuffer = 4;  // also selects the second analyser
constexpr int kSecondParameterSet = 1;

struct T_Selection {
  int k;
  T_BigBuffer* buffer;
  int analyser;
};

// A null value is accepted, so a read-only member used as a statement succeeds without effect.
int SetNumber(T_CLI_Value* value, double x) {
  if (value != nullptr) CLI_SetFloatValue(value, x);
  return CLI_OK;
}

// The flag is set even when no peer has installed the repaint hook, which may be empty.
void RequestRepaint() {
  SpecDispState.fDisplaysOutdated = true;
  if (SPECDISP_Peers.RequestScaleAndWaterfallRepaint)
    SPECDISP_Peers.RequestScaleAndWaterfallRepaint();
}

int Amplitude(T_CLI_Context* context, T_CLI_Value* value, const T_Selection& s, bool upper) {
  T_SpectrumChannelDisplay& channel = UConfig.Display[s.analyser].Channels[0];
  double& limit = upper ? channel.AmplMax : channel.AmplMin;
  if (value != nullptr) return SetNumber(value, limit);
  double x = 0.0;
  const int assigned = ParseNumberAssignment(context, &x);
  if (assigned < 0) return assigned;
  // ParseNumberAssignment gives a negative error, or 1 once x holds a number. Assigning the value
  // already set triggers no repaint.
  if (assigned == 1 && x != limit) {
    limit = x;
    RequestRepaint();
  }
  return CLI_OK;
}

int Unit(T_CLI_Value* value, const T_Selection& s) {
  const int set = s.k == kSecondParameterSet ? 1 : 0;
  const int unit = UConfig.Fft[s.analyser].Params[set].PhysicalUnit;
  if (value == nullptr) return CLI_OK;
  return CLI_SetStringValue(value, UTL_GetUnitName(unit, 0)) ? CLI_OK : CLI_ERR_STRING_TOO_LONG;
}

int DisplayArea(T_CLI_Value* value, bool height) {
  int w = 0;
  int h = 0;
  // Without the peer hook both sizes read as 0.
  if (SPECDISP_Peers.DisplayAreaSize) SPECDISP_Peers.DisplayAreaSize(&w, &h);
  if (value != nullptr) CLI_SetIntValue(value, height ? h : w);
  return CLI_OK;
}

// The argument is optional: "(30)" passes 70 on, no parentheses leave p at 0 and pass 100.
int ClearTriggeredAverages(T_CLI_Context* context, const T_Selection& s) {
  double p = 0.0;
  if (CLI_SkipChar(context, '(')) {
    const int error = CLI_EvalDouble(context, &p);
    if (error < 0) return error;
    if (!CLI_SkipChar(context, ')')) return CLI_ERR_PARENTHESIS;
  }
  ScaleChannelBuffers(s.k == kSecondAnalyserBuffer ? 1 : 0, 100.0 - p);
  return CLI_OK;
}

int Cursor(T_CLI_Context* context, T_CLI_Value* value) {
  int m = 0;
  const int error = CLI_ParseIndexInBrackets(context, &m, 0, 1);
  if (error < 0) return error;
  if (!CLI_SkipChar(context, '.')) return CLI_ERR_SYNTAX;
  // The position in this list selects the field below, so both must keep the same order.
  const int member = CLI_MatchKeywordList(context, "freq,ampl,time");
  if (member < 0) return CLI_ERR_CMD_UNKNOWN;
  const T_ReadoutCursor& c = SpecDispState.Cursors[m];
  return SetNumber(value, member == 0 ? c.dblFrequency : member == 1 ? c.dblAmplitude : c.dblTime);
}

// The oscillator's frequency, sweep rate and sweep offset of the buffer, read or set. The sound
// thread reads them while it writes the buffer, so a change holds the buffers' gate closed.
int Oscillator(T_CLI_Context* context, T_CLI_Value* value, T_BigBuffer* b, int member) {
  if (value != nullptr) {
    return SetNumber(value, member == 0   ? b->NcoFrequency.load()
                            : member == 1 ? b->SweepRate
                                          : b->SweepOffset);
  }
  double x = 0.0;
  const int assigned = ParseNumberAssignment(context, &x);
  if (assigned != 1) return assigned < 0 ? assigned : CLI_OK;
  // Taken only after the number has parsed, so reads and syntax errors never hold up the sound
  // thread. It lasts until the function returns and must cover all three writes.
  BigBuf_ChangeGuard gate;
  if (member == 0) b->NcoFrequency.store(x);
  if (member == 1) b->SweepRate = x;
  if (member == 2) b->SweepOffset = x;
  return CLI_OK;
}

// The order is the case numbering in Member. The last three names must stay last and together:
// lo_freq is 11 and reaches Oscillator as 11 - 11 = 0, sweep_offs as 2.
constexpr const char* kMembers =
    "ampl_max,ampl_min,ampl_unit,lta_cnt,c_width,c_height,clear_avrg,clear_triggered_avrg,cursor,"
    "decimator,inp_rate,lo_freq,sweep_rate,sweep_offs";

int Member(T_CLI_Context* context, T_CLI_Value* value, const T_Selection& s, int member) {
  switch (member) {
    case 0:
    case 1:
      return Amplitude(context, value, s, member == 0);
    case 2:
      return Unit(value, s);
    case 3:
      return SetNumber(value, CLI_LtaRows[s.k == kSecondParameterSet ? 1 : 0].count);
    case 4:
    case 5:
      return DisplayArea(value, member == 5);
    case 6:
      // Both averages restart whatever the index was, and value stays untouched.
      CLI_InitLongTermAverage(0, 0);
      CLI_InitLongTermAverage(1, 0);
      return CLI_OK;
    case 7:
      return ClearTriggeredAverages(context, s);
    case 8:
      return Cursor(context, value);
    case 9:
      return SetNumber(value, s.buffer->Decimation);
    case 10:
      return SetNumber(value, s.buffer->InputSampleRate.load());
    default:
      return Oscillator(context, value, s.buffer, member - 11);
  }
}

}  // namespace

int EvalSpaObject(T_CLI_Context* context, T_CLI_Value* value) {
  T_Selection s{};
  const int error = CLI_ParseIndexInBrackets(context, &s.k, 0, kBuffers - 1);
  if (error < 0) return error;
  // The range check keeps the array access in bounds. A missing buffer rejects members that need
  // only settings too, so handlers may use s.buffer unchecked.
  s.buffer = s.k < SOUND_BIG_BUFFERS ? SoundModule.BigBuffers[s.k].load() : nullptr;
  if (s.buffer == nullptr) return CLI_ERR_ARRAY_INDEX;
  s.analyser = s.k == kSecondAnalyserBuffer ? 1 : 0;
  if (!CLI_SkipChar(context, '.')) return CLI_ERR_SYNTAX;
  CLI_SkipSpaces(context);
  const int member = CLI_MatchKeywordList(context, kMembers);
  if (member < 0) return CLI_ERR_CMD_UNKNOWN;
  return Member(context, value, s, member);
}
