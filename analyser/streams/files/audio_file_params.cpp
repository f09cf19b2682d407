/*
 * Links a sample format, given as bytes and flags, to a row of the choice list, and formats the
 * resolution text. The index is calculated and not searched for, so it holds only while the table
 * keeps its row order.
 */
#include "analyser/streams/files/audio_file_params.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "analyser/common/float_pattern.h"
#include "analyser/streams/files/audio_file_types.h"

const T_AudioDataType AudioDataTypes[AUDIO_DATA_TYPES] = {
    {"unknown", 0, 0, nullptr},
    {"8 bit signed", 1, 0, "127"},
    {"8 bit unsigned", 1, SAMPLE_TYPE_UNSIGNED, "255"},
    {"16 bit signed", 2, 0, "32767"},
    {"16 bit unsigned", 2, SAMPLE_TYPE_UNSIGNED, "65535"},
    {"24 bit signed", 3, 0, "2^23 - 1"},
    {"24 bit unsigned", 3, SAMPLE_TYPE_UNSIGNED, "2^24 - 1"},
    {"float32", 4, SAMPLE_TYPE_FLOAT, "1.0"},
    {"float64", 8, SAMPLE_TYPE_FLOAT, "1.0"},
    {"32 bit signed", 4, 0, "2^31 - 1"},
};

int AudioDataTypeIndex(int bytes, int flags) {
  const bool isFloat = (flags & SAMPLE_TYPE_FLOAT) != 0;
  const bool isUnsigned = (flags & SAMPLE_TYPE_UNSIGNED) != 0;
  switch (bytes) {
    case 0:
      return 0;
    case 1:
    case 2:
    case 3:
      // The 1 to 3 byte formats lie in signed and unsigned pairs from row 1: 2 bytes unsigned
      // gives 2 * 2 - 1 + 1 = 4, "16 bit unsigned".
      return 2 * bytes - 1 + (isUnsigned ? 1 : 0);
    case 4:
      return isFloat ? 7 : 9;
    case 8:
      return 8;
    default:
      return -1;
  }
}

void AudioFileResolutionText(double processingRate, int fftSize, int decimation, char* text,
                             int size) {
  // The product is formed in double, so large sizes cannot overflow an int. 48000 Hz with 65536
  // points and decimation 4 gives about 0.183 Hz.
  const double hz =
      processingRate / (std::max(fftSize, 1) * static_cast<double>(std::max(decimation, 1)));
  char number[48];
  FormatFloatPattern("###0.0## Hz", hz, number, sizeof number);
  std::snprintf(text, static_cast<size_t>(size), "-> rez=%s", number);
}
