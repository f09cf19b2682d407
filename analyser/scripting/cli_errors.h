// The interpreter's result codes: 0 for success, -1 to -29 for errors with fixed texts. The
// compiler and the evaluator also give -31, which has no text of its own. Positive results of
// the statement executer (2 continue at goto_line, 3 error handled by OnError) are no errors.
#pragma once

struct T_CLI_Context;

inline constexpr int CLI_OK = 0;
inline constexpr int CLI_ERR_SYNTAX = -1;
inline constexpr int CLI_ERR_FUNC_UNKNOWN = -2;
inline constexpr int CLI_ERR_FUNC_FAILED = -3;
inline constexpr int CLI_ERR_CMD_UNKNOWN = -4;
inline constexpr int CLI_ERR_ARG_MISSING = -5;
inline constexpr int CLI_ERR_COMPONENT_MISSING = -6;
inline constexpr int CLI_ERR_COMPONENT_UNKNOWN = -7;
inline constexpr int CLI_ERR_ILLEGAL_ARG = -8;
inline constexpr int CLI_ERR_PARENTHESIS = -9;
inline constexpr int CLI_ERR_BRACED_ARRAY = -10;
inline constexpr int CLI_ERR_ARRAY_INDEX = -11;
inline constexpr int CLI_ERR_VAR_NOT_FOUND = -12;
inline constexpr int CLI_ERR_LABEL_NOT_FOUND = -13;
inline constexpr int CLI_ERR_OUT_OF_MEMORY = -14;
inline constexpr int CLI_ERR_DIV_BY_ZERO = -15;
inline constexpr int CLI_ERR_OVERFLOW = -16;
inline constexpr int CLI_ERR_TYPE_CONFLICT = -17;
inline constexpr int CLI_ERR_STRING_EXPECTED = -18;
inline constexpr int CLI_ERR_STRING_TOO_LONG = -19;
inline constexpr int CLI_ERR_EXEC_FAILED = -20;
inline constexpr int CLI_ERR_STACK_DEPTH = -21;
inline constexpr int CLI_ERR_BAD_FORMAT = -22;
inline constexpr int CLI_ERR_FREQ_RANGE = -23;
inline constexpr int CLI_ERR_FILE_NOT_OPEN = -24;
inline constexpr int CLI_ERR_NO_DESTINATION = -25;
inline constexpr int CLI_ERR_COMM_FAILURE = -26;
inline constexpr int CLI_ERR_RECURSION = -27;
inline constexpr int CLI_ERR_READ_ONLY = -28;
inline constexpr int CLI_ERR_REMOTE_DENIED = -29;
// An expression that needs more operands than it has, or more compiler steps than allowed.
inline constexpr int CLI_ERR_EXPRESSION_TOO_COMPLEX = -31;

// The text of a code. -2 names the context's unknown_name when that holds one. Texts with a
// number or a name are formatted into one buffer (one per thread) that the next such call
// overwrites; the others are constants.
const char* CLI_ErrorCodeToString(T_CLI_Context* context, int code);
inline const char* CLI_ErrorCodeToString(int code) { return CLI_ErrorCodeToString(nullptr, code); }
