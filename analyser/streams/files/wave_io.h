// C_WaveIO: reader and writer of the files that hold plain sample values: RIFF wave files
// (type 2), headerless raw files (type 1) and SETI 8-bit I/Q files (type 6). Wave files may
// carry an "inf1" chunk with the text form of the recording's T_ChunkInfo, so that the precise
// sample rate, start time, radio frequency and position survive in the file.
#pragma once

#include <cstdint>

#include "analyser/signal/chunk_info.h"
#include "analyser/common/qfile.h"
#include "analyser/streams/files/wave_format.h"

inline constexpr int WAVE_OUT_OPTION_INFO_CHUNK = 0x02;  // write the "inf1" chunk
inline constexpr int WAVE_READ_PAIRS = 0x200;            // option: complex pairs per array
inline constexpr int WAVE_READ_CHANNEL_MASK = 0x0F;      // option: index of the first channel

inline constexpr double SETI_SAMPLE_RATE = 8738133.0;

class C_WaveIO {
 public:
  C_WaveIO();
  virtual ~C_WaveIO();
  C_WaveIO(const C_WaveIO&) = delete;
  C_WaveIO& operator=(const C_WaveIO&) = delete;

  // Opens a file for reading (or, with `forAppending`, for writing behind its data); the text of
  // its "inf1" chunk goes to infoText when shorter than infoSize. 1 or 0 (GetLastErrorText).
  int InOpen(const char* path, int forAppending, char* infoText, int infoSize);
  // Sets the file type (1, 2 or 6) and opens for reading.
  int OpenForReading(const char* path, int fileType, char* infoText, int infoSize);
  // Opens for writing with the rate of the first block's record; the header follows with the
  // first block. openMode 1 appends to an existing wave file of the same name.
  int OutOpen(const char* path, int fileType, int openMode, int options, int bitsPerSample,
              int channels, const T_ChunkInfo* firstBlock);

  // Reads `count` values into each array (points, or values of complex pairs); fills the block
  // record when given. The number of values per array, 0 for formats that are not read (32- and
  // 64-bit integers), -1 on error.
  int ReadSampleBlocks(int options, int count, float* first, float* second, T_ChunkInfo* info);
  // Reads whole sample points as bytes; the number of points, -1 on error.
  int ReadRawBytes(uint8_t* buffer, int byteCount);
  // Writes the header of a wave file now (with `infoText` in its "inf1" chunk when that option
  // is set); done by the first WriteSamples otherwise. 1 or 0.
  int WriteHeader(const T_ChunkInfo* firstBlock, const char* infoText);
  // Writes one block; the record's NrSamplePoints, or -1.
  int WriteSamples(const float* samples, const T_ChunkInfo* info);
  // Writes whole sample points; the number written or -1 (a short write closes the file).
  int WriteRawBytes(const uint8_t* bytes, int byteCount);
  // Completes the header of a written wave file and closes; 1 when an output file was open.
  int CloseFile();

  int GetParameterByID(int id);
  int SetParameterByID(int id, int value);
  double GetParameterDoubleByID(int id) {
    (void)id;
    return -1e20;
  }

  bool IsInputOpen() const { return inputOpen_ != 0; }
  bool IsOutputOpen() const { return outputOpen_ != 0; }
  int IsSampleFormatFixed() const { return 0; }
  double GetSampleRate() const { return sampleRate_; }
  void SetSampleRate(double rate);
  int GetNrChannels() const;
  void SetNrChannels(int channels);
  int GetBitsPerSample() const;
  void SetBitsPerSample(int bits) { bitsForWriting_ = bits; }
  void GetSampleFormat(int* bytesPerSample, int* dataTypeFlags) const;
  void SetSampleFormat(int bytesPerSample, int dataTypeFlags);
  void SetFullScaleValue(double factor) { floatFactor_ = factor; }
  double GetFrequencyOffset() const { return frequencyOffset_; }
  void SetFrequencyOffset(double hz) { frequencyOffset_ = hz; }
  double GetRecordingStartTime() const { return startTime_; }
  void SetRecordingStartTime(double unixSeconds);
  double GetCurrentTimeInFile();
  const char* GetFileName() const { return fileName_; }
  const char* GetLastErrorText() const { return errorText_; }
  // The record read from the "inf1" chunk.
  const T_ChunkInfo& FileChunkInfo() const { return fileInfo_; }

 private:
  int Fail(const char* format, ...) __attribute__((format(printf, 2, 3)));
  int ReadHeaderChunks(char* infoText, int infoSize, bool* rateFromInfo, bool* timeFromInfo);
  int CheckFormat(bool rateFromInfo);
  void SetHeaderlessFormat();
  void BuildOutputFormat(int bits, int channels);
  void FillBlockInfo(T_ChunkInfo* info);
  bool EnsureBuffer(int64_t bytes);
  int ConvertPoints(int options, int points, float* first, float* second);
  // Writes the RIFF, "data" and "fact" sizes of a written wave file for the data written so far
  // and goes back to the writing position.
  void WriteSizes();

  T_RiffHeader riff_;
  T_WaveFormat format_;
  T_ChunkInfo fileInfo_;  // from the "inf1" chunk
  double startTime_;      // Unix seconds of the first sample point
  int fileType_;          // 1, 2 or 6
  int openMode_;          // 1 = append
  int options_;           // WAVE_OUT_OPTION_...
  char errorText_[84];
  int inputOpen_;
  int outputOpen_;
  double sampleRate_;       // 11025 after construction
  double frequencyOffset_;  // Hz
  int bytesPerSample_;      // 1 after construction
  int dataTypeFlags_;       // SAMPLE_TYPE_...
  int bitsForWriting_;      // 16 after construction
  int channelsForWriting_;  // 1 after construction
  int channelsForReading_;  // headerless files
  double floatFactor_;      // multiplier of floating-point samples read
  T_QFile file_;
  int64_t highestPosition_;  // highest file position reached
  int64_t factOffset_;       // 0 = no "fact" chunk
  int64_t dataStart_;
  int64_t currentOffset_;
  int64_t dataSize_;           // bytes of sample data
  int64_t sizesWritten_ = 0;   // the data size the header of a written wave file holds
  bool dataEndKnown_ = false;  // a wave file whose data chunk has a size: reading stops there
  char fileName_[256];
  int headerToWrite_;
  uint8_t* buffer_;  // conversion buffer (tracked heap)
  int64_t bufferSize_;
};
