#include "analyser/settings/float_list.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// floor(x) as a 64-bit integer, held at the limits of the type.
int64_t SaturatedFloor(double x) {
  const double lowest = static_cast<double>(std::numeric_limits<int64_t>::min());
  if (!(x > lowest)) return std::numeric_limits<int64_t>::min();  // NaN included
  if (x >= -lowest) return std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(std::floor(x));
}

int ScaleExponent(const float* values, int count, int digits) {
  float largest = 0.0f;
  for (int i = 0; i < count; ++i) {
    if (values[i] > -1e20f && std::fabs(values[i]) > largest) largest = std::fabs(values[i]);
  }
  if (largest == 0.0f) return 0;
  const float logarithm = std::log10(largest);
  const float rounded = logarithm >= 0.0f ? std::floor(logarithm) : std::ceil(logarithm);
  return static_cast<int>(rounded) - digits;
}

// Up to `maximum` decimal digits at the cursor, as a double.
double ReadDigits(const char** cursor, int maximum) {
  double value = 0.0;
  for (int n = 0; n < maximum && **cursor >= '0' && **cursor <= '9'; ++n, ++*cursor) {
    value = value * 10.0 + (**cursor - '0');
  }
  return value;
}

}  // namespace

int CFG_FloatArrayToText(const float* values, int count, int digits, std::string* text,
                         size_t limit) {
  const size_t start = text->size();
  const int exponent = ScaleExponent(values, count, digits);
  *text += "e" + std::to_string(exponent) + ",";
  const float scale = std::pow(10.0f, static_cast<float>(exponent));
  int written = 0;
  while (written < count) {
    if (limit >= 10 && text->size() - start > limit - 10) break;
    const auto key = [&](int i) { return SaturatedFloor(values[i] / scale + 0.4999); };
    const int64_t k = key(written);
    int repeats = 1;
    while (written + repeats < count && key(written + repeats) == k) ++repeats;
    *text += std::to_string(k);
    if (repeats > 1) *text += "*" + std::to_string(repeats);
    written += repeats;
    if (written < count) *text += ",";
  }
  return written;
}

int CFG_TextToFloatArray(const char* text, float* destination, int count) {
  if (text == nullptr) return 0;
  double scale = 1.0;
  int stored = 0;
  const char* cursor = text;
  while (stored < count) {
    if (*cursor == 'e') {
      ++cursor;
      const bool negative = *cursor == '-';
      if (negative || *cursor == '+') ++cursor;
      const double exponent = ReadDigits(&cursor, 8);
      scale = std::pow(10.0, negative ? -exponent : exponent);
    } else if (*cursor == '-' || (*cursor >= '0' && *cursor <= '9')) {
      const bool negative = *cursor == '-';
      if (negative) ++cursor;
      const double magnitude = ReadDigits(&cursor, 20);
      const float value = static_cast<float>((negative ? -magnitude : magnitude) * scale);
      double repeats = 1.0;
      if (*cursor == '*') {
        ++cursor;
        repeats = ReadDigits(&cursor, 8);
      }
      for (double n = 0; n < repeats && stored < count; ++n) destination[stored++] = value;
    } else {
      break;
    }
    if (*cursor != ',') break;
    ++cursor;
  }
  return stored;
}
