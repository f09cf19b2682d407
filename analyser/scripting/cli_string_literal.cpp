/*
 * Copies quoted script text into the caller's buffer while the context's cursor waits at the
 * opening quote. A local pointer scans ahead and DecodeEscape judges each backslash pair. The
 * cursor moves on only when the scan ends, so a missing opening quote leaves it on the first
 * character after the spaces.
 */
#include "analyser/scripting/cli_string_literal.h"

#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_lexer.h"

namespace {

// The character that a backslash and `c` stand for under the string mode, or 0 when the
// backslash stays as it is.
char DecodeEscape(char c, int mode) {
  if (c == '"' || c == '\\')
    return (mode & (CLI_STRING_ESCAPES | CLI_STRING_QUOTE_ESCAPES)) ? c : 0;
  if (!(mode & CLI_STRING_ESCAPES)) return 0;
  switch (c) {
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case 't':
      return '\t';
    default:
      return 0;
  }
}

}  // namespace

int CLI_ReadStringLiteral(T_CLI_Context* context, char* buffer, int n) {
  while (*context->cursor == ' ') context->cursor++;
  const char* p = context->cursor;
  if (*p != '"') return CLI_ERR_STRING_EXPECTED;
  p++;
  int stored = 0;
  auto store = [&](char c) {
    if (stored < n) buffer[stored++] = c;
  };
  while (*p && *p != '"') {
    char decoded = 0;
    // When a backslash ends the text, p[1] is the NUL; DecodeEscape gives 0 for it, so the
    // backslash is stored alone and the loop then stops on the NUL.
    if (*p == '\\') decoded = DecodeEscape(p[1], context->string_mode);
    if (decoded) {
      store(decoded);
      p += 2;
    } else {
      store(*p++);
    }
  }
  buffer[stored] = '\0';
  context->cursor = p;
  if (*p != '"') return CLI_ERR_STRING_EXPECTED;
  context->cursor = p + 1;
  return stored;
}

int CLI_ReadStringOrIdent(T_CLI_Context* context, char* buffer, int n) {
  if (CLI_PeekChar(context, '"')) return CLI_ReadStringLiteral(context, buffer, n);
  while (*context->cursor == ' ') context->cursor++;
  return CLI_ReadIdentifier(context, buffer, n);
}
