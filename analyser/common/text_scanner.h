// Scanning at a cursor: `cursor` is the address of a read pointer into a NUL-terminated text. A
// function reads at the pointer and moves it behind what it consumed; when it consumes nothing it
// leaves the pointer as it was. Blanks are spaces; where "blanks and tabs" are skipped, TAB counts
// too. A null cursor, or one pointing at null, consumes nothing.
#pragma once

// Skips blanks and tabs; gives their number.
int SkipBlanksAndTabs(const char** cursor);

// Skips blanks and tabs; gives the character that follows them.
char UTL_SkipSpaces(const char** cursor);

// Moves onto the NUL; gives the number of characters passed.
int SkipToEnd(const char** cursor);
void UTL_SkipToEndOfString(const char** cursor);

// Skips decimal digits; gives their number.
int SkipDigits(const char** cursor);

// At a double quote: passes the quoted text and its closing quote (a backslash before a double
// quote does not close it) and gives the length with both quotes; 0 when not at a quote or when
// the string is not closed.
int SkipQuotedString(const char** cursor);

// Moves behind the first character that is one of `delimiters` (the first 10 count), or onto the
// NUL when there is none; gives the number of characters passed. Flag 1: a double-quoted string is
// passed whole, so delimiters inside it do not count.
int SkipToDelimiter(const char** cursor, const char* delimiters, int flags);

// Consumes `character` (not NUL) when it is next: 1, else 0.
int MatchChar(const char** cursor, char character);

// Skips blanks and tabs; when `text` follows, consumes both and gives the number of characters
// consumed, else 0.
int SkipSpacesAndMatchText(const char** cursor, const char* text);

// Consumes `text` when it follows, letter case ignored (no blanks skipped); gives its length or 0.
int MatchTextNoCase(const char** cursor, const char* text);

// Skips blanks; consumes `keyword` when it follows exactly and, if its last character is a letter,
// digit or "_", is not followed by one. 1 when consumed, else 0.
int ExpectKeyword(const char** cursor, const char* keyword);

// Skips blanks and tabs; consumes `token` when it follows exactly: 1, else 0.
int UTL_CheckAndSkipToken(const char** cursor, const char* token);

// The token at the cursor: cut at the first of `delimiters` (which becomes a NUL), the cursor
// moved behind it; at the end of the text the last token, with the cursor set to null. A null
// cursor gives null.
char* StrToken(char** cursor, const char* delimiters);
