/*
 * Parses the argument of exec, splits it into words and starts the program they name.
 * CLI_ExecCommand evaluates the string, Words breaks it up, FindExecutable resolves the first word
 * and the platform layer starts the result. Failures to find or start the program leave their
 * reason in CLI_LastErrorText through NoteReason.
 */
#include <cerrno>
#include <string>
#include <vector>

#include "analyser/common/command_line_words.h"
#include "analyser/common/error_codes.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/system_error_text.h"
#include "analyser/common/text_boundary.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_execute.h"
#include "analyser/scripting/cli_lexer.h"
#include "analyser/scripting/cli_state.h"
#include "analyser/scripting/cli_string_eval.h"
#include "analyser/scripting/program_path.h"
#include "platform/process/program_start.h"

namespace {

constexpr int kCommandLineSize = 256;  // 255 characters

// The words of the line (a part in double quotes belongs to its word, the quotes removed), as
// UTF-8 for the system.
std::vector<std::string> Words(const char* line) {
  std::vector<std::string> words;
  const char* cursor = line;
  const char* start = nullptr;
  int length = 0;
  while (UTL_GetNextArgument(&cursor, &start, &length)) {
    char word[kCommandLineSize];
    SafeStrNCopy(word, sizeof word, start, length);
    UTL_RemoveEnclosingQuotes(word);
    // Four bytes is the most that UTF-8 uses for one character, so a full word fits.
    char utf8[4 * kCommandLineSize];
    if (AnalyserTextToUtf8(word, utf8, sizeof utf8) >= 0) words.push_back(utf8);
  }
  return words;
}

// CLI_ExecuteLine writes its general message only while CLI_LastErrorText is empty, so the reason
// noted here is the one reported.
void NoteReason(int reason) {
  SafeStrCopy(CLI_LastErrorText, UTL_GetSystemErrorText(ErrorCodeFromErrno(reason)),
              CLI_LAST_ERROR_SIZE);
}

}  // namespace

int CLI_ExecCommand(T_CLI_Context* context) {
  if (!CLI_SkipChar(context, '(')) return CLI_ERR_ARG_MISSING;
  char line[kCommandLineSize];
  const int saved = context->string_mode;
  context->string_mode = CLI_STRING_QUOTE_ESCAPES;
  const int length = CLI_EvalStringExpression(context, line, sizeof line);
  // Restored before the error checks, so a failed evaluation does not leave the context in the
  // other string mode.
  context->string_mode = saved;
  if (length < 0) return length;
  if (!CLI_SkipChar(context, ')')) return CLI_ERR_PARENTHESIS;
  // Checked after parsing: a malformed call still gives its error, and the cursor already stands
  // behind the ')' for the next statement.
  if (context->source_kind == CLI_SLOT_REMOTE) return CLI_OK;
  std::vector<std::string> words = Words(line);
  // Stands for an empty command line, where FindExecutable is not called.
  int reason = ENOENT;
  const std::string program = words.empty() ? "" : FindExecutable(words[0], &reason);
  if (program.empty()) {
    NoteReason(reason);
    return CLI_ERR_EXEC_FAILED;
  }
  words[0] = program;
  if (!platform::process::start_program(words)) {
    NoteReason(ENOEXEC);
    return CLI_ERR_EXEC_FAILED;
  }
  return CLI_OK;
}
