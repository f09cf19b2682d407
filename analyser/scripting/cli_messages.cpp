/*
 * Turns printf-style messages into single lines for the command window, and script text into a
 * result string. Both print functions format into a fixed stack buffer, cut what does not fit and
 * pass the line to Hand, which drops it when no window has registered its entry.
 */
#include "analyser/scripting/cli_messages.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "analyser/common/clock.h"
#include "analyser/common/date_time_format.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/widgets/edit_control.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_peers.h"
#include "analyser/scripting/cli_value.h"

namespace {

constexpr int kSecondsPerDay = 86400;
constexpr int kEditLineLength = 255;

void Hand(const char* text) {
  if (CLI_Peers.AddMessageLine) CLI_Peers.AddMessageLine(text);
}

}  // namespace

void CLI_PrintMessage(int, int, const char* format, ...) {
  char text[CLI_MESSAGE_SIZE];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  Hand(text);
}

void CLI_PrintTimestamped(int, int, const char* format, ...) {
  char text[CLI_TIMESTAMPED_LENGTH + 1];
  const double now = TIM_GetCurrentUnixDateAndTime();
  // Whole seconds since midnight: 90061 leaves 3661, shown as 01:01:01.
  const int secondOfDay = static_cast<int>(std::fmod(std::floor(now), kSecondsPerDay));
  int length = UTL_FormatHHMMSS(secondOfDay, text, ':');
  text[length++] = ' ';
  va_list arguments;
  va_start(arguments, format);
  // With the 9 characters of stamp and space in place, 292 bytes remain, so 291 characters of
  // message fit.
  std::vsnprintf(text + length, sizeof text - length, format, arguments);
  va_end(arguments);
  Hand(text);
}

int CLI_EvalToResultText(const char* text, char* result, int size) {
  T_CLI_Context* context = CLI_GetContext(CLI_SLOT_EVAL, text);
  T_CLI_Value value;
  // If the evaluation sets no value, the type stays VOID and the last branch below writes the
  // result.
  CLI_InitValue(&value, CLI_TYPE_VOID);
  const int error = CLI_EvalValue(context, &value);
  if (error) {
    std::snprintf(result, size, "ERROR: %s", CLI_ErrorCodeToString(context, error));
  } else if (value.type == CLI_TYPE_INT) {
    std::snprintf(result, size, "%.12lg", static_cast<double>(value.int32));
  } else if (value.type == CLI_TYPE_FLOAT) {
    std::snprintf(result, size, "%.12lg", value.dbl);
  } else if (value.type == CLI_TYPE_STRING) {
    SafeStrCopy(result, value.str ? value.str : "", size);
  } else {
    SafeStrCopy(result, "<VOID result>", size);
  }
  // Released only after the copying above, which still reads the value's string and passes the
  // context for the error text.
  CLI_FreeValue(&value);
  CLI_ReleaseContext(context);
  return error;
}

int CLI_GetEditLineText(QTextEdit* edit, int line, char* text, int size) {
  char buffer[kEditLineLength + 1];
  // An empty line has length 0 and so gives 0, as a null editor does through -1.
  const int length = edit ? Edit_GetLineText(edit, line, buffer, sizeof buffer) : -1;
  SafeStrCopy(text, length > 0 ? buffer : "", size);
  return length > 0;
}
