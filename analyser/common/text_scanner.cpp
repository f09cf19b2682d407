#include "analyser/common/text_scanner.h"

#include <cstring>

#include "analyser/common/char_class.h"

namespace {

constexpr int kMaxDelimiters = 10;

bool Readable(const char* const* cursor) { return cursor && *cursor; }

const char* PastBlanksAndTabs(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

// Behind the blanks, tabs and `text` at p; null when the text does not follow.
const char* PastBlanksAndText(const char* p, const char* text) {
  if (!text) return nullptr;
  p = PastBlanksAndTabs(p);
  size_t length = std::strlen(text);
  return std::strncmp(p, text, length) == 0 ? p + length : nullptr;
}

bool IsDelimiter(char c, const char* delimiters) {
  for (int i = 0; i < kMaxDelimiters && delimiters[i] != '\0'; ++i) {
    if (delimiters[i] == c) return true;
  }
  return false;
}

}  // namespace

int SkipBlanksAndTabs(const char** cursor) {
  if (!Readable(cursor)) return 0;
  const char* p = PastBlanksAndTabs(*cursor);
  int count = static_cast<int>(p - *cursor);
  *cursor = p;
  return count;
}

char UTL_SkipSpaces(const char** cursor) {
  SkipBlanksAndTabs(cursor);
  return Readable(cursor) ? **cursor : '\0';
}

int SkipToEnd(const char** cursor) {
  if (!Readable(cursor)) return 0;
  int length = static_cast<int>(std::strlen(*cursor));
  *cursor += length;
  return length;
}

void UTL_SkipToEndOfString(const char** cursor) { SkipToEnd(cursor); }

int SkipDigits(const char** cursor) {
  if (!Readable(cursor)) return 0;
  const char* p = *cursor;
  while (IsAsciiDigit(*p)) ++p;
  int count = static_cast<int>(p - *cursor);
  *cursor = p;
  return count;
}

int SkipQuotedString(const char** cursor) {
  if (!Readable(cursor) || **cursor != '"') return 0;
  const char* p = *cursor + 1;
  while (*p != '\0') {
    if (*p == '\\' && p[1] == '"') {
      p += 2;
    } else if (*p == '"') {
      int length = static_cast<int>(p + 1 - *cursor);
      *cursor = p + 1;
      return length;
    } else {
      ++p;
    }
  }
  return 0;
}

int SkipToDelimiter(const char** cursor, const char* delimiters, int flags) {
  if (!Readable(cursor)) return 0;
  if (!delimiters) delimiters = "";
  const char* p = *cursor;
  while (*p != '\0') {
    if ((flags & 1) && *p == '"' && SkipQuotedString(&p) > 0) continue;
    if (IsDelimiter(*p++, delimiters)) break;
  }
  int count = static_cast<int>(p - *cursor);
  *cursor = p;
  return count;
}

int MatchChar(const char** cursor, char character) {
  if (!Readable(cursor) || character == '\0' || **cursor != character) return 0;
  ++*cursor;
  return 1;
}

int SkipSpacesAndMatchText(const char** cursor, const char* text) {
  if (!Readable(cursor)) return 0;
  const char* p = PastBlanksAndText(*cursor, text);
  if (!p) return 0;
  int count = static_cast<int>(p - *cursor);
  *cursor = p;
  return count;
}

int MatchTextNoCase(const char** cursor, const char* text) {
  if (!Readable(cursor) || !text) return 0;
  const char* p = *cursor;
  int length = 0;
  for (; text[length] != '\0'; ++length) {
    if (ToLowerAscii(p[length]) != ToLowerAscii(text[length])) return 0;
  }
  *cursor = p + length;
  return length;
}

int ExpectKeyword(const char** cursor, const char* keyword) {
  if (!Readable(cursor) || !keyword || *keyword == '\0') return 0;
  const char* p = *cursor;
  while (*p == ' ') ++p;
  size_t length = std::strlen(keyword);
  if (std::strncmp(p, keyword, length) != 0) return 0;
  if (IsIdentChar(keyword[length - 1]) && IsIdentChar(p[length])) return 0;
  *cursor = p + length;
  return 1;
}

int UTL_CheckAndSkipToken(const char** cursor, const char* token) {
  if (!Readable(cursor)) return 0;
  const char* p = PastBlanksAndText(*cursor, token);
  if (!p) return 0;
  *cursor = p;
  return 1;
}

char* StrToken(char** cursor, const char* delimiters) {
  if (!cursor || !*cursor) return nullptr;
  char* token = *cursor;
  char* end = token + std::strcspn(token, delimiters ? delimiters : "");
  if (*end != '\0') {
    *end = '\0';
    *cursor = end + 1;
  } else {
    *cursor = nullptr;
  }
  return token;
}
