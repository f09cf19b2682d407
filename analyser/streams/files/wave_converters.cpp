// Sample converters of the wave reader.
#include "analyser/streams/files/wave_converters.h"

#include <cstring>

namespace {

// The unsigned and big-endian 16-bit formats are scaled by 1/32678, as files of the tools that
// write them have always been read here.
constexpr double kScale16 = 1.0 / 32678.0;

// Assembles three bytes, low byte first, and extends the sign by flipping bit 23 and subtracting
// its weight. FF FF FF becomes 0x7FFFFF - 0x800000 = -1, while 01 00 00 stays 1.
int Int24At(const uint8_t* sample) {
  const int32_t value = sample[0] | (sample[1] << 8) | (sample[2] << 16);
  return (value ^ 0x800000) - 0x800000;  // sign extension of bit 23
}

// Distributes the channels of every point as the mode says; `value(point, channel)` reads one.
template <typename ReadValue>
void Distribute(int points, int channels, int mode, float* first, float* second, ReadValue value) {
  // Clamps to the last channel, so a mono source in pair mode puts its one sample into both halves
  // of the pair.
  auto channel = [channels](int c) { return c < channels ? c : channels - 1; };
  for (int i = 0; i < points; ++i) {
    if (mode == WAVE_CONV_PAIRS) {
      first[2 * i] = value(i, 0);
      first[2 * i + 1] = value(i, channel(1));
      // With three channels the second array is left untouched, because a pair needs channels 3
      // and 4.
      if (second != nullptr && channels >= 4) {
        second[2 * i] = value(i, 2);
        second[2 * i + 1] = value(i, 3);
      }
    } else {
      first[i] = value(i, 0);
      if (second != nullptr && channels > 1) second[i] = value(i, 1);
    }
  }
}

}  // namespace

// The unsigned code 32767 is the zero line, so it gives exactly 0.0.
float WaveConv_Uns16LE(const uint8_t* sample) {
  const int u = sample[0] | (sample[1] << 8);
  return static_cast<float>((u - 32767) * kScale16);
}

float WaveConv_Int16BE(const uint8_t* sample) {
  // The cast to int16_t supplies the sign: bytes FF FE form 0xFFFE, which becomes -2.
  const auto v = static_cast<int16_t>((sample[0] << 8) | sample[1]);
  return static_cast<float>(v * kScale16);
}

float WaveConv_Uns16BE(const uint8_t* sample) {
  const int u = (sample[0] << 8) | sample[1];
  return static_cast<float>((u - 32767) * kScale16);
}

float WaveConv_Int24LE(const uint8_t* sample) {
  // A 24-bit integer fits a float's mantissa, so nothing is rounded; -8388608 gives -1.0.
  return static_cast<float>(Int24At(sample) * (1.0 / 8388608.0));
}

void WaveConv_Int24Block(const uint8_t* source, int points, int channels, int mode,
                         double /*factor*/, float* first, float* second) {
  // Points are taken as packed, with no padding between them.
  const int stride = 3 * channels;
  Distribute(points, channels, mode, first, second,
             [&](int i, int c) { return WaveConv_Int24LE(source + i * stride + 3 * c); });
}

void WaveConv_Float32Block(const uint8_t* source, int points, int channels, int mode, double factor,
                           float* first, float* second) {
  const int stride = 4 * channels;
  Distribute(points, channels, mode, first, second, [&](int i, int c) {
    float v;
    // Copied rather than cast, since a sample in a byte buffer need not be aligned for a float.
    std::memcpy(&v, source + i * stride + 4 * c, sizeof v);
    return static_cast<float>(v * factor);
  });
}

void WaveConv_Float64Block(const uint8_t* source, int points, int channels, int mode, double factor,
                           float* first, float* second) {
  const int stride = 8 * channels;
  Distribute(points, channels, mode, first, second, [&](int i, int c) {
    double v;
    std::memcpy(&v, source + i * stride + 8 * c, sizeof v);
    // Multiplied in double precision and narrowed afterwards, so rounding to float happens once.
    return static_cast<float>(v * factor);
  });
}
