#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "analyser/digimodes/rtcm_dec.h"

void Digimode_SharedPrintf(T_DigimodeSharedBlock* shared, const char* format, ...) {
  if (shared == nullptr || shared->size < DIGM_SHARED_BLOCK_SIZE) return;
  char line[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof(line), format, args);
  va_end(args);
  line[253] = '\0';
  std::memcpy(shared->info_line, line, std::strlen(line) + 1);
  // The terminal window shows the line when it sees the count change.
  std::atomic_ref<int32_t>(shared->info_count).fetch_add(1, std::memory_order_release);
}
