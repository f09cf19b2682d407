/*
 * Builds number texts that never exceed a given width. The sign is written first and taken off the
 * room, the rest of the number is formatted into a large local buffer, and WriteFitted copies it
 * or falls back to a shorter form. FormatWithPrefix serves both functions with a unit: it scales
 * the value in steps of 1000 before formatting and appends prefix and unit to what room is left.
 * The plain width function uses WriteFitted alone.
 */
#include "analyser/common/unit_format.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kNumberBufferSize = 512;  // "%f" of the largest double and its decimals

// Prefix letters for the exponents -15 .. 12 in steps of 3.
constexpr const char* kPrefixes[] = {"f", "p", "n", "u", "m", "", "k", "M", "G", "T"};

void StripTrailingZeros(char* number) {
  if (!std::strchr(number, '.')) return;  // the zeros of an integer are digits
  size_t length = std::strlen(number);
  while (length > 1 && number[length - 1] == '0') number[--length] = '\0';
  // With all decimals gone the point goes as well: "2.000" becomes "2", while "1.500" has become
  // "1.5".
  if (length > 1 && number[length - 1] == '.') number[--length] = '\0';
}

// Writes the number text into `room` characters at `out`; a text that is too wide is written in
// exponent form with as many decimals as fit. Gives the characters written.
int WriteFitted(char* out, int room, const char* number, double value) {
  char text[kNumberBufferSize];
  std::snprintf(text, sizeof(text), "%s", number);
  // Drops one decimal at a time until the text fits: 123456789 in 8 characters ends at 2 decimals,
  // "1.23e+08". In 3 characters even "1e+08" is too wide, and the field is filled with "#".
  for (int decimals = 15; static_cast<int>(std::strlen(text)) > room && decimals >= 0; --decimals) {
    std::snprintf(text, sizeof(text), "%.*e", decimals, value);
  }
  int length = static_cast<int>(std::strlen(text));
  if (length > room) {
    std::memset(out, '#', static_cast<size_t>(room));
    length = room;
  } else {
    std::memcpy(out, text, static_cast<size_t>(length));
  }
  // The NUL may land at out[room], which is why the destination needs one byte more than the
  // width.
  out[length] = '\0';
  return length;
}

// The fixed-point text of a non-negative value in a field of n characters.
void FormatNumberField(char* number, double value, int n, int flags) {
  // Must come first, because the digit count below converts a logarithm to int, which is undefined
  // for infinity and NaN.
  if (!std::isfinite(value)) {
    std::snprintf(number, kNumberBufferSize, "%s", std::isnan(value) ? "nan" : "inf");
    return;
  }
  // Counts the integer digits: 1234 has log10 = 3.09, so 4 digits. Values up to 1 are taken as one
  // digit, which also keeps 0 away from the logarithm. With n = 5, 1.23 gets 5 - 1 - 1 = 3
  // decimals, "1.230".
  int digits = value <= 1.0 ? 1 : static_cast<int>(std::trunc(std::log10(value))) + 1;
  int decimals = n - digits - 1;
  if (decimals < 0) decimals = 0;
  std::snprintf(number, kNumberBufferSize, "%*.*f", n, decimals, value);
  if (flags & UNIT_FORMAT_STRIP_ZEROS) StripTrailingZeros(number);
}

void FormatWithPrefix(char* destination, int width, int flags, double value, const char* unit,
                      bool scaled) {
  if (!destination) return;
  char* out = destination;
  int room = width > 0 ? width : 0;
  *out = '\0';
  // Negative zero and NaN get no sign, while minus infinity does.
  if (std::signbit(value) && !std::isnan(value) && value != 0.0) {
    if (room == 0) return;
    *out++ = '-';
    --room;
    value = -value;
  }
  int exponent = 0;
  // Values up to 1e-16 stay unscaled; otherwise zero would run through all steps and come out with
  // the prefix "f".
  if (scaled && std::isfinite(value) && value > 1e-16) {
    // 0.00123 becomes 1.23 with exponent -3. At -15 the loop stops even when the value is still
    // below 1, so 5e-16 is shown as 0.50f.
    while (value < 1.0 && exponent > -15) {
      value *= 1000.0;
      exponent -= 3;
    }
    // Strictly greater, so exactly 1000 keeps its prefix and is shown as "1000".
    while (value > 1000.0 && exponent < 12) {
      value /= 1000.0;
      exponent += 3;
    }
  }
  char number[kNumberBufferSize];
  FormatNumberField(number, value, flags & UNIT_FORMAT_FIELD_MASK, flags);
  int length = WriteFitted(out, room, number, value);
  out += length;
  room -= length;
  if (room <= 3) return;
  if (flags & UNIT_FORMAT_BLANK) {
    *out++ = ' ';
    --room;
  }
  char prefix[16];
  if (exponent % 3 == 0 && exponent >= -15 && exponent <= 12) {
    // Exponent -3 gives index (-3 + 15) / 3 = 4, "m"; exponent 0 gives index 5, the empty prefix.
    std::snprintf(prefix, sizeof(prefix), "%s", kPrefixes[(exponent + 15) / 3]);
  } else {
    std::snprintf(prefix, sizeof(prefix), "e%d", exponent);
  }
  int prefixLength = static_cast<int>(std::strlen(prefix));
  if (prefixLength > room) prefixLength = room;
  std::memcpy(out, prefix, static_cast<size_t>(prefixLength));
  out += prefixLength;
  room -= prefixLength;
  // A unit exactly as long as the room is left out: after "1.230m" in 9 characters, "S/s" would
  // need the last 3 and is dropped.
  if (unit && static_cast<int>(std::strlen(unit)) < room) {
    std::strcpy(out, unit);
    out += std::strlen(unit);
  }
  *out = '\0';
}

bool IsUnscaledKind(T_UnitKind kind) {
  return (kind >= UNIT_dB && kind <= 15) || kind == UNIT_PERCENT || kind == UNIT_deg || kind == -1;
}

}  // namespace

void UTL_FormatValueWithUnit(char* destination, int width, int flags, T_UnitKind kind,
                             double value) {
  const char* unit = UTL_GetUnitName(kind, 0);
  // The limits are compared with the magnitude, so -90 s becomes -1.50min. Exactly 60 s stays in
  // seconds, and exactly 3600 s is already in hours.
  if (kind == UNIT_TIME_s) {
    double magnitude = std::fabs(value);
    if (magnitude >= 3600.0) {
      value /= 3600.0;
      unit = "hrs";
    } else if (magnitude > 60.0) {
      value /= 60.0;
      unit = "min";
    }
  }
  FormatWithPrefix(destination, width, flags, value, unit, !IsUnscaledKind(kind));
}

void UTL_FormatFloatWithName(char* destination, int width, int flags, const char* unitName,
                             double value) {
  FormatWithPrefix(destination, width, flags, value, unitName, true);
}

void UTL_FormatDoubleToWidth(double value, char* destination, int width) {
  if (!destination) return;
  char* out = destination;
  int room = width > 0 ? width : 0;
  *out = '\0';
  if (value < 0.0) {
    if (room == 0) return;
    *out++ = '-';
    --room;
    value = -value;
  }
  char number[kNumberBufferSize];
  if (std::isfinite(value)) {
    // With a null buffer snprintf only returns the length, here the number of integer digits.
    // 3.14159 in 6 characters has 1 digit and so 6 - 1 - 1 = 4 decimals, "3.1416"; the negative
    // value has one character less and gets 3.
    int digits = std::snprintf(nullptr, 0, "%.0f", std::trunc(value));
    int decimals = room - digits - 1;
    if (decimals < 0) decimals = 0;
    std::snprintf(number, sizeof(number), "%*.*f", room, decimals, value);
  } else {
    std::snprintf(number, sizeof(number), "%s", std::isnan(value) ? "nan" : "inf");
  }
  WriteFitted(out, room, number, value);
}
