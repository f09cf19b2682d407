// Reading and writing wave, raw and SETI files.
#include "analyser/streams/files/wave_io.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "analyser/signal/chunk_info_text.h"
#include "analyser/signal/standard_rate_snapping.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/string_compare.h"
#include "analyser/common/tracked_heap.h"
#include "analyser/streams/files/audio_file_types.h"
#include "analyser/streams/net/byte_order.h"
#include "analyser/streams/files/file_date.h"
#include "analyser/streams/files/sample_or_silence.h"
#include "analyser/streams/net/stream_type.h"
#include "analyser/streams/files/wave_converters.h"

namespace {

// Longest "inf1" text that is parsed; a longer chunk is skipped like an unknown one.
constexpr int kMaxInfoChunk = 1023;
// Bounds the conversion buffer: with the largest block of 64 bytes a pass needs 8192 x 64 = 524288
// bytes.
constexpr int kReadChunkPoints = 8192;  // points converted per pass of a read

bool IsHeaderlessType(int type) {
  return type == AUDIO_FILE_TYPE_RAW || type == AUDIO_FILE_TYPE_SETI;
}

// The last dot decides, in either case of letters: "a.WAV" matches, "a.wav.bak" does not.
bool EndsWithWav(const char* path) {
  const char* dot = std::strrchr(path, '.');
  return dot != nullptr && StrICompare(dot, ".wav") == 0;
}

void PutChunkHeader(T_QFile* file, const char* id, uint32_t size) {
  T_RiffChunkHeader header;
  std::memcpy(header.id, id, 4);
  header.size = size;
  QFile_Write(file, &header, sizeof header);
}

template <typename T>
T Clamp(double value, double low, double high) {
  // Limiting comes before the cast because converting a double outside the target's range is
  // undefined in C++.
  return static_cast<T>(std::clamp(value, low, high));  // truncates toward zero
}

}  // namespace

C_WaveIO::C_WaveIO() {
  std::memset(&riff_, 0, sizeof riff_);
  std::memset(&format_, 0, sizeof format_);
  ChunkInfo_Init(&fileInfo_);
  startTime_ = 0.0;
  fileType_ = AUDIO_FILE_TYPE_WAVE;
  openMode_ = 0;
  options_ = 0;
  errorText_[0] = '\0';
  inputOpen_ = 0;
  outputOpen_ = 0;
  sampleRate_ = 11025.0;
  frequencyOffset_ = 0.0;
  bytesPerSample_ = 1;
  dataTypeFlags_ = 0;
  bitsForWriting_ = 16;
  channelsForWriting_ = 1;
  channelsForReading_ = 1;
  floatFactor_ = 1.0;
  std::memset(&file_, 0, sizeof file_);
  // Zero could be a real file descriptor, so the cleared structure gets -1 for "no file".
  file_.handle = -1;
  highestPosition_ = 0;
  factOffset_ = 0;
  dataStart_ = 0;
  currentOffset_ = 0;
  dataSize_ = 0;
  fileName_[0] = '\0';
  headerToWrite_ = 0;
  buffer_ = nullptr;
  bufferSize_ = 0;
}

C_WaveIO::~C_WaveIO() {
  // Closing comes first because it may still write the final sizes into the header of an output
  // file.
  CloseFile();
  UTL_free(buffer_);
}

// Formats the message into errorText_, cut to its size, and returns 0, so that callers can report
// and fail in one statement, as in "return Fail(...)" or "ok = Fail(...)".
int C_WaveIO::Fail(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(errorText_, sizeof errorText_, format, arguments);
  va_end(arguments);
  return 0;
}

// The type is a hint for files without a header: InOpen switches to the wave type when it finds a
// RIFF header. An unknown type leaves the earlier setting in force.
int C_WaveIO::OpenForReading(const char* path, int fileType, char* infoText, int infoSize) {
  if (fileType == AUDIO_FILE_TYPE_RAW || fileType == AUDIO_FILE_TYPE_WAVE ||
      fileType == AUDIO_FILE_TYPE_SETI) {
    fileType_ = fileType;
  }
  return InOpen(path, 0, infoText, infoSize);
}

// Opens a file, finds its format and leaves dataStart_, dataSize_ and currentOffset_ describing
// the sample data. It returns 1 with inputOpen_ set, or 0 with the file closed and an error text.
// OutOpen also uses it for appending and then clears inputOpen_ again.
int C_WaveIO::InOpen(const char* path, int forAppending, char* infoText, int infoSize) {
  CloseFile();
  errorText_[0] = '\0';
  ChunkInfo_Init(&fileInfo_);
  std::memset(&riff_, 0, sizeof riff_);
  std::memset(&format_, 0, sizeof format_);
  // Cleared before anything can fail, so a failed open leaves no offsets of the previous file
  // behind.
  factOffset_ = dataStart_ = currentOffset_ = dataSize_ = highestPosition_ = 0;
  dataEndKnown_ = false;
  if (infoText != nullptr && infoSize > 0) infoText[0] = '\0';
  if (path == nullptr) return Fail("_open failed");
  const bool wavName = EndsWithWav(path);
  const int mode = forAppending ? QFILE_MODE_READ_WRITE : QFILE_MODE_READ;
  if (!QFile_Open(&file_, path, mode)) return Fail("_open failed");
  SafeStrCopy(fileName_, path, sizeof fileName_);

  // A first estimate: the modification time stands for the end of the recording. Further down, the
  // duration is subtracted to get the start, unless the header supplies a time of its own.
  startTime_ = FileModificationTime(file_.handle);
  bool timeFromFileDate = true;
  bool ok = true;
  if (QFile_Read(&file_, &riff_, sizeof riff_) != static_cast<int>(sizeof riff_) ||
      std::memcmp(riff_.riffId, "RIFF", 4) != 0) {
    // A name ending in ".wav" promises a header, so its absence is an error. Files with other
    // names are read as headerless samples.
    if (wavName) {
      ok = Fail("no RIFF id");
    } else {
      if (fileType_ != AUDIO_FILE_TYPE_SETI) fileType_ = AUDIO_FILE_TYPE_RAW;
      if (fileType_ == AUDIO_FILE_TYPE_SETI) {
        // SETI files have a fixed layout that replaces the caller's settings: two channels of
        // signed 8-bit samples, hence 2 bytes per point.
        sampleRate_ = SETI_SAMPLE_RATE;
        channelsForReading_ = 2;
        bytesPerSample_ = 1;
        dataTypeFlags_ = 0;
      }
      // Must follow the SETI settings, from which it computes blockAlign; the duration below and
      // the read methods divide by that value.
      SetHeaderlessFormat();
      // The whole file counts as data. dataEndKnown_ stays false here, so reading goes on until
      // the file itself ends.
      const int64_t length = QFile_Seek(&file_, 0, 2);
      dataSize_ = length > 0 ? length : 0;
      dataStart_ = currentOffset_ = 0;
      // Returns to the first byte, since the search for a RIFF header has already consumed up to
      // 12 bytes of samples.
      ok = QFile_Seek(&file_, 0, 0) == 0 || Fail("lseek failed");
    }
  } else if (std::memcmp(riff_.waveId, "WAVE", 4) != 0) {
    ok = Fail("no WAVE id");
  } else {
    fileType_ = AUDIO_FILE_TYPE_WAVE;
    bool rateFromInfo = false, timeFromInfo = false;
    // The check runs after the chunks are read. If "data" came before any "fmt ", the format is
    // still zero and fails there as a bad format tag.
    ok = ReadHeaderChunks(infoText, infoSize, &rateFromInfo, &timeFromInfo) &&
         CheckFormat(rateFromInfo);
    // A time from the "inf1" chunk is already the start of the recording, so the duration must not
    // be subtracted from it.
    if (timeFromInfo) timeFromFileDate = false;
    if (ok) {
      // ReadHeaderChunks stops right behind the header of the data chunk, so the current position
      // is that of the first sample.
      dataStart_ = currentOffset_ = QFile_Seek(&file_, 0, 1);
      if (dataStart_ < 0) ok = Fail("ftell failed");
    }
    if (ok) {
      // A data chunk that claims more than the file holds (a recording cut short, or a
      // streamed header that was never completed) is read as far as it reaches.
      // A size of 0 is a header never completed: its data reach to the end of the file.
      const int64_t length = QFile_Seek(&file_, 0, 2);
      const int64_t present = std::max<int64_t>(length - dataStart_, 0);
      dataEndKnown_ = dataSize_ != 0;
      // If the chunk claims 1000 bytes and the file holds 600 behind dataStart_, the size becomes
      // 600.
      dataSize_ = dataSize_ == 0 ? present : std::min(present, dataSize_);
      if (!forAppending && QFile_Seek(&file_, dataStart_, 0) != dataStart_) {
        ok = Fail("lseek failed");
      }
      // For appending, the position stays at the end of the file, where the seek that measured the
      // length left it.
      if (forAppending) currentOffset_ = length;
    }
  }
  if (ok && timeFromFileDate && sampleRate_ > 0.0 && format_.blockAlign > 0) {
    // Moves the time from the end back to the start. For 16-bit stereo at 48000 Hz, 1920000 bytes
    // / (4 x 48000) puts the start 10 seconds earlier.
    startTime_ -= static_cast<double>(dataSize_) / (format_.blockAlign * sampleRate_);
  }
  if (!ok) {
    if (errorText_[0] == '\0') Fail("other 'open' error");
    QFile_Close(&file_);
    return 0;
  }
  highestPosition_ = currentOffset_;
  inputOpen_ = 1;
  return 1;
}

// Walks the chunks up to "data" and returns 1 with the file positioned at the first sample. Each
// other chunk is read or ignored, and `consumed` records how much of it was read so that the rest
// can be skipped. Chunks behind "data" are not looked at. The two flags report which values "inf1"
// supplied, since these take precedence over the header's rate and the file date.
int C_WaveIO::ReadHeaderChunks(char* infoText, int infoSize, bool* rateFromInfo,
                               bool* timeFromInfo) {
  for (;;) {
    T_RiffChunkHeader header;
    if (QFile_Read(&file_, &header, sizeof header) != static_cast<int>(sizeof header)) {
      return Fail("bad header size");
    }
    const int64_t size = header.size;
    int64_t consumed = 0;
    // The upper limit is the size of format_, so the read cannot overrun it. After a plain 16-byte
    // chunk the extension fields remain zero.
    if (std::memcmp(header.id, "fmt ", 4) == 0 && size >= 16 && size <= 40) {
      if (QFile_Read(&file_, &format_, static_cast<int>(size)) != size) {
        return Fail("bad header size");
      }
      consumed = size;
    } else if (std::memcmp(header.id, "fact", 4) == 0) {
      // The stored point count is not used; the amount of data follows from the data chunk and the
      // file length.
      uint8_t ignored[4];
      consumed = QFile_Read(&file_, ignored, static_cast<int>(std::min<int64_t>(size, 4)));
    } else if (std::memcmp(header.id, "inf1", 4) == 0 && size <= kMaxInfoChunk) {
      // One byte longer than the largest accepted chunk, for the terminating zero.
      char text[kMaxInfoChunk + 1];
      consumed = QFile_Read(&file_, text, static_cast<int>(size));
      text[consumed] = '\0';
      const char* cursor = text;
      ChunkInfo_FromText(&cursor, &fileInfo_);
      // The text can carry a fractional rate, which the integer field of the wave format cannot.
      // The flag keeps CheckFormat from replacing it.
      if (fileInfo_.PrecSamplingRate > 0.0) {
        sampleRate_ = fileInfo_.PrecSamplingRate;
        *rateFromInfo = true;
      }
      const long double utc = fileInfo_.UnixDateAndTime;
      if (utc > 0.0L) {
        startTime_ = static_cast<double>(utc);
        *timeFromInfo = true;
      }
      if (fileInfo_.RadioFrequency != 0.0) frequencyOffset_ = fileInfo_.RadioFrequency;
      // The caller gets the whole text or none of it; a text that does not fit is not cut.
      if (infoText != nullptr && static_cast<int>(std::strlen(text)) < infoSize) {
        SafeStrCopy(infoText, text, infoSize);
      }
    } else if (std::memcmp(header.id, "data", 4) == 0) {
      // Kept as claimed by the file; InOpen compares it with the real length.
      dataSize_ = size;
      return 1;
    }
    // A chunk of odd size is followed by a pad byte.
    const int64_t skip = size - consumed + (size & 1);
    // A 5-byte unknown chunk is skipped with 5 - 0 + 1 = 6 bytes, while a fully read chunk of even
    // size needs no seek.
    if (skip > 0 && QFile_Seek(&file_, skip, 1) < 0) return Fail("lseek failed");
  }
}

// Checks format_ as read from the file and derives from it the sample width, the type flags and,
// unless "inf1" gave one, the rate. The ranges matter later: blockAlign is a divisor in the read
// methods and sets the buffer size.
int C_WaveIO::CheckFormat(bool rateFromInfo) {
  dataTypeFlags_ = 0;
  switch (format_.formatTag) {
    case WAVE_FORMAT_PCM:
      break;
    case WAVE_FORMAT_FLOAT:
      dataTypeFlags_ = SAMPLE_TYPE_FLOAT;
      break;
    case WAVE_FORMAT_EXTENSIBLE:
      if (format_.extensionSize != 22) {
        return Fail("wrong 'cbSize' (%d) for 'WAVEFORMATEXTENSIBLE'", format_.extensionSize);
      }
      // The first byte of the GUID holds the format tag and is tested separately; the other 15
      // must match the constant.
      if (std::memcmp(format_.subFormat + 1, WAVE_SUBFORMAT_GUID + 1, 15) != 0 ||
          (format_.subFormat[0] != WAVE_FORMAT_PCM && format_.subFormat[0] != WAVE_FORMAT_FLOAT)) {
        return Fail("unsupported GUID, need 'FLOAT' or 'PCM' !");
      }
      if (format_.subFormat[0] == WAVE_FORMAT_FLOAT) dataTypeFlags_ = SAMPLE_TYPE_FLOAT;
      break;
    default:
      return Fail("bad FormatTag:%d", format_.formatTag);
  }
  fileInfo_.NrChannels = format_.channels;
  if (format_.channels < 1 || format_.channels > 8) {
    return Fail("bad NrChannels:%d", format_.channels);
  }
  if (format_.samplesPerSec < 1 || format_.samplesPerSec > 10000000) {
    return Fail("bad SamplesRate:%d", static_cast<int>(format_.samplesPerSec));
  }
  if (!rateFromInfo) sampleRate_ = RoundToDecimatedStandardRate(format_.samplesPerSec);
  if (format_.blockAlign < 1 || format_.blockAlign > 64) {
    return Fail("bad BlockAlign:%d", format_.blockAlign);
  }
  const int bits = format_.bitsPerSample;
  // Eight-byte samples are refused here, so that width can come only from SetSampleFormat.
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32) {
    return Fail("bad BitsPerSample:%d", bits);
  }
  bytesPerSample_ = bits / 8;
  // Wave files store 8-bit PCM unsigned and wider PCM signed, so the flag is set for this width
  // alone.
  if (bits == 8 && !(dataTypeFlags_ & SAMPLE_TYPE_FLOAT)) dataTypeFlags_ = SAMPLE_TYPE_UNSIGNED;
  // A 16-bit point cannot be one byte long. Such a header is corrected, for stereo to 2 x 2 = 4,
  // because positions and sample addresses are computed from blockAlign.
  if (bits == 16 && format_.blockAlign == 1)
    format_.blockAlign = static_cast<uint16_t>(2 * format_.channels);
  return 1;
}

// Fills format_ from the settings, as a header would, so that the read methods need no special
// case for headerless files. Two channels of 2 bytes give a blockAlign of 4.
void C_WaveIO::SetHeaderlessFormat() {
  format_.channels = static_cast<uint16_t>(channelsForReading_);
  format_.bitsPerSample = static_cast<uint16_t>(bytesPerSample_ * 8);
  format_.blockAlign = static_cast<uint16_t>(channelsForReading_ * bytesPerSample_);
  format_.samplesPerSec = static_cast<uint32_t>(sampleRate_ + 0.5);
  fileInfo_.NrChannels = channelsForReading_;
}

// Builds the format for writing from sampleRate_, which must be set before. More than 16 bits or
// more than two channels take the extensible form, and 32 bits mean floating point.
void C_WaveIO::BuildOutputFormat(int bits, int channels) {
  std::memset(&format_, 0, sizeof format_);
  const bool extensible = bits > 16 || channels > 2;
  format_.formatTag = extensible ? WAVE_FORMAT_EXTENSIBLE : WAVE_FORMAT_PCM;
  format_.channels = static_cast<uint16_t>(channels);
  format_.samplesPerSec = static_cast<uint32_t>(sampleRate_ + 0.5);
  // Sample widths are rounded up to whole bytes: 12 bits take 2 bytes, so a stereo point takes 4.
  format_.blockAlign = static_cast<uint16_t>(channels * ((bits + 7) / 8));
  format_.avgBytesPerSec = format_.blockAlign * format_.samplesPerSec;
  format_.bitsPerSample = static_cast<uint16_t>(bits);
  dataTypeFlags_ = bits == 32 ? SAMPLE_TYPE_FLOAT : bits == 8 ? SAMPLE_TYPE_UNSIGNED : 0;
  bytesPerSample_ = (bits + 7) / 8;
  if (extensible) {
    format_.extensionSize = 22;
    format_.validBits = static_cast<uint16_t>(bits);
    std::memcpy(format_.subFormat, WAVE_SUBFORMAT_GUID, sizeof format_.subFormat);
    // The constant has zero in its first byte, which is replaced by the real format tag.
    format_.subFormat[0] = bits == 32 ? WAVE_FORMAT_FLOAT : WAVE_FORMAT_PCM;
  }
}

// Prepares an output file. Mode 1 tries to continue an existing file through InOpen and falls back
// to creating one; other modes create it at once. The wave header is not written here but by
// WriteHeader, which WriteSamples calls for the first block, because the header includes that
// block's info text.
int C_WaveIO::OutOpen(const char* path, int fileType, int openMode, int options, int bitsPerSample,
                      int channels, const T_ChunkInfo* firstBlock) {
  // Must come before the offsets are reset: closing a previous output file still uses them to
  // complete its header.
  CloseFile();
  errorText_[0] = '\0';
  if (firstBlock == nullptr || path == nullptr) return 0;
  sampleRate_ = firstBlock->PrecSamplingRate;
  if (fileType != AUDIO_FILE_TYPE_RAW && fileType != AUDIO_FILE_TYPE_WAVE &&
      fileType != AUDIO_FILE_TYPE_SETI) {
    return 0;
  }
  if (bitsPerSample < 8 || bitsPerSample > 32) return Fail("bad BitsPerSample:%d", bitsPerSample);
  if (channels < 1 || channels > 2) return Fail("bad NrChannels:%d", channels);
  if (sampleRate_ < 1.0 || sampleRate_ > 10000000.0) {
    return Fail("bad SamplesRate:%d", static_cast<int>(sampleRate_));
  }
  options_ = options;
  openMode_ = openMode;
  fileType_ = fileType;
  bitsForWriting_ = bitsPerSample;
  channelsForWriting_ = channels;
  factOffset_ = dataStart_ = currentOffset_ = dataSize_ = highestPosition_ = sizesWritten_ = 0;
  dataEndKnown_ = false;
  BuildOutputFormat(bitsPerSample, channels);
  headerToWrite_ = fileType == AUDIO_FILE_TYPE_WAVE ? 1 : 0;

  if (openMode == 1) {
    // InOpen may replace sampleRate_ with the rate found in the file, so the requested one is
    // saved.
    const double rate = sampleRate_;
    if (InOpen(path, 1, nullptr, 0)) {
      // Writing goes on behind the data; a wave file keeps its own header and format.
      inputOpen_ = 0;
      headerToWrite_ = 0;
      // For a headerless file InOpen has derived format_ from the settings for reading; the
      // requested output format is put back.
      if (fileType_ != AUDIO_FILE_TYPE_WAVE) {
        sampleRate_ = rate;
        BuildOutputFormat(bitsPerSample, channels);
      } else if (format_.bitsPerSample == 32 && !(dataTypeFlags_ & SAMPLE_TYPE_FLOAT)) {
        QFile_Close(&file_);
        return Fail("bad BitsPerSample:%d", 32);  // not written here; the file stays as it is
      }
      dataSize_ = currentOffset_ - dataStart_;
      if (QFile_Seek(&file_, currentOffset_, 0) != currentOffset_) {
        QFile_Close(&file_);
        return Fail("lseek failed");
      }
    } else {
      // The failed InOpen has cleared format_ and may have changed the type and rate, so all are
      // set again for a new file.
      fileType_ = fileType;
      sampleRate_ = rate;
      BuildOutputFormat(bitsPerSample, channels);
      headerToWrite_ = fileType == AUDIO_FILE_TYPE_WAVE ? 1 : 0;
      dataSize_ = 0;
      errorText_[0] = '\0';
    }
  }
  // After a successful InOpen the file is still open and must not be created anew.
  if (!QFile_IsOpen(&file_) && !QFile_Create(&file_, path, -1)) {
    return Fail("_open failed");
  }
  SafeStrCopy(fileName_, path, sizeof fileName_);
  outputOpen_ = 1;
  return 1;
}

// Writes the chunks in the order "fmt ", "fact" for floats, "inf1" if wanted, and "data", with
// provisional sizes that WriteSizes replaces later. When no header is due it just returns whether
// the output is open, so repeated calls write nothing.
int C_WaveIO::WriteHeader(const T_ChunkInfo* firstBlock, const char* infoText) {
  if (!outputOpen_ || !headerToWrite_) return outputOpen_;
  headerToWrite_ = 0;
  if (fileType_ != AUDIO_FILE_TYPE_WAVE) return 1;
  if (firstBlock != nullptr) startTime_ = static_cast<double>(firstBlock->UnixDateAndTime);
  T_RiffHeader riff;
  std::memcpy(riff.riffId, "RIFF", 4);
  riff.size = 44;
  std::memcpy(riff.waveId, "WAVE", 4);
  QFile_Write(&file_, &riff, sizeof riff);
  const int formatSize = format_.formatTag == WAVE_FORMAT_EXTENSIBLE ? WAVE_EXTENSIBLE_FORMAT_SIZE
                                                                     : WAVE_PLAIN_FORMAT_SIZE;
  PutChunkHeader(&file_, "fmt ", static_cast<uint32_t>(formatSize));
  QFile_Write(&file_, &format_, formatSize);
  if (dataTypeFlags_ & SAMPLE_TYPE_FLOAT) {
    PutChunkHeader(&file_, "fact", 4);
    // Remembered so that WriteSizes can fill in the point count; zero means that there is no such
    // field to update.
    factOffset_ = QFile_Seek(&file_, 0, 1);
    const uint32_t zero = 0;
    QFile_Write(&file_, &zero, sizeof zero);
  }
  if ((options_ & WAVE_OUT_OPTION_INFO_CHUNK) && infoText != nullptr && infoText[0] != '\0') {
    const int length = static_cast<int>(std::strlen(infoText));
    // A text of 3 characters gives 4 bytes with one zero; one of 4 gives 8 with four zeros, so the
    // text is terminated in either case.
    const int size = WaveInfoChunkSize(length);
    PutChunkHeader(&file_, "inf1", static_cast<uint32_t>(size));
    QFile_Write(&file_, infoText, length);
    const char zeros[4] = {0, 0, 0, 0};
    QFile_Write(&file_, zeros, size - length);
  }
  // Until WriteSizes has run, the size is 0, which InOpen takes as data reaching to the end of the
  // file.
  PutChunkHeader(&file_, "data", 0);
  dataStart_ = currentOffset_ = QFile_Seek(&file_, 0, 1);
  // The results of the single writes are ignored above; lastError is examined once for them here.
  if (file_.lastError != 0) {
    Fail("error writing header");
    QFile_Close(&file_);
    outputOpen_ = 0;
    return 0;
  }
  return 1;
}

// Grows the shared buffer but does not shrink it. Old contents are lost when it grows, so it must
// be called before the buffer is filled. If the allocation fails, the size becomes 0 to match the
// null pointer.
bool C_WaveIO::EnsureBuffer(int64_t bytes) {
  if (bytes <= bufferSize_) return true;
  if (bytes > INT32_MAX) return false;
  UTL_free(buffer_);
  buffer_ = static_cast<uint8_t*>(UTL_NamedMalloc("WaveIO", static_cast<int>(bytes)));
  bufferSize_ = buffer_ != nullptr ? bytes : 0;
  return buffer_ != nullptr;
}

// Converts one block of interleaved floats to the file's sample format in buffer_ and passes it to
// WriteRawBytes. Returns the number of points, or -1 on failure. The source may have another
// channel count than the file: surplus channels are dropped, missing ones are written as silence.
int C_WaveIO::WriteSamples(const float* samples, const T_ChunkInfo* info) {
  if (info == nullptr || samples == nullptr || !outputOpen_) return -1;
  if (info->NrSamplePoints == 0 || info->NrChannels <= 0) return -1;
  const int bits = format_.bitsPerSample;
  if (format_.blockAlign == 0 || bits <= 1 || info->FullScaleValue == 0.0) return -1;
  // The header waits for the first block because its text is made from that block's info.
  if (headerToWrite_) {
    char text[1024];
    ChunkInfo_ToText(text, sizeof text, info);
    if (!WriteHeader(info, text)) return -1;
  }
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32) {
    Fail("bad BitsPerSample:%d", bits);
    return -1;
  }
  const int points = static_cast<int>(info->NrSamplePoints);
  const int fileChannels = format_.channels;
  const int stride = info->NrChannels;
  // Computed in 64 bits, so that a huge block is refused by EnsureBuffer instead of overflowing an
  // int.
  const int64_t bytes = static_cast<int64_t>(points) * format_.blockAlign;
  if (!EnsureBuffer(bytes)) {
    Fail("out of memory in WriteSamples");
    return -1;
  }
  const double c = info->FullScaleValue;
  // With a full scale of 1.0, the samples -1, 0 and 1 become 0, 127 and 254, which the reader's
  // (value - 127) / 127 turns back into the same numbers.
  const double scale8 = 127.0 / (c > 0.0 ? c : 1.0);
  uint8_t* out = buffer_;
  for (int i = 0; i < points; ++i) {
    const float* point = samples + static_cast<int64_t>(i) * stride;
    for (int ch = 0; ch < fileChannels; ++ch) {
      const double v = ch < stride ? point[ch] : 0.0;
      switch (bits) {
        case 8:
          *out++ = Clamp<uint8_t>(scale8 * SampleOrSilence(v) + 127.0, 0.0, 255.0);
          break;
        case 16: {
          // Full scale is 2^15 as for the reader, so that a read sample is written unchanged.
          const auto value = Clamp<int16_t>(32768.0 / c * SampleOrSilence(v), -32768.0, 32767.0);
          std::memcpy(out, &value, 2);
          out += 2;
          break;
        }
        case 24: {
          // The limits are symmetric, so full scale in either direction has the same magnitude.
          const auto value =
              Clamp<int32_t>(8388607.0 / c * SampleOrSilence(v), -8388607.0, 8388607.0);
          // Low byte first: -2 is stored as FE FF FF, the order in which WaveConv_Int24LE reads
          // it.
          out[0] = static_cast<uint8_t>(value);
          out[1] = static_cast<uint8_t>(value >> 8);
          out[2] = static_cast<uint8_t>(value >> 16);
          out += 3;
          break;
        }
        default: {
          // Floats are stored as they come, neither divided by the full-scale value nor limited.
          const auto value = static_cast<float>(v);
          std::memcpy(out, &value, 4);
          out += 4;
          break;
        }
      }
    }
  }
  return WriteRawBytes(buffer_, static_cast<int>(bytes)) < 0 ? -1 : points;
}

// Appends bytes that are already in the file's format and returns the number of whole points. It
// does not write a header, so a direct caller must have called WriteHeader first for a new wave
// file.
int C_WaveIO::WriteRawBytes(const uint8_t* bytes, int byteCount) {
  if (!outputOpen_ || format_.blockAlign == 0 || bytes == nullptr || byteCount < 0) return -1;
  if (!QFile_Write(&file_, bytes, byteCount)) {
    Fail("error writing to file");
    // After a failed write the output is closed, so further writes return -1 at the entry check.
    QFile_Close(&file_);
    outputOpen_ = 0;
    return -1;
  }
  currentOffset_ += byteCount;
  dataSize_ += byteCount;
  highestPosition_ = std::max(highestPosition_, currentOffset_);
  // The header follows the data about once a second: a recording cut short by a crash or a power
  // failure stays a wave file that other programs read up to that second.
  const double bytesPerSecond = sampleRate_ * format_.blockAlign;
  // dataStart_ exceeds 8 only behind a wave header, so raw files are not patched. For 16-bit
  // stereo at 48000 Hz the sizes are renewed after every 192000 bytes or more.
  if (dataStart_ > 8 && dataSize_ - sizesWritten_ >= bytesPerSecond) WriteSizes();
  return byteCount / format_.blockAlign;
}

// Patches the header in place, in the data chunk, the RIFF header and the "fact" field, and then
// returns to the writing position. It relies on dataStart_ pointing just behind the 8-byte header
// of the data chunk.
void C_WaveIO::WriteSizes() {
  // Chunk sizes are 32-bit; a recording beyond 4 GiB keeps the largest size that fits.
  const auto dataSize =
      static_cast<uint32_t>(std::min<int64_t>(dataSize_, UINT32_MAX - dataStart_));
  QFile_Seek(&file_, dataStart_ - 8, 0);
  PutChunkHeader(&file_, "data", dataSize);
  T_RiffHeader riff;
  std::memcpy(riff.riffId, "RIFF", 4);
  // The length of the file minus 8: with dataStart_ 44 and 1000 bytes of data it is 1036. The
  // limit on dataSize keeps this sum within 32 bits too.
  riff.size = static_cast<uint32_t>(dataStart_ + dataSize - 8);
  std::memcpy(riff.waveId, "WAVE", 4);
  QFile_Seek(&file_, 0, 0);
  QFile_Write(&file_, &riff, sizeof riff);
  if (factOffset_ > 0) {
    // Counts points, not single samples: for stereo floats the size is divided by 2 x 32 / 8 = 8.
    const uint32_t points = dataSize / (format_.channels * format_.bitsPerSample / 8);
    QFile_Seek(&file_, factOffset_, 0);
    QFile_Write(&file_, &points, sizeof points);
  }
  // Without this seek the next block would overwrite the header.
  QFile_Seek(&file_, currentOffset_, 0);
  sizesWritten_ = dataSize_;
}

// Completes the header of an output file, closes whatever is open and returns 1 if it was an
// output. Calling it with nothing open is harmless, which the destructor and both open methods
// rely on.
int C_WaveIO::CloseFile() {
  const int wasOutput = outputOpen_;
  if (outputOpen_ && QFile_IsOpen(&file_) && dataStart_ > 8) WriteSizes();
  // Closing can reveal a write error that was not reported earlier; it goes into the error text
  // and does not change the return value.
  if (QFile_IsOpen(&file_) && !QFile_Close(&file_) && wasOutput) Fail("error writing to file");
  inputOpen_ = 0;
  outputOpen_ = 0;
  return wasOutput;
}

// Describes the block that starts at the current position, so it must run before that block is
// read.
void C_WaveIO::FillBlockInfo(T_ChunkInfo* info) {
  info->FullScaleValue = 1.0;
  info->ValidityFlags = fileInfo_.ValidityFlags;
  info->StreamTime = GetCurrentTimeInFile();
  // Without a valid time in the file's info, the caller's UnixDateAndTime is left as it was.
  if (fileInfo_.ValidityFlags & CHUNK_INFO_TIME_VALID) {
    info->UnixDateAndTime = static_cast<long double>(startTime_) + info->StreamTime;
  }
  if (sampleRate_ > 0.0) info->PrecSamplingRate = sampleRate_;
  info->RadioFrequency = fileInfo_.RadioFrequency;
  info->AuxValue2 = fileInfo_.AuxValue2;
  // Copies the tail of the structure from GpsUpdateCount to its end in one piece. Which fields are
  // included depends on their order in T_ChunkInfo, so moving a field across this point changes
  // what is copied.
  constexpr size_t gpsStart = offsetof(T_ChunkInfo, GpsUpdateCount);
  std::memcpy(reinterpret_cast<uint8_t*>(info) + gpsStart,
              reinterpret_cast<const uint8_t*>(&fileInfo_) + gpsStart, sizeof *info - gpsStart);
}

// Reads up to `count` values per array and converts them pass by pass. In pair mode two values
// make one point, so 1000 values are 500 points, and the result counts values again. It returns
// fewer at the end of the data, and -1 for a closed file or an unusable format.
int C_WaveIO::ReadSampleBlocks(int options, int count, float* first, float* second,
                               T_ChunkInfo* info) {
  if (!inputOpen_ || format_.blockAlign == 0 || format_.bitsPerSample <= 1 || first == nullptr) {
    return -1;
  }
  const bool pairs = (options & WAVE_READ_PAIRS) && format_.channels > 1;
  int points = pairs ? count / 2 : count;
  if (points <= 0) return 0;
  // Has to precede the loop, which moves currentOffset_ and with it the stream time.
  if (info != nullptr) FillBlockInfo(info);
  const int size = bytesPerSample_;
  const bool isFloat = (dataTypeFlags_ & SAMPLE_TYPE_FLOAT) != 0;
  if ((size == 4 || size == 8) && !isFloat) return 0;  // integers this wide are not read
  if (size != 1 && size != 2 && size != 3 && size != 4 && size != 8) return -1;
  int done = 0;
  while (done < points) {
    // Reading ends where the data chunk ends; chunks behind it are no audio.
    const int64_t left =
        dataEndKnown_ ? (dataStart_ + dataSize_ - currentOffset_) / format_.blockAlign : INT64_MAX;
    // The smallest of what is still requested, the pass size and what the data chunk holds: 20000
    // points are read as 8192, 8192 and 3616.
    const int want = static_cast<int>(std::min<int64_t>({points - done, kReadChunkPoints, left}));
    if (want <= 0) break;
    if (!EnsureBuffer(static_cast<int64_t>(want) * format_.blockAlign)) return -1;
    const int bytes = QFile_Read(&file_, buffer_, want * format_.blockAlign);
    const int got = bytes / format_.blockAlign;
    currentOffset_ += static_cast<int64_t>(got) * format_.blockAlign;
    // Goes back to the last point boundary, so that the next read starts with a first channel.
    // With 4-byte points, 10 bytes read are 2 points and the position moves back by 2.
    if (bytes % format_.blockAlign != 0) QFile_Seek(&file_, currentOffset_, 0);
    highestPosition_ = std::max(highestPosition_, currentOffset_);
    if (got <= 0) break;
    const int offset = pairs ? 2 * done : done;
    ConvertPoints(options, got, first + offset, second != nullptr ? second + offset : nullptr);
    done += got;
    // A short read means the end of the file, so no further pass is tried.
    if (got < want) break;
  }
  if (info != nullptr) info->NrSamplePoints = static_cast<uint32_t>(done);
  return pairs ? 2 * done : done;
}

// Converts the points that ReadSampleBlocks has just put into buffer_. Samples of 3 bytes and more
// go to the block converters, which start at the first channel; narrower ones are handled here,
// where the options can select the starting channel.
int C_WaveIO::ConvertPoints(int options, int points, float* first, float* second) {
  const int channels = format_.channels;
  const bool pairs = (options & WAVE_READ_PAIRS) && channels > 1;
  const int size = bytesPerSample_;
  const int align = format_.blockAlign;
  if (size >= 3) {
    const int mode = pairs ? WAVE_CONV_PAIRS : WAVE_CONV_PLAIN;
    if (size == 3) WaveConv_Int24Block(buffer_, points, channels, mode, 1.0, first, second);
    if (size == 4)
      WaveConv_Float32Block(buffer_, points, channels, mode, floatFactor_, first, second);
    if (size == 8)
      WaveConv_Float64Block(buffer_, points, channels, mode, floatFactor_, first, second);
    return points;
  }
  int firstChannel = options & WAVE_READ_CHANNEL_MASK;
  // A selected channel that the file does not have falls back to the first.
  if (firstChannel >= channels) firstChannel = 0;
  auto channel = [channels, firstChannel](int k) {
    // Channels beyond the last repeat the last one: in a stereo file with starting channel 1, both
    // k = 0 and k = 1 give channel 1.
    return std::min(firstChannel + k, channels - 1);
  };
  auto value = [&](int i, int c) -> float {
    const uint8_t* sample = buffer_ + static_cast<int64_t>(i) * align + c * size;
    if (size == 1) {
      return (dataTypeFlags_ & SAMPLE_TYPE_UNSIGNED) ? (sample[0] - 127) / 127.0f
                                                     : static_cast<int8_t>(sample[0]) / 127.0f;
    }
    const bool isUnsigned = dataTypeFlags_ & SAMPLE_TYPE_UNSIGNED;
    if (dataTypeFlags_ & SAMPLE_TYPE_BIG_ENDIAN) {
      return isUnsigned ? WaveConv_Uns16BE(sample) : WaveConv_Int16BE(sample);
    }
    if (isUnsigned) return WaveConv_Uns16LE(sample);
    // Divides by 2^15, the factor WriteSamples uses: bytes 00 80 form -32768 and give -1.0.
    return static_cast<int16_t>(sample[0] | (sample[1] << 8)) / 32768.0f;
  };
  for (int i = 0; i < points; ++i) {
    if (pairs) {
      first[2 * i] = value(i, channel(0));
      first[2 * i + 1] = value(i, channel(1));
      // Three channels are enough here, unlike in the block converters; the third then fills both
      // halves of the second pair.
      if (second != nullptr && channels > 2) {
        second[2 * i] = value(i, channel(2));
        second[2 * i + 1] = value(i, channel(3));
      }
    } else {
      first[i] = value(i, channel(0));
      if (second != nullptr && channels > 1) second[i] = value(i, channel(1));
    }
  }
  return points;
}

// Delivers samples unconverted. The request is in bytes but the result in points, and reading
// stops at the end of the data chunk where that is known.
int C_WaveIO::ReadRawBytes(uint8_t* buffer, int byteCount) {
  if (!inputOpen_ || format_.blockAlign == 0 || buffer == nullptr || byteCount < 0) return -1;
  const int64_t left =
      dataEndKnown_ ? std::max<int64_t>(dataStart_ + dataSize_ - currentOffset_, 0) : INT64_MAX;
  const int64_t limit = std::min<int64_t>(byteCount, left);
  // Rounded down to whole points: a request for 10 bytes with 4-byte points reads 8.
  const int wanted = static_cast<int>(limit - limit % format_.blockAlign);
  const int bytes = QFile_Read(&file_, buffer, wanted);
  const int points = bytes / format_.blockAlign;
  currentOffset_ += static_cast<int64_t>(points) * format_.blockAlign;
  if (bytes % format_.blockAlign != 0) QFile_Seek(&file_, currentOffset_, 0);
  highestPosition_ = std::max(highestPosition_, currentOffset_);
  return points;
}

// Answers queries by number. Positions and sizes are given in points, and an unknown number gives
// -1.
int C_WaveIO::GetParameterByID(int id) {
  const int align = format_.blockAlign;
  switch (id) {
    case 1:
      return fileType_;
    case 2:
      // Kilobytes rounded up: 1025 bytes count as 2.
      return static_cast<int>((highestPosition_ + 1023) / 1024);
    case 3:
      return GetNrChannels();
    case 4:
      if (!inputOpen_ && !outputOpen_) return -1;
      return align > 0 ? static_cast<int>((currentOffset_ - dataStart_) / align) : -1;
    case 5:
      return align > 0 ? static_cast<int>(dataSize_ / align) : 0;
    case 6:
      return align;
    // A code for the sample type, derived from width and float flag. Widths without a code, such
    // as 24 bits, give 0.
    case 21: {
      if (dataTypeFlags_ & SAMPLE_TYPE_FLOAT) return bytesPerSample_ == 4 ? 2 : 0;
      switch (bytesPerSample_) {
        case 1:
          return 4;
        case 2:
          return 6;
        case 4:
          return 8;
        default:
          return 0;
      }
    }
    case 10:
    case 20:
      return 0;
    default:
      return -1;
  }
}

// Returns 1 if the value was accepted, and 0 for an unknown number or an unsuitable value.
int C_WaveIO::SetParameterByID(int id, int value) {
  switch (id) {
    case 1:
      if (value != AUDIO_FILE_TYPE_RAW && value != AUDIO_FILE_TYPE_WAVE &&
          value != AUDIO_FILE_TYPE_SETI) {
        return 0;
      }
      // An open file belongs to the old type, so it is closed, and completed if it was an output,
      // before the type changes.
      if (value != fileType_) CloseFile();
      fileType_ = value;
      return 1;
    case 3:
      SetNrChannels(value);
      return 1;
    case 4: {
      const int64_t offset = static_cast<int64_t>(value) * format_.blockAlign;
      // The position is in points from the start of the data. The end itself is allowed; a
      // following read then finds nothing.
      if (!inputOpen_ || value < 0 || offset > dataSize_) return 0;
      if (QFile_Seek(&file_, dataStart_ + offset, 0) != dataStart_ + offset) return 0;
      // Set after the seek has succeeded, so the offset keeps matching the real file position when
      // it fails.
      currentOffset_ = dataStart_ + offset;
      return 1;
    }
    default:
      return 0;
  }
}

void C_WaveIO::SetSampleRate(double rate) {
  sampleRate_ = rate;
  // A wave file keeps the integer rate of its header; there the new rate affects only the computed
  // times.
  if (IsHeaderlessType(fileType_)) format_.samplesPerSec = static_cast<uint32_t>(rate + 0.5);
}

// An open file answers with its real format, a closed one with the setting for the next file.
int C_WaveIO::GetNrChannels() const {
  if (inputOpen_ || outputOpen_) return format_.channels;
  return IsHeaderlessType(fileType_) ? channelsForReading_ : channelsForWriting_;
}

void C_WaveIO::SetNrChannels(int channels) {
  if (channels < 1 || channels > 8) return;
  channelsForReading_ = channels;
  channelsForWriting_ = channels;
  // Takes effect at once, even for an open headerless file: the new point size applies from the
  // next read.
  if (IsHeaderlessType(fileType_)) SetHeaderlessFormat();
}

int C_WaveIO::GetBitsPerSample() const {
  if (inputOpen_ || outputOpen_) return format_.bitsPerSample;
  return IsHeaderlessType(fileType_) ? bytesPerSample_ * 8 : bitsForWriting_;
}

void C_WaveIO::GetSampleFormat(int* bytesPerSample, int* dataTypeFlags) const {
  if (bytesPerSample != nullptr) *bytesPerSample = bytesPerSample_;
  if (dataTypeFlags != nullptr) *dataTypeFlags = dataTypeFlags_;
}

// Widths outside 1 to 8 are ignored. For a wave file the setting lasts until the next open, when
// CheckFormat or BuildOutputFormat replaces it.
void C_WaveIO::SetSampleFormat(int bytesPerSample, int dataTypeFlags) {
  if (bytesPerSample < 1 || bytesPerSample > 8) return;
  bytesPerSample_ = bytesPerSample;
  dataTypeFlags_ = dataTypeFlags;
  if (IsHeaderlessType(fileType_)) SetHeaderlessFormat();
}

// Sets the start time and marks it valid, so that FillBlockInfo derives block times from it. It
// must follow the opening of an input file, which resets both the time and the info.
void C_WaveIO::SetRecordingStartTime(double unixSeconds) {
  startTime_ = unixSeconds;
  fileInfo_.UnixDateAndTime = unixSeconds;
  if (unixSeconds > 0.0) fileInfo_.ValidityFlags |= CHUNK_INFO_TIME_VALID | CHUNK_INFO_TIME_PRECISE;
}

// Seconds from the start of the data: point 96000 at 48000 Hz gives 2.0. With no file open, the
// position is -1 and the result 0.
double C_WaveIO::GetCurrentTimeInFile() {
  const int point = GetParameterByID(4);
  return point > 0 && sampleRate_ > 0.0 ? point / sampleRate_ : 0.0;
}
