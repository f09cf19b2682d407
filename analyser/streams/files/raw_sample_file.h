// Headerless sample files exchanged with an outside program: CAudioFileReader reads blocks that
// the other program writes, CAudioFileWriter writes blocks for it. Unbuffered, on file
// descriptors. Sample format codes:
//   1 unsigned 8-bit, 2 signed 16-bit little-endian, 5 32-bit float, 6 64-bit float.
// Errors are program codes (ErrorCodeToText): 2100 no work buffer, 2168 create failed (writer),
// 2169 file missing (reader), or a mapped errno of a failed read, write or close.
#pragma once

#include <cstdint>

inline constexpr int RAW_SAMPLE_UNSIGNED8 = 1;
inline constexpr int RAW_SAMPLE_INT16 = 2;
inline constexpr int RAW_SAMPLE_FLOAT32 = 5;
inline constexpr int RAW_SAMPLE_FLOAT64 = 6;

// Bytes of one sample of a format code; 0 for codes that are not read or written.
int RawSampleFile_BytesPerSample(int formatCode);

class CAudioFileReader {
 public:
  CAudioFileReader() = default;
  virtual ~CAudioFileReader();
  CAudioFileReader(const CAudioFileReader&) = delete;
  CAudioFileReader& operator=(const CAudioFileReader&) = delete;

  // Opens an existing file for reading (an open one is closed first); 1 when open, else 0.
  int Open(const char* path, int formatCode, int unused);
  // Reads up to n samples and converts them to floats; the number read, 0 at the end, when
  // nothing is open or on failure.
  int ReadSamples(float* destination, int n);
  // 1 when a file was open.
  int Close();

  bool IsOpen() const { return handle_ >= 0; }
  int GetErrorCode() const { return errorCode_; }
  int GetFormatCode() const { return formatCode_; }
  int64_t GetByteCount() const { return byteCount_; }

 private:
  int handle_ = -1;        // file descriptor; -1 = closed
  int formatCode_ = 0;     // RAW_SAMPLE_...
  int errorCode_ = 0;      // 0 = none
  int64_t byteCount_ = 0;  // bytes read since the open
};

class CAudioFileWriter {
 public:
  CAudioFileWriter() = default;
  virtual ~CAudioFileWriter();
  CAudioFileWriter(const CAudioFileWriter&) = delete;
  CAudioFileWriter& operator=(const CAudioFileWriter&) = delete;

  // Creates (or empties) the file for writing; 1 when open, else 0.
  int Open(const char* path, int formatCode, int unused);
  // Converts and writes n samples in one call; non-zero when all were written, 0 otherwise.
  int WriteSamples(const float* source, int n);
  // 1 when a file was open.
  int Close();

  bool IsOpen() const { return handle_ >= 0; }
  int GetErrorCode() const { return errorCode_; }
  int GetFormatCode() const { return formatCode_; }
  int64_t GetByteCount() const { return byteCount_; }

 private:
  int handle_ = -1;
  int formatCode_ = 0;
  int errorCode_ = 0;
  int64_t byteCount_ = 0;  // bytes written since the open
};
