// The function evaluator: reads one operand at the cursor into a value. An operand is a string
// literal, a parenthesised expression, a statement keyword that has a value, a built-in function
// or constant, a component (handed to its handler, cli_component_table.h), one of the context's
// arguments x, y and z, a user variable, or a number literal.
#pragma once

#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_value.h"

// Gives 0 or an error; -1 for a null value, -2 for a name that is none of the above (the name
// then stands in unknown_name). A void value becomes a float 0 first; token_start marks where
// the operand began.
int CLI_EvalFunction(T_CLI_Context* context, T_CLI_Value* value);

// '(' (else -9), numeric expressions separated by ',', ')' (else -9): mode 1 keeps the smallest,
// mode 2 the largest, as a float. An empty first expression counts as 0.
int CLI_EvalMinMax(T_CLI_Context* context, int mode, T_CLI_Value* value);

// The expression in optional parentheses compiled, and its token list (CLI_ListRpn) as the
// value's text of at most 255 characters; when it compiled to nothing, the text of its result
// code. -14 when the pool is full, else 0 (-21 when nested too deep).
int CLI_InfixToRpnText(T_CLI_Context* context, T_CLI_Value* value);

// CLI_MatchPrefix (context, "rf:").
int CLI_MatchRfPrefix(T_CLI_Context* context);
