/*
 * Builds, reads and checks the header of a plot file and fills in channel descriptors. A header
 * just read may hold any numbers, so it has to pass the check before its sizes are used for
 * offsets or a mapping. The check either keeps it, with its counts held in range, or overwrites it
 * in memory. Nothing here writes to the file.
 */
#include "analyser/plots/plot_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "analyser/common/error_history.h"
#include "analyser/common/safe_string.h"

int64_t PlotFile_RecordOffset(int64_t n, int nChannels) {
  // Computed in 64 bits: 1000000 slots of one channel give 200 + 3208000000 + 1120, more than a
  // signed 32-bit number holds.
  return int64_t{PLOT_FILE_CHANNEL_INFO_SIZE} * nChannels + int64_t{PLOT_FILE_RECORD_SIZE} * n +
         PLOT_FILE_HEADER_SIZE + PLOT_FILE_RESERVED_SIZE;
}

void PlotFile_InitHeader(T_PlotFileHeader* header, uint32_t capacity, uint32_t nChannels) {
  std::memset(header, 0, sizeof(*header));
  header->headerSize = PLOT_FILE_HEADER_SIZE;
  header->structSize = PLOT_FILE_HEADER_SIZE;
  std::memcpy(header->magic, PLOT_FILE_MAGIC, sizeof PLOT_FILE_MAGIC);
  header->firstRecordOffset = static_cast<uint32_t>(PlotFile_RecordOffset(0, nChannels));
  header->recordSize = PLOT_FILE_RECORD_SIZE;
  header->capacity = capacity;
  header->nChannels = nChannels;
  header->used = 0;
  header->head = 0;
}

namespace {

// Sizes that no writer gives would put records outside the mapping or into the header, or make
// the file grow to gigabytes when it is mapped. The channel count is at most 100 here.
bool DescribesRing(const T_PlotFileHeader& header) {
  // Three channels need 8 + 32 x 3 = 104 bytes, so record sizes from 104 to 3208 pass.
  const auto leastRecord =
      static_cast<uint32_t>(PlotRecord_Size(static_cast<int>(header.nChannels)));
  return header.capacity > 0 && header.capacity <= PLOT_FILE_MAX_CAPACITY && header.nChannels > 0 &&
         header.recordSize >= leastRecord && header.recordSize <= PLOT_FILE_RECORD_SIZE &&
         header.firstRecordOffset >= PLOT_FILE_HEADER_SIZE &&
         header.firstRecordOffset <= PlotFile_RecordOffset(0, PLOT_MAX_CHANNELS);
}

}  // namespace

int PlotFile_CheckHeader(T_PlotFileHeader* header, uint32_t capacity, uint32_t nChannels) {
  const bool ours = header->headerSize >= PLOT_FILE_MIN_HEADER_SIZE &&
                    std::strncmp(header->magic, PLOT_FILE_MAGIC, sizeof header->magic) == 0;
  // Must come before DescribesRing, which casts the count to int and derives the least record size
  // from it.
  if (ours && header->nChannels > PLOT_MAX_CHANNELS) header->nChannels = PLOT_MAX_CHANNELS;
  // The sizes of a header that is not ours are not looked at: its channel count may be any
  // 32-bit number.
  if (!ours || !DescribesRing(*header)) {
    PlotFile_InitHeader(header, capacity, nChannels);
    ErrorHistory_AddMessage(ERROR_LEVEL_WARNING, 0, -1,
                            "Invalid plot file header had to be corrected !");
    return 0;
  }
  // A negative count becomes 0. The capacity is at least 1 here, so the bounds of the clamp are in
  // order.
  header->used = std::clamp(header->used, 0,
                            static_cast<int32_t>(std::min<uint32_t>(header->capacity, INT32_MAX)));
  return 1;
}

int PlotFile_ReadHeader(int fileHandle, T_PlotFileHeader* header) {
  uint8_t bytes[PLOT_FILE_HEADER_SIZE];
  size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = pread(fileHandle, bytes + got, sizeof bytes - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    // 0 means the file ends before byte 96; the caller's header is then left untouched, as it is
    // filled only from a complete read.
    if (n <= 0) return 0;
    got += static_cast<size_t>(n);
  }
  std::memcpy(header, bytes, sizeof bytes);
  return 1;
}

void PlotFile_InitChannelInfo(T_PlotDataChannelInfo* info, const T_Plot* plot, int index) {
  std::memset(info, 0, sizeof(*info));
  // Index 2 gives 96 + 200 x 2 = 496.
  info->fileOffset = PLOT_FILE_HEADER_SIZE + PLOT_FILE_CHANNEL_INFO_SIZE * index;
  info->structSize = PLOT_FILE_CHANNEL_INFO_SIZE;
  std::memcpy(info->magic, PLOT_CHANNEL_INFO_MAGIC, sizeof PLOT_CHANNEL_INFO_MAGIC);
  info->channelNumber = index + 1;
  SafeStrCopy(info->shortName, plot->names[index], sizeof info->shortName);
  SafeStrCopy(info->longName, plot->names[index], sizeof info->longName);
  info->rangeMin = plot->channels[index].rangeMin;
  info->rangeMax = plot->channels[index].rangeMax;
}
