// Reading and writing ".frs" files.
#include "analyser/dsp/fftfilter/filter_files.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>

#include "analyser/common/line_scanner.h"
#include "analyser/common/number_parser.h"
#include "analyser/common/qfile.h"
#include "analyser/dsp/fftfilter/fft_filter_options.h"
#include "analyser/dsp/fftfilter/filter_paths.h"
#include "platform/files/shared_file.h"

namespace {

// Buffers for a line are one longer, so that ReadLine can put a terminator after 299 characters.
constexpr int kMaxLine = 299;  // characters of a line that are read
// Counts empty reads in a row. Without this limit, a file that keeps giving empty lines could hold
// the header loop for long.
constexpr int kMaxEmptyHeaderReads = 10;

// printf's "%g" (general, 6 significant digits) or "%lf" (fixed, 6 decimals), "." always.
void AppendNumber(std::string* text, double value, std::chars_format format) {
  char digits[64];
  const auto result = std::to_chars(digits, digits + sizeof digits, value, format, 6);
  text->append(digits, result.ptr);
}

void AppendLine(std::string* text, const char* line) {
  text->append(line);
  text->append("\r\n");
}

void AppendKey(std::string* text, const char* key, double value) {
  text->append(key);
  text->push_back('=');
  AppendNumber(text, value, std::chars_format::fixed);
  text->append("\r\n");
}

// The values are the positions of the keys in kHeaderKeys, so both lists must keep the same order.
enum HeaderKey {
  kFilterType,
  kOptions,
  kRespLength,
  kFc,
  kBw,
  kSw,
  kFShift,
  kInvFrom,
  kInvTo,
  kArray
};

// The keys in the order they are tried (each is matched as a prefix of the line).
constexpr const char kHeaderKeys[] =
    "filter_type\0options\0resp_length\0fc_hz\0bw_hz\0sw_hz\0fshift_hz\0inv_from_hz\0inv_to_"
    "hz\0array\0";

// The key is already consumed and cursor stands behind it. A missing '=' is not an error; the
// number is then read from where the cursor is.
void ReadHeaderValue(int key, const char* cursor, T_FilterCurve* c) {
  SkipSpacesAndExpectChar(&cursor, '=');
  const double value = ParseFloatWithPoint(&cursor, '.');
  auto integer = [value] {
    // Large values are held at the limits of int before the cast, so 3e9 becomes 2147483647. The
    // lowest int is written as a difference because 2147483648 doesn't fit in an int.
    return value >= 2147483647.0
               ? 2147483647
               : (value <= -2147483648.0 ? -2147483647 - 1 : static_cast<int>(value));
  };
  switch (key) {
    case kFilterType:
      c->FilterType = integer();
      break;
    case kOptions:
      c->Options = integer();
      break;
    case kRespLength:
      c->ResponseLength = integer();
      break;
    case kFc:
      c->FcHz = value;
      break;
    case kBw:
      c->BwHz = value;
      break;
    case kSw:
      c->SwHz = value;
      break;
    case kFShift:
      c->FShiftHz = value;
      break;
    case kInvFrom:
      c->InvFromHz = value;
      break;
    case kInvTo:
      c->InvToHz = value;
      break;
    default:
      break;
  }
}

// One point line: Response[k], then ResponseIm[k] (0 without a second number) and
// LimiterThreshold[k] (unchanged without a third).
void ReadPoint(const char* cursor, T_FilterCurve* c, int k) {
  // A line "0.5" sets the real part to 0.5 and the imaginary part to 0, and keeps the limiter
  // threshold. The caller has to keep k within the arrays.
  c->Response[k] = static_cast<float>(ParseFloatWithPoint(&cursor, '.'));
  c->ResponseIm[k] = 0.0f;
  if (!SkipSpacesAndExpectChar(&cursor, ',')) return;
  c->ResponseIm[k] = static_cast<float>(ParseFloatWithPoint(&cursor, '.'));
  if (!SkipSpacesAndExpectChar(&cursor, ',')) return;
  c->LimiterThreshold[k] = static_cast<float>(ParseFloatWithPoint(&cursor, '.'));
}

// Returns the length, 0 for an empty line, or a negative value when nothing more can be read. The
// buffer is terminated in each case.
int ReadLine(T_QFile* file, char* line) {
  const int length = QFile_ReadLine(file, line, kMaxLine);
  line[length < 0 ? 0 : length] = '\0';
  return length;
}

}  // namespace

// Header keys that the file lacks keep the values already in c, so the caller's curve supplies the
// defaults. The result is 1 once the file could be opened, even if it has no "array" line; length
// limit, FFT size and points are then left alone.
int FilterCtrl_ReadFrsFile(const char* path, T_FilterCurve* c) {
  if (c == nullptr) return 0;
  auto owner = std::make_unique<T_QFile>();  // 64 KiB of buffer: not on the stack
  T_QFile& file = *owner;
  if (!QFile_Open(&file, FilterCtrl_ResolvePath(path).c_str(), QFILE_MODE_READ)) return 0;
  char line[kMaxLine + 1];
  bool arrayFound = false;
  for (int emptyReads = 0; !arrayFound && emptyReads < kMaxEmptyHeaderReads;) {
    const int length = ReadLine(&file, line);
    if (length < 0) break;
    if (length == 0) {
      ++emptyReads;
      continue;
    }
    emptyReads = 0;
    if (line[0] < 'a' || line[0] > 'z') continue;  // comments and anything else
    const char* cursor = line;
    const int key = ParseKeywordFromList(&cursor, kHeaderKeys);
    if (key == kArray)
      arrayFound = true;
    else if (key >= 0)
      ReadHeaderValue(key, cursor, c);
  }
  if (arrayFound) {
    // The length comes from the file and bounds the point loop below, so it is limited to the
    // array size first.
    c->ResponseLength = std::clamp(c->ResponseLength, 0, FFT_FILTER_CURVE_POINTS);
    // Turns points back into an FFT size, rounded up to a power of two of at least 16. A real
    // curve of 513 points needs 1024; one of 600 needs 1198 and gets 2048.
    const int needed =
        (c->Options & FFTFILT_OPT_IQ) ? c->ResponseLength : 2 * c->ResponseLength - 2;
    int n = 16;
    while (n < needed) n *= 2;
    c->FftSize = n;
    // An empty line uses up its index and leaves that point as it was. If the file ends early, the
    // remaining points also keep their old values.
    for (int k = 0; k < c->ResponseLength; ++k) {
      const int length = ReadLine(&file, line);
      if (length < 0) break;
      if (length > 0) ReadPoint(line, c, k);
    }
  }
  QFile_Close(&file);
  return 1;
}

// Builds the whole text in memory before touching the target. Returns 0 for a null argument, a
// path that resolves to nothing or a failed write.
int FilterCtrl_WriteFrsFile(const char* path, const T_FilterCurve* c) {
  if (c == nullptr || path == nullptr) return 0;
  const std::string target = FilterCtrl_SystemPath(path);
  if (target.empty()) return 0;
  std::string text;
  // Limits the loop to the array, whatever length the curve claims.
  const int points = std::clamp(c->ResponseLength, 0, FFT_FILTER_CURVE_POINTS);
  // Only an estimate of about 40 characters per point, to avoid repeated growth; longer text still
  // fits.
  text.reserve(512 + static_cast<size_t>(points) * 40);
  AppendLine(&text, "; Parameters for an FFT filter - saved by Audalyx");
  text.append("; Original filename: \"").append(path).append("\"\r\n");
  text.append("filter_type=").append(std::to_string(c->FilterType)).append("\r\n");
  text.append("options=").append(std::to_string(c->Options)).append("\r\n");
  text.append("resp_length=").append(std::to_string(c->ResponseLength)).append("\r\n");
  AppendKey(&text, "fc_hz", c->FcHz);
  AppendKey(&text, "bw_hz", c->BwHz);
  AppendKey(&text, "sw_hz", c->SwHz);
  AppendKey(&text, "fshift_hz", c->FShiftHz);
  AppendKey(&text, "inv_from_hz", c->InvFromHz);
  AppendKey(&text, "inv_to_hz", c->InvToHz);
  // Must follow all the header keys, because the reader takes every line after it as a point.
  AppendLine(&text, "array=");
  for (int k = 0; k < points; ++k) {
    AppendNumber(&text, c->Response[k], std::chars_format::general);
    text.push_back(',');
    AppendNumber(&text, c->ResponseIm[k], std::chars_format::general);
    text.push_back(',');
    AppendNumber(&text, c->LimiterThreshold[k], std::chars_format::general);
    text.append("\r\n");
  }
  AppendLine(&text, "end");
  // A system error while writing becomes the result 0, so callers need no handler for it.
  try {
    platform::files::write_file_atomically(target, text);
  } catch (const std::system_error&) {
    return 0;
  }
  return 1;
}
