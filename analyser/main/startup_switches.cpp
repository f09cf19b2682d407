#include "analyser/main/startup_switches.h"

#include <cstdlib>
#include <vector>

#include "analyser/common/command_line_words.h"

namespace {

std::vector<std::string> Arguments() {
  std::vector<std::string> words;
  char word[4096];
  const int count = UTL_GetCommandLineArgCount();
  for (int i = 1; i < count; ++i) {
    UTL_GetCommandLineArg(i, word, sizeof word);
    words.emplace_back(word);
  }
  return words;
}

std::string Quoted(const std::string& word) {
  const bool quote = word.find(' ') != std::string::npos && word.front() != '"';
  return quote ? "\"" + word + "\"" : word;
}

bool BeginsWithSwitch(const std::string& word, const std::string& name) {
  return word.size() >= name.size() + 1 && (word[0] == '/' || word[0] == '\\') &&
         word.compare(1, name.size(), name) == 0;
}

}  // namespace

std::string StartupSwitches_CommandLine() {
  std::string line;
  for (const std::string& word : Arguments()) {
    if (!line.empty()) line += ' ';
    line += Quoted(word);
  }
  return line;
}

int StartupSwitches_InstanceNumber() {
  for (const std::string& word : Arguments()) {
    if (!BeginsWithSwitch(word, "inst=")) continue;
    const std::string digits = word.substr(6);
    char* end = nullptr;
    const long n = std::strtol(digits.c_str(), &end, 10);
    // The number at the start of the rest counts ("/inst=5x" is 5), like any switch's name.
    if (end != digits.c_str() && n >= 1 && n <= 40) return static_cast<int>(n) - 1;
  }
  return -1;
}

bool StartupSwitches_Has(const char* name) {
  for (const std::string& word : Arguments()) {
    if (BeginsWithSwitch(word, name)) return true;
  }
  return false;
}

bool StartupSwitches_ForwardedText(std::string* text) {
  const std::string line = " " + StartupSwitches_CommandLine();
  size_t at = std::string::npos;
  for (const char* start : {" /si", " \\si"}) {
    const size_t found = line.find(start);
    if (found != std::string::npos && found < at) at = found;
  }
  if (at == std::string::npos) return false;
  size_t rest = at + 4;
  if (rest < line.size() && line[rest] == '"') ++rest;
  if (rest < line.size() && line[rest] == ' ') ++rest;
  *text = line.substr(rest < line.size() ? rest : line.size());
  return true;
}
