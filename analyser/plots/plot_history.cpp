/*
 * Stores plot records in a ring of fixed-size slots that lies either in a shared file mapping or
 * in a heap block. Opening a file or allocating memory first releases whatever the history held,
 * then sets the records pointer, the stride and finally the state. From there the record functions
 * work alike for both kinds, through that pointer and the header copy in the history. Appending
 * changes just this copy; closing a writable file puts it into the mapping before unmapping. A
 * failed file open leaves the channel count in the header, from which PlotHistory_AllocRam can
 * build a replacement.
 */
#include "analyser/plots/plot_history.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "analyser/common/error_codes.h"
#include "analyser/common/error_history.h"
#include "analyser/common/system_error_text.h"
#include "analyser/common/text_boundary.h"
#include "analyser/common/tracked_heap.h"

namespace {

const char* SystemText(int errnoValue) {
  return UTL_GetSystemErrorText(ErrorCodeFromErrno(errnoValue));
}

// The file of an analyser path, opened for reading and writing (created when missing) and
// locked against every other opener, as the plot file is not shared; -1 with errno on failure.
int OpenLocked(const char* path) {
  // A path that cannot be converted into this buffer is reported as too long, since the caller
  // builds its message from errno.
  char name[PATH_MAX];
  if (AnalyserTextToUtf8(path, name, sizeof name) < 0) {
    errno = ENAMETOOLONG;
    return -1;
  }
  // There is no O_TRUNC, so the records of an existing file survive the open.
  const int fd = open(name, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  // LOCK_NB makes a file held elsewhere fail at once instead of blocking the GUI thread.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // close may overwrite errno, and the caller needs the reason of the failed lock.
    const int reason = errno;
    close(fd);
    errno = reason;
    return -1;
  }
  return fd;
}

int64_t LengthOf(int fd) {
  struct stat status;
  return fstat(fd, &status) == 0 ? static_cast<int64_t>(status.st_size) : 0;
}

// Bytes to map for the header: 3208 per slot behind the first record; 0 when that cannot be
// addressed.
uint64_t MappingSize(const T_PlotFileHeader& header) {
  // The product is formed in 128 bits so that it cannot wrap before the comparison. 100 slots of
  // 3208 bytes behind offset 1320 give 322120.
  const unsigned __int128 size =
      static_cast<unsigned __int128>(header.recordSize) * header.capacity +
      header.firstRecordOffset;
  return size > static_cast<unsigned __int128>(INT64_MAX) ? 0 : static_cast<uint64_t>(size);
}

// A handle can be open while the state is still closed, as during an open that fails halfway, so
// the handle is tested as well.
void ReleaseOpen(T_PlotHistory* history) {
  if (history->state == PLOT_HISTORY_RAM)
    PlotHistory_FreeRam(history);
  else if (history->state == PLOT_HISTORY_FILE || history->fileHandle != PLOT_INVALID_HANDLE)
    PlotHistory_Close(history);
}

// Serves the failures after the handle was stored: closing it also gives up the lock. The state is
// still closed then, so no header is written. Returns 0 for the caller to pass on.
int FailOpen(T_PlotHistory* history, const char* format, const char* path) {
  ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1, format, path);
  PlotHistory_Close(history);
  return 0;
}

// Checks the slot against the capacity alone; whether it was ever filled is for the caller to
// check.
bool HoldsSlot(const T_PlotHistory* history, int slot) {
  return history->state != PLOT_HISTORY_CLOSED && history->records && slot >= 0 &&
         static_cast<uint32_t>(slot) < history->header.capacity;
}

const uint8_t* SlotAddress(const T_PlotHistory* history, int slot) {
  // Multiplies in 64 bits, as slot 1000000 with a stride of 3208 lies beyond the range of int.
  return history->records + int64_t{slot} * history->recordStride;
}

// The time is the first field of a record; memcpy reads it whatever the alignment of the slot.
double SlotTime(const T_PlotHistory* history, int slot) {
  double time;
  std::memcpy(&time, SlotAddress(history, slot), sizeof time);
  return time;
}

}  // namespace

void PlotHistory_Init(T_PlotHistory* history) {
  std::memset(history, 0, sizeof(*history));
  // The memset has made the handle 0, which is a real descriptor. An open history must be closed
  // before this call, or its mapping and lock are lost.
  history->fileHandle = PLOT_INVALID_HANDLE;
}

int PlotHistory_OpenFile(T_PlotHistory* history, const T_Plot* plot, const char* path, int capacity,
                         int nChannels, int writable) {
  if (capacity < PLOT_FILE_MIN_CAPACITY) capacity = PLOT_FILE_MIN_CAPACITY;
  if (nChannels < 1) nChannels = 1;
  if (nChannels > PLOT_MAX_CHANNELS) {
    ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1,
                            "Number of plotter channels limited from %d to %d .", nChannels,
                            PLOT_MAX_CHANNELS);
    nChannels = PLOT_MAX_CHANNELS;
  }
  // Has to precede the resets below: closing the previous file still needs its view, writable and
  // headerDirty.
  ReleaseOpen(history);
  history->header.used = 0;
  history->header.head = 0;
  history->header.capacity = 0;
  // A ring in memory that replaces a file which cannot be opened keeps the channel count.
  history->header.nChannels = static_cast<uint32_t>(nChannels);
  history->view = nullptr;
  history->records = nullptr;
  history->writable = writable;
  history->headerDirty = 0;
  for (int i = 0; i < PLOT_MAX_CHANNELS; ++i) {
    if (i < nChannels) {
      PlotFile_InitChannelInfo(&history->channelInfo[i], plot, i);
      history->channelInfoOffsets[i] = static_cast<int32_t>(history->channelInfo[i].fileOffset);
    } else {
      std::memset(&history->channelInfo[i], 0, sizeof history->channelInfo[i]);
      history->channelInfoOffsets[i] = 0;
    }
  }

  const int fd = OpenLocked(path);
  if (fd < 0) {
    ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1, "Can't create \"%s\", Windoze says \"%s\".",
                            path, SystemText(errno));
    return 0;
  }
  history->fileHandle = fd;
  int64_t length = LengthOf(fd);
  history->fileSizeAtOpen = length;
  // A file too short for a header, an empty one included, is treated as new.
  const bool fresh = length < PLOT_FILE_HEADER_SIZE;
  if (fresh) {
    PlotFile_InitHeader(&history->header, capacity, nChannels);
  } else {
    if (!PlotFile_ReadHeader(fd, &history->header))
      return FailOpen(history, "Could not read file header in \"%s\".", path);
    // A corrected header differs from the one in the file.
    history->headerDirty = !PlotFile_CheckHeader(&history->header, capacity, nChannels);
  }
  // The capacity is never reduced: a stored 300 stays 300 when 100 is requested.
  if (writable && history->header.capacity < static_cast<uint32_t>(capacity)) {
    history->header.capacity = capacity;
    history->headerDirty = 1;
  }

  // The mapping reaches behind the file's end when the ring grew: the file is extended first,
  // with its blocks allocated, so that a full disk shows here and not later in a write through
  // the mapping.
  const uint64_t size = MappingSize(history->header);
  // Touching mapped pages wholly behind the file's end would raise SIGBUS, so a short file is
  // extended even for a history that is not writable. posix_fallocate returns its error instead of
  // setting errno.
  if (size == 0 || (static_cast<int64_t>(size) > length &&
                    posix_fallocate(fd, 0, static_cast<off_t>(size)) != 0))
    return FailOpen(history, "Could not create file mapping object for \"%s\".", path);
  // MAP_SHARED carries stored records into the file without a write call, also when the history is
  // not writable.
  void* view = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (view == MAP_FAILED) return FailOpen(history, "Could not map view of file \"%s\".", path);
  history->view = static_cast<uint8_t*>(view);
  history->mappedSize = size;
  history->records = history->view + history->header.firstRecordOffset;
  // Uses the header's channel count, which may differ from the requested one; 2 channels give 8 +
  // 2 * 32 = 72 bytes.
  history->recordStride = PlotRecord_Size(static_cast<int>(history->header.nChannels));
  history->state = PLOT_HISTORY_FILE;

  if (writable) {
    if (fresh) {
      std::memcpy(history->view, &history->header, sizeof history->header);
      length = PLOT_FILE_HEADER_SIZE;
      // The header now counts as present, so clearing starts behind it.
      history->fileSizeAtOpen = length;
    }
    if (length < history->header.firstRecordOffset)
      std::memset(history->view + length, 0, history->header.firstRecordOffset - length);
  }
  return 1;
}

// Can be repeated, since each resource is released only if present and then marked as gone. The
// order matters: header into the view, unmap, then close the descriptor, which ends the lock.
void PlotHistory_Close(T_PlotHistory* history) {
  if (history->state == PLOT_HISTORY_RAM) PlotHistory_FreeRam(history);
  if (history->state == PLOT_HISTORY_FILE) {
    if (history->writable && history->headerDirty && history->view) {
      std::memcpy(history->view, &history->header, sizeof history->header);
      history->headerDirty = 0;
    }
    history->state = PLOT_HISTORY_CLOSED;
  }
  if (history->view && munmap(history->view, history->mappedSize) != 0)
    ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1,
                            "Can't unmap view of file, Windoze says \"%s\".", SystemText(errno));
  history->view = nullptr;
  history->records = nullptr;
  history->recordStride = 0;
  history->mappedSize = 0;
  std::memset(history->channelInfoOffsets, 0, sizeof history->channelInfoOffsets);
  if (history->fileHandle != PLOT_INVALID_HANDLE && close(history->fileHandle) != 0)
    ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1, "Can't close plot file, Windoze says \"%s\".",
                            SystemText(errno));
  history->fileHandle = PLOT_INVALID_HANDLE;
  // Zero capacity makes PlotHistory_Append refuse; nChannels stays for PlotHistory_AllocRam.
  history->header.capacity = 0;
}

void PlotHistory_AllocRam(T_PlotHistory* history, int capacity) {
  ReleaseOpen(history);
  // Limited while still unsigned: a huge count cast to int first could turn negative and end as 1
  // instead of 100.
  const int nChannels =
      std::clamp(static_cast<int>(std::min<uint32_t>(history->header.nChannels, PLOT_MAX_CHANNELS)),
                 1, PLOT_MAX_CHANNELS);
  const int stride = PlotRecord_Size(nChannels);
  const int64_t bytes = int64_t{capacity} * stride;
  // The size is checked before it is narrowed to int: 1000000 slots of 3208 bytes exceed INT_MAX
  // and are refused.
  void* block = capacity >= 1 && bytes <= INT_MAX
                    ? UTL_NamedMalloc("PlotChn", static_cast<int>(bytes))
                    : nullptr;
  if (!block) {
    history->header.capacity = 0;
    history->state = PLOT_HISTORY_CLOSED;
    return;
  }
  std::memset(block, 0, static_cast<size_t>(bytes));
  PlotFile_InitHeader(&history->header, static_cast<uint32_t>(capacity),
                      static_cast<uint32_t>(nChannels));
  history->records = static_cast<uint8_t*>(block);
  history->recordStride = stride;
  history->state = PLOT_HISTORY_RAM;
}

void PlotHistory_FreeRam(T_PlotHistory* history) {
  // In the file state records points into the mapping and must not reach UTL_free.
  if (history->state != PLOT_HISTORY_RAM) return;
  history->state = PLOT_HISTORY_CLOSED;
  UTL_free(history->records);
  history->records = nullptr;
  history->recordStride = 0;
  history->header.capacity = 0;
}

int PlotHistory_GetRecord(const T_PlotHistory* history, int slot, T_PlotRecord* record) {
  if (!HoldsSlot(history, slot) || slot >= history->header.used) {
    PlotRecord_SetEmpty(record);
    return 0;
  }
  // Copies one stride, so samples beyond the ring's channel count keep what the caller had in
  // them.
  std::memcpy(record, SlotAddress(history, slot), history->recordStride);
  return 1;
}

// Accepts slots at or above used, but PlotHistory_GetRecord will not return them until used is
// raised.
int PlotHistory_PutRecord(T_PlotHistory* history, int slot, const T_PlotRecord* record) {
  if (!HoldsSlot(history, slot)) return 0;
  std::memcpy(history->records + int64_t{slot} * history->recordStride, record,
              history->recordStride);
  return 1;
}

int PlotHistory_Append(T_PlotHistory* history, const T_PlotRecord* record) {
  T_PlotFileHeader& h = history->header;
  if (h.capacity == 0 || !history->records) return 0;
  const uint32_t slot = h.head >= h.capacity ? 0 : h.head;
  // With capacity 100, slot 99 moves head to 0 and reached is 100; the next append reaches 1, and
  // the maximum below keeps used at 100.
  h.head = (slot + 1) % h.capacity;
  // Once the ring wraps every slot holds a record, the last one too.
  const int64_t reached = h.head == 0 ? int64_t{h.capacity} : int64_t{h.head};
  h.used = static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(h.used, reached), INT32_MAX));
  history->headerDirty = 1;
  return PlotHistory_PutRecord(history, static_cast<int>(slot), record);
}

// With head 30 and capacity 100, age 1 is slot 29 and age 31 is -1 + 100 = 99. Before the first
// wrap head equals used, so age used gives slot 0 without wrapping.
int PlotHistory_SlotOfAge(const T_PlotHistory* history, int k) {
  const int64_t capacity = history->header.capacity;
  const int64_t slot = int64_t{history->header.head} - k;
  if (k >= capacity || k >= history->header.used) return static_cast<int>(slot);
  return static_cast<int>(slot < 0 ? slot + capacity : slot);
}

int PlotHistory_RecordCount(const T_PlotHistory* history) {
  if (history->state == PLOT_HISTORY_CLOSED || !history->records) return 0;
  // Age capacity would be the slot at head, which the next append overwrites, so a full ring of
  // 100 offers 99 records.
  const int64_t most = int64_t{history->header.capacity} - 1;
  return static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(history->header.used, most)));
}

int PlotHistory_FindByTime(const T_PlotHistory* history, double t) {
  const int count = PlotHistory_RecordCount(history);
  if (count == 0) return INT32_MAX;
  // Ages 1 … count run from the newest record to the oldest; find the youngest not after t.
  int lo = 1, hi = count;
  // Halving relies on times falling as age grows. With 40 records at times 0 … 39 and t = 17.9,
  // the middles 20, 30, 25, 23 and 22 leave age 23, slot 17. If no record qualifies, lo ends at
  // the oldest.
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    const int slot = PlotHistory_SlotOfAge(history, mid);
    if (HoldsSlot(history, slot) && SlotTime(history, slot) <= t)
      hi = mid;
    else
      lo = mid + 1;
  }
  return PlotHistory_SlotOfAge(history, lo);
}
