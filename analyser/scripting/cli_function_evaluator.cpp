/*
 * Reads one operand at the context's cursor, choosing the reader by its first character: a quote,
 * '(' or the start of a name, and everything else goes to the number parser. The readers move the
 * cursor past what they took and give 0 or an error code. Parentheses, min and max and infix2rpn
 * go back into the expression evaluation, so operands nest. Names are tried in a fixed order, user
 * variables last.
 */
#include "analyser/scripting/cli_function_evaluator.h"

#include "analyser/common/char_class.h"
#include "analyser/common/safe_string.h"
#include "analyser/scripting/cli_builtin_functions.h"
#include "analyser/scripting/cli_compiler.h"
#include "analyser/scripting/cli_component_table.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_lexer.h"
#include "analyser/scripting/cli_number_literal.h"
#include "analyser/scripting/cli_state.h"
#include "analyser/scripting/cli_string_literal.h"
#include "analyser/scripting/cli_variables.h"

namespace {

constexpr int kLiteralLength = 255;  // characters of a string literal operand
constexpr int kRpnTextSize = 256;

// CLI_ReadStringLiteral gives a length or a negative error code; only the error is passed on, so a
// length of 0 is a success.
int StringLiteral(T_CLI_Context* context, T_CLI_Value* value) {
  if (!CLI_AllocValueString(kLiteralLength, value)) return CLI_ERR_OUT_OF_MEMORY;
  const int length = CLI_ReadStringLiteral(context, value->str, kLiteralLength);
  return length < 0 ? length : CLI_OK;
}

int Parenthesised(T_CLI_Context* context, T_CLI_Value* value) {
  context->cursor++;
  if (const int error = CLI_EvalValue(context, value)) return error;
  return CLI_SkipChar(context, ')') ? CLI_OK : CLI_ERR_SYNTAX;
}

// A unit always makes the value a float: with units allowed, the int 10 of 10k becomes 10 * 1000 =
// 10000.0. Without allow_units the k stays at the cursor.
int NumberLiteral(T_CLI_Context* context, T_CLI_Value* value) {
  if (const int error = CLI_ParseNumber(context, value)) return error;
  double multiplier = 1.0;
  int unit = CLI_UNIT_NONE;
  if (context->allow_units && CLI_ParseUnitSuffix(context, &multiplier, &unit)) {
    const double x = value->type == CLI_TYPE_INT ? value->int32 : value->dbl;
    CLI_SetFloatValue(value, x * multiplier);
  }
  return CLI_OK;
}

// The context's argument x, y or z when the name is that single letter.
bool ContextArgument(T_CLI_Context* context, T_CLI_Value* value) {
  const char* p = context->cursor;
  // The delimiter test leaves longer names such as xa or x2 to the variables.
  if ((*p != 'x' && *p != 'y' && *p != 'z') || !CLI_IsDelimiter(static_cast<unsigned char>(p[1])))
    return false;
  CLI_SetFloatValue(value, *p == 'x' ? context->x : *p == 'y' ? context->y : context->z);
  context->cursor = p + 1;
  return true;
}

int VariableOrUnknown(T_CLI_Context* context, T_CLI_Value* value) {
  int length = 0;
  if (const T_CLI_Variable* variable = CLI_FindVariable(context->cursor, &length)) {
    context->cursor += length;
    return CLI_CopyValue(context, &variable->value, value);
  }
  CLI_SetUnknownName(context, context->cursor);
  return CLI_ERR_FUNC_UNKNOWN;
}

// The first match wins, so a user variable that shares its name with a keyword, a function, a
// component or a lone x, y or z is not read here.
int Name(T_CLI_Context* context, T_CLI_Value* value) {
  const int kind = CLI_CheckStatementKeyword(context);
  if (kind != CLI_STMT_NONE) {
    context->statement_kind = kind;
    return CLI_CallHandler(CLI_HANDLER_STATEMENT_KIND, context, value);
  }
  bool matched = false;
  // matched tells a name that is no function from a function that failed; without it the error of
  // a real call would be taken for an unknown name.
  const int result = CLI_EvalBuiltinFunction(context, value, &matched);
  if (matched) return result;
  const int component = CLI_MatchComponent(context, CLI_FORM_EXPRESSION);
  if (component >= 0) return CLI_CallHandler(component, context, value);
  if (ContextArgument(context, value)) return CLI_OK;
  return VariableOrUnknown(context, value);
}

}  // namespace

int CLI_EvalFunction(T_CLI_Context* context, T_CLI_Value* value) {
  if (!value) return CLI_ERR_SYNTAX;
  // Gives functions and handlers a defined type and a 0 to start from.
  if (value->type == CLI_TYPE_VOID) {
    value->type = CLI_TYPE_FLOAT;
    value->int32 = 0;
    value->dbl = 0.0;
  }
  while (*context->cursor == ' ') context->cursor++;
  context->token_start = context->cursor;
  const char c = *context->cursor;
  if (c == '"') return StringLiteral(context, value);
  if (c == '(') return Parenthesised(context, value);
  if (IsIdentStartChar(c)) return Name(context, value);
  return NumberLiteral(context, value);
}

int CLI_EvalMinMax(T_CLI_Context* context, int mode, T_CLI_Value* value) {
  if (value->type == CLI_TYPE_VOID) CLI_SetFloatValue(value, 0.0);
  if (!CLI_SkipChar(context, '(')) return CLI_ERR_PARENTHESIS;
  double result = 0.0;
  if (const int error = CLI_EvalDouble(context, &result)) return error;
  while (CLI_SkipComma(context)) {
    double next = 0.0;
    if (const int error = CLI_EvalDouble(context, &next)) return error;
    // A mode other than 1 keeps the larger number; equal numbers leave result alone.
    if (mode == 1 ? next < result : next > result) result = next;
  }
  if (!CLI_SkipChar(context, ')')) return CLI_ERR_PARENTHESIS;
  CLI_SetFloatValue(value, result);
  return CLI_OK;
}

int CLI_InfixToRpnText(T_CLI_Context* context, T_CLI_Value* value) {
  // The compiler calls back into the evaluator for operands, so a nested infix2rpn is counted
  // like the other evaluations; without that an input of many nested calls would exhaust the
  // stack.
  if (CLI_State.recursionCount > CLI_MAX_EVAL_DEPTH) return CLI_ERR_STACK_DEPTH;
  CLI_DepthGuard guard;
  if (!CLI_AllocValueString(kRpnTextSize - 1, value)) return CLI_ERR_OUT_OF_MEMORY;
  const bool open = CLI_SkipChar(context, '(');
  T_CLI_Value tokens[CLI_MAX_TOKENS];
  const int count = CLI_CompileExpression(context, tokens, CLI_MAX_TOKENS);
  if (count > 0) {
    CLI_ListRpn(tokens, count, value->str, kRpnTextSize);
    CLI_FreeValueArray(tokens, count);
  } else {
    // An error becomes the value's text and the call still gives 0, so the expression around it
    // goes on with the message.
    SafeStrCopy(value->str, CLI_ErrorCodeToString(context, count), kRpnTextSize);
  }
  // A failed compilation stops anywhere inside; the text up to the closing parenthesis belongs
  // to this call all the same.
  if (open && count < 0) context->cursor += CLI_FindNestingEnd(context->cursor);
  // A missing ')' is no error here.
  if (open) CLI_SkipChar(context, ')');
  return CLI_OK;
}

int CLI_MatchRfPrefix(T_CLI_Context* context) { return CLI_MatchPrefix(context, "rf:"); }
