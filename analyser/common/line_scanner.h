// Reading values out of the lines of the analyser's text files (see text_scanner.h for cursors:
// the address of a read pointer that a function moves behind what it consumed). Blanks and tabs
// are skipped where said; a null cursor, or one pointing at null, consumes nothing.
#pragma once

// The part of a path behind its last backslash; without one, behind its last slash; else the
// whole path.
const char* ExtractFileNamePart(const char* path);

// Skips blanks and tabs; gives their number (the twin of SkipBlanksAndTabs).
int SkipSpaces(const char** cursor);

// Skips blanks and tabs; when `character` follows, consumes it and gives 1; else 0 with the
// cursor unchanged.
int SkipSpacesAndExpectChar(const char** cursor, char character);

// Skips blanks and tabs; when `text` follows exactly, consumes both and gives 1; else 0 with the
// cursor unchanged.
int ExpectString(const char** cursor, const char* text);

// `list` is a run of NUL-terminated keywords ended by an empty one. Gives the index of the first
// that ExpectString finds (the cursor behind it), or -1. Case-sensitive and not whole-word, so a
// keyword that begins a later one must stand behind it.
int ParseKeywordFromList(const char** cursor, const char* list);

// Skips blanks and tabs and an optional "-" or "+"; then "0x" (or `base` 16) introduces up to
// `maximumDigits` hexadecimal digits, otherwise up to `maximumDigits` decimal digits are read.
// Gives `defaultValue` when there is no digit; the cursor still moves over blanks and sign.
// Decimal values beyond int are held at its limits; hexadecimal ones keep their lowest 32 bits.
int ParseIntWithBase(const char** cursor, int maximumDigits, int base, int defaultValue);

// Skips blanks and tabs; an optional sign, integer digits, and "." with fraction digits (no
// exponent). Gives `defaultValue`, with the cursor unchanged, when no digit stands before the
// point.
double ParseDouble(const char** cursor, double defaultValue);
long double ParseLongDouble(const char** cursor, long double defaultValue);

// Skips blanks and tabs; at a double quote copies the text up to the closing quote or the end
// (no escapes; characters beyond `maximum` are passed over) into `destination`, which holds
// maximum + 1 bytes, leaves the cursor behind the closing quote and gives 1. Else 0, the cursor
// unchanged.
int ParseQuotedString(const char** cursor, char* destination, int maximum);

// Copies the characters from code 32 up into `destination` of `size` bytes (those beyond the
// room are passed over) and terminates; the cursor ends behind the control character that ended
// the line, on the NUL when the text ended. Gives the number of characters stored.
int ParseRestOfLine(const char** cursor, char* destination, int size);
