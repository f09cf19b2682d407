// Reading and writing headerless sample files through file descriptors.
#include "analyser/streams/files/raw_sample_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "analyser/common/error_codes.h"
#include "analyser/common/text_boundary.h"
#include "analyser/common/tracked_heap.h"
#include "analyser/streams/files/sample_or_silence.h"

namespace {

constexpr int kNoWorkBuffer = 2100;
constexpr int kCreateFailed = 2168;
constexpr int kFileMissing = 2169;

// The descriptor of the file named by an analyser text; -1 when it cannot be opened.
int OpenByAnalyserName(const char* path, int flags) {
  char systemPath[1024];
  // A null path or a name that cannot be converted fails here without setting errno, which is why
  // the Open methods assign codes of their own.
  if (path == nullptr || AnalyserTextToUtf8(path, systemPath, sizeof systemPath) < 0) return -1;
  // O_CLOEXEC keeps the descriptor out of programs this process starts. The mode 0666, reduced by
  // the umask, matters only when the flags create the file.
  return open(systemPath, flags | O_CLOEXEC, 0666);
}

// Reads until `length` bytes arrived, the file ended or a read failed; -1 on failure.
int64_t ReadFully(int handle, void* buffer, int64_t length) {
  auto* bytes = static_cast<unsigned char*>(buffer);
  int64_t done = 0;
  while (done < length) {
    const ssize_t n = read(handle, bytes + done, static_cast<size_t>(length - done));
    // A signal interrupted the call before any byte arrived, so the same read is repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += n;
  }
  return done;
}

// A single write may accept only part of the data, so the loop goes on from `done`. A result of 0
// counts as failure, which keeps it from looping without progress.
bool WriteFully(int handle, const void* buffer, int64_t length) {
  const auto* bytes = static_cast<const unsigned char*>(buffer);
  int64_t done = 0;
  while (done < length) {
    const ssize_t n = write(handle, bytes + done, static_cast<size_t>(length - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

const char* ReaderTag(int formatCode) {
  switch (formatCode) {
    case RAW_SAMPLE_UNSIGNED8:
      return "AudioRd1";
    case RAW_SAMPLE_INT16:
      return "AudioRd2";
    case RAW_SAMPLE_FLOAT32:
      return "AudioRd3";
    default:
      return "AudioRd6";
  }
}

float ToFloat(int formatCode, const unsigned char* sample) {
  switch (formatCode) {
    case RAW_SAMPLE_UNSIGNED8:
      // Maps 0 to -1.0 and 255 to 1.0. No byte gives exactly 0: 127 and 128 give about -0.0039 and
      // 0.0039.
      return static_cast<float>(sample[0] * (2.0 / 255.0) - 1.0);
    case RAW_SAMPLE_INT16: {
      // The cast restores the sign: bytes FF FF combine to 65535 and become -1.
      const int16_t value = static_cast<int16_t>(sample[0] | (sample[1] << 8));
      return static_cast<float>(value * (1.0 / 32767.0));
    }
    case RAW_SAMPLE_FLOAT32: {
      float value;
      // Copying the bytes avoids reading a float through a byte pointer, which alignment and
      // aliasing rules do not allow in general.
      std::memcpy(&value, sample, sizeof value);
      return value;
    }
    default: {
      double value;
      std::memcpy(&value, sample, sizeof value);
      return static_cast<float>(value);
    }
  }
}

// The default case is the 64-bit format, because WriteSamples sends 32-bit floats to the file
// without coming here.
void FromFloat(int formatCode, float v, unsigned char* sample) {
  switch (formatCode) {
    case RAW_SAMPLE_UNSIGNED8: {
      // The limits must be applied before the cast, since converting an out-of-range double to an
      // integer type is undefined. Silence scales to 127.5 and is cut to 127.
      const double scaled = std::clamp((SampleOrSilence(v) + 1.0) * 255.0 / 2.0, 0.0, 255.0);
      sample[0] = static_cast<unsigned char>(scaled);
      break;
    }
    case RAW_SAMPLE_INT16: {
      // 0.5 scales to 16383.5 and is cut to 16383; 1.5 is held at 32767.
      const double scaled = std::clamp(SampleOrSilence(v) * 32767.0, -32768.0, 32767.0);
      const auto value = static_cast<int16_t>(scaled);
      sample[0] = static_cast<unsigned char>(value & 0xFF);
      sample[1] = static_cast<unsigned char>((value >> 8) & 0xFF);
      break;
    }
    default: {
      // Widened without limits, so values beyond -1 .. 1 are kept.
      const double value = v;
      std::memcpy(sample, &value, sizeof value);
      break;
    }
  }
}

}  // namespace

// ReadSamples and WriteSamples stop when this gives 0, so the conversion helpers see known codes
// only and can treat their default case as 64-bit float.
int RawSampleFile_BytesPerSample(int formatCode) {
  switch (formatCode) {
    case RAW_SAMPLE_UNSIGNED8:
      return 1;
    case RAW_SAMPLE_INT16:
      return 2;
    case RAW_SAMPLE_FLOAT32:
      return 4;
    case RAW_SAMPLE_FLOAT64:
      return 8;
    default:
      return 0;
  }
}

CAudioFileReader::~CAudioFileReader() { Close(); }

int CAudioFileReader::Open(const char* path, int formatCode, int /*unused*/) {
  Close();
  formatCode_ = formatCode;
  byteCount_ = 0;
  handle_ = OpenByAnalyserName(path, O_RDONLY);
  // An error code that is already set, for example by the Close above, is kept instead of being
  // replaced.
  if (handle_ < 0 && errorCode_ == 0) errorCode_ = kFileMissing;
  return handle_ >= 0 ? 1 : 0;
}

int CAudioFileReader::ReadSamples(float* destination, int n) {
  if (handle_ < 0 || n < 1 || destination == nullptr) return 0;
  const int size = RawSampleFile_BytesPerSample(formatCode_);
  if (size == 0) return 0;
  // The buffer size is passed as an int, so a larger request is shortened: at most 268435455
  // samples in the 64-bit format. The caller learns this from the returned count.
  if (static_cast<int64_t>(n) * size > INT32_MAX) n = INT32_MAX / size;
  auto* work = static_cast<unsigned char*>(UTL_NamedMalloc(ReaderTag(formatCode_), n * size));
  if (work == nullptr) {
    errorCode_ = kNoWorkBuffer;
    return 0;
  }
  const int64_t bytes = ReadFully(handle_, work, static_cast<int64_t>(n) * size);
  int count = 0;
  if (bytes < 0) {
    errorCode_ = ErrorCodeFromErrno(errno);
  } else {
    // The division drops an incomplete last sample: 7 bytes of 16-bit data give 3 samples, while
    // byteCount_ grows by 7.
    count = static_cast<int>(bytes / size);
    for (int i = 0; i < count; ++i) destination[i] = ToFloat(formatCode_, work + i * size);
    byteCount_ += bytes;
  }
  UTL_free(work);
  return count;
}

int CAudioFileReader::Close() {
  if (handle_ < 0) return 0;
  if (close(handle_) != 0) errorCode_ = ErrorCodeFromErrno(errno);
  // The handle is given up even when close reports an error, because Linux has released the
  // descriptor by then and its number may soon belong to another file.
  handle_ = -1;
  return 1;
}

CAudioFileWriter::~CAudioFileWriter() { Close(); }

int CAudioFileWriter::Open(const char* path, int formatCode, int /*unused*/) {
  // Closing first keeps a second Open from losing the earlier descriptor.
  Close();
  formatCode_ = formatCode;
  byteCount_ = 0;
  handle_ = OpenByAnalyserName(path, O_WRONLY | O_CREAT | O_TRUNC);
  if (handle_ < 0 && errorCode_ == 0) errorCode_ = kCreateFailed;
  return handle_ >= 0 ? 1 : 0;
}

int CAudioFileWriter::WriteSamples(const float* source, int n) {
  if (handle_ < 0 || n < 1 || source == nullptr) return 0;
  const int size = RawSampleFile_BytesPerSample(formatCode_);
  if (size == 0) return 0;
  if (static_cast<int64_t>(n) * size > INT32_MAX) n = INT32_MAX / size;
  const int64_t length = static_cast<int64_t>(n) * size;
  bool written;
  // The samples already have the file's format, so they go out straight from the caller's array,
  // without a work buffer or limits.
  if (formatCode_ == RAW_SAMPLE_FLOAT32) {
    written = WriteFully(handle_, source, length);
  } else {
    const char* tag = formatCode_ == RAW_SAMPLE_UNSIGNED8 ? "AudioWr1"
                      : formatCode_ == RAW_SAMPLE_INT16   ? "AudioWr2"
                                                          : "AudioWr6";
    auto* work = static_cast<unsigned char*>(UTL_NamedMalloc(tag, static_cast<int>(length)));
    if (work == nullptr) {
      errorCode_ = kNoWorkBuffer;
      return 0;
    }
    for (int i = 0; i < n; ++i) FromFloat(formatCode_, source[i], work + i * size);
    written = WriteFully(handle_, work, length);
    UTL_free(work);
  }
  if (!written) {
    errorCode_ = ErrorCodeFromErrno(errno);
    return 0;
  }
  // Reached only after the whole block went out; bytes of a block that failed midway are not
  // counted.
  byteCount_ += length;
  return 1;
}

int CAudioFileWriter::Close() {
  if (handle_ < 0) return 0;
  // Close can report an error of an earlier write that was delayed, so its result is recorded too.
  if (close(handle_) != 0) errorCode_ = ErrorCodeFromErrno(errno);
  handle_ = -1;
  return 1;
}
