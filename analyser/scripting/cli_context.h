// The parse and execution context of the interpreter: one record per source of script text,
// 30 slots numbered by the source (the slot number is the context's source_kind). Every parser
// reads at `cursor` and moves it. Taking a slot that an outer evaluation still uses resets it,
// so nested evaluations use different slots. GUI thread only, like all interpreter state.
#pragma once

#include <cstdint>

inline constexpr int CLI_CONTEXT_SLOTS = 30;

// Slots that the interpreter itself treats differently.
inline constexpr int CLI_SLOT_NUMERIC_ENTRY = 8;  // numeric entry fields: units and [..] suffixes
inline constexpr int CLI_SLOT_SCRIPT = 13;        // the command window
inline constexpr int CLI_SLOT_EVAL = 15;          // one-shot commands
inline constexpr int CLI_SLOT_REMOTE = 16;        // requests of the HTTP server

// string_mode bits.
inline constexpr int32_t CLI_STRING_ESCAPES = 1;         // \n \r \t \" \\ in literals
inline constexpr int32_t CLI_STRING_QUOTE_ESCAPES = 2;   // only \" and \\ (the reset state)
inline constexpr int32_t CLI_STRING_PLAIN_FALLBACK = 4;  // a failing string expression is taken
                                                         // as the plain text it was written as

inline constexpr int CLI_NAME_FIELD = 40;      // unknown_name: at most 39 characters
inline constexpr int CLI_ON_ERROR_FIELD = 84;  // on_error: at most 80 used

struct T_CLI_Context;
// The text of line `line` of the running script, or null behind its end (goto needs it).
using CLI_GetLineCallback = const char* (*)(T_CLI_Context* context, int line);

struct T_CLI_Context {
  const char* cursor;                 // read position in the source text
  int32_t option_word;                // the caller's; not read by the interpreter core
  int32_t source_kind;                // the slot number the context was taken for
  int32_t string_mode;                // CLI_STRING_... bits; 2 after a reset
  double x, y, z;                     // what the functions x, y and z give
  int32_t statement_kind;             // the last statement keyword met (0 none)
  const char* token_start;            // where the operand or statement being parsed began
  char unknown_name[CLI_NAME_FIELD];  // the name the function evaluator could not resolve
  int32_t goto_line;                  // line index chosen by goto; -1 none
  char on_error[CLI_ON_ERROR_FIELD];  // statement registered by OnError; survives resets
  int32_t in_dialog;                  // 1 while the edit statement's dialog is open
  int32_t cond_nesting;               // bit stack of pending '?' operators of the compiler
  int32_t assignment_flag;            // cleared by the compiler before each compilation
  int32_t skip_brackets;              // non-zero: "[...]" after a number literal is skipped
  int32_t allow_units;                // non-zero: unit and multiplier suffixes are applied
  int32_t cond_action_line;           // conditional-action line being run; -1 none
  int32_t cmd_window_line;            // command-window line being run; -1 none
  uint32_t line_flags;                // marker flags of the command-window line being run
  long double now_override;           // above 0: the UTC Unix time that "now" gives
  int32_t result_unit;                // unit code of the last value a handler produced; -1 none
  CLI_GetLineCallback get_line;       // lines of the running script, or null
};

// The slot's record (slot 0's for a number outside 0..29, with the given number as source_kind),
// reset and placed on the text (an empty one for null). on_error, skip_brackets, allow_units,
// in_dialog, line_flags and get_line are kept; unknown_name is emptied and token_start set to
// the text. Never fails.
T_CLI_Context* CLI_GetContext(int slot, const char* text);

// Gives the context back after use; there is nothing to do, it is returned.
T_CLI_Context* CLI_ReleaseContext(T_CLI_Context* context);

// Copies the name at `name` (up to 39 identifier characters) into unknown_name, for the text of
// error -2.
void CLI_SetUnknownName(T_CLI_Context* context, const char* name);
