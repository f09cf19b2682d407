#include "analyser/settings/url_history.h"

#include <cstring>

#include "analyser/common/safe_string.h"
#include "analyser/settings/user_config.h"

namespace {

// Public natural-radio (VLF) audio streams of one server, in the order the quick settings list
// them.
constexpr const char* DefaultStreams[9] = {
    "http://5.9.106.210/vlf1",  "http://5.9.106.210/vlf3",  "http://5.9.106.210/vlf6",
    "http://5.9.106.210/vlf9",  "http://5.9.106.210/vlf15", "http://5.9.106.210/vlf19",
    "http://5.9.106.210/vlf23", "http://5.9.106.210/vlf25", "http://5.9.106.210/vlf35",
};

}  // namespace

void CFG_AddUrlToHistory(const char* address) {
  if (address == nullptr || address[0] == '\0') return;
  auto& history = UConfig.WebStreams.URLHistory;
  // The address as an entry holds it (254 characters at most), so that a long one is found again.
  char stored[sizeof(history[0]) - 1];
  SafeStrCopy(stored, address, sizeof(stored));
  for (const char* entry : history) {
    if (std::strcmp(entry, stored) == 0) return;
  }
  for (char* entry : history) {
    if (entry[0] == '\0') {
      std::strcpy(entry, stored);
      return;
    }
  }
  std::memmove(history[0], history[1], sizeof(history) - sizeof(history[0]));
  std::strcpy(history[CFG_URL_HISTORY - 1], stored);
}

void CFG_AddDefaultUrlsToHistory() {
  for (const char* address : DefaultStreams) CFG_AddUrlToHistory(address);
}
