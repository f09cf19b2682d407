#include "analyser/common/tracked_heap.h"

#include <atomic>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "analyser/common/debug_breakpoint.h"
#include "analyser/common/tracked_heap_state.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

constinit T_UtlHeapState UTL_HeapState;

namespace {

constexpr unsigned char kGuard1 = 0x11;
constexpr unsigned char kGuard2 = 0x22;
constexpr int kHintProbes = 10;
constexpr int kMaxOverrunReports = 10;
constexpr int kReportLineSize = 1024;
// Header, the slack to align it to 16 bytes, and the two guard bytes.
constexpr size_t kOverhead = sizeof(T_UtlBlockHeader) + 15 + 2;
constexpr int kLargestSize = INT_MAX - static_cast<int>(kOverhead);

constexpr T_UtlHeapState& heap = UTL_HeapState;

void Report(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Report(const char* format, ...) {
  const T_UtlReportHooks* hooks = heap.reportHooks.load(std::memory_order_acquire);
  if (!hooks || !hooks->Line) return;
  char line[kReportLineSize];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(line, sizeof(line), format, arguments);
  va_end(arguments);
  hooks->Line(line);
}

unsigned char* GuardBytes(const T_UtlMemBlock& slot) {
  return reinterpret_cast<unsigned char*>(slot.header + 1) + slot.size;
}

bool GuardsIntact(const T_UtlMemBlock& slot) {
  const unsigned char* guard = GuardBytes(slot);
  return guard[0] == kGuard1 && guard[1] == kGuard2;
}

bool HasTag(const T_UtlMemBlock& slot) { return slot.tag[0] != '\0'; }

// "<prefix>in <tag><suffix>", the "in <tag>" part only for a tagged block.
void LogWithTag(const char* prefix, const T_UtlMemBlock& slot, const char* suffix) {
  char line[64] = "";
  if (HasTag(slot)) {
    std::strcpy(line, "in ");
    UTL_AppendTag(line, slot.tag);
  }
  Report("%s%s%s", prefix, line, suffix);
}

int FindFreeSlot() {
  int index = heap.nextSlotHint;
  for (int probe = 0; probe < kHintProbes; ++probe) {
    if (index >= UTL_MAX_BLOCKS) index = 0;
    if (!heap.blocks[index].header) return index;
    ++index;
  }
  for (index = 0; index < UTL_MAX_BLOCKS; ++index) {
    if (!heap.blocks[index].header) return index;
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
  Report("UTL_NamedMalloc: refused a block of %d bytes%s", size, quotedTag);
  DEBUG_Breakpoint();
}

// A damaged block stays allocated for good; tell the leak checker that this is on purpose.
void KeepDamagedArea([[maybe_unused]] void* raw) {
#if defined(__SANITIZE_ADDRESS__)
  __lsan_ignore_object(raw);
#endif
}

}  // namespace

void UTL_SetReportHooks(const T_UtlReportHooks* hooks) {
  heap.reportHooks.store(hooks, std::memory_order_release);
}

void UTL_Init() {
  std::call_once(heap.initOnce, [] {
    {
      std::lock_guard<std::mutex> lock(heap.tableLock);
      heap.liveBlocks = 0;
      heap.peakBlocks = 0;
      std::memset(heap.blocks, 0, sizeof(heap.blocks));
    }
    std::atexit(ExitFunction);
    heap.initialised.store(true, std::memory_order_release);
  });
}

bool UTL_IsInitialised() { return heap.initialised.load(std::memory_order_acquire); }

void* UTL_NamedMalloc(const char* tag, int size) {
  if (!UTL_IsInitialised()) {
    UTL_Init();
    if (!UTL_IsInitialised()) return nullptr;
  }
  if (size < 0 || size > kLargestSize) {
    RefuseSize(tag, size);
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(heap.tableLock);
  int index = FindFreeSlot();
  if (index < 0) return nullptr;
  void* raw = std::malloc(static_cast<size_t>(size) + kOverhead);
  if (!raw) return nullptr;
  heap.nextSlotHint = index + 1;
  if (++heap.liveBlocks > heap.peakBlocks) heap.peakBlocks = heap.liveBlocks;

  uintptr_t aligned = (reinterpret_cast<uintptr_t>(raw) + 15) & ~uintptr_t{15};
  auto* header = reinterpret_cast<T_UtlBlockHeader*>(aligned);
  header->slot = index;
  header->reserved = 0;
  header->raw = raw;
  T_UtlMemBlock& slot = heap.blocks[index];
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
  std::lock_guard<std::mutex> lock(heap.tableLock);
  T_UtlBlockHeader* header = static_cast<T_UtlBlockHeader*>(block) - 1;
  int index = header->slot;
  if (index < 0 || index >= UTL_MAX_BLOCKS) {
    Report("UTL_free: Someone tried to free an un-allocated memory block !");
    DEBUG_Breakpoint();
    return;
  }
  T_UtlMemBlock& slot = heap.blocks[index];
  if (slot.header != header) {
    char quotedTag[16] = "\"";
    UTL_AppendTag(quotedTag, slot.tag);
    std::strcat(quotedTag, "\"");
    Report("UTL_free: Failed to deallocate block #%d, %s, but address in header doesn't match",
           index, quotedTag);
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
  heap.nextSlotHint = index;
  if (heap.liveBlocks > 0) --heap.liveBlocks;
}

int UTL_GetAllocatedBlockCount() {
  if (!UTL_IsInitialised()) return 0;
  std::lock_guard<std::mutex> lock(heap.tableLock);
  int count = 0;
  for (const T_UtlMemBlock& slot : heap.blocks) count += slot.header != nullptr;
  return count;
}

int64_t UTL_GetAllocatedBytes() {
  if (!UTL_IsInitialised()) return 0;
  std::lock_guard<std::mutex> lock(heap.tableLock);
  int64_t bytes = 0;
  for (const T_UtlMemBlock& slot : heap.blocks) {
    if (slot.header) bytes += slot.size;
  }
  return bytes;
}

int UTL_CheckAllBlocks() {
  if (!UTL_IsInitialised()) return 1;
  std::lock_guard<std::mutex> lock(heap.tableLock);
  int result = 1;
  for (int index = 0; index < UTL_MAX_BLOCKS; ++index) {
    const T_UtlMemBlock& slot = heap.blocks[index];
    if (!slot.header) continue;
    if (slot.header->slot != index) {
      result = 0;
      LogWithTag("Memory allocation error ", slot, ": block START corrupted");
    }
    if (!GuardsIntact(slot)) {
      result = 0;
      if (heap.overrunReports < kMaxOverrunReports) {
        ++heap.overrunReports;
        LogWithTag("Memory allocation error ", slot, ": end of block exceeded");
      }
    }
  }
  return result;
}

void ExitFunction() {
  if (!UTL_IsInitialised()) return;
  Report("ExitFunction: Checking memory nodes..");
  UTL_CheckAllBlocks();
  int leftOver = 0;
  int peak = 0;
  char firstTag[UTL_TAG_LENGTH + 1] = "";
  {
    std::lock_guard<std::mutex> lock(heap.tableLock);
    for (const T_UtlMemBlock& slot : heap.blocks) {
      if (!slot.header) continue;
      if (leftOver++ == 0) UTL_AppendTag(firstTag, slot.tag);
    }
    peak = heap.peakBlocks;
  }
  if (leftOver > 0) {
    Report("WARNING: Application didn't free %d memory block%c when quitting.", leftOver,
           leftOver == 1 ? ' ' : 's');
    Report("WARNING: Name of 1st non-freed block = \"%s\" .", firstTag);
  } else {
    Report("Ok, all %d dynamic memory blocks were freed.", peak);
  }
  const T_UtlReportHooks* hooks = heap.reportHooks.load(std::memory_order_acquire);
  if (hooks && hooks->ExitReportEnded) hooks->ExitReportEnded();
  heap.initialised.store(false, std::memory_order_release);
}

void UTL_AppendTag(char* text, const char* tag) {
  size_t length = std::strlen(text);
  for (int i = 0; i < UTL_TAG_LENGTH && tag[i] != '\0'; ++i) text[length++] = tag[i];
  text[length] = '\0';
}
