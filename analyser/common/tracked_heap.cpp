#include "analyser/common/tracked_heap.h"

#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "analyser/common/debug_breakpoint.h"
#include "analyser/common/debug_run_log.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

constexpr unsigned char kGuard1 = 0x11;
constexpr unsigned char kGuard2 = 0x22;
constexpr int kTagLength = 8;
constexpr int kHintProbes = 10;
constexpr int kMaxOverrunReports = 10;
// Header, the slack to align it to 16 bytes, and the two guard bytes.
constexpr size_t kOverhead = sizeof(T_UtlBlockHeader) + 15 + 2;
constexpr int kLargestSize = INT_MAX - static_cast<int>(kOverhead);

struct Slot {
  T_UtlBlockHeader* header;  // null = slot free
  int32_t size;              // bytes the caller asked for
  char tag[kTagLength];      // NUL-padded, not terminated when 8 characters long
};

// All of the following is guarded by g_tableLock.
Slot g_slots[UTL_MAX_BLOCKS];
int g_nextSlotHint = 0;
int g_liveBlocks = 0;
int g_peakBlocks = 0;
int g_overrunReports = 0;  // over the whole run
std::mutex g_tableLock;

std::once_flag g_initOnce;
std::atomic<bool> g_initialised{false};

unsigned char* GuardBytes(const Slot& slot) {
  return reinterpret_cast<unsigned char*>(slot.header + 1) + slot.size;
}

bool GuardsIntact(const Slot& slot) {
  const unsigned char* guard = GuardBytes(slot);
  return guard[0] == kGuard1 && guard[1] == kGuard2;
}

bool HasTag(const Slot& slot) { return slot.tag[0] != '\0'; }

// "<prefix>in <tag><suffix>", the "in <tag>" part only for a tagged block.
void LogWithTag(const char* prefix, const Slot& slot, const char* suffix) {
  char line[64] = "";
  if (HasTag(slot)) {
    std::strcpy(line, "in ");
    UTL_AppendTag(line, slot.tag);
  }
  DEBUG_Printf("%s%s%s", prefix, line, suffix);
}

int FindFreeSlot() {
  int index = g_nextSlotHint;
  for (int probe = 0; probe < kHintProbes; ++probe) {
    if (index >= UTL_MAX_BLOCKS) index = 0;
    if (!g_slots[index].header) return index;
    ++index;
  }
  for (index = 0; index < UTL_MAX_BLOCKS; ++index) {
    if (!g_slots[index].header) return index;
  }
  return -1;
}

void RefuseSize(const char* tag, int size) {
  char quotedTag[16] = "";
  if (tag && *tag) {
    std::strcpy(quotedTag, " for \"");
    UTL_AppendTag(quotedTag, tag);
    std::strcat(quotedTag, "\"");
  }
  DEBUG_Printf("UTL_NamedMalloc: refused a block of %d bytes%s", size, quotedTag);
  DEBUG_Breakpoint();
}

// A damaged block stays allocated for good; tell the leak checker that this is on purpose.
void KeepDamagedArea([[maybe_unused]] void* raw) {
#if defined(__SANITIZE_ADDRESS__)
  __lsan_ignore_object(raw);
#endif
}

}  // namespace

void UTL_Init() {
  std::call_once(g_initOnce, [] {
    {
      std::lock_guard<std::mutex> lock(g_tableLock);
      g_liveBlocks = 0;
      g_peakBlocks = 0;
      std::memset(g_slots, 0, sizeof(g_slots));
    }
    std::atexit(ExitFunction);
    g_initialised.store(true, std::memory_order_release);
  });
}

bool UTL_IsInitialised() { return g_initialised.load(std::memory_order_acquire); }

void* UTL_NamedMalloc(const char* tag, int size) {
  if (!UTL_IsInitialised()) {
    UTL_Init();
    if (!UTL_IsInitialised()) return nullptr;
  }
  if (size < 0 || size > kLargestSize) {
    RefuseSize(tag, size);
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(g_tableLock);
  int index = FindFreeSlot();
  if (index < 0) return nullptr;
  void* raw = std::malloc(static_cast<size_t>(size) + kOverhead);
  if (!raw) return nullptr;
  g_nextSlotHint = index + 1;
  if (++g_liveBlocks > g_peakBlocks) g_peakBlocks = g_liveBlocks;

  uintptr_t aligned = (reinterpret_cast<uintptr_t>(raw) + 15) & ~uintptr_t{15};
  auto* header = reinterpret_cast<T_UtlBlockHeader*>(aligned);
  header->slot = index;
  header->reserved = 0;
  header->raw = raw;
  Slot& slot = g_slots[index];
  slot.header = header;
  slot.size = size;
  std::memset(slot.tag, 0, sizeof(slot.tag));
  if (tag) std::strncpy(slot.tag, tag, sizeof(slot.tag));
  unsigned char* guard = GuardBytes(slot);
  guard[0] = kGuard1;
  guard[1] = kGuard2;
  return header + 1;
}

void* UTL_malloc(int size) { return UTL_NamedMalloc("", size); }

void UTL_free(void* block) {
  if (!block || !UTL_IsInitialised()) return;
  std::lock_guard<std::mutex> lock(g_tableLock);
  T_UtlBlockHeader* header = static_cast<T_UtlBlockHeader*>(block) - 1;
  int index = header->slot;
  if (index < 0 || index >= UTL_MAX_BLOCKS) {
    DEBUG_Printf("UTL_free: Someone tried to free an un-allocated memory block !");
    DEBUG_Breakpoint();
    return;
  }
  Slot& slot = g_slots[index];
  if (slot.header != header) {
    char quotedTag[16] = "\"";
    UTL_AppendTag(quotedTag, slot.tag);
    std::strcat(quotedTag, "\"");
    DEBUG_Printf(
        "UTL_free: Failed to deallocate block #%d, %s, but address in header doesn't match", index,
        quotedTag);
    DEBUG_Breakpoint();
    return;
  }
  bool intact = GuardsIntact(slot);
  void* raw = header->raw;
  if (!intact) {
    LogWithTag("SERIOUS BUG ", slot, ": end of alloc-block overwritten");
    DEBUG_Breakpoint();
    KeepDamagedArea(raw);
  }
  slot.header = nullptr;
  slot.size = 0;
  if (intact) std::free(raw);
  g_nextSlotHint = index;
  if (g_liveBlocks > 0) --g_liveBlocks;
}

int UTL_GetAllocatedBlockCount() {
  if (!UTL_IsInitialised()) return 0;
  std::lock_guard<std::mutex> lock(g_tableLock);
  int count = 0;
  for (const Slot& slot : g_slots) count += slot.header != nullptr;
  return count;
}

int64_t UTL_GetAllocatedBytes() {
  if (!UTL_IsInitialised()) return 0;
  std::lock_guard<std::mutex> lock(g_tableLock);
  int64_t bytes = 0;
  for (const Slot& slot : g_slots) {
    if (slot.header) bytes += slot.size;
  }
  return bytes;
}

int UTL_CheckAllBlocks() {
  if (!UTL_IsInitialised()) return 1;
  std::lock_guard<std::mutex> lock(g_tableLock);
  int result = 1;
  for (int index = 0; index < UTL_MAX_BLOCKS; ++index) {
    const Slot& slot = g_slots[index];
    if (!slot.header) continue;
    if (slot.header->slot != index) {
      result = 0;
      LogWithTag("Memory allocation error ", slot, ": block START corrupted");
    }
    if (!GuardsIntact(slot)) {
      result = 0;
      if (g_overrunReports < kMaxOverrunReports) {
        ++g_overrunReports;
        LogWithTag("Memory allocation error ", slot, ": end of block exceeded");
      }
    }
  }
  return result;
}

void ExitFunction() {
  if (!UTL_IsInitialised()) return;
  DEBUG_Printf("ExitFunction: Checking memory nodes..");
  UTL_CheckAllBlocks();
  int leftOver = 0;
  int peak = 0;
  char firstTag[kTagLength + 1] = "";
  {
    std::lock_guard<std::mutex> lock(g_tableLock);
    for (const Slot& slot : g_slots) {
      if (!slot.header) continue;
      if (leftOver++ == 0) UTL_AppendTag(firstTag, slot.tag);
    }
    peak = g_peakBlocks;
  }
  if (leftOver > 0) {
    DEBUG_Printf("WARNING: Application didn't free %d memory block%c when quitting.", leftOver,
                 leftOver == 1 ? ' ' : 's');
    DEBUG_Printf("WARNING: Name of 1st non-freed block = \"%s\" .", firstTag);
  } else {
    DEBUG_Printf("Ok, all %d dynamic memory blocks were freed.", peak);
  }
  if (DEBUG_IsLogfileActive()) DEBUG_Printf("Reached last termination step; closing logfile.");
  g_initialised.store(false, std::memory_order_release);
}

void UTL_AppendTag(char* text, const char* tag) {
  size_t length = std::strlen(text);
  for (int i = 0; i < kTagLength && tag[i] != '\0'; ++i) text[length++] = tag[i];
  text[length] = '\0';
}
