// The header at the start of the spectrum buffer file (1696 bytes, little-endian). Records follow
// it back to back, exactly as in memory, up to the maximum file size, where writing wraps to the
// end of the header. Files of an older layout have an 88-byte header without index samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

inline constexpr uint32_t SPEC_BUFFER_HEADER_SIZE = 1696;
inline constexpr uint32_t SPEC_BUFFER_OLD_HEADER_SIZE = 88;
inline constexpr uint32_t SPEC_BUFFER_NEW_ENTRY_SIZE = 1344;  // dwEntrySize of a new header
inline constexpr int SPEC_BUFFER_INDEX_SAMPLES = 100;
// The first line of the file; a file is re-used only when its first 8 characters match.
inline constexpr char SPEC_BUFFER_TEXT_LINE[] =
    "Audalyx Buffer File ** Version 1.1 ** DO NOT EDIT **\r\n";

// A known (running index, file offset) pair; an offset of 0 marks an empty sample.
struct T_SpecBufferIndexSample {
  int64_t llIndex;
  uint32_t dwFileOffset;
  uint32_t dwReserved;  // 0
};

struct T_SpecBufferFileHeader {
  char szTextLine[64];     // SPEC_BUFFER_TEXT_LINE, the rest zero
  uint32_t dwHeaderSize;   // 1696; 88 in old files; 0 is read as 88
  uint32_t dwEntrySize;    // bytes of the most recently written record
  uint32_t dwMaxFileSize;  // bytes
  uint32_t dwReserved76;   // 0
  int64_t llNextIndex;     // the buffer's next running index when the header was written
  uint32_t dwWritePos;     // file offset of the next record
  uint32_t dwReserved92;   // 0
  T_SpecBufferIndexSample IndexSamples[SPEC_BUFFER_INDEX_SAMPLES];  // every n-th lookup entry
};

static_assert(sizeof(SPEC_BUFFER_TEXT_LINE) == 55);  // 54 characters and the NUL
static_assert(std::is_standard_layout_v<T_SpecBufferFileHeader>);
static_assert(sizeof(T_SpecBufferIndexSample) == 16);
static_assert(sizeof(T_SpecBufferFileHeader) == SPEC_BUFFER_HEADER_SIZE);
static_assert(offsetof(T_SpecBufferFileHeader, dwHeaderSize) == 64);
static_assert(offsetof(T_SpecBufferFileHeader, dwEntrySize) == 68);
static_assert(offsetof(T_SpecBufferFileHeader, dwMaxFileSize) == 72);
static_assert(offsetof(T_SpecBufferFileHeader, dwReserved76) == 76);
static_assert(offsetof(T_SpecBufferFileHeader, llNextIndex) == 80);
static_assert(offsetof(T_SpecBufferFileHeader, dwWritePos) == 88);
static_assert(offsetof(T_SpecBufferFileHeader, dwReserved92) == 92);
static_assert(offsetof(T_SpecBufferFileHeader, IndexSamples) == 96);

// All bytes 0, then the text line, header size 1696, entry size 1344, the maximum file size,
// next index 0 and write position 1696.
void SpecBufferFileHeader_Init(T_SpecBufferFileHeader* header, uint32_t maxFileSize);
