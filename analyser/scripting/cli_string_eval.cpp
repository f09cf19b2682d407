#include "analyser/scripting/cli_string_eval.h"

#include <cstdio>
#include <cstring>

#include "analyser/common/cli_number_format.h"
#include "analyser/common/safe_string.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_function_evaluator.h"
#include "analyser/scripting/cli_lexer.h"
#include "analyser/scripting/cli_services.h"
#include "analyser/scripting/cli_state.h"
#include "analyser/scripting/cli_string_literal.h"
#include "analyser/settings/user_config.h"

// The formatter's error leaves str() as the interpreter's result code.
static_assert(CLI_FORMAT_ERR_STRING_TOO_LONG == CLI_ERR_STRING_TOO_LONG);

namespace {

constexpr int kPieceSize = CLI_MAX_STRING_LENGTH + 1;
constexpr int kQuotedNearText = 40;  // characters of the text quoted in an error message

void SkipBlanks(T_CLI_Context* context) {
  while (*context->cursor == ' ') context->cursor++;
}

// Appends the piece; -19 when it did not fit whole.
int Append(char* buffer, int size, int* length, const char* piece, int pieceLength) {
  const int room = size - 1 - *length;
  const int n = pieceLength < room ? pieceLength : room;
  std::memcpy(buffer + *length, piece, n);
  *length += n;
  buffer[*length] = '\0';
  return n < pieceLength ? CLI_ERR_STRING_TOO_LONG : CLI_OK;
}

// The operand from where it began, as plain text up to the end of the line.
int PlainText(T_CLI_Context* context, const char* start, char* piece) {
  int n = 0;
  while (start[n] && start[n] != '\r' && start[n] != '\n' && n < kPieceSize - 1) n++;
  std::memcpy(piece, start, n);
  piece[n] = '\0';
  context->cursor = start + n;
  while (*context->cursor && *context->cursor != '\r' && *context->cursor != '\n')
    context->cursor++;
  return n;
}

void ReportStringError(T_CLI_Context* context, int error) {
  if (!(UConfig.Interpreter.MsgDisplay & 3) || !CLI_Services.PrintTimestamped) return;
  char near[kQuotedNearText + 16] = "";
  if (context->token_start)
    std::snprintf(near, sizeof near, " near \"%.*s\"", kQuotedNearText, context->token_start);
  CLI_Services.PrintTimestamped(context->source_kind, 0, "%s%s in string expression",
                                CLI_ErrorCodeToString(context, error), near);
}

}  // namespace

int CLI_EvalStrCall(T_CLI_Context* context, char* buffer, int size) {
  char format[CLI_MOST_FORMAT_LENGTH + 1] = "";
  if (CLI_PeekChar(context, '"')) {
    const int mode = context->string_mode;
    context->string_mode = CLI_STRING_QUOTE_ESCAPES;
    const int read = CLI_ReadStringLiteral(context, format, CLI_MOST_FORMAT_LENGTH);
    context->string_mode = mode;
    if (read < 0) return read;
    if (!CLI_SkipComma(context)) return CLI_ERR_ARG_MISSING;
  }
  double x = 0.0;
  if (const int error = CLI_EvalDouble(context, &x)) return error;
  const int length = CLI_FormatNumber(format, x, buffer, size);
  if (!CLI_SkipChar(context, ')')) return CLI_ERR_PARENTHESIS;
  return length;
}

int CLI_EvalStringOperand(T_CLI_Context* context, char* buffer, int size) {
  if (CLI_State.recursionCount > CLI_MAX_STRING_DEPTH) return CLI_ERR_STACK_DEPTH;
  if (!buffer || size < 1) return CLI_ERR_STRING_TOO_LONG;
  CLI_DepthGuard guard;
  SkipBlanks(context);
  if (*context->cursor == '@') context->cursor++;
  SkipBlanks(context);
  if (*context->cursor == '"') return CLI_ReadStringLiteral(context, buffer, size - 1);
  if (CLI_MatchKeyword(context, "str")) {
    if (*context->cursor != '(') return CLI_ERR_SYNTAX;
    context->cursor++;
    return CLI_EvalStrCall(context, buffer, size);
  }
  T_CLI_Value value;
  if (!CLI_InitValue(&value, CLI_TYPE_STRING)) return CLI_ERR_OUT_OF_MEMORY;
  int result = CLI_EvalFunction(context, &value);
  if (result == CLI_OK && value.type != CLI_TYPE_STRING) result = CLI_ERR_STRING_EXPECTED;
  if (result == CLI_OK) result = SafeStrCopy(buffer, value.str ? value.str : "", size);
  CLI_FreeValue(&value);
  return result;
}

int CLI_EvalStringExpression(T_CLI_Context* context, char* buffer, int size) {
  if (CLI_State.recursionCount > CLI_MAX_STRING_DEPTH) return CLI_ERR_STACK_DEPTH;
  if (!buffer || size < 1) return CLI_ERR_STRING_TOO_LONG;
  CLI_DepthGuard guard;
  buffer[0] = '\0';
  int length = 0;
  for (;;) {
    SkipBlanks(context);
    const char* start = context->cursor;
    char piece[kPieceSize];
    int n = CLI_EvalStringOperand(context, piece, sizeof piece);
    if (n < 0 && (context->string_mode & CLI_STRING_PLAIN_FALLBACK))
      n = PlainText(context, start, piece);
    if (n < 0) {
      ReportStringError(context, n);
      return n;
    }
    if (const int error = Append(buffer, size, &length, piece, n)) return error;
    SkipBlanks(context);
    if (*context->cursor != '+') break;
    context->cursor++;
    SkipBlanks(context);
    if (*context->cursor == '\0') break;
  }
  return length;
}

int CLI_EvalPrintList(T_CLI_Context* context, char* buffer, int size) {
  if (size > CLI_MAX_PRINT_LIST_SIZE) return CLI_ERR_SYNTAX;
  if (!buffer || size < 1) return CLI_ERR_STRING_TOO_LONG;
  buffer[0] = '\0';
  int length = 0;
  for (;;) {
    T_CLI_Value value;
    CLI_InitValue(&value, CLI_TYPE_VOID);
    const int error = CLI_EvalValue(context, &value);
    char piece[kPieceSize];
    const int n = error ? 0 : CLI_ValueToText(&value, piece, sizeof piece);
    CLI_FreeValue(&value);
    if (error) return error;
    if (const int full = Append(buffer, size, &length, piece, n)) return full;
    SkipBlanks(context);
    const char* p = context->cursor;
    if (*p == ',') {
      context->cursor++;
      if (const int full = Append(buffer, size, &length, " ", 1)) return full;
    } else if (*p == ';') {
      context->cursor++;
    } else if (*p == '\0' || *p == ')' || *p == ':' || (p[0] == '/' && p[1] == '/')) {
      return length;
    } else {
      return CLI_ERR_SYNTAX;
    }
  }
}

int CLI_ValueToText(const T_CLI_Value* value, char* text, int size) {
  if (!text || size < 8) return 0;
  text[0] = '\0';
  if (!value) return SafeStrCopy(text, "NULL", size);
  switch (value->type) {
    case CLI_TYPE_INT: {
      const int n = std::snprintf(text, size, "%ld", static_cast<long>(value->int32));
      return n < size ? n : size - 1;
    }
    case CLI_TYPE_FLOAT:
      return CLI_FormatNumber("####0.###", value->dbl, text, size);
    case CLI_TYPE_STRING:
      return SafeStrCopy(text, value->str ? value->str : "", size);
    default:
      return 0;
  }
}

int CLI_AppendString(char* destination, const char* source, int n, int size) {
  int length = StrLenMax(destination, size);
  if (!source || length >= size) return length;
  const int sourceLength = StrLenMax(source, n);
  Append(destination, size, &length, source, sourceLength);
  return length;
}
