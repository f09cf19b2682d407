/*
 * Scans script text in place: the scanners share no state but the context's cursor, and a later
 * parser goes on where an earlier one left it. Keyword matching runs in two steps, a walk that
 * compares without moving anything and a check of the delimiter that then commits the cursor; the
 * type suffix and the statement keywords build on it. Most loops know no text length and rely on
 * the closing NUL. The bracket index hands the cursor to the expression evaluator between its two
 * brackets.
 */
#include "analyser/scripting/cli_lexer.h"

#include "analyser/common/char_class.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"

namespace {

constexpr unsigned char kNoBreakSpace = 0xA0;

// Where char is signed, byte 0xA0 reads as -96 and would equal neither kNoBreakSpace nor pass a
// test for 128 and more; the cast prevents that.
unsigned char At(const char* p) { return static_cast<unsigned char>(*p); }

void SkipPlainSpaces(T_CLI_Context* context) {
  while (*context->cursor == ' ') context->cursor++;
}

void SkipSpacesAndTabs(T_CLI_Context* context) {
  while (*context->cursor == ' ' || *context->cursor == '\t') context->cursor++;
}

// A keyword ends at its NUL or at the ',' that ends a list item.
bool EndsKeyword(char c) { return c == '\0' || c == ','; }

// Walks the keyword along the text at p while the two agree and gives where in the keyword the
// walk stopped: on the keyword's end when the text begins with it. The text's NUL differs from
// every keyword character, so the walk never passes it.
const char* AgreeingEnd(const char* p, const char* keyword) {
  while (!EndsKeyword(*keyword) && *p == *keyword) {
    p++;
    keyword++;
  }
  return keyword;
}

// Advances over the keyword when the walk reached its end and a delimiter follows in the text.
bool TakeKeyword(T_CLI_Context* context, const char* keyword, const char* stop) {
  // Text and keyword advanced in step, so the offset in the keyword is also the length matched in
  // the text. An n of 0 is an empty item, which would otherwise match in front of any delimiter.
  const int n = static_cast<int>(stop - keyword);
  const char* p = context->cursor;
  if (n == 0 || !EndsKeyword(*stop) || !CLI_IsDelimiter(At(p + n))) return false;
  context->cursor = p + n;
  return true;
}

int ReadName(T_CLI_Context* context, char* buffer, int n, bool label) {
  const char* p = context->cursor;
  // '_' may continue a name but starts neither kind.
  const bool starts = label ? (IsAsciiLetter(*p) || IsAsciiDigit(*p)) : IsAsciiLetter(*p);
  int count = 0;
  if (starts)
    while (count < n && IsIdentChar(p[count])) {
      buffer[count] = p[count];
      count++;
    }
  if (buffer) buffer[count] = '\0';
  context->cursor = p + count;
  return count;
}

}  // namespace

// Callers may pass a signed char or an unsigned byte, so both negative values and 128 upward
// delimit. The range test also catches values that narrow to a letter: 321 becomes 'A' but still
// delimits.
int CLI_IsDelimiter(int c) { return !IsIdentChar(static_cast<char>(c)) || c >= 128 || c < 0; }

int CLI_IsLetter(int c) { return c > 0 && c < 128 && IsAsciiLetter(static_cast<char>(c)); }

int CLI_SkipSpaces(T_CLI_Context* context) {
  while (*context->cursor == ' ' || At(context->cursor) == kNoBreakSpace) context->cursor++;
  return At(context->cursor);
}

int CLI_SkipChar(T_CLI_Context* context, char c) {
  SkipPlainSpaces(context);
  // Without the test for NUL, asking for '\0' at the text's end would push the cursor behind the
  // terminator.
  if (*context->cursor != c || c == '\0') return 0;
  context->cursor++;
  return 1;
}

int CLI_PeekChar(T_CLI_Context* context, char c) {
  const char* p = context->cursor;
  while (*p == ' ') p++;
  return *p == c && c != '\0';
}

int CLI_SkipComma(T_CLI_Context* context) {
  if (!CLI_SkipChar(context, ',')) return 0;
  SkipPlainSpaces(context);
  return 1;
}

int CLI_SkipAssignOp(T_CLI_Context* context) {
  SkipPlainSpaces(context);
  const char* p = context->cursor;
  if (p[0] == '=' && p[1] != '=') {
    context->cursor = p + 1;
    return 1;
  }
  if (p[0] == ':' && p[1] == '=') {
    context->cursor = p + 2;
    return 1;
  }
  return 0;
}

int CLI_MatchKeyword(T_CLI_Context* context, const char* keyword) {
  return TakeKeyword(context, keyword, AgreeingEnd(context->cursor, keyword));
}

int CLI_MatchKeywordList(T_CLI_Context* context, const char* list) {
  // The index counts empty items too, so "b" in "a,,b" gives 2.
  for (int index = 0; *list; index++) {
    const char* stop = AgreeingEnd(context->cursor, list);
    if (TakeKeyword(context, list, stop)) return index;
    while (!EndsKeyword(*stop)) stop++;
    // At the list's NUL the pointer stays there, which ends the loop; one step further would read
    // beyond the list.
    list = *stop == ',' ? stop + 1 : stop;
  }
  return -1;
}

int CLI_MatchPrefix(T_CLI_Context* context, const char* text) {
  const char* start = context->cursor;
  CLI_SkipSpaces(context);
  const char* p = context->cursor;
  int i = 0;
  while (text[i] && p[i] == text[i]) i++;
  // An empty text fails here, and the blanks skipped above are given back.
  if (text[i] || i == 0) {
    context->cursor = start;
    return 0;
  }
  context->cursor = p + i;
  return 1;
}

int CLI_ReadIdentifier(T_CLI_Context* context, char* buffer, int n) {
  return ReadName(context, buffer, n, false);
}

int CLI_ReadLabelName(T_CLI_Context* context, char* buffer, int n) {
  return ReadName(context, buffer, n, true);
}

int CLI_ParseTypeSuffix(T_CLI_Context* context, int defaultType) {
  const char* start = context->cursor;
  if (CLI_SkipChar(context, ':')) {
    SkipPlainSpaces(context);
    const int index = CLI_MatchKeywordList(context, "int,float,string");
    // The type codes follow the order of the list: "string" has index 2 and gives 3.
    if (index >= 0) return index + 1;
  }
  context->cursor = start;
  return defaultType;
}

int CLI_ParseIndexInBrackets(T_CLI_Context* context, int* index, int low, int high) {
  *index = low;
  if (!CLI_SkipChar(context, '[')) return CLI_OK;
  int error = CLI_OK;
  const int value = CLI_EvalInt(context, &error);
  if (error != CLI_OK) return error;
  // The range is tested first, so a value outside it leaves the ']' unread.
  if (value < low || value > high || !CLI_SkipChar(context, ']')) return CLI_ERR_ARRAY_INDEX;
  *index = value;
  return CLI_OK;
}

int CLI_StrNLen(const char* text, int n) {
  if (!text) return 0;
  int count = 0;
  while (count < n && text[count]) count++;
  return count;
}

void CLI_BlankControlChars(char* text, int n) {
  if (!text) return;
  for (int i = 0; i < n && text[i]; i++)
    if (text[i] == '\t' || text[i] == '\r' || text[i] == '\n') text[i] = ' ';
}

// A bracket that closes properly does not end the scan: in "[Hz]) + 1" it passes the ']' and stops
// on the unmatched ')' at index 4.
int CLI_FindNestingEnd(const char* text) {
  int parentheses = 0;
  int brackets = 0;
  bool quoted = false;
  int i = 0;
  for (; text[i] && At(text + i) < 128; i++) {
    const char c = text[i];
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '(') parentheses++;
    if (c == ')') parentheses--;
    if (c == '[') brackets++;
    if (c == ']') brackets--;
    if (parentheses < 0 || brackets < 0) break;
  }
  return i;
}

int CLI_SkipBracketSuffix(T_CLI_Context* context) {
  SkipSpacesAndTabs(context);
  if (*context->cursor != '[') return 0;
  context->cursor += CLI_FindNestingEnd(context->cursor);
  return 1;
}

int CLI_CheckStatementKeyword(T_CLI_Context* context) {
  SkipSpacesAndTabs(context);
  const char first = *context->cursor;
  // Cheap filter before the lists; a new keyword with another first letter has to be added here
  // too.
  if (first != 'e' && first != 'i' && first != 'd' && first != 'R' && first != 't' && first != '_')
    return CLI_STMT_NONE;
  const int index = CLI_MatchKeywordList(context, "enb,event,inc,dec,REM");
  // Needs the constants to be consecutive and in list order: "dec" has index 3, and 1 + 3 is
  // CLI_STMT_DEC.
  if (index >= 0) return CLI_STMT_ENB + index;
  const char* p = context->cursor;
  // The keyword matcher can't take "timer3", as a digit does not delimit. The chain stops at the
  // first difference, so it never reads past the NUL.
  if (p[0] == 't' && p[1] == 'i' && p[2] == 'm' && p[3] == 'e' && p[4] == 'r' &&
      IsAsciiDigit(p[5])) {
    context->cursor = p + 5;
    return CLI_STMT_TIMER;
  }
  const int special = CLI_MatchKeywordList(context, "__LINE__,__MODULE__");
  if (special >= 0) return CLI_STMT_LINE + special;
  return CLI_STMT_NONE;
}
