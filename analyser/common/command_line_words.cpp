#include "analyser/common/command_line_words.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "analyser/common/safe_string.h"

namespace {

constexpr int kMaximumWords = 100;
constexpr int kQuoteLookAhead = 2000;

// The arguments the kernel started this program with, each as it was given.
const std::vector<std::string>& ProgramArguments() {
  static const std::vector<std::string> arguments = [] {
    std::vector<std::string> words;
    FILE* file = std::fopen("/proc/self/cmdline", "rb");
    if (!file) return words;
    std::string word;
    int c;
    while ((c = std::fgetc(file)) != EOF) {
      if (c == '\0') {
        words.push_back(word);
        word.clear();
      } else {
        word.push_back(static_cast<char>(c));
      }
    }
    std::fclose(file);
    return words;
  }();
  return arguments;
}

}  // namespace

int UTL_GetNextArgument(const char** cursor, const char** start, int* length) {
  if (length) *length = 0;
  if (!cursor || !*cursor) return 0;
  const char* c = *cursor;
  while (*c == ' ') ++c;
  *cursor = c;
  if (*c == '\0') return 0;
  const char* wordStart = c;
  bool quoted = false;
  for (; *c != '\0' && (quoted || *c != ' '); ++c) {
    if (*c == '"') quoted = !quoted;
  }
  *cursor = c;
  if (start) *start = wordStart;
  if (length) *length = static_cast<int>(c - wordStart);
  return 1;
}

int UTL_GetArgumentOfLine(const char* line, int index, int size, char* destination) {
  if (!line) {
    if (destination && size > 0) destination[0] = '\0';
    return 0;
  }
  int count = 0;
  const char* start = nullptr;
  int length = 0;
  while (count < kMaximumWords && UTL_GetNextArgument(&line, &start, &length)) {
    if (count == index && destination && length < size) {
      std::memcpy(destination, start, static_cast<size_t>(length));
      destination[length] = '\0';
    }
    ++count;
  }
  return count;
}

int UTL_GetCommandLineArgCount() { return static_cast<int>(ProgramArguments().size()); }

int UTL_GetCommandLineArg(int index, char* destination, int size) {
  if (destination && size > 0) destination[0] = '\0';
  const std::vector<std::string>& words = ProgramArguments();
  int count = static_cast<int>(words.size());
  if (index < 0 || index >= count) return -1;
  if (destination) SafeStrCopy(destination, words[static_cast<size_t>(index)].c_str(), size);
  return count;
}

void UTL_RemoveEnclosingQuotes(char* text) {
  if (!text || text[0] != '"') return;
  int length = StrLenMax(text, kQuoteLookAhead);
  if (text[length - 1] != '"') return;
  int inner = length >= 2 ? length - 2 : 0;
  std::memmove(text, text + 1, static_cast<size_t>(inner));
  text[inner] = '\0';
}
