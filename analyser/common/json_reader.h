// A small JSON reader that works in place on a NUL-terminated 8-bit text without allocating:
// values are recognised and passed, optionally recorded as a flat table of tokens, members are
// found by name, strings and numbers are read; and the string writer its users need. It reads
// text that comes from browsers, so every function stops at the text's NUL and nesting is
// limited to JSON_MAX_DEPTH levels. A parser cursor is the address of a read pointer that each
// function moves behind what it consumed. Errors are results: lengths of 0, kind 0, null, -1 or
// the caller's default.
#pragma once

#include "analyser/common/charset.h"

// Kinds of values.
inline constexpr int JSON_KIND_NONE = 0;  // none, or an error
inline constexpr int JSON_KIND_STRING = 1;
inline constexpr int JSON_KIND_NUMBER = 2;
inline constexpr int JSON_KIND_OBJECT = 3;
inline constexpr int JSON_KIND_ARRAY = 4;
inline constexpr int JSON_KIND_TRUE = 5;
inline constexpr int JSON_KIND_FALSE = 6;
inline constexpr int JSON_KIND_NULL = 7;
inline constexpr int JSON_KIND_IDENTIFIER = 8;  // a bare identifier (with JSON_BARE_IDENTIFIERS)

// Flags.
inline constexpr int JSON_BARE_IDENTIFIERS = 1;  // bare identifiers as values and member names
inline constexpr int JSON_INDEXED_NAMES = 2;     // a member name may carry "[n]" (JSON_FindKey)

inline constexpr int JSON_MAX_DEPTH = 64;  // objects and arrays nested deeper are an error

// One entry of a caller's token table, in document order.
struct T_JsonToken {
  const char* name;   // first character of the member name (behind its quote); null for elements
  int nameLength;     // characters of the name without quotes; 0 for elements
  const char* value;  // first character of the value
  int valueLength;    // characters of the value (strings with both quotes, containers whole)
  int next;           // index behind this token's subtree (its next sibling); -1 when unknown or
                      // for the last element that is no container
  int firstChild;     // an object's or array's first member or element, else -1
};

// Skips blanks, TABs, CRs and LFs; gives the next character.
char JSON_SkipWhitespace(const char** cursor);

// Skips white space; when `character` follows, consumes it and gives 1, else 0.
int JSON_ExpectChar(const char** parser, char character);

// The length, both quotes included, of the string at the cursor (white space before it
// skipped), consumed; 0 and nothing consumed when no closed string is there. A backslash escapes
// the next character.
int JSON_ScanString(const char** parser);

// The length of a bare identifier (a letter or "_", then letters, digits and "_"), consumed.
int JSON_SkipIdentifier(const char** parser);

// Parses one value (white space before it skipped); gives its length or 0, and its kind when
// `kind` is given. With a token table (`tokens`, the counter of tokens used, `capacity`) the
// members and elements inside it are recorded; tokens beyond the capacity are not, but the parse
// still succeeds. A container begun at the cursor takes the last token created as its own.
int JSON_ParseValue(const char** parser, int flags, int* kind, T_JsonToken* tokens, int* tokenCount,
                    int capacity);

// The same for an array and an object at the cursor. Empty containers and a trailing comma are
// accepted; a missing value or separator is an error.
int JSON_ParseArray(const char** parser, int flags, T_JsonToken* tokens, int* tokenCount,
                    int capacity);
int JSON_ParseObject(const char** parser, int flags, T_JsonToken* tokens, int* tokenCount,
                     int capacity);

// Passes one value (no tokens), then gives JSON_ExpectChar of the character (0 when there was
// no value).
int JSON_SkipValueAndExpect(const char** parser, char character);

// The index of the first token from `first` on, stepping over subtrees, whose name is exactly
// `name`; the walk ends before `end`. -1 when there is none or the name is empty.
int JSON_FindToken(const T_JsonToken* tokens, int first, int end, const char* name);

// The address of the value (white space skipped) of the member of the object at `objectText`
// whose name is exactly `key`; nested objects are not searched. With JSON_INDEXED_NAMES a name
// may carry "[n]": when `index` holds a number of 0 or more only the member of that index
// qualifies; the index of the member found is stored there (-1 for a name without one). Null
// when there is no such member or the text is no object.
const char* JSON_FindKey(const char* objectText, const char* key, int flags, int* index);

// Reads the string at the cursor (white space skipped) into `destination` of `size` bytes, at
// most size - 1 characters, escapes resolved ("\u" code points written in `charset`), and
// terminates; UTF-8 sequences of the text are copied whole for UTF-8 and dropped for the other
// sets. Without a quote a bare word (letters, digits, "_") is read. Gives the length stored and
// leaves the cursor behind what was read.
int JSON_ReadString(const char** cursor, char* destination, int size, T_CharSet charset);

// An integer at the cursor (blanks and a sign allowed), or the default.
int JSON_ReadInt(const char** parser, int defaultValue);

// An integer, optionally in double quotes, with an ignored fraction and an exponent from -19 to
// 9; "true" gives 1, "false" 0, anything else the default.
int JSON_ReadIntOrBool(const char* text, int defaultValue);

// A number, optionally in double quotes, with fraction and an exponent below 99 in size; "true"
// gives 1.0, "false" 0.0, anything else the default.
double JSON_ReadDoubleOrBool(const char* text, double defaultValue);

// Writes the text as a JSON string at the cursor, TAB, LF, CR, the double quote and the
// backslash escaped, while it fits before `end` with its closing quote and NUL; moves the cursor
// behind the closing quote. Nothing is written when fewer than 3 bytes remain.
void JSON_WriteString(char** cursor, char* end, const char* text);
