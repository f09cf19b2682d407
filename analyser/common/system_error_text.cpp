#include "analyser/common/system_error_text.h"

#include <cstring>

#include "analyser/common/error_codes.h"
#include "analyser/common/safe_string.h"

namespace {

constexpr int kTextSize = 99;  // 98 characters and the NUL
char g_text[kTextSize];

}  // namespace

const char* UTL_GetSystemErrorText(int errorCode) {
  g_text[0] = '\0';
  int errnoValue = errorCode - ERROR_CODE_ERRNO_BASE;
  if (errnoValue <= 0 || errorCode >= ERROR_CODE_ALSA_BASE) return g_text;
  char message[256];
  const char* text = strerror_r(errnoValue, message, sizeof(message));
  if (std::strncmp(text, "Unknown error", 13) == 0) return g_text;  // the system has none
  SafeStrCopy(g_text, text, kTextSize);
  size_t length = std::strlen(g_text);
  while (length > 0 && (g_text[length - 1] == '\n' || g_text[length - 1] == '\r')) {
    g_text[--length] = '\0';
  }
  return g_text;
}
