// Formatting and parsing the text form of a block record.
#include "analyser/signal/chunk_info_text.h"

#include <charconv>
#include <cstring>

#include "analyser/common/line_scanner.h"
#include "analyser/common/text_scanner.h"

namespace {

// Numbers are written with "." whatever the locale.
struct TextLine {
  char* cursor;
  char* end;  // last byte, kept for the NUL

  // Stops at end without reporting it, so a text that does not fit is cut. The last byte is never
  // written and keeps the zero set by ChunkInfo_ToText.
  void Append(const char* text, size_t length) {
    for (size_t i = 0; i < length && cursor < end; ++i) *cursor++ = text[i];
  }
  void Append(const char* text) { Append(text, std::strlen(text)); }

  template <typename Value, typename... Format>
  void AppendNumber(Value value, Format... format) {
    char digits[512];  // a double in fixed notation needs at most 309 digits before the point
    // A double with 9 decimals needs at most 320 characters: sign, 309 digits, point and decimals.
    const auto result = std::to_chars(digits, digits + sizeof digits, value, format...);
    Append(digits, static_cast<size_t>(result.ptr - digits));
  }

  // "%020.9Lf": zero-padded to 20 characters.
  void AppendPaddedTime(long double value) {
    char digits[512];
    const auto result =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 9);
    const size_t length = static_cast<size_t>(result.ptr - digits);
    const bool negative = length > 0 && digits[0] == '-';
    if (negative) Append("-", 1);
    // The padding goes between sign and digits, and the sign counts towards the 20. 12345.25 gives
    // "12345.250000000", 15 characters, so 5 zeros come first.
    for (size_t n = length; n < 20; ++n) Append("0", 1);
    Append(digits + (negative ? 1 : 0), length - (negative ? 1 : 0));
  }
};

}  // namespace

int ChunkInfo_ToText(char* buffer, int bufferSize, const T_ChunkInfo* record) {
  if (buffer == nullptr || bufferSize <= 80 || record == nullptr) return 0;
  // This also terminates the text, since Append writes no NUL.
  std::memset(buffer, 0, static_cast<size_t>(bufferSize));
  TextLine line{buffer, buffer + bufferSize - 1};
  line.Append("sr=");
  // 12 significant digits, not 12 decimals: 48000.123456789 becomes "48000.1234568".
  line.AppendNumber(record->PrecSamplingRate, std::chars_format::general, 12);
  if (record->RadioFrequency != 0.0) {
    line.Append(" rf=");
    line.AppendNumber(record->RadioFrequency, std::chars_format::fixed, 9);
  }
  const long double time = record->UnixDateAndTime;
  // A time of zero, a negative one or a NaN leaves the key out.
  if (time > 0.0L) {
    line.Append(" ut=");
    line.AppendPaddedTime(time);
  }
  // The four position keys are written together or not at all, so a longitude without a valid
  // latitude does not appear.
  if (ChunkInfo_HasPosition(*record)) {
    line.Append(" glat=");
    line.AppendNumber(record->GpsLatDeg, std::chars_format::fixed, 5);
    line.Append(" glon=");
    line.AppendNumber(record->GpsLonDeg, std::chars_format::fixed, 5);
    line.Append(" masl=");
    line.AppendNumber(record->GpsMASL, std::chars_format::fixed, 1);
    line.Append(" kmh=");
    line.AppendNumber(record->GpsVelKmh, std::chars_format::fixed, 1);
  }
  return 1;
}

namespace {

// The keys in the order of their indices, as a list for ParseKeywordFromList.
constexpr char kKeys[] = "sr=\0rf=\0ut=\0glat=\0glon=\0masl=\0kmh=\0";
// The values must match the order of kKeys, because the parser's switch takes the list index as a
// Key. A new key goes to the same place in both.
enum Key { kRate, kRadioFrequency, kTime, kLatitude, kLongitude, kHeight, kSpeed };

// Unknown keys are tolerated so that newer writers stay readable: "name=number".
bool SkipUnknownKey(const char** cursor) {
  const char* p = *cursor;
  while (*p >= 'a' && *p <= 'z') ++p;
  *cursor = p;
  // The cursor has already passed the letters here, even when no "=" follows and the parser stops.
  if (*p != '=') return false;
  *cursor = p + 1;
  // The number is dropped; the call is there to move the cursor past it.
  ParseDouble(cursor, 0.0);
  return true;
}

}  // namespace

int ChunkInfo_FromText(const char** cursor, T_ChunkInfo* record) {
  if (cursor == nullptr || *cursor == nullptr || record == nullptr) return 0;
  // Each round takes a key or an unknown name with its "=", so the loop moves on. It ends at the
  // first text that is neither, such as a comma or the final NUL.
  for (;;) {
    SkipBlanksAndTabs(cursor);
    switch (ParseKeywordFromList(cursor, kKeys)) {
      case kRate:
        record->PrecSamplingRate = ParseDouble(cursor, record->PrecSamplingRate);
        // Flags are added and not cleared here: "sr=0" stores the rate but leaves the flags as
        // they were.
        if (record->PrecSamplingRate > 0.0)
          record->ValidityFlags |= CHUNK_INFO_RATE_VALID | CHUNK_INFO_RATE_PRECISE;
        break;
      case kRadioFrequency:
        record->RadioFrequency = ParseDouble(cursor, record->RadioFrequency);
        break;
      case kTime:
        record->UnixDateAndTime = ParseLongDouble(cursor, record->UnixDateAndTime);
        if (record->UnixDateAndTime > 0.0L)
          record->ValidityFlags |= CHUNK_INFO_TIME_VALID | CHUNK_INFO_TIME_PRECISE;
        break;
      case kLatitude:
        record->GpsLatDeg = ParseDouble(cursor, record->GpsLatDeg);
        break;
      case kLongitude:
        record->GpsLonDeg = ParseDouble(cursor, record->GpsLonDeg);
        break;
      case kHeight:
        record->GpsMASL = ParseDouble(cursor, record->GpsMASL);
        break;
      case kSpeed:
        record->GpsVelKmh = ParseDouble(cursor, record->GpsVelKmh);
        break;
      default:
        if (!SkipUnknownKey(cursor)) return 1;
        break;
    }
  }
}
