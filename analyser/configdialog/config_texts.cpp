/*
 * Stateless helpers that scan for digits and blanks; a null name or text gives an empty text or
 * the default, while command lines go unchecked to CFG_CommandToArguments.
 */
#include "analyser/configdialog/config_texts.h"

#include <cctype>
#include <charconv>
#include <cstring>

#include "analyser/settings/settings_command.h"

std::string IntToAnsiString(int number) { return std::to_string(number); }

// The result points into the argument, so it lives no longer than that text.
const char* SkipDeviceNumber(const char* name) {
  if (name == nullptr) return "";
  const char* p = name;
  if (*p == '-') ++p;
  while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
  while (*p == ' ') ++p;
  return p;
}

int LeadingIntOfText(const char* text, int defaultValue) {
  if (text == nullptr || *text == '\0') return defaultValue;
  const char* end = std::strchr(text, ' ');
  if (end == nullptr) end = text + std::strlen(text);
  int value = 0;
  const auto [last, error] = std::from_chars(text, end, value);
  // The whole first word must be a number: "3x card" stops at the x and gives the default, as does
  // an overflow or a leading "+".
  return error == std::errc() && last == end ? value : defaultValue;
}

std::string CommandLineProgramPart(const char* commandLine) {
  const std::vector<std::string> words = CFG_CommandToArguments(commandLine);
  if (words.empty()) return {};
  return words.front().substr(0, 255);
}

std::string StripComPortDetails(const char* name) {
  std::string text(name ? name : "");
  // The length test keeps text[3] a real character for plain "COM".
  if (text.compare(0, 3, "COM") != 0 || text.size() < 4 ||
      !std::isdigit(static_cast<unsigned char>(text[3]))) {
    return text;
  }
  const size_t blank = text.find(' ', 3);
  return blank == std::string::npos ? text : text.substr(0, blank);
}
