// Appending at a cursor: `cursor` is the address of the write pointer, `end` the first byte behind
// the buffer. Each function writes at the cursor, keeps one byte before `end` for the NUL, keeps
// the text terminated and moves the cursor onto the new NUL. Nothing here allocates, so the sound
// thread may build its texts with them.
#pragma once

#include <cstdint>

// 1 when the character (not NUL) and a NUL fit and were written, else 0 with nothing written.
int StrAppendChar(char** cursor, char* end, char character);

// Appends as much of the text as fits; gives the new cursor. A null text or cursor, or a cursor at
// or behind the end, writes nothing.
char* StrAppendString(char** cursor, char* end, const char* text);

// As StrAppendString for at most n characters; 1 when n characters were appended, else 0.
int StrAppendN(char** cursor, char* end, const char* text, int n);

// "-" for a negative value, then the decimal digits, only when they all fit; gives the number of
// digits appended (0 when they did not fit).
int StrAppendInt(char** cursor, char* end, int value);

// The n lowest hexadecimal digits of the value, most significant first, upper case; gives the
// number of digits appended.
int StrAppendHexDigits(char** cursor, char* end, uint32_t value, int n);

// printf into the space left (when at least 2 bytes remain), cut to fit and terminated.
void StrAppendFormat(char** cursor, char* end, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Moves the cursor onto the NUL of the text there, but not beyond end - 1.
void StrSkipToEndBounded(char** cursor, char* end);

// Moves the cursor over the text there up to `column` characters from where it stands (at most to
// end - 1 when an end is given), fills blanks up to that column and terminates.
void StrPadWithSpaces(char** cursor, char* end, int column);
