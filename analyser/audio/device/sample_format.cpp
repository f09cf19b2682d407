#include "analyser/audio/device/sample_format.h"

#include <cstring>

const T_KeywordTableEntry SampleFormatNames[] = {
    {"unknown", 0},  {"U8", 1},      {"S8", 2},      {"U16", 3},    {"S16", 4},     {"U16_BE", 5},
    {"S16_BE", 6},   {"U24", 7},     {"S24", 8},     {"U24_BE", 9}, {"S24_BE", 10}, {"U32", 11},
    {"S32", 12},     {"U32_BE", 13}, {"S32_BE", 14}, {"F32", 15},   {"F32_BE", 16}, {"IQ12", 112},
    {"GPSDO3", 113}, {"Ogg", 50},    {"PACK7", 114}, {"I8", 2},     {"I16", 4},     {"I24", 8},
    {"I32", 12},     {nullptr, 0},
};

namespace {

// What the converters need to know of a plain format.
struct T_PlainFormat {
  int bytes;  // per sample
  bool bigEndian;
  bool isUnsigned;  // offset binary
  bool isFloat;
  double scale;  // full scale of the integer value
};

bool GetPlainFormat(int code, T_PlainFormat* f) {
  static constexpr double kScale[] = {127.0, 32767.0, 8388607.0, 2147483647.0};
  const int format = code & SAMPLE_FORMAT_MASK;
  if (format < SAMPLE_FORMAT_U8 || format > SAMPLE_FORMAT_F32_BE) return false;
  if (format >= SAMPLE_FORMAT_F32) {
    *f = {4, format == SAMPLE_FORMAT_F32_BE, false, true, 1.0};
    return true;
  }
  if (format <= SAMPLE_FORMAT_S8) {
    *f = {1, false, format == SAMPLE_FORMAT_U8, false, kScale[0]};
    return true;
  }
  // U16, S16, U16_BE, S16_BE, then the same for 24 and 32 bits.
  const int group = (format - SAMPLE_FORMAT_U16) / 4;
  const int member = (format - SAMPLE_FORMAT_U16) % 4;
  *f = {2 + group, member >= 2, member % 2 == 0, false, kScale[1 + group]};
  return true;
}

void PutBytes(uint32_t value, const T_PlainFormat& f, uint8_t* dst) {
  for (int i = 0; i < f.bytes; ++i) {
    const int shift = 8 * (f.bigEndian ? f.bytes - 1 - i : i);
    dst[i] = static_cast<uint8_t>(value >> shift);
  }
}

uint32_t GetBytes(const T_PlainFormat& f, const uint8_t* src) {
  uint32_t value = 0;
  for (int i = 0; i < f.bytes; ++i) {
    const int shift = 8 * (f.bigEndian ? f.bytes - 1 - i : i);
    value |= static_cast<uint32_t>(src[i]) << shift;
  }
  return value;
}

// The integer of one float: scaled in single precision, clamped, truncated toward zero.
uint32_t IntegerOf(float x, const T_PlainFormat& f) {
  const float fullScale = static_cast<float>(f.scale);
  if (f.isUnsigned) {
    double y = static_cast<double>(x * fullScale + fullScale);
    const double top = f.bytes == 1   ? 254.0
                       : f.bytes == 2 ? 65534.0
                       : f.bytes == 3 ? 16777215.0
                                      : 4294967295.0;
    if (!(y >= 0.0)) y = 0.0;  // a NaN ends at 0 too
    if (y > top) y = top;
    return static_cast<uint32_t>(y);
  }
  double y = static_cast<double>(x * fullScale);
  if (y != y) y = 0.0;
  if (y > f.scale) y = f.scale;
  if (y < -f.scale) y = -f.scale;
  return static_cast<uint32_t>(static_cast<int32_t>(y));
}

float FloatOf(uint32_t u, const T_PlainFormat& f) {
  if (f.isFloat) {
    float x;
    std::memcpy(&x, &u, sizeof x);
    return x;
  }
  if (f.bytes == 4) {
    const int64_t s = f.isUnsigned ? static_cast<int64_t>(u) - 2147483648LL
                                   : static_cast<int64_t>(static_cast<int32_t>(u));
    return static_cast<float>(s) * (1.0f / 2147483648.0f);
  }
  const int bits = 8 * f.bytes;
  int32_t s;
  if (f.isUnsigned) {
    s = static_cast<int32_t>(u) - static_cast<int32_t>(f.scale);
  } else {
    s = static_cast<int32_t>(u << (32 - bits)) >> (32 - bits);  // sign-extended
  }
  return static_cast<float>(s) / static_cast<float>(f.scale);
}

}  // namespace

const char* SampleFormat_GetName(int code) {
  const char* name = FindNameInTable(SampleFormatNames, code & SAMPLE_FORMAT_MASK);
  return name ? name : "unknown";
}

int SampleFormat_BitsPerSample(int code) {
  T_PlainFormat f;
  if (GetPlainFormat(code, &f)) return 8 * f.bytes;
  return (code & SAMPLE_FORMAT_MASK) == SAMPLE_FORMAT_IQ12 ? 12 : -1;
}

int SampleFormat_BytesPerFrame(int code, int channels) {
  T_PlainFormat f;
  if (GetPlainFormat(code, &f)) return f.bytes * channels;
  return (code & SAMPLE_FORMAT_MASK) == SAMPLE_FORMAT_IQ12 ? 4 : -1;
}

int SampleFormat_GetLayout(int code, int* bits, int* channels, int* bytesPerFrame) {
  int b = 0, c = channels ? *channels : 0, bpf = bytesPerFrame ? *bytesPerFrame : 0;
  T_PlainFormat f;
  switch (code & SAMPLE_FORMAT_MASK) {
    case SAMPLE_FORMAT_OGG:
      b = 16, bpf = 64;
      break;
    case SAMPLE_FORMAT_IQ12:
    case SAMPLE_FORMAT_GPSDO3:
      b = 12, c = 2, bpf = 4;
      break;
    case SAMPLE_FORMAT_PACK7:
      b = 24, c = 2, bpf = 7;
      break;
    default:
      if (!GetPlainFormat(code, &f)) return 0;
      b = 8 * f.bytes;
  }
  if (bits) *bits = b;
  if (channels) *channels = c;
  if (bytesPerFrame) *bytesPerFrame = bpf;
  return 1;
}

int SampleFormat_GetSyncPattern(int code, uint8_t* dst, const uint8_t* dstEnd) {
  T_PlainFormat f;
  if (!(code & SAMPLE_FORMAT_SYNC_FLAG) || !GetPlainFormat(code, &f)) return 0;
  // Unsigned and float formats use all ones, signed ones the most negative value, which their
  // writers never produce.
  const uint32_t pattern = (f.isUnsigned || f.isFloat) ? 0xFFFFFFFFu : 1u << (8 * f.bytes - 1);
  uint8_t bytes[4];
  PutBytes(pattern, f, bytes);
  for (int i = 0; i < f.bytes && dst < dstEnd; ++i) *dst++ = bytes[i];
  return f.bytes;
}

uint8_t* SampleFormat_FromFloat(int code, const float* src, int n, uint8_t* dst) {
  T_PlainFormat f;
  if (!GetPlainFormat(code, &f)) return dst;
  for (int i = 0; i < n; ++i, dst += f.bytes) {
    uint32_t value;
    if (f.isFloat)
      std::memcpy(&value, &src[i], sizeof value);
    else
      value = IntegerOf(src[i], f);
    PutBytes(value, f, dst);
  }
  return dst;
}

const uint8_t* SampleFormat_ToFloat(int code, const uint8_t* src, int n, float* dst) {
  T_PlainFormat f;
  if (!GetPlainFormat(code, &f)) return src;
  for (int i = 0; i < n; ++i, src += f.bytes) dst[i] = FloatOf(GetBytes(f, src), f);
  return src;
}
