// Converters from the sample formats of wave and raw files to floats.
#pragma once

#include <cstdint>

inline constexpr int WAVE_CONV_PLAIN = 1;  // channel 1 to the first array, 2 to the second
inline constexpr int WAVE_CONV_PAIRS = 2;  // channels 1 and 2 interleaved in the first array,
                                           // 3 and 4 in the second

// One 16-bit sample: unsigned little-endian, signed big-endian, unsigned big-endian.
float WaveConv_Uns16LE(const uint8_t* sample);
float WaveConv_Int16BE(const uint8_t* sample);
float WaveConv_Uns16BE(const uint8_t* sample);
// One signed 24-bit little-endian sample, full scale 2^23.
float WaveConv_Int24LE(const uint8_t* sample);

// A block of `points` sample points of `channels` samples each, starting with the first channel
// of every point, into one or two arrays (the second may be null). The float converters multiply
// by `factor`; the 24-bit converter ignores it.
void WaveConv_Int24Block(const uint8_t* source, int points, int channels, int mode, double factor,
                         float* first, float* second);
void WaveConv_Float32Block(const uint8_t* source, int points, int channels, int mode, double factor,
                           float* first, float* second);
void WaveConv_Float64Block(const uint8_t* source, int points, int channels, int mode, double factor,
                           float* first, float* second);
