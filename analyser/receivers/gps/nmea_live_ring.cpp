/*
 * Passes NMEA lines from the decoding thread to the window through fixed slots and two atomic
 * indices. NmeaLive_Offer alone moves writeIndex; NmeaLive_Take and NmeaLive_Clear move readIndex,
 * so both belong to the reader's thread.
 */
#include "analyser/receivers/gps/nmea_live_ring.h"

#include <atomic>

#include "analyser/common/safe_string.h"
#include "analyser/receivers/gps/gps_options.h"

namespace {

struct T_NmeaLiveRing {
  char lines[NMEA_LIVE_SLOTS][NMEA_LIVE_LINE_CHARS + 1];
  std::atomic<int> writeIndex{0};
  std::atomic<int> readIndex{0};
};
T_NmeaLiveRing LiveRing;

}  // namespace

void NmeaLive_Offer(const char* sentence) {
  if (!(GpsOptions_Load() & GPS_OPT_LIVE_NMEA)) return;
  const int write = LiveRing.writeIndex.load(std::memory_order_relaxed);
  const int next = (write + 1) % NMEA_LIVE_SLOTS;
  // Equal indices mean empty, so a full ring stops one slot short: with write 7 and read 0, next
  // is 0 and the line is dropped.
  if (next == LiveRing.readIndex.load(std::memory_order_acquire)) return;  // full
  char* line = LiveRing.lines[write];
  SafeStrCopy(line, sentence, NMEA_LIVE_LINE_CHARS + 1);
  for (int n = StrLenMax(line, NMEA_LIVE_LINE_CHARS);
       n > 0 && (line[n - 1] == '\r' || line[n - 1] == '\n'); --n) {
    line[n - 1] = '\0';
  }
  // Release order publishes the finished text before the index that reveals it.
  LiveRing.writeIndex.store(next, std::memory_order_release);
}

bool NmeaLive_Take(char* line) {
  const int read = LiveRing.readIndex.load(std::memory_order_relaxed);
  if (read == LiveRing.writeIndex.load(std::memory_order_acquire)) return false;
  SafeStrCopy(line, LiveRing.lines[read], NMEA_LIVE_LINE_CHARS + 1);
  LiveRing.readIndex.store((read + 1) % NMEA_LIVE_SLOTS, std::memory_order_release);
  return true;
}

void NmeaLive_Clear() {
  LiveRing.readIndex.store(LiveRing.writeIndex.load(std::memory_order_acquire),
                           std::memory_order_release);
}
