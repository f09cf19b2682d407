/*
 * Turns one element of a raw settings array into a script value and back, with double as the
 * common form in between. The element type selects the instance of Read or Write. On the way in,
 * Clamped, ClampedInt64 and ToFloat first bring the number to where the cast to the element type
 * is defined. Neither direction knows the array's length, so the caller answers for the index.
 */
#include "analyser/scripting/cli_typed_array.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "analyser/scripting/cli_errors.h"

namespace {

// Elements are copied with memcpy: parameter tables point into packed settings records, where
// an element need not be aligned for its type.
template <typename T>
double Read(const void* data, int index) {
  T element;
  std::memcpy(&element, static_cast<const char*>(data) + static_cast<size_t>(index) * sizeof(T),
              sizeof(T));
  return static_cast<double>(element);
}

template <typename T>
void Write(void* data, int index, T element) {
  std::memcpy(static_cast<char*>(data) + static_cast<size_t>(index) * sizeof(T), &element,
              sizeof(T));
}

// x truncated toward 0 and held within low..high (both exactly representable as doubles).
double Clamped(double x, double low, double high) {
  // NaN fails both comparisons below and would reach the caller's integer cast unchanged.
  if (std::isnan(x)) return 0.0;
  x = std::trunc(x);
  return x < low ? low : x > high ? high : x;
}

int64_t ClampedInt64(double x) {
  if (std::isnan(x)) return 0;
  // 2^63 is the first double beyond int64_t.
  if (x >= 9223372036854775808.0) return INT64_MAX;
  // The limit itself is a valid int64_t, so taking it here gives the same result as the cast
  // would.
  if (x <= -9223372036854775808.0) return INT64_MIN;
  return static_cast<int64_t>(x);
}

// Beyond the range of float the element becomes an infinity (the cast alone is undefined there).
float ToFloat(double x) {
  // NaN passes both tests and stays NaN through the cast.
  if (x > FLT_MAX) return HUGE_VALF;
  if (x < -FLT_MAX) return -HUGE_VALF;
  return static_cast<float>(x);
}

}  // namespace

int CLI_ElementSize(int type) {
  switch (type) {
    case CLI_ELEMENT_UINT8:
    case CLI_ELEMENT_TEXT:
      return 1;
    case CLI_ELEMENT_INT16:
      return 2;
    case CLI_ELEMENT_INT32:
    case CLI_ELEMENT_FLOAT:
      return 4;
    case CLI_ELEMENT_INT64:
    case CLI_ELEMENT_DOUBLE:
      return 8;
    default:
      return 0;
  }
}

int CLI_GetTypedArrayElement(T_CLI_Context* /*context*/, const void* data, int type, int index,
                             T_CLI_Value* value) {
  if (!value || !data) return CLI_ERR_TYPE_CONFLICT;
  // Done before the type is looked at, so an unknown type also costs the value its text.
  CLI_ReleaseValueString(value);
  double x = 0.0;
  switch (type) {
    case CLI_ELEMENT_UINT8:
      x = Read<uint8_t>(data, index);
      break;
    case CLI_ELEMENT_INT16:
      x = Read<int16_t>(data, index);
      break;
    case CLI_ELEMENT_INT32:
      x = Read<int32_t>(data, index);
      break;
    case CLI_ELEMENT_INT64:
      // A double holds integers exactly only up to 2^53, so larger elements are rounded: INT64_MAX
      // reads as 2^63.
      x = Read<int64_t>(data, index);
      break;
    case CLI_ELEMENT_FLOAT:
      x = Read<float>(data, index);
      break;
    case CLI_ELEMENT_DOUBLE:
      x = Read<double>(data, index);
      break;
    case CLI_ELEMENT_TEXT:
      return CLI_SetStringValue(value, static_cast<const char*>(data)) ? CLI_OK
                                                                       : CLI_ERR_OUT_OF_MEMORY;
    default:
      return CLI_ERR_TYPE_CONFLICT;
  }
  CLI_SetFloatValue(value, x);
  return CLI_OK;
}

int CLI_SetTypedArrayElement(T_CLI_Context* /*context*/, double x, void* data, int type,
                             int index) {
  if (!data) return CLI_ERR_TYPE_CONFLICT;
  switch (type) {
    case CLI_ELEMENT_UINT8:
      // The range is signed although the element is read back unsigned: -300 is held at -128,
      // stored as byte 0x80 and read as 128.
      Write(data, index, static_cast<int8_t>(Clamped(x, -128.0, 127.0)));
      break;
    case CLI_ELEMENT_INT16:
      Write(data, index, static_cast<int16_t>(Clamped(x, -32768.0, 32767.0)));
      break;
    case CLI_ELEMENT_INT32:
      // The lower limit is one above INT32_MIN, so -3e9 stores -2147483647.
      Write(data, index, static_cast<int32_t>(Clamped(x, -2147483647.0, 2147483647.0)));
      break;
    case CLI_ELEMENT_INT64:
      Write(data, index, ClampedInt64(x));
      break;
    case CLI_ELEMENT_FLOAT:
      Write(data, index, ToFloat(x));
      break;
    case CLI_ELEMENT_DOUBLE:
      Write(data, index, x);
      break;
    default:
      return CLI_ERR_TYPE_CONFLICT;
  }
  return CLI_OK;
}
