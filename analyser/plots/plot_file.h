// The plot file: a plot history kept across runs of the program, used through a memory
// mapping. All numbers little-endian:
//   0                          96 bytes   T_PlotFileHeader
//   96                         200 n      reserved for channel descriptors, zero
//   96 + 200 n                 1024       reserved, zero
//   firstRecordOffset          capacity record slots of 8 + 32 n bytes (T_PlotRecord of n
//     = 1120 + 200 n                      channels), one behind the other
// (n = nChannels). The file is sized 3208 x capacity + firstRecordOffset bytes, room for records
// of 100 channels, whatever n is; the space behind the last slot is never touched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "analyser/plots/plot_descriptor.h"

inline constexpr uint32_t PLOT_FILE_HEADER_SIZE = 96;
inline constexpr uint32_t PLOT_FILE_CHANNEL_INFO_SIZE = 200;
inline constexpr uint32_t PLOT_FILE_RESERVED_SIZE = 1024;
inline constexpr uint32_t PLOT_FILE_RECORD_SIZE = sizeof(T_PlotRecord);  // 3208
inline constexpr uint32_t PLOT_FILE_MIN_HEADER_SIZE = 72;  // smaller headers are not ours
inline constexpr int PLOT_FILE_MIN_CAPACITY = 100;
inline constexpr uint32_t PLOT_FILE_MAX_CAPACITY = 1000000;  // the largest ring a writer makes
inline constexpr char PLOT_FILE_MAGIC[] = "T_PlotFileHeader";
inline constexpr char PLOT_CHANNEL_INFO_MAGIC[] = "T_PlotDataChannelInfo";

struct T_PlotFileHeader {
  uint32_t headerSize;         // 96
  uint32_t structSize;         // 96
  char magic[64];              // PLOT_FILE_MAGIC, NUL-padded
  uint32_t firstRecordOffset;  // 1120 + 200 x nChannels
  uint32_t recordSize;         // 3208
  uint32_t capacity;           // record slots
  uint32_t nChannels;          // channels per record, 1 … 100
  int32_t used;                // highest slot count reached
  uint32_t head;               // the slot that the next record goes into
};

// A channel's descriptor (its slot lies in the file's reserved area).
struct T_PlotDataChannelInfo {
  uint32_t fileOffset;    // 96 + 200 x channel index
  uint32_t structSize;    // 200
  char magic[64];         // PLOT_CHANNEL_INFO_MAGIC, NUL-padded
  int32_t channelNumber;  // channel index + 1
  char shortName[16];     // the channel's name (15 characters)
  char longName[64];      // the same name (63 characters)
  uint32_t reserved156;   // 0
  double rangeMin;        // of the channel's display settings
  double rangeMax;
  uint8_t reserved176[24];  // 0
};

static_assert(std::is_standard_layout_v<T_PlotFileHeader>);
static_assert(sizeof(T_PlotFileHeader) == PLOT_FILE_HEADER_SIZE);
static_assert(offsetof(T_PlotFileHeader, headerSize) == 0);
static_assert(offsetof(T_PlotFileHeader, structSize) == 4);
static_assert(offsetof(T_PlotFileHeader, magic) == 8);
static_assert(offsetof(T_PlotFileHeader, firstRecordOffset) == 72);
static_assert(offsetof(T_PlotFileHeader, recordSize) == 76);
static_assert(offsetof(T_PlotFileHeader, capacity) == 80);
static_assert(offsetof(T_PlotFileHeader, nChannels) == 84);
static_assert(offsetof(T_PlotFileHeader, used) == 88);
static_assert(offsetof(T_PlotFileHeader, head) == 92);
static_assert(std::is_standard_layout_v<T_PlotDataChannelInfo>);
static_assert(sizeof(T_PlotDataChannelInfo) == PLOT_FILE_CHANNEL_INFO_SIZE);
static_assert(offsetof(T_PlotDataChannelInfo, fileOffset) == 0);
static_assert(offsetof(T_PlotDataChannelInfo, structSize) == 4);
static_assert(offsetof(T_PlotDataChannelInfo, magic) == 8);
static_assert(offsetof(T_PlotDataChannelInfo, channelNumber) == 72);
static_assert(offsetof(T_PlotDataChannelInfo, shortName) == 76);
static_assert(offsetof(T_PlotDataChannelInfo, longName) == 92);
static_assert(offsetof(T_PlotDataChannelInfo, reserved156) == 156);
static_assert(offsetof(T_PlotDataChannelInfo, rangeMin) == 160);
static_assert(offsetof(T_PlotDataChannelInfo, rangeMax) == 168);
static_assert(offsetof(T_PlotDataChannelInfo, reserved176) == 176);

// Offset of record slot n behind the header of a file of nChannels channels, which is also the
// file size for n slots: 200 nChannels + 3208 n + 1120.
int64_t PlotFile_RecordOffset(int64_t n, int nChannels);

// A fresh header of the capacity and channel count: the magic, sizes 96, record size 3208,
// first record at 1120 + 200 nChannels, nothing used, head 0.
void PlotFile_InitHeader(T_PlotFileHeader* header, uint32_t capacity, uint32_t nChannels);

// Checks a header read from a file: one that is not a plot file header, or whose sizes cannot
// describe a ring (no slots, no channels, records larger than their room, records inside the
// header) or describe one that no writer makes (more than PLOT_FILE_MAX_CAPACITY slots, records
// of more than 3208 bytes, records behind the room of 100 channels' descriptors), is replaced by
// a fresh one of the given capacity and channel count, with a warning in the message log; gives
// 0 then, 1 when the stored header stays. So a damaged header never makes the file grow beyond
// what the largest ring needs. A stored channel count above
// 100 becomes 100, and a used count outside 0 … capacity is held within it.
int PlotFile_CheckHeader(T_PlotFileHeader* header, uint32_t capacity, uint32_t nChannels);

// Reads the 96 header bytes at offset 0 of the open file: 1 only when all of them were read.
int PlotFile_ReadHeader(int fileHandle, T_PlotFileHeader* header);

// The descriptor of a channel of the plot (index 0 … 99).
void PlotFile_InitChannelInfo(T_PlotDataChannelInfo* info, const T_Plot* plot, int index);
