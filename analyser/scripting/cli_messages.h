// The interpreter's messages to the user, which go to the command window's message list (and
// are dropped while that window is not shown), and the evaluation of a text into a result text
// for other program instances.
#pragma once

class QTextEdit;

inline constexpr int CLI_MESSAGE_SIZE = 2048;       // 2047 characters of a message
inline constexpr int CLI_TIMESTAMPED_LENGTH = 300;  // characters of a stamped message

// Formats the message and hands it to the command window as one line. The source kind and the
// flag are not looked at.
void CLI_PrintMessage(int sourceKind, int flag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// "hh:mm:ss " (UTC) and the formatted message, at most 300 characters, as CLI_PrintMessage.
void CLI_PrintTimestamped(int sourceKind, int flag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Evaluates the text in slot 15 and writes "<VOID result>", a number by "%.12lg", a string's
// text or "ERROR: " and the error's text into the result (size bytes). Gives the error code.
int CLI_EvalToResultText(const char* text, char* result, int size);

// Copies at most 255 characters of one line of an editor into the text (size bytes); 1 when
// the editor gave the line, else 0 (the text is then empty).
int CLI_GetEditLineText(QTextEdit* edit, int line, char* text, int size);
