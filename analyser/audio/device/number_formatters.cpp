#include "analyser/audio/device/number_formatters.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr uint64_t kPowersOfTen[8] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};

// |x| x 10^decimals rounded half up, from the float's sign, exponent and mantissa; false when
// |x| is 2^31 or more.
bool ScaledMagnitude(float x, int decimals, uint64_t* scaled) {
  uint32_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  const int exponent = static_cast<int>((bits >> 23) & 0xFF);
  if (exponent >= 127 + 31) return false;
  uint64_t mantissa = bits & 0x7FFFFF;
  int shift = -149;  // value = mantissa x 2^shift
  if (exponent != 0) {
    mantissa |= 0x800000;
    shift = exponent - 150;
  }
  const uint64_t product = mantissa * kPowersOfTen[decimals];  // below 2^48
  if (shift >= 0) {
    *scaled = product << shift;
  } else if (-shift >= 49) {
    *scaled = 0;  // below half a unit of the last digit
  } else {
    *scaled = (product + (uint64_t{1} << (-shift - 1))) >> -shift;
  }
  return true;
}

// The decimal digits of v, least significant first; their count.
int DigitsReversed(uint64_t v, char* digits) {
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  return count;
}

}  // namespace

void FormatUnsignedZeroPadded(unsigned value, char* buf, int n) {
  if (n <= 0) {
    buf[0] = '\0';
    return;
  }
  for (int i = n - 1; i >= 0; --i) {
    buf[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  buf[n] = '\0';
}

int FormatFloatFixed(float x, char* buf, int size, int intWidth, int decimals) {
  if (size <= 7) return -1;
  if (decimals < 0) decimals = 0;
  if (decimals > 7) decimals = 7;
  uint64_t scaled = 0;
  if (!ScaledMagnitude(x, decimals, &scaled)) return -1;
  uint32_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  const bool negative = (bits >> 31) != 0 && scaled != 0;
  char digits[24];
  const int count = DigitsReversed(scaled / kPowersOfTen[decimals], digits);
  const int blanks = intWidth > count ? intWidth - count : 0;
  const int integerLength = blanks > 0 ? intWidth : count + (negative ? 1 : 0);
  const int length = integerLength + (decimals > 0 ? decimals + 1 : 0);
  if (length + 1 > size) return -1;
  char* p = buf;
  for (int i = 0; i < blanks - (negative ? 1 : 0); ++i) *p++ = ' ';
  if (negative) *p++ = '-';
  for (int i = count - 1; i >= 0; --i) *p++ = digits[i];
  if (decimals > 0) {
    *p++ = '.';
    FormatUnsignedZeroPadded(static_cast<unsigned>(scaled % kPowersOfTen[decimals]), p, decimals);
    p += decimals;
  }
  *p = '\0';
  return length;
}
