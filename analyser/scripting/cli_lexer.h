// The interpreter's scanners. There is no token stream: every parser, here and in the component
// handlers all over the program, reads straight from the context's cursor with these operations.
// "Advance" means that the cursor moves behind what was accepted. Blanks are spaces; where said,
// the no-break space 0xA0 or the tab count too. Scanners never fail on bad text: they give 0 and
// leave the cursor as described, and the caller turns that into an error code.
#pragma once

#include <cstdint>

#include "analyser/scripting/cli_context.h"

// Statement keywords (CLI_CheckStatementKeyword).
inline constexpr int CLI_STMT_NONE = 0;
inline constexpr int CLI_STMT_ENB = 1;
inline constexpr int CLI_STMT_EVENT = 2;
inline constexpr int CLI_STMT_INC = 3;
inline constexpr int CLI_STMT_DEC = 4;
inline constexpr int CLI_STMT_REM = 5;     // ends the line
inline constexpr int CLI_STMT_TIMER = 6;   // "timer" and a digit; the cursor stays on the digit
inline constexpr int CLI_STMT_LINE = 7;    // "__LINE__"
inline constexpr int CLI_STMT_MODULE = 8;  // "__MODULE__"

// ---- Blanks and single characters ---------------------------------------------------------

// Skips spaces and 0xA0; gives the next character (unsigned) with the cursor on it.
int CLI_SkipSpaces(T_CLI_Context* context);
// Skips spaces; on `c` advances past it and gives 1, else 0 with the cursor on the first
// non-space.
int CLI_SkipChar(T_CLI_Context* context, char c);
// 1 when the first non-space character is `c`; the cursor does not move.
int CLI_PeekChar(T_CLI_Context* context, char c);
// Skips spaces; on a ',' also the spaces behind it and gives 1; else 0.
int CLI_SkipComma(T_CLI_Context* context);
// Skips spaces; accepts "=" not followed by "=", or ":="; 1 behind the operator, else 0.
int CLI_SkipAssignOp(T_CLI_Context* context);
// Identifier characters are a-z, A-Z, 0-9 and '_'; every other byte (NUL, >= 128) delimits.
int CLI_IsDelimiter(int c);
int CLI_IsLetter(int c);

// ---- Keywords -----------------------------------------------------------------------------

// The keyword (ended by its NUL or a ',') at the cursor, no blanks skipped, followed by a
// delimiter: advances and gives 1, else 0.
int CLI_MatchKeyword(T_CLI_Context* context, const char* keyword);
// Tries the items of a comma-separated list ("int,float,string") in order; the index of the
// first match, or -1.
int CLI_MatchKeywordList(T_CLI_Context* context, const char* list);
// Skips spaces and 0xA0, then the text without a delimiter check ("cfg.", "rf:"): 1 and
// advanced behind it, else 0 with the cursor where it was.
int CLI_MatchPrefix(T_CLI_Context* context, const char* text);

// ---- Names --------------------------------------------------------------------------------

// Copies at most n identifier characters (a letter first) into buffer (n + 1 bytes) and
// advances over them; gives the count, 0 when no letter stands at the cursor.
int CLI_ReadIdentifier(T_CLI_Context* context, char* buffer, int n);
// The same for labels: the first character may be a digit, never '_'.
int CLI_ReadLabelName(T_CLI_Context* context, char* buffer, int n);
// ':' and one of "int", "float", "string" (spaces allowed before each): 1, 2 or 3, advanced;
// otherwise the default with the cursor restored.
int CLI_ParseTypeSuffix(T_CLI_Context* context, int defaultType);
// The index low when no '[' follows (result 0). Else an integer expression and ']': its error,
// or -11 outside low..high or without ']'; 0 with the index stored.
int CLI_ParseIndexInBrackets(T_CLI_Context* context, int* index, int low, int high);

// ---- Texts --------------------------------------------------------------------------------

// Characters before the NUL, at most n; 0 for null.
int CLI_StrNLen(const char* text, int n);
// Tab, CR and LF become spaces in the first n characters (up to the NUL).
void CLI_BlankControlChars(char* text, int n);
// Counts '(' ')' and, separately, '[' ']' outside double quotes; stops at the NUL, at a byte of
// 128 or more, or where either count goes negative. Gives the index where it stopped.
int CLI_FindNestingEnd(const char* text);
// Skips spaces and tabs; on '[' moves the cursor by CLI_FindNestingEnd and gives 1, else 0.
int CLI_SkipBracketSuffix(T_CLI_Context* context);

// ---- Statement keywords -------------------------------------------------------------------

// Skips spaces and tabs; recognises "enb", "event", "inc", "dec", "REM" (each followed by a
// delimiter), "timer" followed by a digit, "__LINE__" and "__MODULE__". Gives the kind and
// advances behind the keyword (for "timer" onto the digit); else 0 on the first non-blank.
int CLI_CheckStatementKeyword(T_CLI_Context* context);
