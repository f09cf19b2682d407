#include "analyser/audio/circuit/script_flags.h"

#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_lexer.h"

std::atomic<uint16_t> ScriptFlagWords[SCRIPT_FLAG_WORDS];

namespace {

constexpr int kBitsPerWord = 16;

// After the comma: 'r', or an expression that requests the clearing when it is not 0.
int ReadClearRequest(T_CLI_Context* context, bool* clear) {
  if (CLI_MatchPrefix(context, "r")) {
    *clear = true;
    return CLI_OK;
  }
  double condition = 0.0;
  if (const int error = CLI_EvalDouble(context, &condition)) return error;
  *clear = condition != 0.0;
  return CLI_OK;
}

// The context's bit of the word, cleared in the same atomic step when asked, so that a flag
// raised by another thread between the test and the clearing cannot be lost.
bool TestBit(std::atomic<uint16_t>& word, int slot, bool clear) {
  if (slot < 0 || slot >= kBitsPerWord) return false;
  const auto bit = static_cast<uint16_t>(1u << slot);
  if (!clear) return (word.load(std::memory_order_acquire) & bit) != 0;
  return (word.fetch_and(static_cast<uint16_t>(~bit), std::memory_order_acq_rel) & bit) != 0;
}

}  // namespace

void ScriptFlags_Init() {
  for (std::atomic<uint16_t>& word : ScriptFlagWords) word.store(0, std::memory_order_release);
}

void ScriptFlags_Exit() {}

int ScriptFlags_Set(unsigned word, int bits) {
  if (word >= SCRIPT_FLAG_WORDS) return CLI_ERR_ILLEGAL_ARG;
  ScriptFlagWords[word].fetch_or(static_cast<uint16_t>(bits), std::memory_order_acq_rel);
  return CLI_OK;
}

int ScriptFlags_Eval(T_CLI_Context* context, T_CLI_Value* value) {
  if (value) value->type = CLI_TYPE_FLOAT;
  if (!CLI_MatchPrefix(context, "(")) return CLI_ERR_ARG_MISSING;
  const unsigned word =
      CLI_MatchPrefix(context, "init") ? SCRIPT_FLAG_INIT_EVENTS : SCRIPT_FLAG_EVENTS;
  bool clear = false;
  if (CLI_MatchPrefix(context, ",")) {
    if (const int error = ReadClearRequest(context, &clear)) return error;
  }
  if (!CLI_MatchPrefix(context, ")")) return CLI_ERR_PARENTHESIS;
  const bool set = TestBit(ScriptFlagWords[word], context->source_kind, clear);
  if (value) CLI_SetFloatValue(value, set ? 1.0 : 0.0);
  return CLI_OK;
}
