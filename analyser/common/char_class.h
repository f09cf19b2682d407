// Character tests and case folding of the analyser's text: ASCII only (A-Z, a-z, 0-9); every other
// byte of its 8-bit text is neither a letter nor a digit.
#pragma once

inline bool IsAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }
inline bool IsAsciiLower(char c) { return c >= 'a' && c <= 'z'; }
inline bool IsAsciiLetter(char c) { return IsAsciiUpper(c) || IsAsciiLower(c); }
inline bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
inline bool UTL_IsLetter(char c) { return IsAsciiLetter(c); }
// A character that may begin a name ("_" or a letter) and one that may continue it.
inline bool IsIdentStartChar(char c) { return IsAsciiLetter(c) || c == '_'; }
inline bool IsIdentChar(char c) { return IsIdentStartChar(c) || IsAsciiDigit(c); }
inline char ToLowerAscii(char c) { return IsAsciiUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }
