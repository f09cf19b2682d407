// Byte layouts of the time-stamped audio streams: the records of the time-stamp stream inside
// Ogg/Vorbis (VT_OGG_HDR, VT_OGG_BLK), the VT_BLOCK header of VLF-RX streams, and the 64-byte
// stream-info record of the non-compressed stream. All little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr uint32_t VT_OGG_HDR_MAGIC = 0x1996C3A3;
inline constexpr uint32_t VT_OGG_BLK_MAGIC = 0x4F60F817;
inline constexpr uint32_t VT_BLOCK_MAGIC = 27859;  // 0x00006CD3
inline constexpr uint32_t STREAM_INFO_SYNC = 0x80008000;
inline constexpr uint32_t STREAM_INFO_TYPE = 1;

// Sample-format codes (VT_BLOCK flags bits 1..3).
inline constexpr int VT_FORMAT_FLOAT64 = 0;
inline constexpr int VT_FORMAT_FLOAT32 = 2;
inline constexpr int VT_FORMAT_INT8 = 4;
inline constexpr int VT_FORMAT_INT16 = 6;
inline constexpr int VT_FORMAT_INT32 = 8;
inline constexpr uint32_t VT_FORMAT_MASK = 0x0E;

// First packet of the time-stamp stream.
struct T_VtOggHeader {
  uint32_t magic;      // VT_OGG_HDR_MAGIC
  int32_t channels;    // audio channels
  int32_t sampleRate;  // nominal rate in Hz, truncated
  uint32_t reserved;   // 0
};
static_assert(sizeof(T_VtOggHeader) == 16);
static_assert(offsetof(T_VtOggHeader, sampleRate) == 8);

// One time stamp of the time-stamp stream.
struct T_VtOggBlock {
  uint32_t magic;           // VT_OGG_BLK_MAGIC
  uint32_t flags;           // written 0
  uint64_t samplePosition;  // frames of the audio stream before the stamped frame
  uint64_t reserved;        // 0
  int32_t seconds;          // UTC of the frame, whole seconds since 1970
  int32_t nanoseconds;      // 0 .. 999999999
  double rateFactor;        // measured rate / nominal rate
  double latitude;          // degrees; -999.999999 = no position
  double longitude;         // degrees; -99.999999 = no position
  double heightAsl;         // metres
};
static_assert(sizeof(T_VtOggBlock) == 64);
static_assert(offsetof(T_VtOggBlock, samplePosition) == 8);
static_assert(offsetof(T_VtOggBlock, seconds) == 24);
static_assert(offsetof(T_VtOggBlock, nanoseconds) == 28);
static_assert(offsetof(T_VtOggBlock, rateFactor) == 32);
static_assert(offsetof(T_VtOggBlock, latitude) == 40);
static_assert(offsetof(T_VtOggBlock, longitude) == 48);
static_assert(offsetof(T_VtOggBlock, heightAsl) == 56);

// Header of a block of frames in VLF-RX streams.
struct T_VtBlock {
  uint32_t magic;      // VT_BLOCK_MAGIC
  uint32_t flags;      // sample format in bits 1..3
  uint32_t blockSize;  // frames per block
  uint32_t channels;
  int32_t sampleRate;  // nominal, Hz
  int32_t seconds;     // UTC of the block's first frame
  int32_t nanoseconds;
  int32_t valid;      // 1: time and rate factor valid
  uint32_t frames;    // frames behind this header; 0 = blockSize
  uint32_t reserved;  // 0
  double rateFactor;  // measured rate / nominal rate
};
static_assert(sizeof(T_VtBlock) == 48);
static_assert(offsetof(T_VtBlock, sampleRate) == 16);
static_assert(offsetof(T_VtBlock, valid) == 28);
static_assert(offsetof(T_VtBlock, frames) == 32);
static_assert(offsetof(T_VtBlock, rateFactor) == 40);

// Record before every block of the non-compressed stream.
struct T_StreamInfoRecord {
  uint32_t sync;        // STREAM_INFO_SYNC
  uint32_t recordSize;  // 64; a reader skips this many bytes
  uint32_t zero;
  uint32_t recordType;  // STREAM_INFO_TYPE
  T_VtBlock block;
};
static_assert(sizeof(T_StreamInfoRecord) == 64);
static_assert(offsetof(T_StreamInfoRecord, recordType) == 12);
static_assert(offsetof(T_StreamInfoRecord, block) == 16);

// Splits a Unix time into whole seconds and nanoseconds, both truncated.
void SplitUnixTime(long double unixSeconds, int32_t* seconds, int32_t* nanoseconds);

// Byte offset of the first stream-info record (sync word with record type 1 at a 4-byte-aligned
// offset with at least 16 bytes left), or -1.
int FindRawStreamHeader(const uint8_t* bytes, int length);

// Byte offset of the first VT_BLOCK header at a 4-byte-aligned offset with at least 32 bytes
// left (away from offset 0 its valid word must be 1), or -1.
int FindVtBlockHeader(const uint8_t* bytes, int length);
