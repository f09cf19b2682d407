/*
 * Reads a channel's shared block under the channel's lock, as a copied text line and a frequency,
 * with 0 for a channel that does not exist.
 */
#include <algorithm>
#include <cstring>
#include <mutex>

#include "analyser/digimodes/digimode.h"

int Digimode_GetInfoLine(int channel, char* buffer, int size) {
  t_DigM_Vars* v = Digimode_Channel(channel);
  if (v == nullptr || buffer == nullptr || size < 1) return 0;
  std::lock_guard<std::recursive_mutex> guard(v->lock);
  const T_DigimodeSharedBlock& sh = v->shared;
  const size_t length = strnlen(sh.info_line, sizeof sh.info_line);
  const size_t n = std::min(length, static_cast<size_t>(size - 1));
  std::memcpy(buffer, sh.info_line, n);
  buffer[n] = '\0';
  // The result is the line's running count, not its length, so a caller can notice a new line even
  // when the text is the same.
  return sh.info_count;
}

double Digimode_GetRxFrequency(int channel) {
  t_DigM_Vars* v = Digimode_Channel(channel);
  if (v == nullptr) return 0.0;
  std::lock_guard<std::recursive_mutex> guard(v->lock);
  return v->shared.rx_frequency;
}
