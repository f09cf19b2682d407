#include "analyser/scripting/cli_number_literal.h"

#include <charconv>
#include <cmath>
#include <type_traits>

#include "analyser/common/char_class.h"
#include "analyser/common/date_time_format.h"
#include "analyser/scripting/cli_errors.h"

namespace {

// Larger exponents give infinity or 0 anyway; the limit keeps the sum from overflowing.
constexpr int kExponentLimit = 100000;

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

// Digits of the base at p, gathered modulo 2^64 (callers take the low 32 bits where they keep an
// int, so an overlong literal wraps instead of being undefined).
uint64_t GatherDigits(const char*& p, int base) {
  uint64_t n = 0;
  while (DigitValue(*p) < base) n = n * static_cast<uint64_t>(base) + DigitValue(*p++);
  return n;
}

// The radix of a prefix at p ('$' or "0x" 16, '%' 2, '#' 10), moving p behind it; 10 without.
int TakeRadixPrefix(const char*& p) {
  if (*p == '$') return p++, 16;
  if (p[0] == '0' && p[1] == 'x') return p += 2, 16;
  if (*p == '%') return p++, 2;
  if (*p == '#') return p++, 10;
  return 10;
}

// The double of a decimal mantissa and exponent at [begin, end), correctly rounded; a number
// beyond the range of double is infinity, one below it 0.
double DecimalToDouble(const char* begin, const char* end, int exponent) {
  double x = 0.0;
  const auto [stop, error] = std::from_chars(begin, end, x, std::chars_format::general);
  if (error == std::errc::result_out_of_range) return exponent > 0 ? HUGE_VAL : 0.0;
  (void)stop;
  return x;
}

// The decimal body of a literal at p (p behind sign and prefix): integer digits, a fraction
// behind '.' and digits, an exponent behind 'e' or 'E' when a mantissa digit came first.
void ReadDecimal(const char*& p, T_CLI_Value* value) {
  const char* begin = p;
  const uint64_t integer = GatherDigits(p, 10);
  bool anyDigit = p > begin;
  bool isFloat = false;
  if (p[0] == '.' && IsAsciiDigit(p[1])) {
    p++;
    GatherDigits(p, 10);
    anyDigit = isFloat = true;
  }
  int exponent = 0;
  if (anyDigit && (*p == 'e' || *p == 'E')) {
    isFloat = true;
    p++;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') p++;
    while (IsAsciiDigit(*p)) {
      if (exponent < kExponentLimit) exponent = exponent * 10 + (*p - '0');
      p++;
    }
    if (negative) exponent = -exponent;
  }
  value->int32 = static_cast<int32_t>(static_cast<uint32_t>(integer));
  value->dbl = anyDigit ? DecimalToDouble(begin, p, exponent) : 0.0;
  if (isFloat) value->type = CLI_TYPE_FLOAT;
}

void ReadNumber(const char*& p, T_CLI_Value* value) {
  CLI_ReleaseValueString(value);
  value->type = CLI_TYPE_INT;
  value->int32 = 0;
  value->dbl = 0.0;
  while (*p == ' ') p++;
  const bool negative = *p == '-';
  if (negative) p++;
  const int radix = TakeRadixPrefix(p);
  if (radix == 10) {
    ReadDecimal(p, value);
  } else {
    value->int32 = static_cast<int32_t>(static_cast<uint32_t>(GatherDigits(p, radix)));
  }
  if (negative) {
    value->int32 = static_cast<int32_t>(0u - static_cast<uint32_t>(value->int32));
    value->dbl = -value->dbl;
  }
}

template <typename Int>
void ReadInteger(const char** cursor, Int* value) {
  using Unsigned = std::make_unsigned_t<Int>;
  const char* p = *cursor;
  while (*p == ' ') p++;
  const bool negative = *p == '-';
  if (negative) p++;
  const int radix = TakeRadixPrefix(p);
  Unsigned n = static_cast<Unsigned>(GatherDigits(p, radix));
  if (negative) n = static_cast<Unsigned>(0) - n;
  *value = static_cast<Int>(n);
  *cursor = p;
}

bool IsMultiplierLetter(char c, double* multiplier) {
  switch (c) {
    case 'T':
      *multiplier = 1e12;
      return true;
    case 'G':
      *multiplier = 1e9;
      return true;
    case 'M':
      *multiplier = 1e6;
      return true;
    case 'k':
      *multiplier = 1e3;
      return true;
    case 'm':
      *multiplier = 1e-3;
      return true;
    case 'u':
      *multiplier = 1e-6;
      return true;
    case 'n':
      *multiplier = 1e-9;
      return true;
    case 'p':
      *multiplier = 1e-12;
      return true;
    default:
      return false;
  }
}

// The unit written at p and followed by a non-letter: its code and length, else -1.
int UnitAt(const char* p, int* length) {
  static const struct {
    const char* text;
    int unit;
  } kUnits[] = {{"A", CLI_UNIT_A},   {"Hz", CLI_UNIT_HZ}, {"V", CLI_UNIT_V}, {"W", CLI_UNIT_W},
                {"dB", CLI_UNIT_DB}, {"sec", CLI_UNIT_S}, {"s", CLI_UNIT_S}};
  for (const auto& unit : kUnits) {
    int n = 0;
    while (unit.text[n] && p[n] == unit.text[n]) n++;
    if (!unit.text[n] && !IsAsciiLetter(p[n])) {
      *length = n;
      return unit.unit;
    }
  }
  return CLI_UNIT_NONE;
}

}  // namespace

int CLI_ParseNumber(T_CLI_Context* context, T_CLI_Value* value) {
  if (!value) return CLI_ERR_ARG_MISSING;
  ReadNumber(context->cursor, value);
  return CLI_OK;
}

int CLI_ParseInt(const char** cursor, int32_t* value) {
  ReadInteger(cursor, value);
  return CLI_OK;
}

int CLI_ParseInt64(const char** cursor, int64_t* value) {
  ReadInteger(cursor, value);
  return CLI_OK;
}

double CLI_ParseNumberAsDouble(T_CLI_Context* context) {
  T_CLI_Value value{};
  if (CLI_ParseNumber(context, &value) != CLI_OK) return 0.0;
  if (value.type == CLI_TYPE_INT) return value.int32;
  return value.type == CLI_TYPE_FLOAT ? value.dbl : 0.0;
}

int CLI_ParseUnitSuffix(T_CLI_Context* context, double* multiplier, int* unit) {
  *multiplier = 1.0;
  *unit = CLI_UNIT_NONE;
  const char* p = context->cursor;
  while (*p == ' ') p++;
  if (!IsAsciiLetter(*p)) return 0;
  if (IsMultiplierLetter(*p, multiplier)) {
    while (IsAsciiLetter(*p)) p++;
    context->cursor = p;
    return 1;
  }
  int length = 0;
  *unit = UnitAt(p, &length);
  if (*unit == CLI_UNIT_NONE) return 0;
  context->cursor = p + length;
  return 1;
}

int CLI_ParseFormattedNumber(const char** cursor, const char* format, double* number) {
  *number = 0.0;
  const char first = format ? format[0] : '\0';
  if (first == '\0' || IsAsciiDigit(first) || first == '#' || first == '.') {
    T_CLI_Value value{};
    ReadNumber(*cursor, &value);
    *number = value.type == CLI_TYPE_INT ? value.int32 : value.dbl;
    return CLI_OK;
  }
  if (first == 'D' || first == 'M' || first == 'Y' || first == 'h' || first == 'm' ||
      first == 's') {
    double seconds = 0.0;
    if (!UTL_ParseDateAndTime(format, &seconds, cursor)) return CLI_ERR_BAD_FORMAT;
    *number = seconds;
    return CLI_OK;
  }
  return CLI_ERR_BAD_FORMAT;
}

int CLI_FloatsEqual(double a, double b) {
  if (a == b) return 1;
  if ((a < 0 && b > 0) || (a > 0 && b < 0)) return 0;
  return std::fabs(std::fabs(a) - std::fabs(b)) < (std::fabs(a) + std::fabs(b)) * 1e-14;
}
