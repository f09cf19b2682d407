// What the user confirms or corrects about an audio file before it is analysed (the audio file
// properties dialog works on a copy), and the data-type choices with their sample formats.
#pragma once

#include <cstdint>

struct T_AudioFileParams {
  int32_t AnalysisMode;         // the caller's; 1: the processing rate equals the file's rate
  double FileSampleRate;        // Hz
  double ProcessingSampleRate;  // Hz, shown only
  int32_t Channels;
  int32_t IqInput;          // 1: channel 1 in-phase, channel 2 quadrature
  int32_t InvertedQ;        // 1: the second channel is -Q
  int32_t BytesPerSample;   // 0 (not set), 1, 2, 3, 4, 8
  int32_t DataTypeFlags;    // SAMPLE_TYPE_UNSIGNED, _FLOAT, _BIG_ENDIAN
  double FullScaleValue;    // sample value of 0 dBfs
  int64_t NumberOfSamples;  // sample points in the file
  double FrequencyOffset;   // Hz
  double StartTime;         // UTC of the first sample, Unix seconds
  int32_t SpeedIndex;       // waterfall speed preset
  int32_t ScrollIntervalMode;
  int32_t LimitFrequencyRange;  // 1: the display shows the file's audio bandwidth only
  int32_t EndlessLoop;          // 1: play or analyse the file over and over
};

inline constexpr int AUDIO_DATA_TYPES = 10;

struct T_AudioDataType {
  const char* text;
  int bytes;
  int flags;
  const char* fullScale;  // the full-scale text the choice shows; null: the field stays editable
};
// "unknown", 8/16/24 bit signed and unsigned, "float32", "float64", "32 bit signed".
extern const T_AudioDataType AudioDataTypes[AUDIO_DATA_TYPES];

// The list index of a sample format (bytes and flags), -1 for none of them.
int AudioDataTypeIndex(int bytes, int flags);
// "-> rez=" and the processing rate / (FFT size x decimation), each counted as at least 1.
void AudioFileResolutionText(double processingRate, int fftSize, int decimation, char* text,
                             int size);
