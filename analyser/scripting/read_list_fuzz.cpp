// libFuzzer target of what a script's fread and freadln take from a file: the input's first line
// is the read list (formats, separators, variables), the rest the text read. The characters
// consumed must lie within the text, the list's cursor within the list, and every pool string
// must come back. Built with clang by scripts/fuzz.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_file_commands.h"
#include "analyser/scripting/cli_state.h"
#include "analyser/scripting/cli_string_eval.h"
#include "analyser/scripting/cli_variables.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool initialised = (CLI_Init(), true);
  (void)initialised;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t newline = std::min(input.find('\n'), input.size());
  const std::string list = input.substr(0, newline).c_str();  // up to a NUL, as a script line
  const std::string text = input.substr(std::min(newline + 1, input.size())).c_str();
  CLI_ClearVariables();  // a fresh table for each input: variables are made by the list
  T_CLI_Context* context = CLI_GetContext(0, list.c_str());
  const int consumed = CLI_ReadValuesFromText(context, text.c_str());
  Require(consumed <= static_cast<int>(text.size()));
  Require(context->cursor >= list.c_str() && context->cursor <= list.c_str() + list.size());
  CLI_ReleaseContext(context);
  Require(CLI_CountFreeStrings(nullptr) == CLI_STRING_POOL_SLOTS);
  return 0;
}
