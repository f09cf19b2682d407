/*
 * Compares texts, matches them against wildcard patterns and searches them for substrings, with or
 * without letter case. The three plain comparisons share one loop, and the substring searches
 * share one index search that works on explicit lengths. The public search functions differ mainly
 * in how they settle where text and pattern end before they call it. Nothing is copied or changed;
 * found addresses point into the caller's text.
 */
#include "analyser/common/string_compare.h"

#include <cstring>

#include "analyser/common/char_class.h"

namespace {

const char* OrEmpty(const char* text) { return text ? text : ""; }

int Compare(const char* a, const char* b, int n, bool ignoreCase) {
  a = OrEmpty(a);
  b = OrEmpty(b);
  for (int i = 0; n <= 0 || i < n; ++i) {
    char x = ignoreCase ? ToLowerAscii(a[i]) : a[i];
    char y = ignoreCase ? ToLowerAscii(b[i]) : b[i];
    // Equal characters stop the loop only at the NUL, where the difference is 0; this also keeps
    // an unlimited comparison from running past the texts.
    if (x != y || x == '\0') {
      // The casts fix the sign on platforms where plain char is unsigned: byte 0xE9 counts as -23
      // and sorts before "e".
      return static_cast<signed char>(x) - static_cast<signed char>(y);
    }
  }
  return 0;
}

bool SameChar(char a, char b, bool ignoreCase) {
  return ignoreCase ? ToLowerAscii(a) == ToLowerAscii(b) : a == b;
}

// First index at which the pattern of `patternLength` characters lies within `length` characters
// of the text, or -1.
int Find(const char* text, int length, const char* pattern, int patternLength, bool ignoreCase) {
  // An empty pattern is found at index 0, even in an empty text; one longer than the text never
  // enters the loop.
  for (int start = 0; start + patternLength <= length; ++start) {
    int i = 0;
    while (i < patternLength && SameChar(text[start + i], pattern[i], ignoreCase)) ++i;
    if (i == patternLength) return start;
  }
  return -1;
}

}  // namespace

int StrNCompare(const char* a, const char* b, int n) { return Compare(a, b, n, false); }
int StrNICompare(const char* a, const char* b, int n) { return Compare(a, b, n, true); }
int StrICompare(const char* a, const char* b) { return Compare(a, b, 0, true); }

int UTL_SameTextWithWildcards(const char* text, const char* pattern) {
  text = OrEmpty(text);
  pattern = OrEmpty(pattern);
  for (; *text != '\0' && *pattern != '\0'; ++text, ++pattern) {
    if (*pattern != '?' && !SameChar(*text, *pattern, true)) return 0;
  }
  // The loop ends with the shorter of the two, so both must have ended for a match.
  return *text == '\0' && *pattern == '\0' ? 1 : 0;
}

int StrCompareWildcard(const char* text, const char* pattern, int ignoreCase) {
  const char* t = OrEmpty(text);
  const char* p = OrEmpty(pattern);
  // Where the last "*" stood and which text position it has taken so far: on a mismatch it takes
  // one character more. Linear back-tracking, so no pattern can make it explode.
  const char* starPattern = nullptr;
  const char* starText = nullptr;
  while (*t != '\0') {
    // Tested before the literal comparison, so a "*" in the pattern is a wildcard even where the
    // text has a "*" too.
    if (*p == '*') {
      starPattern = ++p;
      starText = t;
    } else if (*p != '\0' && (*p == '?' || SameChar(*t, *p, ignoreCase != 0))) {
      ++t;
      ++p;
    } else if (starPattern) {
      // "abcbcd" against "a*bcd": the star first takes nothing and "bc" matches, then "b" meets
      // "d". The star takes "b", then "bc", and the remaining "bcd" matches.
      p = starPattern;
      t = ++starText;
    } else {
      return 1;
    }
  }
  while (*p == '*') ++p;
  // Stars left over match the empty rest; any other leftover pattern character is a mismatch.
  return *p == '\0' ? 0 : 1;
}

const char* StrFindSubstring(const char* text, const char* pattern, int limit, int flags) {
  if (!text || !pattern) return nullptr;
  if (flags & 2) {
    if (limit <= 0) limit = 255;
    // strnlen looks at no more than limit bytes, so the text needs no NUL within them.
    limit = static_cast<int>(strnlen(text, static_cast<size_t>(limit)));
  }
  int index = Find(text, limit, pattern, static_cast<int>(std::strlen(pattern)), flags & 1);
  return index < 0 ? nullptr : text + index;
}

const char* StrFindSubstringEnd(const char* text, const char* pattern, int limit, int flags) {
  const char* found = StrFindSubstring(text, pattern, limit, flags);
  return found ? found + std::strlen(pattern) : nullptr;
}

int StrFindSubstringIndex(const char* text, const char* pattern, int patternLimit, int flags) {
  if (!text || !pattern) return -1;
  // The NUL is below the blank too and ends the scan. The unsigned cast keeps bytes above 127 from
  // counting as control characters.
  int length = 0;
  while (static_cast<unsigned char>(text[length]) >= ' ') ++length;
  int patternLength = static_cast<int>(std::strlen(pattern));
  if (patternLimit > 0 && patternLimit < patternLength) patternLength = patternLimit;
  return Find(text, length, pattern, patternLength, flags & 1);
}
