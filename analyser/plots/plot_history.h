// T_PlotHistory: the newest records of a multi-channel plotter in a ring, kept in a memory-mapped
// plot file (plot_file.h) so that they outlive the program, or in a heap block when the file
// cannot be used. The plotter appends one record per step and reads records back to draw,
// scroll, export and look up times; the text import fills it. GUI thread only.
//
// Ring: slots 0 … capacity - 1; `head` is the slot that the next record goes into; the record
// of age k (1 the newest) lies in slot head - k (plus capacity when negative) for
// 1 ≤ k < capacity and k < used. `used` is the number of slots that were ever filled: it grows
// with head and becomes capacity once the ring wraps. Times grow with every append.
#pragma once

#include <cstdint>

#include "analyser/plots/plot_descriptor.h"
#include "analyser/plots/plot_file.h"
#include "analyser/plots/plot_sample.h"

// T_PlotHistory::state.
inline constexpr int32_t PLOT_HISTORY_CLOSED = 0;
inline constexpr int32_t PLOT_HISTORY_RAM = 1;
inline constexpr int32_t PLOT_HISTORY_FILE = 2;

inline constexpr int PLOT_INVALID_HANDLE = -1;

// A history made with {} is closed, as one that PlotHistory_Init cleared: descriptor 0 is a real
// descriptor, so the handle starts at -1.
struct T_PlotHistory {
  int32_t state;            // PLOT_HISTORY_
  int fileHandle = -1;      // file descriptor of the plot file (locked), or -1
  uint64_t mappedSize;      // bytes mapped
  int64_t fileSizeAtOpen;   // the file's length when it was opened
  int32_t writable;         // the file may be grown and its header written
  int32_t headerDirty;      // the header copy differs from the header in the file
  T_PlotFileHeader header;  // capacity, nChannels, used and head of the ring in both states
  T_PlotDataChannelInfo channelInfo[PLOT_MAX_CHANNELS];  // built when a file is opened
  uint8_t* view;                                         // start of the mapped file
  int32_t channelInfoOffsets[PLOT_MAX_CHANNELS];         // byte offsets of the descriptors' slots
  int32_t recordStride;  // bytes from one record to the next, 8 + 32 nChannels
  uint8_t* records;      // record slot 0 (inside the view, or the heap block "PlotChn")
};

// All fields zero, the handle invalid: closed.
void PlotHistory_Init(T_PlotHistory* history);

// Opens (or creates) the plot file at `path` (an analyser text) and maps it; capacity below 100
// is taken as 100, a channel count of 0 as 1 and one above 100 as 100 (with a message). A valid
// stored header wins over the requested sizes, except that a writable history grows a smaller
// capacity to the requested one. The file is held exclusively while it is open. 1 when open;
// 0, with the reason in the message log, leaves the history closed.
int PlotHistory_OpenFile(T_PlotHistory* history, const T_Plot* plot, const char* path, int capacity,
                         int nChannels, int writable);

// Closes whatever is open; a writable file gets the header copy back when it changed.
void PlotHistory_Close(T_PlotHistory* history);

// An in-memory ring of the capacity for the header's channel count (held within 1 … 100); every
// slot time 0 with zero values. On failure the history stays closed with no capacity.
void PlotHistory_AllocRam(T_PlotHistory* history, int capacity);

// Releases an in-memory ring.
void PlotHistory_FreeRam(T_PlotHistory* history);

// Copies the record of a slot that holds one (0 ≤ slot < capacity and slot < used): 1. Else 0
// and the record becomes the empty record (PlotRecord_SetEmpty).
int PlotHistory_GetRecord(const T_PlotHistory* history, int slot, T_PlotRecord* record);

// Copies the record into the slot (0 ≤ slot < capacity): 1, else 0. The caller moves head, used
// and headerDirty by the ring rules (or calls PlotHistory_Append).
int PlotHistory_PutRecord(T_PlotHistory* history, int slot, const T_PlotRecord* record);

// Appends by the ring rules: into slot head (0 when head ≥ capacity), head to the next slot,
// used raised, the header marked changed. 0 for a history without capacity.
int PlotHistory_Append(T_PlotHistory* history, const T_PlotRecord* record);

// The slot of the record of age k; for k ≥ capacity or k ≥ used, head - k without wrapping
// (callers clamp it to 0 … used - 1).
int PlotHistory_SlotOfAge(const T_PlotHistory* history, int k);

// Number of records that can be read by age: used, at most capacity - 1.
int PlotHistory_RecordCount(const T_PlotHistory* history);

// The slot of the newest record whose time is not later than t; the oldest record's slot when
// t lies before all of them; INT32_MAX without records.
int PlotHistory_FindByTime(const T_PlotHistory* history, double t);
