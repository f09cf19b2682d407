/*
 * Parses what follows the object's name in a script and dispatches on its first letter to a
 * handler that works on channel 0. A handler given a value to fill reads the member; given a null
 * value it assigns, except that sending text acts in both cases. Each handler advances the
 * context's cursor and returns CLI_OK or an error code. Right-hand sides are evaluated first, then
 * remote callers are turned away where that applies, and only then is the channel touched, so a
 * refused or malformed statement changes nothing.
 */
#include <cmath>
#include <mutex>
#include <vector>

#include "analyser/digimodes/digimode.h"
#include "analyser/digimodes/digimode_objects.h"
#include "analyser/digimodes/digimode_peers.h"
#include "analyser/scripting/cli_component_table.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_lexer.h"
#include "analyser/scripting/cli_string_eval.h"

namespace {

// Selects the member in ReadMember and WriteMember; both handle kState in their default branch.
enum Member { kCodeset, kMode, kModulation, kFreq, kSymrate, kState };

constexpr int kClearReceiveWindow = 2286;  // receive code: the terminal empties its window
constexpr int kTextSize = 4096;

T_DigimodeConfig& Config() { return DigimodeConfig[0]; }
t_DigM_Vars& Channel() { return *Digimode_Channel(0); }

// Takes the symbol rate and the requested state from the mode block, the others from the settings.
// WriteMember keeps both copies equal, so an assigned value reads back either way.
double ReadMember(int member) {
  const T_DigimodeModeBlock& block = Channel().mode_block;
  switch (member) {
    case kCodeset:
      return Config().CodesetNr;
    case kMode:
      return Config().OperMode;
    case kModulation:
      return Config().Modulation;
    case kFreq:
      return Config().fc_tx;
    case kSymrate:
      return block.symbol_rate;
    default:
      return block.requested_state;
  }
}

// Under the channel lock; config_changed when a value of the mode block changes.
void WriteMember(int member, double x) {
  t_DigM_Vars& v = Channel();
  std::lock_guard<std::recursive_mutex> guard(v.lock);
  T_DigimodeModeBlock& block = v.mode_block;
  // The integer members store this truncated number, while frequency and symbol rate keep the full
  // double.
  const int n = CLI_TruncateToInt(x);
  // Compares with the mode block, not with the settings, so assigning the value already in the
  // block leaves config_changed alone.
  const auto set = [](auto& field, auto& blockField, auto value) {
    const bool changed = blockField != value;
    field = value;
    blockField = value;
    if (changed) DigimodeEngine.config_changed[0].store(1);
  };
  switch (member) {
    case kCodeset:
      set(Config().CodesetNr, block.CodesetNr, n);
      break;
    case kMode:
      set(Config().OperMode, block.OperMode, n);
      break;
    case kModulation:
      set(Config().Modulation, block.Modulation, n);
      break;
    case kFreq:
      set(Config().fc_tx, block.tx_center, x);
      break;
    case kSymrate:
      set(Config().symbol_rate, block.symbol_rate, x);
      break;
    default:
      // 0 clears the request and leaves Active as it is; 1 and 2 also activate the channel. Other
      // numbers, such as 5, are ignored without an error, and no state request raises
      // config_changed.
      if (n == 0) {
        block.requested_state = 0;
      } else if (n == 1 || n == 2) {
        Config().Active = 1;
        block.requested_state = n;
      }
  }
}

bool Remote(const T_CLI_Context* context) { return context->source_kind == CLI_SLOT_REMOTE; }

// Serves all plain members; a null value means assignment.
int Parameter(T_CLI_Context* context, T_CLI_Value* value, int member) {
  if (value != nullptr) {
    CLI_SetFloatValue(value, ReadMember(member));
    return CLI_OK;
  }
  // The result is not checked, so "codeset 7" assigns just like "codeset=7".
  CLI_SkipAssignOp(context);
  // Units are allowed only while a frequency is evaluated, so that "1.5k" gives 1500. The old
  // setting is put back before the error check, so a failed expression does not leave it changed.
  const int32_t units = context->allow_units;
  if (member == kFreq) context->allow_units = 1;
  double x = 0.0;
  const int error = CLI_EvalDouble(context, &x);
  context->allow_units = units;
  if (error < 0) return error;
  // Only state and frequency are barred to remote callers; mode, codeset, modulation and symbol
  // rate stay assignable.
  if ((member == kState || member == kFreq) && Remote(context)) return CLI_ERR_REMOTE_DENIED;
  WriteMember(member, x);
  return CLI_OK;
}

int ReceivedText(T_CLI_Context* context, T_CLI_Value* value) {
  if (value != nullptr) {
    // The first call passes no buffer and only asks for the size. Clamping to 1..255 means an
    // empty history still allocates a string: 0 becomes 1, and 300 becomes 255.
    int n = Digimode_GetRxHistory(0, nullptr, 255);
    n = n < 1 ? 1 : n > 255 ? 255 : n;
    if (CLI_AllocValueString(n, value) == 0) return CLI_ERR_STRING_TOO_LONG;
    Digimode_GetRxHistory(0, value->str, n);
    return CLI_OK;
  }
  // Without an assignment operator nothing is evaluated and the statement succeeds without effect,
  // unlike the numeric members.
  if (!CLI_SkipAssignOp(context)) return CLI_OK;
  std::vector<char> text(kTextSize);
  const int32_t mode = context->string_mode;
  context->string_mode = 2;
  const int length = CLI_EvalStringExpression(context, text.data(), kTextSize);
  context->string_mode = mode;
  if (length < 0) return length;
  // Queued ahead of the text, so the terminal empties its window before the new characters arrive.
  Digimode_PutRxChar(0, kClearReceiveWindow);
  Digimode_PutRxString(0, text.data());
  return CLI_OK;
}

int Receive(T_CLI_Context* context, T_CLI_Value* value) {
  if (!CLI_SkipChar(context, '.')) return CLI_ERR_SYNTAX;
  if (CLI_MatchKeyword(context, "count")) {
    if (value != nullptr) {
      CLI_SetFloatValue(value, Channel().rx_char_total);
      return CLI_OK;
    }
    CLI_SkipAssignOp(context);
    double x = 0.0;
    const int error = CLI_EvalDouble(context, &x);
    if (error < 0) return error;
    // Locked only after the expression is evaluated, so the channel is not held up while the
    // script's right-hand side runs.
    std::lock_guard<std::recursive_mutex> guard(Channel().lock);
    Channel().rx_char_total = CLI_TruncateToInt(x);
    return CLI_OK;
  }
  if (CLI_MatchKeyword(context, "text")) return ReceivedText(context, value);
  return CLI_ERR_CMD_UNKNOWN;
}

int Transmit(T_CLI_Context* context, T_CLI_Value* value) {
  // The parentheses are optional, but an opened one must be closed.
  const bool parenthesis = CLI_SkipChar(context, '(');
  std::vector<char> text(kTextSize);
  const int32_t mode = context->string_mode;
  context->string_mode = 1;
  const int length = CLI_EvalPrintList(context, text.data(), kTextSize);
  context->string_mode = mode;
  if (length < 0) return length;
  if (parenthesis && !CLI_SkipChar(context, ')')) return CLI_ERR_PARENTHESIS;
  // Inside an expression the call yields 0, and the text is sent all the same.
  if (value != nullptr) CLI_SetFloatValue(value, 0.0);
  if (Remote(context)) return CLI_ERR_REMOTE_DENIED;
  // Held from clearing the queue to switching the state, so another thread that takes the lock
  // cannot mix its characters into this message.
  std::lock_guard<std::recursive_mutex> guard(Channel().lock);
  // Text still waiting is dropped: a new message replaces the old one instead of following it.
  Digimode_ClearTxQueue(0);
  // In Hell mode the text is handed over whole; in the other modes it is queued character by
  // character.
  if (Config().OperMode == 3) {
    if (DigimodePeers.ShowTerminal != nullptr) DigimodePeers.ShowTerminal(0);
    Digimode_SetHellTxText(0, text.data());
  } else {
    // The cast keeps codes above 127 positive where char is signed; 0xE4 is queued as 228, not
    // -28.
    for (int i = 0; i < length; ++i) Digimode_PutTxChar(0, static_cast<unsigned char>(text[i]));
  }
  Config().Active = 1;
  Digimode_SetTxRxState(0, DIGIMODE_TRANSMIT);
  return CLI_OK;
}

// "decoder.afc.freq", the first characters checked as for the members.
int Decoder(T_CLI_Context* context, T_CLI_Value* value) {
  // The dot may be missing, since the result is not checked.
  CLI_SkipChar(context, '.');
  const char first = *context->cursor;
  if (first < 'a' || first > 'z') return CLI_ERR_SYNTAX;
  if (first != 'a') return CLI_ERR_CMD_UNKNOWN;
  // The keyword is matched first, so the cursor steps over the next character only when "afc" was
  // found.
  if (!CLI_MatchKeyword(context, "afc") || *context->cursor++ != '.') return CLI_ERR_SYNTAX;
  if (!CLI_MatchKeyword(context, "freq")) return CLI_ERR_CMD_UNKNOWN;
  if (value != nullptr) {
    CLI_SetFloatValue(value, Digimode_GetRxFrequency(0));
    return CLI_OK;
  }
  CLI_SkipChar(context, '=');
  const int32_t units = context->allow_units;
  context->allow_units = 1;
  double x = 0.0;
  const int error = CLI_EvalDouble(context, &x);
  context->allow_units = units;
  if (error < 0) return error;
  if (Remote(context)) return CLI_ERR_REMOTE_DENIED;
  Digimode_SetCenterFreq(0, static_cast<float>(x));
  return CLI_OK;
}

}  // namespace

int EvalDigimodeObject(T_CLI_Context* context, T_CLI_Value* value) {
  CLI_SkipSpaces(context);
  const char first = *context->cursor;
  // The error depends on how far the name gets: "1" is no letter and gives a syntax error, "x"
  // starts no member and is unknown, and "cs" starts like codeset but fails to match, which is a
  // syntax error again.
  if (first < 'a' || first > 'z') return CLI_ERR_SYNTAX;
  switch (first) {
    case 'c':
      return CLI_MatchKeyword(context, "codeset") ? Parameter(context, value, kCodeset)
                                                  : CLI_ERR_SYNTAX;
    case 'm':
      if (CLI_MatchKeyword(context, "modulation")) return Parameter(context, value, kModulation);
      return CLI_MatchKeyword(context, "mode") ? Parameter(context, value, kMode) : CLI_ERR_SYNTAX;
    case 'f':
      return CLI_MatchKeyword(context, "freq") ? Parameter(context, value, kFreq) : CLI_ERR_SYNTAX;
    case 's':
      if (CLI_MatchKeyword(context, "symrate")) return Parameter(context, value, kSymrate);
      return CLI_MatchKeyword(context, "state") ? Parameter(context, value, kState)
                                                : CLI_ERR_SYNTAX;
    case 'r':
      return CLI_MatchKeyword(context, "rx") ? Receive(context, value) : CLI_ERR_SYNTAX;
    case 't':
      return CLI_MatchKeyword(context, "tx") ? Transmit(context, value) : CLI_ERR_SYNTAX;
    case 'd':
      // The full word is tried first; the short form is reached only when that fails.
      if (CLI_MatchKeyword(context, "decoder") || CLI_MatchKeyword(context, "de"))
        return Decoder(context, value);
      return CLI_ERR_SYNTAX;
    default:
      return CLI_ERR_CMD_UNKNOWN;
  }
}

void Digimode_RegisterWithInterpreter() {
  CLI_RegisterHandler(CLI_HANDLER_DIGIMODE, EvalDigimodeObject);
  CLI_RegisterHandler(CLI_HANDLER_DGPS, EvalDgpsObject);
}
