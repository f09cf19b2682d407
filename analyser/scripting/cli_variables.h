// The user variables of scripts: 100 slots that live until the program ends (CLI_Init empties
// them). Used slots are contiguous from slot 0; an empty name marks a free one. Names are a
// letter followed by letters, digits and '_', and compare by their first 32 characters.
#pragma once

#include "analyser/scripting/cli_value.h"

inline constexpr int CLI_VARIABLE_SLOTS = 100;
inline constexpr int CLI_MAX_NAME_LENGTH = 32;

struct T_CLI_Variable {
  char name[40];  // at most 32 characters, NUL-terminated; empty: a free slot
  T_CLI_Value value;
};

// The variable whose name the text begins with: all its characters equal the text's and the next
// character of the text cannot continue a name. Gives it and the matched length, else null and 0
// (also for a text that does not begin with a letter).
T_CLI_Variable* CLI_FindVariable(const char* text, int* matchedLength);

// The variable of that name, or a new one in the first free slot with the type and the value 0
// (the name cut to its first 32 name characters). Null for a name that does not begin with a
// letter and when all 100 slots are used; an existing variable keeps its type.
T_CLI_Variable* CLI_GetOrCreateVariable(const char* name, uint32_t type);

// Reads a name of at most 32 characters at the cursor and gives its variable (created as a float
// when new), or null when no name stands there.
T_CLI_Variable* CLI_ReadVariableRef(T_CLI_Context* context);

// Free variable slots (system.info).
int CLI_CountFreeVariables(T_CLI_Context* context);

// Empties every slot (CLI_Init; the string pool is emptied with it).
void CLI_ClearVariables();
