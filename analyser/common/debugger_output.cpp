#include "analyser/common/debugger_output.h"

#include <unistd.h>

#include <cstring>

void DEBUG_OutputDebugString(const char* text) {
  char line[1100];
  size_t length = std::strlen(text);
  if (length > sizeof(line) - 1) length = sizeof(line) - 1;
  std::memcpy(line, text, length);
  line[length++] = '\n';
  const char* rest = line;
  while (length > 0) {
    ssize_t written = write(STDERR_FILENO, rest, length);
    if (written <= 0) return;
    rest += written;
    length -= static_cast<size_t>(written);
  }
}
