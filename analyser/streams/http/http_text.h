// Small text functions of the HTTP server, its pages and the web receiver's templates. Writers
// take a cursor (the address of the write pointer) and a limit (the first byte they must not
// touch), keep the text terminated, never write at or behind the limit and leave the cursor on
// the NUL. Readers take a cursor into a NUL-terminated text (see text_scanner.h, whose
// MatchTextNoCase, MatchChar, SkipBlanksAndTabs and SkipToEnd they use alongside).
#pragma once

#include <cstdint>

#include "analyser/common/keyword_table.h"

// Appends as much of the text as leaves two bytes before the limit; gives the characters added.
int HttpSrv_AppendText(char** cursor, char* limit, const char* text);
// As HttpSrv_AppendText for at most n characters.
int HttpSrv_AppendTextN(char** cursor, char* limit, const char* text, int n);
// One character (not NUL) when at least two bytes are left: 1, else 0.
int HttpSrv_AppendChar(char** cursor, char* limit, char c);
int HttpSrv_AppendCrLf(char** cursor, char* limit);
// printf into 512 bytes, then HttpSrv_AppendText.
int HttpSrv_AppendFormat(char** cursor, char* limit, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// Decimal, right-aligned with blanks in `width` characters (0: as many as needed), "-" before a
// negative number. 0 with nothing written when the width is too small or the limit too close.
int HttpSrv_AppendInt(char** cursor, char* limit, long value, int width);
// "Content-Length: n" CR LF.
int HttpSrv_AppendContentLength(char** cursor, char* limit, long length);
// "Content-Type:" and the text of a content-type bit (empty when it has none), CR LF.
int HttpSrv_AppendContentType(char** cursor, char* limit, uint32_t contentBit);

// Pads the text with blanks to n characters; a longer one gets a blank at n - 1 and is cut at n.
// Gives the address of character n.
char* HttpSrv_PadToColumn(char* text, int n);
// Copies the text into n bytes, writing at most n - 4 characters (so that one entity still
// fits), with "&", "<" and ">" as entities.
void HttpSrv_EscapeHtml(char* destination, const char* text, int n);
// "value=\"1\" checked=\"checked\"" when set, else "value=\"1\"".
const char* HttpSrv_CheckedAttribute(bool checked);
// A hidden field with value 0 and a check box that submits its form when changed.
int HttpSrv_AppendCheckbox(char** cursor, char* limit, const char* name, const char* label,
                           bool checked);

// The last path component as an 8.3 name: at most 8 characters before the last dot, the dot and
// at most 3 after it; blanks become "_". `destination` holds 13 bytes.
void HttpSrv_MakeShortFileName(char* destination, const char* path);

// A token in double quotes (up to the closing quote, CR, LF or the end) or up to a blank, CR,
// LF or the end; at most size - 1 characters are stored. Gives the characters stored.
int HttpSrv_ReadToken(const char** cursor, char* destination, int size);
// Consumes `text` when it follows exactly: its length, else 0.
int HttpSrv_MatchText(const char** cursor, const char* text);
// Skips blanks and tabs, but not to or beyond `limit`.
void HttpSrv_SkipBlanksBounded(const char** cursor, const char* limit);
// Moves behind the next CR or CR LF (or LF) before `limit`; false when there is none.
bool HttpSrv_SkipLine(const char** cursor, const char* limit);
// Moves behind the next comma and the blanks after it before `limit`; false when none.
bool HttpSrv_SkipListSeparator(const char** cursor, const char* limit);
// The bits of every token of a comma-separated list up to `limit` that the table knows
// (letter case ignored), ORed.
unsigned HttpSrv_ParseTokenList(const char** cursor, const char* limit,
                                const T_KeywordTableEntry* table);
// Decodes a query part up to "#", `separator` or the end ("+" a blank, "%" and two hexadecimal
// digits that byte, "%00" nothing, a "%" without two digits dropped) into [*out, outLimit - 1),
// terminates it and moves both cursors. Gives the characters written; decoding stops when the
// area is full.
int HttpSrv_UrlDecode(const char** cursor, char** out, char* outLimit, char separator);
