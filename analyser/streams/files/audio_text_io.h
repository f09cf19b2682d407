// C_AudioTextIO: audio samples as lines of decimal integers (file type 4), one sample point a
// line, with an optional heading of keywords ("SAMPLES:", "BITSPERSAMPLE:", "CHANNELS:",
// "SAMPLERATE:", "NORMALIZED:"). Values are read as they stand and written as samples x 32767.
#pragma once

#include <cstdint>

#include "analyser/signal/chunk_info.h"
#include "analyser/common/qfile.h"

class C_AudioTextIO {
 public:
  C_AudioTextIO();
  virtual ~C_AudioTextIO();
  C_AudioTextIO(const C_AudioTextIO&) = delete;
  C_AudioTextIO& operator=(const C_AudioTextIO&) = delete;

  // 1 or 0 (GetLastErrorText).
  int InOpen(const char* path);
  // Reads up to `count` sample points, the first value of each line into `first`, the second
  // into `second` (either may be null); the number read, -1 when not open or count <= 0.
  int ReadSampleBlocks(int options, int count, float* first, float* second);
  // Creates the file; write mode 1 writes the heading and separates values by TAB, mode 0 by a
  // blank. Needs 8..64 bits, 1 or 2 channels and a rate of 0.001 .. 1000000. 1 or 0.
  int OutOpen(const char* path, int writeMode, int bitsPerSample, int channels, float sampleRate);
  // Writes one line a sample point; the number of points, -1 on error.
  int WriteSamples(const float* samples, const T_ChunkInfo* info);
  int WriteHeader() { return 1; }  // the heading is written by OutOpen
  // 1 when a file was open.
  int CloseFile();

  int GetParameterByID(int id) const;
  int SetParameterByID(int, int) { return 0; }
  double GetParameterDoubleByID(int) const { return -1e20; }

  bool IsInputOpen() const { return inputOpen_ != 0; }
  bool IsOutputOpen() const { return outputOpen_ != 0; }
  double GetSampleRate() const { return sampleRate_; }
  void SetSampleRate(double rate) { sampleRate_ = rate; }
  double GetFrequencyOffset() const { return frequencyOffset_; }
  void SetFrequencyOffset(double hz) { frequencyOffset_ = hz; }
  int GetNrChannels() const { return channels_; }
  void SetNrChannels(int channels) {
    if (channels >= 1 && channels <= 2) channels_ = channels;
  }
  int GetBitsPerSample() const { return bitsPerSample_; }
  void SetBitsPerSample(int bits) { bitsPerSample_ = bits; }
  double GetRecordingStartTime() const { return startTime_; }
  void SetRecordingStartTime(double unixSeconds) { startTime_ = unixSeconds; }
  double GetCurrentTimeInFile() const {
    return sampleRate_ > 0.0 ? pointsRead_ / sampleRate_ : 0.0;
  }
  const char* GetFileName() const { return file_.fileName; }
  const char* GetLastErrorText() const { return errorText_; }

 private:
  int Fail(const char* text);

  double startTime_;  // Unix seconds
  int writeMode_;     // 1 = heading written
  char separator_;    // between the values of a line
  char errorText_[84];
  int inputOpen_;
  int outputOpen_;
  double sampleRate_;
  double frequencyOffset_;
  int channels_;       // 1 after construction
  int bitsPerSample_;  // 16 after construction
  T_QFile file_;
  int64_t dataStart_;  // offset of the first data line
  int64_t position_;
  int pointsRead_;   // stays 0: the text gives no cheap position
  int totalPoints_;  // "SAMPLES:", -1 without it
};
