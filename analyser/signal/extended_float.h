// 80-bit x87 extended float stored in 10 bytes, for byte-exact records.
#pragma once

#include <cstring>

// The value sits in the record without padding (alignment 1), so a record that
// holds it keeps its exact offsets; it converts to and from long double, which
// is the x87 extended type on x86-64 (its first 10 bytes are the value).
struct T_Float80 {
  unsigned char bytes[10];  // little-endian x87 extended value

  T_Float80() = default;
  T_Float80(long double value) { *this = value; }  // NOLINT: implicit on purpose

  T_Float80& operator=(long double value) {
    std::memcpy(bytes, &value, sizeof bytes);
    return *this;
  }
  operator long double() const {  // NOLINT: implicit on purpose
    long double value = 0.0L;
    std::memcpy(&value, bytes, sizeof bytes);
    return value;
  }
};

static_assert(sizeof(long double) >= 10 && __LDBL_MANT_DIG__ == 64,
              "long double must be the x87 extended type");
static_assert(sizeof(T_Float80) == 10 && alignof(T_Float80) == 1);
