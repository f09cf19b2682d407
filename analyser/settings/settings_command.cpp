/*
 * Splits a stored command into words, looks up the program that the first word names, and starts
 * it with the other words as its arguments. An empty command, a failed lookup and a failed start
 * all end in one logged warning and a negative code.
 */
#include "analyser/settings/settings_command.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <unistd.h>

#include "analyser/common/error_codes.h"
#include "analyser/common/error_history.h"
#include "analyser/settings/shell_values.h"
#include "platform/process/program_start.h"

std::vector<std::string> CFG_CommandToArguments(const char* command) {
  std::vector<std::string> arguments;
  if (command == nullptr) return arguments;
  std::string word;
  // Kept apart from the word's text, so that "" still counts as a word although it adds no
  // characters.
  bool inWord = false;
  bool quoted = false;
  for (const char* c = command; *c != '\0'; ++c) {
    if (*c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if (!quoted && (*c == ' ' || *c == '\t')) {
      if (inWord) arguments.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += *c;
      inWord = true;
    }
  }
  // The last word has no blank after it to end it; an unclosed quote also ends here, with its
  // blanks kept.
  if (inWord) arguments.push_back(word);
  return arguments;
}

namespace {

bool Executable(const std::string& path) {
  return !path.empty() && ::access(path.c_str(), X_OK) == 0;
}

std::string InDataFilesFolder(const std::string& name) {
  return std::string(DataFilesFolder) + "/" + name;
}

}  // namespace

std::string CFG_FindCommandProgram(const std::string& program) {
  if (program.empty()) return {};
  if (program.find('/') != std::string::npos) {
    const std::string path = program.front() == '/' ? program : InDataFilesFolder(program);
    return Executable(path) ? path : std::string();
  }
  if (Executable(InDataFilesFolder(program))) return InDataFilesFolder(program);
  const char* folders = std::getenv("PATH");
  std::string_view rest = folders != nullptr ? folders : "";
  while (!rest.empty()) {
    const size_t end = rest.find(':');
    const std::string_view folder = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    // An empty entry, as in "/a::/b", is passed over and does not stand for the current folder.
    if (folder.empty()) continue;
    const std::string path = std::string(folder) + "/" + program;
    if (Executable(path)) return path;
  }
  return {};
}

int CFG_RunSettingsCommand(const char* command) {
  std::vector<std::string> arguments = CFG_CommandToArguments(command);
  const std::string program =
      arguments.empty() ? std::string() : CFG_FindCommandProgram(arguments[0]);
  int code = 0;
  if (program.empty()) {
    code = ErrorCodeFromErrno(ENOENT);
  } else {
    // The path found replaces the name as typed, so start_program receives exactly what the search
    // settled on.
    arguments[0] = program;
    if (!platform::process::start_program(arguments)) code = ErrorCodeFromErrno(ENOEXEC);
  }
  if (code != 0) {
    ErrorHistory_AddMessage(ERROR_LEVEL_WARNING, 0, -1, "Cannot run \"%s\": %s",
                            command != nullptr ? command : "", ErrorCodeToText(code));
  }
  return -code;
}
