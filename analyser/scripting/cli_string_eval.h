// String expressions (texts joined by '+'), print lists (expressions of any type separated by
// ',' or ';'), values written as text, and the str(format, value) call. Sizes are the bytes of
// the destination buffer, its NUL included. The string operand and the string expression count
// in the recursion count of the interpreter state and refuse to start when more than 5 evaluations
// are running (-21).
#pragma once

#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_value.h"

inline constexpr int CLI_MAX_STRING_DEPTH = 5;
inline constexpr int CLI_MAX_PRINT_LIST_SIZE = 10000;
// The characters of str()'s format that are read; a longer format is cut.
inline constexpr int CLI_MOST_FORMAT_LENGTH = 80;

// One operand of a string expression, after an optional '@' and spaces: a string literal, the
// call str(format, value), or any operand of the function evaluator that gives a string (else
// -18). Gives its length or an error.
int CLI_EvalStringOperand(T_CLI_Context* context, char* buffer, int size);

// Operands joined by '+' (a '+' at the end of the text ends it); gives the total length, or -19
// when the text does not fit into the buffer. On an error, with string_mode bit 2 the failing
// operand is taken as the plain text it was written as (up to the end of the line); otherwise,
// when "MsgDisplay" has bit value 1 or 2, the error is printed with the text near it.
int CLI_EvalStringExpression(T_CLI_Context* context, char* buffer, int size);

// Expressions of any type, each written by CLI_ValueToText; ',' behind an item adds a blank,
// ';' adds nothing; the end of the text, ')', ':' or "//" ends the list and anything else gives
// -1. Gives the total length, -19 when it does not fit, -1 for a size above 10000, or an error.
int CLI_EvalPrintList(T_CLI_Context* context, char* buffer, int size);

// "NULL" for no value, an int by "%ld", a float by "####0.###", a string copied; other types
// write nothing. Nothing at all (0) for a size below 8. Gives the length.
int CLI_ValueToText(const T_CLI_Value* value, char* text, int size);

// Appends at most n characters of source to destination (size bytes); gives the new length.
int CLI_AppendString(char* destination, const char* source, int n, int size);

// The rest of str(format, value) behind the '(': an optional format literal (read with
// string_mode 2) and ',' (else -5), a numeric expression and ')' (else -9). Writes the number by
// the format (CLI_FormatNumber) and gives its length or an error.
int CLI_EvalStrCall(T_CLI_Context* context, char* buffer, int size);
