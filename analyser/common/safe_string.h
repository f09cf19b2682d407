// Bounded copies of the analyser's NUL-terminated 8-bit texts. A size is the number of bytes of a
// destination buffer, its NUL included; a limit n on a source counts characters. Every function
// leaves a destination of positive size terminated and never writes outside it.
#pragma once

// SafeStrNCopy(destination, size, source, size): the number of characters copied.
int SafeStrCopy(char* destination, const char* source, int size);

// Copies min(length of source limited to n, size - 1) characters and a NUL; gives that number.
// Overlapping areas are moved safely; a null source copies nothing; a null destination, or one
// that is the source itself, is left alone (result 0).
int SafeStrNCopy(char* destination, int size, const char* source, int n);

// Appends as much of the source as leaves room for the NUL; a destination without a NUL within
// its size is left alone.
void SafeStrCat(char* destination, const char* source, int size);

// Length of the text, at most `limit`; 0 for a null text.
int StrLenMax(const char* text, int limit);
int UTL_strnlen(const char* text, int limit);

// A source of at most `maximumLength` characters is copied whole. A longer one is copied while at
// least 3 characters of the maximum remain, and once `minimumChars` are copied only up to the next
// blank; ".." follows. The destination needs maximumLength + 1 bytes.
void UTL_ShortenString(char* destination, const char* source, int maximumLength, int minimumChars);

// Copies up to the first CR, LF or NUL while room remains; gives the characters copied.
int UTL_CopyLine(const char* source, char* destination, int size);

// Copies the characters from code 32 up at the cursor (those beyond the room are passed over);
// the cursor ends behind the control character that ended the line, never behind a NUL. Gives the
// number of characters stored.
int CopyRestOfLine(const char** cursor, char* destination, int size);

// Joins a directory and a file name with one backslash, every "/" turned into "\", within
// size - 2 characters; gives the length, negated when the path had to be cut (0 for size <= 2).
int MakePathWithBackslashes(const char* directory, const char* fileName, char* destination,
                            int size);

// Removes enclosing double quotes (a text of at least 2 characters): 1 when removed, else 0.
int StripQuotes(char* buffer, int size);

// Encloses a text in double quotes unless it is already or they would not fit: 1 when added.
int AddQuotes(char* buffer, int size);

// Removes trailing copies of `character`, never the first character of the text; gives the index
// of the last character kept (0 for an empty text).
int StrTrimRight(char* text, char character);
