// The operating system's own text of an error.
#pragma once

// The system's text of a program code of a system error (ErrorCodeFromErrno), at most 98
// characters without a line end, in one buffer that the next call overwrites; an empty text for
// a code that names no system error.
const char* UTL_GetSystemErrorText(int errorCode);
