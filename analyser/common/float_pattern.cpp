#include "analyser/common/float_pattern.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "analyser/common/format_unsigned.h"
#include "analyser/common/safe_string.h"

namespace {

constexpr int kSignificantDigits = 15;
constexpr int kMostIntegerDigits = 18;  // beyond them a pattern without exponent gives up
constexpr int kMostFractionDigits = 18;
constexpr int kMostExponentDigits = 4;
constexpr int kOutputSize = 512;

// A run of a pattern: one of its ';' sections.
struct Section {
  const char* begin;
  int length;
};

// What a section asks for.
struct Layout {
  int intPlaceholders = 0;   // '0' and '#' before the decimal point
  int forcedInt = 0;         // integer digits always written (from the first '0' on)
  int fracPlaceholders = 0;  // '0' and '#' behind the decimal point
  int forcedFrac = 0;        // fraction digits always written (up to the last '0')
  bool thousands = false;
  bool exponent = false;
  int exponentDigits = 0;  // least number of exponent digits
};

// A positive number as decimal digits: 0.d1 d2 ... x 10^pointPos.
struct Decimal {
  char digits[kSignificantDigits + 2];
  int count = 0;
  int pointPos = 0;
};

// The digits of the number once formatted.
struct Digits {
  char integer[kMostIntegerDigits + 2];
  int integerCount = 0;
  char fraction[kMostFractionDigits + 1];
  int fractionShown = 0;
  int exponent = 0;
  bool zero = true;
};

// Bounded appending into the output buffer.
struct Output {
  char text[kOutputSize];
  int length = 0;
  void Put(char c) {
    if (length < kOutputSize - 1) text[length++] = c;
  }
  void Put(const char* s) {
    while (*s) Put(*s++);
  }
};

bool IsQuote(char c) { return c == '"' || c == '\''; }

bool IsExponentAt(const char* p, const char* end) {
  return (p[0] == 'E' || p[0] == 'e') && p + 1 < end && (p[1] == '+' || p[1] == '-');
}

// Position behind the quoted text that starts at p (at its end when it is not closed).
const char* SkipQuoted(const char* p, const char* end) {
  const char quote = *p++;
  while (p < end && *p != quote) p++;
  return p < end ? p + 1 : end;
}

int SplitSections(const char* pattern, Section* sections) {
  int count = 0;
  const char* begin = pattern;
  const char* p = pattern;
  const char* end = pattern + std::strlen(pattern);
  while (p < end && count < 2) {
    if (IsQuote(*p)) {
      p = SkipQuoted(p, end);
    } else if (*p == ';') {
      sections[count++] = {begin, static_cast<int>(p - begin)};
      begin = ++p;
    } else {
      p++;
    }
  }
  sections[count++] = {begin, static_cast<int>(end - begin)};
  return count;
}

Layout Analyse(Section section) {
  Layout layout;
  const char* p = section.begin;
  const char* end = p + section.length;
  bool point = false;
  int firstZero = -1;
  while (p < end) {
    if (IsQuote(*p)) {
      p = SkipQuoted(p, end);
      continue;
    }
    if (IsExponentAt(p, end)) {
      layout.exponent = true;
      p += 2;
      while (p < end && *p == '0' && layout.exponentDigits < kMostExponentDigits) {
        layout.exponentDigits++;
        p++;
      }
      break;
    }
    if (*p == '0' || *p == '#') {
      if (!point) {
        if (*p == '0' && firstZero < 0) firstZero = layout.intPlaceholders;
        layout.intPlaceholders++;
      } else if (layout.fracPlaceholders < kMostFractionDigits) {
        layout.fracPlaceholders++;
        if (*p == '0') layout.forcedFrac = layout.fracPlaceholders;
      }
    } else if (*p == '.') {
      point = true;
    } else if (*p == ',') {
      layout.thousands = true;
    }
    p++;
  }
  if (firstZero >= 0) layout.forcedInt = layout.intPlaceholders - firstZero;
  if (layout.forcedInt > kMostIntegerDigits) layout.forcedInt = kMostIntegerDigits;
  return layout;
}

Decimal ToDecimal(double magnitude) {
  Decimal d;
  if (magnitude == 0.0) return d;
  char text[40];
  std::snprintf(text, sizeof text, "%.*e", kSignificantDigits - 1, magnitude);
  for (const char* p = text; *p && *p != 'e'; p++)
    if (*p >= '0' && *p <= '9') d.digits[d.count++] = *p;
  d.pointPos = std::atoi(std::strchr(text, 'e') + 1) + 1;
  return d;
}

// Keeps the first `keep` digits, rounding half away from zero.
void RoundTo(Decimal& d, int keep) {
  if (keep >= d.count) return;
  if (keep < 0) {
    d.count = 0;
    return;
  }
  const bool up = d.digits[keep] >= '5';
  d.count = keep;
  if (!up) return;
  int i = d.count - 1;
  while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
  if (i >= 0) {
    d.digits[i]++;
    return;
  }
  std::memmove(d.digits + 1, d.digits, d.count);
  d.digits[0] = '1';
  d.count++;
  d.pointPos++;
}

char DigitAt(const Decimal& d, int index) {
  return index >= 0 && index < d.count ? d.digits[index] : '0';
}

// The integer and fraction digits of |x| for the layout, the fraction cut to what is shown.
Digits MakeDigits(double magnitude, const Layout& layout) {
  Digits out;
  Decimal d = ToDecimal(magnitude);
  const int fractionCount = layout.fracPlaceholders;
  int integerCount = 0;
  if (layout.exponent) {
    integerCount = layout.intPlaceholders < 1                    ? 1
                   : layout.intPlaceholders > kMostIntegerDigits ? kMostIntegerDigits
                                                                 : layout.intPlaceholders;
    if (d.count > 0) {
      RoundTo(d, integerCount + fractionCount);
      out.exponent = d.pointPos - integerCount;
    }
  } else {
    RoundTo(d, d.pointPos + fractionCount);
    integerCount = d.pointPos > 0 ? d.pointPos : 0;
  }
  // In scientific form the mantissa's point stands behind its integer digits.
  const int pointIndex = layout.exponent ? integerCount : d.pointPos;
  for (int i = 0; i < integerCount; i++) out.integer[out.integerCount++] = DigitAt(d, i);
  for (int j = 0; j < fractionCount; j++) out.fraction[j] = DigitAt(d, pointIndex + j);
  out.fractionShown = fractionCount;
  while (out.fractionShown > layout.forcedFrac && out.fraction[out.fractionShown - 1] == '0')
    out.fractionShown--;
  for (int i = 0; i < out.integerCount; i++)
    if (out.integer[i] != '0') out.zero = false;
  for (int j = 0; j < out.fractionShown; j++)
    if (out.fraction[j] != '0') out.zero = false;
  // Leading zeros up to the forced digits ('0' placeholders).
  if (!layout.exponent && out.integerCount < layout.forcedInt) {
    const int pad = layout.forcedInt - out.integerCount;
    std::memmove(out.integer + pad, out.integer, out.integerCount);
    std::memset(out.integer, '0', pad);
    out.integerCount = layout.forcedInt;
  }
  return out;
}

// Integer digit `index` (from the left) and, where a group of three ends, the separator.
void PutIntegerDigit(Output& out, const Digits& digits, const Layout& layout, int index) {
  out.Put(digits.integer[index]);
  const int position = digits.integerCount - 1 - index;  // from the right
  if (layout.thousands && !layout.exponent && position > 0 && position % 3 == 0) out.Put(',');
}

void PutAllIntegerDigits(Output& out, const Digits& digits, const Layout& layout) {
  for (int index = 0; index < digits.integerCount; index++)
    PutIntegerDigit(out, digits, layout, index);
}

// Writes the digit of integer placeholder k (of n, counted from the left), and in front of the
// first one every digit the placeholders have no room for.
void PutIntegerPlaceholder(Output& out, const Digits& digits, const Layout& layout, int k, int n) {
  const int length = digits.integerCount;
  if (k == 0)
    for (int index = 0; index < length - n; index++) PutIntegerDigit(out, digits, layout, index);
  const int position = n - 1 - k;
  if (position < length) PutIntegerDigit(out, digits, layout, length - 1 - position);
}

void PutExponent(Output& out, char letter, char sign, const Digits& digits, const Layout& layout) {
  out.Put(letter);
  if (digits.exponent < 0)
    out.Put('-');
  else if (sign == '+')
    out.Put('+');
  char number[16];
  const int n =
      FormatUnsigned(static_cast<uint32_t>(std::abs(digits.exponent)), number, sizeof number, 0);
  for (int i = n; i < layout.exponentDigits; i++) out.Put('0');
  out.Put(number);
}

void PutSection(Output& out, Section section, const Layout& layout, const Digits& digits) {
  const char* p = section.begin;
  const char* end = p + section.length;
  bool point = false;
  bool exponentDone = false;
  bool integerDone = false;
  int k = 0;
  int fractionIndex = 0;
  while (p < end) {
    const char c = *p;
    if (IsQuote(c)) {
      const char* close = SkipQuoted(p, end);
      for (const char* q = p + 1; q < close && *q != c; q++) out.Put(*q);
      p = close;
      continue;
    }
    if (!exponentDone && (c == '0' || c == '#')) {
      if (!point)
        PutIntegerPlaceholder(out, digits, layout, k++, layout.intPlaceholders);
      else if (fractionIndex < digits.fractionShown)
        out.Put(digits.fraction[fractionIndex++]);
      integerDone = true;
    } else if (!exponentDone && c == '.' && !point) {
      point = true;
      if (layout.intPlaceholders == 0) PutAllIntegerDigits(out, digits, layout);
      integerDone = true;
      if (digits.fractionShown > 0) out.Put('.');
    } else if (!exponentDone && c == ',') {
      // asks for grouping only
    } else if (!exponentDone && layout.exponent && IsExponentAt(p, end)) {
      PutExponent(out, c, p[1], digits, layout);
      p += 2;
      for (int i = 0; i < layout.exponentDigits; i++) p++;
      exponentDone = true;
      continue;
    } else {
      out.Put(c);
    }
    p++;
  }
  // A pattern without any placeholder still shows the number.
  if (!integerDone) PutAllIntegerDigits(out, digits, layout);
}

// 15 significant digits, an exponent only where the number needs one ("1E20", "2.5E-7").
void PutGeneral(Output& out, double magnitude) {
  char text[40];
  std::snprintf(text, sizeof text, "%.*g", kSignificantDigits, magnitude);
  for (const char* p = text; *p; p++) {
    if (*p != 'e') {
      out.Put(*p);
      continue;
    }
    out.Put('E');
    p++;
    if (*p == '-') out.Put('-');
    if (*p == '-' || *p == '+') p++;
    while (*p == '0' && p[1]) p++;
    out.Put(p);
    break;
  }
}

bool TooLargeForPattern(double magnitude, const Layout& layout) {
  return !layout.exponent && magnitude >= 1e18;
}

}  // namespace

int FormatFloatPattern(const char* pattern, double x, char* text, int size) {
  if (!text || size < 1) return 0;
  Output out;
  const double magnitude = std::fabs(x);
  if (std::isnan(x)) {
    out.Put("NAN");
  } else if (std::isinf(x)) {
    out.Put(x < 0 ? "-INF" : "INF");
  } else {
    Section sections[3];
    const int count = SplitSections(pattern ? pattern : "", sections);
    Section chosen = sections[0];
    Layout layout = Analyse(chosen);
    const bool zero =
        TooLargeForPattern(magnitude, layout) ? false : MakeDigits(magnitude, layout).zero;
    bool minus = x < 0 && !zero;
    double shown = magnitude;
    if (minus && count >= 2 && sections[1].length > 0) {
      chosen = sections[1];
      minus = false;
    } else if (zero && count >= 3 && sections[2].length > 0) {
      chosen = sections[2];
      shown = 0.0;
    }
    layout = Analyse(chosen);
    if (minus) out.Put('-');
    if (chosen.length == 0 || TooLargeForPattern(shown, layout))
      PutGeneral(out, shown);
    else
      PutSection(out, chosen, layout, MakeDigits(shown, layout));
  }
  out.text[out.length] = '\0';
  return SafeStrCopy(text, out.text, size);
}
