// Byte layout of the RIFF wave files that C_WaveIO reads and writes.
#pragma once

#include <cstddef>
#include <cstdint>

struct T_RiffHeader {
  char riffId[4];  // "RIFF"
  uint32_t size;   // file length minus 8
  char waveId[4];  // "WAVE"
};
static_assert(sizeof(T_RiffHeader) == 12);
static_assert(offsetof(T_RiffHeader, size) == 4 && offsetof(T_RiffHeader, waveId) == 8);

struct T_RiffChunkHeader {
  char id[4];     // "fmt ", "fact", "inf1", "data", ...
  uint32_t size;  // bytes of the chunk's contents
};
static_assert(sizeof(T_RiffChunkHeader) == 8);

// The wave format with the extensible extension; plain PCM files store the first 16 bytes.
struct T_WaveFormat {
  uint16_t formatTag;  // 1 PCM, 3 floating point, 0xFFFE extensible
  uint16_t channels;
  uint32_t samplesPerSec;
  uint32_t avgBytesPerSec;  // blockAlign x samplesPerSec
  uint16_t blockAlign;      // bytes of one sample point, all channels
  uint16_t bitsPerSample;
  uint16_t extensionSize;  // 22 in the extensible form
  uint16_t validBits;
  uint32_t channelMask;
  uint8_t subFormat[16];  // GUID: first byte 1 PCM, 3 floating point
};
static_assert(sizeof(T_WaveFormat) == 40);
static_assert(offsetof(T_WaveFormat, samplesPerSec) == 4);
static_assert(offsetof(T_WaveFormat, avgBytesPerSec) == 8);
static_assert(offsetof(T_WaveFormat, blockAlign) == 12);
static_assert(offsetof(T_WaveFormat, bitsPerSample) == 14);
static_assert(offsetof(T_WaveFormat, extensionSize) == 16);
static_assert(offsetof(T_WaveFormat, validBits) == 18);
static_assert(offsetof(T_WaveFormat, channelMask) == 20);
static_assert(offsetof(T_WaveFormat, subFormat) == 24);

inline constexpr uint16_t WAVE_FORMAT_PCM = 1;
inline constexpr uint16_t WAVE_FORMAT_FLOAT = 3;
inline constexpr uint16_t WAVE_FORMAT_EXTENSIBLE = 0xFFFE;
inline constexpr int WAVE_PLAIN_FORMAT_SIZE = 16;
inline constexpr int WAVE_EXTENSIBLE_FORMAT_SIZE = 40;

// The sub-format GUID of the extensible form; its first byte is the plain format tag.
inline constexpr uint8_t WAVE_SUBFORMAT_GUID[16] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                                    0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71};

// Bytes of an "inf1" chunk for a text: the text and 1 to 4 zero bytes, a multiple of 4.
inline int WaveInfoChunkSize(int textLength) { return (textLength + 4) & ~3; }
