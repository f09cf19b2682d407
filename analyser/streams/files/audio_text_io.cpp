// Reading and writing audio samples as text.
#include "analyser/streams/files/audio_text_io.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "analyser/common/number_parser.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/text_scanner.h"
#include "analyser/streams/files/file_date.h"
#include "analyser/streams/files/sample_or_silence.h"

namespace {

constexpr int kLineSize = 1024;  // 1023 characters and the NUL
constexpr int kValueDigits = 8;

bool StartsData(char c) { return (c >= '0' && c <= '9') || c == '+' || c == '-'; }

}  // namespace

C_AudioTextIO::C_AudioTextIO() {
  startTime_ = 0.0;
  writeMode_ = 0;
  separator_ = ' ';
  errorText_[0] = '\0';
  inputOpen_ = outputOpen_ = 0;
  sampleRate_ = 0.0;
  frequencyOffset_ = 0.0;
  channels_ = 1;
  bitsPerSample_ = 16;
  std::memset(&file_, 0, sizeof file_);
  // After the memset the handle would be 0, which is a valid descriptor number; -1 marks the file
  // as not open for the CloseFile calls in InOpen, OutOpen and the destructor.
  file_.handle = -1;
  dataStart_ = position_ = 0;
  pointsRead_ = 0;
  totalPoints_ = -1;
}

C_AudioTextIO::~C_AudioTextIO() { CloseFile(); }

// Returns 0 so that an open method can store the text and report failure in one statement.
int C_AudioTextIO::Fail(const char* text) {
  SafeStrCopy(errorText_, text, sizeof errorText_);
  return 0;
}

// Reads heading lines until the first line that is blank or starts with a number or sign, then
// returns to the start of that line. Keys may come in any order or be left out; a missing channel
// count, bit count or rate keeps the value the object already had, and a missing SAMPLES leaves
// the total at -1.
int C_AudioTextIO::InOpen(const char* path) {
  CloseFile();
  errorText_[0] = '\0';
  pointsRead_ = 0;
  totalPoints_ = -1;
  if (path == nullptr || !QFile_Open(&file_, path, QFILE_MODE_READ)) return Fail("_open failed");
  startTime_ = FileModificationTime(file_.handle);
  char line[kLineSize];
  // A seek by 0 from the current position only asks where the file stands. It is repeated after
  // each heading line, so lineStart is the start of the line about to be read.
  int64_t lineStart = QFile_Seek(&file_, 0, 1);
  for (;;) {
    const int length = QFile_ReadLine(&file_, line, kLineSize - 1);
    if (length < 0) {
      lineStart = QFile_Seek(&file_, 0, 1);  // the end of the file ends the heading
      break;
    }
    line[length] = '\0';
    const char* cursor = line;
    SkipBlanksAndTabs(&cursor);
    if (*cursor == '\0' || StartsData(*cursor)) break;
    if (SkipSpacesAndMatchText(&cursor, "SAMPLES:")) {
      totalPoints_ = UTL_ParseInteger(&cursor, kValueDigits);
    } else if (SkipSpacesAndMatchText(&cursor, "BITSPERSAMPLE:")) {
      bitsPerSample_ = UTL_ParseInteger(&cursor, kValueDigits);
    } else if (SkipSpacesAndMatchText(&cursor, "CHANNELS:")) {
      channels_ = UTL_ParseInteger(&cursor, kValueDigits);
    } else if (SkipSpacesAndMatchText(&cursor, "SAMPLERATE:")) {
      sampleRate_ = UTL_ParseInteger(&cursor, kValueDigits);
    }
    lineStart = QFile_Seek(&file_, 0, 1);
  }
  // The line that ended the loop has already been consumed; without going back, the first sample
  // point would be lost.
  if (QFile_Seek(&file_, lineStart, 0) != lineStart) {
    Fail("QFile_Seek failed");
    QFile_Close(&file_);
    return 0;
  }
  dataStart_ = position_ = lineStart;
  inputOpen_ = 1;
  return 1;
}

// Returns the number of points stored, which is below count only at the end of the file, and 0
// once nothing is left. The values are the integers of the text, not scaled to 1.0.
int C_AudioTextIO::ReadSampleBlocks(int /*options*/, int count, float* first, float* second) {
  if (!inputOpen_ || count <= 0) return -1;
  char line[kLineSize];
  int points = 0;
  while (points < count) {
    const int length = QFile_ReadLine(&file_, line, kLineSize - 1);
    if (length < 0) break;
    line[length] = '\0';
    // Lines that do not begin with a digit or a minus are passed over and do not count as points.
    if (!((line[0] >= '0' && line[0] <= '9') || line[0] == '-')) continue;
    const char* cursor = line;
    if (first != nullptr)
      first[points] = static_cast<float>(UTL_ParseInteger(&cursor, kValueDigits));
    if (second != nullptr)
      second[points] = static_cast<float>(UTL_ParseInteger(&cursor, kValueDigits));
    ++points;
  }
  return points;
}

int C_AudioTextIO::OutOpen(const char* path, int writeMode, int bitsPerSample, int channels,
                           float sampleRate) {
  CloseFile();
  errorText_[0] = '\0';
  sampleRate_ = sampleRate;
  channels_ = channels;
  // The rate test is written as a negated range so that a NaN, for which every comparison is
  // false, is refused too.
  if (bitsPerSample < 8 || bitsPerSample > 64 || channels < 1 || channels > 2 ||
      !(sampleRate >= 0.001f && sampleRate <= 1000000.0f) || path == nullptr) {
    return 0;
  }
  pointsRead_ = 0;
  totalPoints_ = -1;
  dataStart_ = position_ = 0;
  separator_ = ' ';
  writeMode_ = writeMode;
  if (!QFile_Create(&file_, path, -1)) return Fail("_open failed");
  // Mode 1 writes the heading that InOpen understands and separates columns by tabs; other modes
  // write bare numbers separated by spaces. The heading states 16 bits whatever was asked for,
  // because WriteSamples scales by 32767.
  if (writeMode == 1) {
    char heading[200];
    std::snprintf(
        heading, sizeof heading,
        "BITSPERSAMPLE:\t%d\r\nCHANNELS:\t%d\r\nSAMPLERATE:\t%d\r\nNORMALIZED:\tFALSE\r\n", 16,
        channels, static_cast<int>(sampleRate + 0.5f));
    if (!QFile_WriteText(&file_, heading)) {
      QFile_Close(&file_);
      return Fail("_open failed");
    }
    separator_ = '\t';
  }
  outputOpen_ = 1;
  return 1;
}

int C_AudioTextIO::WriteSamples(const float* samples, const T_ChunkInfo* info) {
  if (info == nullptr || samples == nullptr || !outputOpen_) return -1;
  if (info->NrSamplePoints == 0 || info->NrChannels <= 0) return -1;
  const int stride = info->NrChannels;
  // The block and the file may differ in channels: surplus channels of the block are dropped, and
  // channels the block lacks are written as 0.
  const int taken = stride < channels_ ? stride : channels_;
  // Ample room: with at most two channels, a line needs two numbers of 11 characters, a separator
  // and the line end, 25 in all.
  char line[16 * 8 + 4];
  for (uint32_t i = 0; i < info->NrSamplePoints; ++i) {
    const float* point = samples + static_cast<int64_t>(i) * stride;
    int length = 0;
    for (int ch = 0; ch < channels_; ++ch) {
      if (ch > 0) line[length++] = separator_;
      // Not limited to 16 bits, only to what the number can hold.
      const double sample = ch < taken ? SampleOrSilence(point[ch]) : 0.0;
      // The limits must be applied before the cast, since converting a double outside the range of
      // int is undefined. A sample of 1.5 is written as 49150.
      const int value = static_cast<int>(std::clamp(sample * 32767.0, -2147483647.0, 2147483647.0));
      length += std::snprintf(line + length, sizeof line - length, "%d", value);
    }
    line[length++] = '\r';
    line[length++] = '\n';
    // A failed write closes the file, so later calls return -1 at once; the lines already written
    // remain.
    if (!QFile_Write(&file_, line, length)) {
      QFile_Close(&file_);
      outputOpen_ = 0;
      return -1;
    }
  }
  return static_cast<int>(info->NrSamplePoints);
}

int C_AudioTextIO::CloseFile() {
  const int wasOpen = QFile_IsOpen(&file_);
  if (wasOpen) QFile_Close(&file_);
  inputOpen_ = outputOpen_ = 0;
  return wasOpen;
}

int C_AudioTextIO::GetParameterByID(int id) const {
  switch (id) {
    case 1:
      return writeMode_;
    case 2:
      // In whole KiB, rounded down: data starting at byte 1500 gives 1.
      return static_cast<int>(dataStart_ / 1024);
    case 3:
      return channels_;
    case 4:
      return pointsRead_;
    case 5:
      return totalPoints_;
    case 6:
      // Bytes per sample point as the heading describes them, for example 2 * 16 / 8 = 4, not the
      // length of a text line.
      return channels_ * bitsPerSample_ / 8;
    case 10:
    case 20:
    case 21:
      return 0;
    default:
      return -1;
  }
}
