// Comparing and searching the analyser's texts. Letter case is folded for A-Z only; other bytes
// compare as signed 8-bit characters. Null texts count as empty.
#pragma once

// Compare until a difference or a NUL, at most n characters when n is positive; give
// a[i] - b[i] at the stopping place (0 = equal). StrNICompare ignores letter case.
int StrNCompare(const char* a, const char* b, int n);
int StrNICompare(const char* a, const char* b, int n);

// Whole texts, letter case ignored.
int StrICompare(const char* a, const char* b);

// 1 when both have the same length and agree, letter case ignored, a "?" of the pattern matching
// any one character; else 0.
int UTL_SameTextWithWildcards(const char* text, const char* pattern);

// 0 when the text matches the pattern ("*" any run of characters, "?" any one), else non-zero.
int StrCompareWildcard(const char* text, const char* pattern, int ignoreCase);

// The first occurrence of the pattern within the first `limit` characters of the text, or null.
// Flag 1 ignores letter case. Without flag 2 exactly `limit` bytes are searched, NULs included
// (for buffers of known length); flag 2 first bounds the text by its own length (and a limit that
// is not positive by 255).
const char* StrFindSubstring(const char* text, const char* pattern, int limit, int flags);

// As StrFindSubstring, but the address behind the occurrence.
const char* StrFindSubstringEnd(const char* text, const char* pattern, int limit, int flags);

// Index of the first occurrence of the pattern (cut to `patternLimit` characters when that is
// positive and shorter), or -1; the text ends at its first control character. Flag 1 ignores
// letter case.
int StrFindSubstringIndex(const char* text, const char* pattern, int patternLimit, int flags);
