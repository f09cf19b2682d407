// libFuzzer target for the expression compiler and everything it reaches: the input is compiled
// and evaluated as an expression, a string expression and a print list in a context whose
// options the first byte chooses, and used as a number pattern and a file-name pattern. Every
// cursor must stay within the text, and every evaluation must give back its pool strings and
// leave the depth counter at 0. Built with clang by scripts/fuzz.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "analyser/common/cli_number_format.h"
#include "analyser/scripting/cli_compiler.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_state.h"
#include "analyser/scripting/cli_string_eval.h"
#include "analyser/scripting/cli_value.h"

namespace {

const char* text;   // the input, NUL-terminated
size_t textLength;  // bytes before the first NUL

void Require(bool condition) {
  if (!condition) std::abort();
}

void RequireInside(const T_CLI_Context* context) {
  Require(context->cursor >= text && context->cursor <= text + textLength);
}

void RequireNothingHeld() {
  Require(CLI_CountFreeStrings(nullptr) == CLI_STRING_POOL_SLOTS);
  Require(CLI_State.recursionCount == 0);
}

T_CLI_Context* Context(uint8_t options) {
  T_CLI_Context* context = CLI_GetContext(options % 20, text);
  context->allow_units = options & 0x20;
  context->skip_brackets = options & 0x40;
  context->string_mode = options & 0x80 ? 7 : 2;
  return context;
}

void Expression(uint8_t options) {
  T_CLI_Context* context = Context(options);
  T_CLI_Value value;
  CLI_InitValue(&value, CLI_TYPE_VOID);
  CLI_EvalValue(context, &value);
  RequireInside(context);
  CLI_FreeValue(&value);
  RequireNothingHeld();
}

void Compilation(uint8_t options) {
  T_CLI_Context* context = Context(options);
  T_CLI_Value tokens[CLI_MAX_TOKENS];
  const int count = CLI_CompileExpression(context, tokens, CLI_MAX_TOKENS);
  RequireInside(context);
  Require(count <= CLI_MAX_TOKENS);
  if (count > 0) {
    char listing[300];
    CLI_ListRpn(tokens, count, listing, sizeof listing);
    Require(std::strlen(listing) < sizeof listing);
    CLI_FreeValueArray(tokens, count);
  }
  RequireNothingHeld();
}

void Texts(uint8_t options) {
  char buffer[300];
  T_CLI_Context* context = Context(options);
  const int length = CLI_EvalStringExpression(context, buffer, sizeof buffer);
  RequireInside(context);
  Require(length < static_cast<int>(sizeof buffer));
  if (length >= 0) Require(std::strlen(buffer) == static_cast<size_t>(length));
  RequireNothingHeld();
  context = Context(options);
  const int listed = CLI_EvalPrintList(context, buffer, sizeof buffer);
  RequireInside(context);
  if (listed >= 0) Require(std::strlen(buffer) == static_cast<size_t>(listed));
  RequireNothingHeld();
}

void Patterns(const uint8_t* data, size_t size) {
  double x = 0;
  if (size >= sizeof x) std::memcpy(&x, data, sizeof x);
  char out[64];
  const int n = CLI_FormatNumber(text, x, out, sizeof out);
  Require(n >= 0 && n < static_cast<int>(sizeof out) && std::strlen(out) == static_cast<size_t>(n));
  CLI_ExpandTimeTags(text, out, sizeof out, x);
  Require(std::strlen(out) < sizeof out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool initialised = (CLI_Init(), true);
  (void)initialised;
  if (size == 0) return 0;
  std::vector<char> copy(data + 1, data + size);
  copy.push_back('\0');
  text = copy.data();
  textLength = std::strlen(text);
  Expression(data[0]);
  Compilation(data[0]);
  Texts(data[0]);
  Patterns(data, size);
  return 0;
}
