// The analyser's tracked heap: every block carries an owner's tag of up to 8 characters and two
// guard bytes behind the caller's area; frees are checked against a table of live blocks, and at
// program exit damaged and leaked blocks are reported. The reports go through hooks that the debug
// run log sets (debug_run_log.h), which stands above the heap: it takes no line before UTL_Init.
//
// Layout of one block inside the area taken from malloc:
//   [alignment slack] [T_UtlBlockHeader, 16 bytes] [caller's area, size bytes] [0x11] [0x22]
// so every pointer handed out is 16-byte aligned and lies right behind its header.
#pragma once

#include <cstdint>

inline constexpr int UTL_MAX_BLOCKS = 262144;  // live blocks the table can hold

struct alignas(16) T_UtlBlockHeader {
  int32_t slot;      // index of the block's slot in the table
  int32_t reserved;  // keeps the raw address 8-byte aligned
  void* raw;         // the address malloc gave
};
static_assert(sizeof(T_UtlBlockHeader) == 16);

// Where the heap's complaints and its exit report go. `Line` takes one line of text (no line
// end); `ExitReportEnded` runs after the exit report's last line, before the heap stops.
struct T_UtlReportHooks {
  void (*Line)(const char* text);
  void (*ExitReportEnded)();
};

// Installs the hooks (null: the reports are dropped); they must outlive their use.
void UTL_SetReportHooks(const T_UtlReportHooks* hooks);

// Once-only set-up (the start-up calls it before a second thread exists; the allocator also calls
// it on first use). Registers the exit report with atexit.
void UTL_Init();

// True from UTL_Init until the exit report has run.
bool UTL_IsInitialised();

// A block of `size` bytes (contents not cleared) tagged with the first 8 characters of `tag`
// (null: no tag); null when the table is full, malloc fails, or the size is negative or too large
// to track (that refusal is reported).
void* UTL_NamedMalloc(const char* tag, int size);

// UTL_NamedMalloc with an empty tag.
void* UTL_malloc(int size);

// Releases a block of UTL_NamedMalloc; null, or a call after the exit report, does nothing. A
// block that is not in the table is refused; one whose guard bytes were overwritten is taken out
// of the table but not handed back to malloc. Both complaints are reported.
void UTL_free(void* block);

// Number of live blocks and the sum of their sizes (walks the table; for diagnostics).
int UTL_GetAllocatedBlockCount();
int64_t UTL_GetAllocatedBytes();

// Checks the header and guard bytes of every live block; 1 when all are intact, else 0 with a
// line reported per damage (at most 10 "end of block exceeded" lines per run).
int UTL_CheckAllBlocks();

// The exit report (registered with atexit by UTL_Init): checks all blocks, reports what was not
// freed or "Ok, all %d dynamic memory blocks were freed." with the peak count, then ends the
// allocator's work (and with it the run log's, which takes no line after it).
void ExitFunction();

// Appends at most 8 characters of a tag (stopping at a NUL) to a NUL-terminated text.
void UTL_AppendTag(char* text, const char* tag);
