#include "analyser/settings/settings_command.h"

std::vector<std::string> CFG_CommandToArguments(const char* command)
{
  std::vector<std::string> arguments;
  if (command == nullptr) return arguments;
  std::string word;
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
  if (inWord) arguments.push_back(word);
  return arguments;
}
