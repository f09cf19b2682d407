// String literals of scripts: text in double quotes, with the backslash escapes that the
// context's string_mode allows.
#pragma once

#include "analyser/scripting/cli_context.h"

// Skips spaces; -18 when no double quote follows. Reads to the closing quote, storing at most n
// characters and a NUL (buffer holds n + 1; further characters are passed over). With string_mode
// bit 0, backslash n, r, t, double quote and backslash give LF, CR, TAB, '"' and '\'; else with
// bit 1 only the last two are decoded; any other backslash is stored as it is. Gives the number
// stored with the cursor behind the closing quote; a text that ends first gives -18 with the
// cursor on its NUL (what was read is stored).
int CLI_ReadStringLiteral(T_CLI_Context* context, char* buffer, int n);

// A string literal when a double quote follows the spaces, else an identifier of at most n
// characters (CLI_ReadIdentifier).
int CLI_ReadStringOrIdent(T_CLI_Context* context, char* buffer, int n);
