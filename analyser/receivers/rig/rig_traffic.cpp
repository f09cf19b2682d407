/*
 * Keeps the traffic log: writers fill the entry at the head of the ring and move the head on,
 * while readers hold their own index and follow until they meet it. The slot at the head never
 * counts as readable, so 2047 of the 2048 entries can be read. The flags, the running number and
 * the lock are shared by all rig records. That lock is not recursive, so code holding it must not
 * call the logging functions, and it is taken after the control lock when a sequencer tick logs
 * something.
 */
#include "analyser/receivers/rig/rig_traffic.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "analyser/common/clock.h"
#include "analyser/common/error_history.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/string_append.h"

namespace {

constexpr char kPausedOnFull[] = "traffic monitor paused on 'full FIFO' (as configured)";

// The log's module state besides the ring inside the record.
struct T_RigTrafficModule {
  std::mutex lock;  // every append and every read of an entry
  int32_t runningNumber = 0;
  T_TrafficMonitorFlags flags;  // changed, paused, category mask, options, columns
};
T_RigTrafficModule Traffic;

}  // namespace

// After a wrap the slot at the head is the next to be overwritten, so the oldest entry is the one
// behind it: head 5 gives 6, head 2047 gives 0. Takes no lock itself.
int RigTraffic_OldestIndex(const T_RigControl* rig) {
  return rig->trafficWrapped ? (rig->trafficHead + 1) % RIG_TRAFFIC_ENTRIES : 0;
}

bool RigTraffic_ReadEntry(T_RigControl* rig, int* index, T_RigTrafficEntry* entry) {
  std::lock_guard<std::mutex> guard(Traffic.lock);
  if (*index < 0) *index = RigTraffic_OldestIndex(rig);
  *index %= RIG_TRAFFIC_ENTRIES;
  // Reader and head at the same slot means nothing new; the index stays there for the next try.
  if (*index == rig->trafficHead) return false;
  *entry = rig->traffic[*index];
  *index = (*index + 1) % RIG_TRAFFIC_ENTRIES;
  return true;
}

namespace {

// Fills the slot at the head without moving it. The caller holds the lock and advances the head.
void Append(T_RigControl* rig, int port, int source, const uint8_t* bytes, int count, int flags,
            const char* text) {
  T_RigTrafficEntry& e = rig->traffic[rig->trafficHead];
  std::memset(&e, 0, sizeof e);
  // Entries with bytes get a new number; a text entry repeats the number of the frame before it.
  if (count > 0) ++Traffic.runningNumber;
  e.number = Traffic.runningNumber;
  // Cut to whole milliseconds: 12.3456 becomes 12.345.
  e.time = std::floor(TIM_GetCurrentUTC_sec() * 1000.0) / 1000.0;
  if (bytes && count > 0)
    std::memcpy(e.bytes, bytes, count < RIG_TRAFFIC_BYTES ? count : RIG_TRAFFIC_BYTES);
  // The full length, even when fewer bytes were stored: a frame of 120 bytes keeps 80 and says
  // 120. Readers must limit their loops themselves.
  e.count = count;
  e.flags = flags;
  e.port = port;
  e.source = source;
  if (text) SafeStrCopy(e.text, text, RIG_TRAFFIC_TEXT);
}

}  // namespace

T_TrafficMonitorFlags& RigTraffic_Flags() { return Traffic.flags; }

bool RigTraffic_Hidden(int category) {
  // Categories 32 (OK) and 64 (Not OK) lie outside the mask and cannot be hidden; the range test
  // also keeps the shift defined. A mask of 0x4000 hides category 14, the scope.
  return category >= 0 && category < 32 && ((Traffic.flags.suppress.load() >> category) & 1u);
}

int RigTraffic_Options() { return Traffic.flags.options.load(); }

void RigControl_LogTraffic(T_RigControl* rig, int port, int source, const uint8_t* bytes, int count,
                           int flags, const char* text) {
  if (!rig) return;
  std::lock_guard<std::mutex> guard(Traffic.lock);
  // What arrives during a pause is dropped, not kept for later.
  if (Traffic.flags.paused.load()) return;
  Append(rig, port, source, bytes, count, flags, text);
  // The entry just written is in slot 2046, so one slot is left before the ring wraps. It takes
  // the notice that explains the pause. Append is called directly, because the lock is already
  // held and the pause is already set.
  if ((RigTraffic_Options() & RIG_TRAFFIC_OPT_PAUSE_ON_FULL) &&
      rig->trafficHead == RIG_TRAFFIC_ENTRIES - 2) {
    Traffic.flags.paused = 1;
    rig->trafficWrapped = 1;
    rig->trafficHead = RIG_TRAFFIC_ENTRIES - 1;
    Append(rig, port, source, nullptr, 0, RIG_TRAFFIC_TEXT_ENTRY, kPausedOnFull);
    rig->trafficHead = 0;
  } else if (++rig->trafficHead >= RIG_TRAFFIC_ENTRIES) {
    rig->trafficHead = 0;
    rig->trafficWrapped = 1;
  }
  Traffic.flags.changed = 1;
}

void RigControl_LogText(T_RigControl* rig, int port, int source, int flags, const char* format,
                        ...) {
  char text[RIG_TRAFFIC_TEXT];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  RigControl_LogTraffic(rig, port, source, nullptr, 0, flags | RIG_TRAFFIC_TEXT_ENTRY, text);
}

void RigTraffic_PauseOnError(T_RigControl* rig, const char* text) {
  if (!(RigTraffic_Options() & RIG_TRAFFIC_OPT_PAUSE_ON_ERROR) || Traffic.flags.paused.load()) {
    return;
  }
  // Must come before the pause, which would drop it. A log that is already paused returned above,
  // so a series of errors adds one text.
  RigControl_LogText(rig, 0, RIG_SOURCE_UNKNOWN, 0, "%s", text);
  Traffic.flags.paused = 1;
}

int RigControl_TrafficCount(T_RigControl* rig, int readerIndex) {
  std::lock_guard<std::mutex> guard(Traffic.lock);
  const int start =
      readerIndex < 0 ? RigTraffic_OldestIndex(rig) : readerIndex % RIG_TRAFFIC_ENTRIES;
  // Adding the ring size keeps the difference positive across the wrap: head 3 and start 2047 give
  // 4.
  return (rig->trafficHead - start + RIG_TRAFFIC_ENTRIES) % RIG_TRAFFIC_ENTRIES;
}

// Moves the head back and leaves the old entries in memory. The running number goes on, and
// readers' own indexes are not touched.
void RigControl_ClearTraffic(T_RigControl* rig) {
  std::lock_guard<std::mutex> guard(Traffic.lock);
  rig->trafficHead = 0;
  rig->trafficWrapped = 0;
  Traffic.flags.changed = 1;
}

void RigControl_ResetStats(T_RigControl* rig) {
  // The counters belong to the record, so this takes the control lock, not the log's.
  std::lock_guard<std::recursive_mutex> guard(RigControl_Lock());
  rig->pingsSent = 0;
  rig->watchdogReceived = 0;
  rig->idleSent = 0;
  for (T_RigLanPort& port : rig->lan) {
    port.idleReceived = 0;
    port.pingsReceived = 0;
  }
}

const char* RigTraffic_CategoryName(int category) {
  switch (category) {
    case 0:
      return "info";
    case 1:
      return "echo";
    case 2:
      return "radio ID";
    case 3:
      return "VFO freq";
    case 4:
      return "op mode";
    case 5:
      return "RIT/XIT";
    case 6:
      return "RF gain";
    case 14:
      return "scope";
    case 15:
      return "wform";
    case 16:
      return "pwr ctl";
    case 17:
      return "UDP Ctrl";
    case 18:
      return "UDP Serial";
    case 19:
      return "UDP Audio";
    case 30:
      return "UNKNWN";
    case 31:
      return "other";
    case 32:
      return "OK";
    case 64:
      return "Not OK";
    default: {
      thread_local char buffer[16];
      std::snprintf(buffer, sizeof buffer, "?%d?", category);
      return buffer;
    }
  }
}

// Judges by length first: 22 carries the sequence, the listed sizes do not, whatever their source,
// and other lengths above 20 do. So 33 is true and 144 is false even from the serial port.
bool RigTraffic_HasSecondSeq(int length, int source) {
  if (length == 22) return true;
  switch (length) {
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
    case 24:
    case 64:
    case 80:
    case 96:
    case 128:
    case 144:
    case 168:
      return false;  // control packets
    default:
      return length > 20 || source == RIG_SOURCE_SERIAL;
  }
}

void RigCtrl_Print(const char* format, ...) {
  char text[512];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  ErrorHistory_AddMessage(5, 0, -1, "RigCtrl: %s", text);
}
