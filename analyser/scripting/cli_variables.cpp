/*
 * Looks up and creates script variables in the fixed table CLI_State.variables by a linear scan
 * from slot 0. Reading a reference takes a name from the context and hands it to the get-or-create
 * step, which searches first and claims a free slot only when nothing matches. The search stops at
 * the first empty name, so it relies on slots being filled from the front and emptied only all
 * together.
 */
#include "analyser/scripting/cli_variables.h"

#include <cstring>

#include "analyser/common/char_class.h"
#include "analyser/scripting/cli_lexer.h"
#include "analyser/scripting/cli_state.h"

namespace {}  // namespace

void CLI_ClearVariables() {
  for (T_CLI_Variable& variable : CLI_State.variables) {
    variable.name[0] = '\0';
    std::memset(&variable.value, 0, sizeof variable.value);
  }
}

T_CLI_Variable* CLI_FindVariable(const char* text, int* matchedLength) {
  if (matchedLength) *matchedLength = 0;
  if (!text || !IsAsciiLetter(*text)) return nullptr;
  for (T_CLI_Variable& variable : CLI_State.variables) {
    if (!variable.name[0]) break;
    int n = 0;
    while (n < CLI_MAX_NAME_LENGTH && variable.name[n] && variable.name[n] == text[n]) n++;
    if (variable.name[n] && n < CLI_MAX_NAME_LENGTH) continue;
    // With a variable "ab", the text "ab+1" matches with length 2, while "abc" stops at 'c' and
    // the scan goes on, so a longer name is not taken for its prefix.
    if (CLI_IsDelimiter(static_cast<unsigned char>(text[n]))) {
      if (matchedLength) *matchedLength = n;
      return &variable;
    }
  }
  return nullptr;
}

T_CLI_Variable* CLI_GetOrCreateVariable(const char* name, uint32_t type) {
  if (!name || !IsAsciiLetter(*name)) return nullptr;
  if (T_CLI_Variable* found = CLI_FindVariable(name, nullptr)) return found;
  for (T_CLI_Variable& variable : CLI_State.variables) {
    if (variable.name[0]) continue;
    int n = 0;
    while (n < CLI_MAX_NAME_LENGTH && IsIdentChar(name[n])) {
      variable.name[n] = name[n];
      n++;
    }
    variable.name[n] = '\0';
    CLI_InitValue(&variable.value, type);
    return &variable;
  }
  return nullptr;
}

T_CLI_Variable* CLI_ReadVariableRef(T_CLI_Context* context) {
  char name[CLI_MAX_NAME_LENGTH + 1];
  if (CLI_ReadIdentifier(context, name, CLI_MAX_NAME_LENGTH) == 0) return nullptr;
  return CLI_GetOrCreateVariable(name, CLI_TYPE_FLOAT);
}

int CLI_CountFreeVariables(T_CLI_Context* /*context*/) {
  int free = 0;
  for (const T_CLI_Variable& variable : CLI_State.variables)
    if (!variable.name[0]) free++;
  return free;
}
