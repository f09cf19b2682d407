/*
 * Parses the script text behind the circuit's keywords and reads or writes the setting or live
 * value it names. The handlers share one convention: a null value pointer means a command that may
 * write, and a non-null one means an expression that wants a result. Each step moves the cursor in
 * the context forward, so index, name and assignment must be parsed in that order. Results of 0
 * mean success and negative ones are errors, passed up unchanged. Settings go to the user
 * configuration, while gains, noise averages and time stamps go to the running chain.
 */
#include "analyser/audio/circuit/circuit_script.h"

#include <cstring>

#include "analyser/audio/circuit/circuit_converters.h"
#include "analyser/audio/circuit/circuit_state.h"
#include "analyser/audio/engine/sample_timestamps.h"
#include "analyser/audio/engine/sound_blackbox.h"
#include "analyser/audio/engine/sound_state.h"
#include "analyser/common/clock.h"
#include "analyser/scripting/cli_component_table.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_lexer.h"
#include "analyser/settings/user_config.h"

namespace {

// The longest member name, "feedback_factor", has exactly 15 characters, so a smaller limit would
// make it unreachable.
constexpr int kNameLength = 15;

bool IsLower(int c) { return c >= 'a' && c <= 'z'; }

// The index in brackets (0 without) within 0 .. high; -11 outside or without ']'.
int Index(T_CLI_Context* context, int high, int* n) {
  // The parser's error is handed on, and n may be used as an array index only after a result of 0.
  const int error = CLI_ParseIndexInBrackets(context, n, 0, high);
  if (error < 0) return error;
  // The dot is optional here, so both "bb[1].agc" and "bb.agc" leave the cursor at the member
  // name.
  CLI_SkipChar(context, '.');
  return 0;
}

// A command's value: an optional "=" or ":=", then a numeric expression.
int AssignedValue(T_CLI_Context* context, double* x) {
  CLI_SkipAssignOp(context);
  return CLI_EvalDouble(context, x);
}

// ---- bb[n] ------------------------------------------------------------------------------

enum Group { kAgc, kDelay, kNbl };

// Reads or writes a member of a group; CLI_ERR_... for an unknown member.
int AgcMember(const char* name, T_BlackboxConfig& c, tSoundBlackbox& box, double* x, bool write) {
  // In all three member functions x carries the new value in and the stored value out. The mode is
  // cut to an integer, so writing 3.9 stores 3 and hands back 3.
  if (std::strcmp(name, "mode") == 0) {
    if (write) c.AGCMode = CLI_TruncateToInt(*x);
    *x = c.AGCMode;
    return 0;
  }
  // This gain belongs to the running block and not to the configuration, hence the atomic store
  // and load.
  if (std::strcmp(name, "mom_gain") == 0) {
    if (write) box.AgcGain_dB.store(*x);
    *x = box.AgcGain_dB.load();
    return 0;
  }
  // The remaining members are plain doubles, so a name only has to select an address. Null marks
  // an unknown name, and nothing has been written by then.
  double* field = std::strcmp(name, "tgt_level") == 0  ? &c.AGCTargetLevel
                  : std::strcmp(name, "min_gain") == 0 ? &c.AGCMinGain
                  : std::strcmp(name, "max_gain") == 0 ? &c.AGCMaxGain
                  : std::strcmp(name, "attack") == 0   ? &c.AGCCustomAttack
                  : std::strcmp(name, "decay") == 0    ? &c.AGCCustomDecay
                                                       : nullptr;
  if (field == nullptr) return CLI_ERR_SYNTAX;
  if (write) *field = *x;
  *x = *field;
  return 0;
}

int DelayMember(const char* name, T_BlackboxConfig& c, double* x, bool write) {
  // The switch is one bit of CompType, and the other bits are kept. Any nonzero value sets it, so
  // 0.5 switches the delay on and reads back as 1.
  if (std::strcmp(name, "enabled") == 0) {
    if (write)
      c.CompType = *x != 0.0 ? (c.CompType | BLACKBOX_DELAY) : (c.CompType & ~BLACKBOX_DELAY);
    *x = (c.CompType & BLACKBOX_DELAY) != 0 ? 1.0 : 0.0;
    return 0;
  }
  double* field = std::strcmp(name, "sec") == 0               ? &c.DelaySeconds
                  : std::strcmp(name, "input_factor") == 0    ? &c.InputGain
                  : std::strcmp(name, "feedback_factor") == 0 ? &c.FeedbackGain
                  : std::strcmp(name, "bypass_factor") == 0   ? &c.BypassGain
                                                              : nullptr;
  if (field == nullptr) return CLI_ERR_COMPONENT_UNKNOWN;
  if (write) *field = *x;
  *x = *field;
  return 0;
}

// The average is read back through the blanker's getter after a write, so x ends up as what the
// blanker reports.
int NblMember(const char* name, CNoiseBlanker& nb, double* x, bool write) {
  if (std::strcmp(name, "avrg") == 0) {
    if (write) nb.SetAverage(*x);
    *x = nb.GetAverage();
    return 0;
  }
  if (std::strcmp(name, "avrg_dBfs") == 0) {
    if (write) nb.SetAverage_dBfs(*x);
    *x = nb.GetAverage_dBfs();
    return 0;
  }
  return CLI_ERR_COMPONENT_UNKNOWN;
}

// The group's member: its name, then (in a command) the assignment, then the lookup.
int GroupMember(T_CLI_Context* context, T_CLI_Value* value, Group group, int n) {
  CLI_SkipChar(context, '.');
  CLI_SkipSpaces(context);
  char name[kNameLength + 1] = "";
  if (CLI_ReadIdentifier(context, name, kNameLength) == 0) return CLI_ERR_COMPONENT_MISSING;
  double x = 0.0;
  const bool write = value == nullptr;
  if (write) {
    // The value is evaluated before the member name is looked up, so a faulty expression reports
    // its own error even when the name is unknown too. A failure here leaves the settings
    // untouched.
    const int error = AssignedValue(context, &x);
    if (error < 0) return error;
  }
  // Index has already limited n to the existing blocks, so it fits both arrays.
  T_BlackboxConfig& c = UConfig.Blackbox[n];
  tSoundBlackbox& box = SoundModule.Chain.Boxes[n];
  const int error = group == kAgc     ? AgcMember(name, c, box, &x, write)
                    : group == kDelay ? DelayMember(name, c, &x, write)
                                      : NblMember(name, box.NoiseBlanker, &x, write);
  if (error < 0) return error;
  if (!write) CLI_SetFloatValue(value, x);
  return 0;
}

// ---- trigger ----------------------------------------------------------------------------

long double NewestBlockTime() { return SoundModule.Thread.PublishedUtc.Load(); }

int TriggerTime(T_CLI_Context* context, T_CLI_Value* value) {
  // The delimiter test keeps a longer word such as ".localx" from matching. The character behind
  // ".local" is read only when all six characters agree, so the test stays within the text.
  const bool local = std::strncmp(context->cursor, ".local", 6) == 0 &&
                     CLI_IsDelimiter(static_cast<unsigned char>(context->cursor[6]));
  if (local) context->cursor += 6;
  double t = 0.0;
  // The argument may be left out, and t is then 0: "trigger.time" in an expression searches from
  // 0.
  if (CLI_SkipChar(context, '(')) {
    CLI_EvalDouble(context, &t);  // an error leaves t at 0
    CLI_SkipChar(context, ')');
  }
  const double offset = local ? TIM_TimeZoneOffset_sec.load() : 0.0;
  if (value != nullptr) {
    // In an expression t goes into the search as given, and the offset is added to the result
    // only.
    const long double found = FindTimestampAfter(t);
    CLI_SetFloatValue(value, static_cast<double>(found) + offset);
    return 0;
  }
  // A command takes the offset off before storing: with an offset of 3600, local 7600 is stored as
  // 4000.
  PushSampleTimestamp(static_cast<long double>(t) - offset);
  return 0;
}

}  // namespace

int Circuit_EvalObject(T_CLI_Context* context, T_CLI_Value* value) {
  // The first character is kept because the error at the end depends on it. At the end of the text
  // it is 0, which is not a lower-case letter and gives the syntax error.
  const int c = static_cast<unsigned char>(*context->cursor);
  if (!IsLower(c)) return CLI_ERR_SYNTAX;
  if (CLI_MatchKeyword(context, "bb")) return Circuit_EvalBlackbox(context, value);
  if (CLI_MatchKeyword(context, "osc")) return Circuit_EvalOscillator(context, value);
  // A letter that starts a known keyword gives a syntax error, as "bbx" does, and another letter
  // gives an unknown command. Adding a keyword means adding its first letter here.
  return c == 'b' || c == 'o' ? CLI_ERR_SYNTAX : CLI_ERR_CMD_UNKNOWN;
}

// Serves both as a handler of its own and as the "bb" branch of Circuit_EvalObject, so the cursor
// must stand just behind the keyword in either case.
int Circuit_EvalBlackbox(T_CLI_Context* context, T_CLI_Value* value) {
  int n = 0;
  const int indexError = Index(context, SOUND_BLACKBOXES - 1, &n);
  if (indexError < 0) return indexError;
  CLI_SkipSpaces(context);
  const int c = static_cast<unsigned char>(*context->cursor);
  if (!IsLower(c)) return CLI_ERR_SYNTAX;
  if (CLI_MatchKeyword(context, "agc")) return GroupMember(context, value, kAgc, n);
  if (CLI_MatchKeyword(context, "delay")) return GroupMember(context, value, kDelay, n);
  if (CLI_MatchKeyword(context, "nbl")) return GroupMember(context, value, kNbl, n);
  if (CLI_MatchKeyword(context, "dc_offset")) {
    if (value == nullptr) return CLI_ERR_SYNTAX;  // not writable
    CLI_SetFloatValue(value, SoundModule.Chain.Boxes[n].DcEstimate.load());
    return 0;
  }
  return c == 'a' || c == 'd' || c == 'n' ? CLI_ERR_SYNTAX : CLI_ERR_CMD_UNKNOWN;
}

int Circuit_EvalOscillator(T_CLI_Context* context, T_CLI_Value* value) {
  int n = 0;
  const int indexError = Index(context, CIRCUIT_CONVERTERS - 1, &n);
  if (indexError < 0) return indexError;
  CLI_SkipSpaces(context);
  const int c = static_cast<unsigned char>(*context->cursor);
  if (!IsLower(c)) return CLI_ERR_SYNTAX;
  if (c != 'f') return CLI_ERR_CMD_UNKNOWN;
  if (!CLI_MatchKeyword(context, "freq")) return CLI_ERR_SYNTAX;
  CLI_SkipSpaces(context);
  double& setting = UConfig.Circuit.Mixers[n].MixerFrequency;
  if (value != nullptr) {
    CLI_SetFloatValue(value, setting);
    return 0;
  }
  // The equals sign may be missing, so "freq 250" sets the frequency as well.
  CLI_SkipChar(context, '=');
  const int32_t allowUnits = context->allow_units;
  context->allow_units = 1;  // a frequency may carry its unit ("1.5 kHz")
  double x = 0.0;
  const int error = CLI_EvalDouble(context, &x);
  // The old unit setting is put back before the error check. Otherwise a failed expression would
  // leave units allowed for whatever the context evaluates next.
  context->allow_units = allowUnits;
  if (error < 0) return error;
  setting = x;
  // The call passes only the index, so the new frequency has to be in the configuration before it.
  Circuit_ApplyConverter(n);
  return 0;
}

int Circuit_EvalTrigger(T_CLI_Context* context, T_CLI_Value* value) {
  const int c = static_cast<unsigned char>(*context->cursor);
  if (!IsLower(c)) return CLI_ERR_SYNTAX;
  if (c == 'n') {
    if (!CLI_MatchKeyword(context, "now")) return CLI_ERR_SYNTAX;
    // The stamp is the time published by the sound thread, not the moment at which the script
    // runs.
    PushSampleTimestamp(NewestBlockTime());  // also in an expression, whose value stays
    return 0;
  }
  if (c == 't') {
    if (!CLI_MatchKeyword(context, "time")) return CLI_ERR_SYNTAX;
    return TriggerTime(context, value);
  }
  return CLI_ERR_CMD_UNKNOWN;
}

// The oscillator function is not registered, as it is reached only through Circuit_EvalObject.
void Circuit_RegisterScriptObjects() {
  CLI_RegisterHandler(CLI_HANDLER_CIRCUIT, Circuit_EvalObject);
  CLI_RegisterHandler(CLI_HANDLER_BLACKBOX, Circuit_EvalBlackbox);
  CLI_RegisterHandler(CLI_HANDLER_TRIGGER, Circuit_EvalTrigger);
}
