// Raw sample formats of audio over serial ports and sockets: their codes and names, frame
// layouts, synchronisation patterns and the converters between float samples and the formats.
// The name parser and the validity test live with the settings store's device classifier
// (analyser/settings/sample_format_spec.h), which needs them too.
#pragma once

#include <cstdint>

#include "analyser/common/keyword_table.h"
#include "analyser/settings/sample_format_spec.h"

// A sample-format code: the low 10 bits select the format, SAMPLE_FORMAT_SYNC_FLAG (0x400) asks
// for a synchronisation pattern.
inline constexpr int SAMPLE_FORMAT_MASK = 0x3FF;

enum : int {
  SAMPLE_FORMAT_UNKNOWN = 0,
  SAMPLE_FORMAT_U8 = 1,
  SAMPLE_FORMAT_S8 = 2,
  SAMPLE_FORMAT_U16 = 3,
  SAMPLE_FORMAT_S16 = 4,
  SAMPLE_FORMAT_U16_BE = 5,
  SAMPLE_FORMAT_S16_BE = 6,
  SAMPLE_FORMAT_U24 = 7,
  SAMPLE_FORMAT_S24 = 8,
  SAMPLE_FORMAT_U24_BE = 9,
  SAMPLE_FORMAT_S24_BE = 10,
  SAMPLE_FORMAT_U32 = 11,
  SAMPLE_FORMAT_S32 = 12,
  SAMPLE_FORMAT_U32_BE = 13,
  SAMPLE_FORMAT_S32_BE = 14,
  SAMPLE_FORMAT_F32 = 15,
  SAMPLE_FORMAT_F32_BE = 16,
  SAMPLE_FORMAT_OGG = 50,  // Ogg/Vorbis stream marker
  SAMPLE_FORMAT_IQ12 = 112,
  SAMPLE_FORMAT_GPSDO3 = 113,
  SAMPLE_FORMAT_PACK7 = 114,  // seven-bit packets
};

// (name, code) pairs ended by a null name; the first name of a code is its display name
// ("I8" ... "I32" are aliases that input accepts). For FindNameInTable.
extern const T_KeywordTableEntry SampleFormatNames[];

// The display name of a code (its SYNC bit ignored); "unknown" for codes without a name.
const char* SampleFormat_GetName(int code);

// Bits of one sample for codes 1 ... 16 and IQ12 (12), else -1.
int SampleFormat_BitsPerSample(int code);

// Bytes of one frame of `channels` samples for codes 1 ... 16, 4 for IQ12, else -1.
int SampleFormat_BytesPerFrame(int code, int channels);

// Sets the bits for codes 1 ... 16 (channels and bytes per frame stay as given), all three for
// Ogg (16 bits, 64 bytes, channels as given), IQ12 and GPSDO3 (12 bits, 2 channels, 4 bytes) and
// PACK7 (24 bits, 2 channels, 7 bytes); 1, or 0 for any other code. Null pointers are skipped.
int SampleFormat_GetLayout(int code, int* bits, int* channels, int* bytesPerFrame);

// The synchronisation pattern of a code that carries SAMPLE_FORMAT_SYNC_FLAG: writes its bytes in
// stream order while dst < dstEnd and returns its length; 0 without the flag or for formats
// without a pattern.
int SampleFormat_GetSyncPattern(int code, uint8_t* dst, const uint8_t* dstEnd);

// Writes n samples (channels already interleaved) in the format and returns dst advanced past
// them; a code without a converter writes nothing and returns dst.
uint8_t* SampleFormat_FromFloat(int code, const float* src, int n, uint8_t* dst);

// Reads n samples of the format into floats and returns src advanced past them; a code without a
// converter (Ogg, IQ12, GPSDO3, PACK7 among them) reads nothing and returns src.
const uint8_t* SampleFormat_ToFloat(int code, const uint8_t* src, int n, float* dst);
