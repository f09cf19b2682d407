#include "analyser/common/date_time_format.h"

#include <cmath>
#include <cstdint>

#include "analyser/common/calendar.h"
#include "analyser/common/char_class.h"
#include "analyser/common/floor_division.h"
#include "analyser/common/number_parser.h"

namespace {

const char* const kMonthsUpper[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                      "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
const char* const kMonthsMixed[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

constexpr double kFirstWritable = -62135596800.0;  // 0001-01-01 00:00:00
constexpr double kLastWritable = 253402300799.0;   // 9999-12-31 23:59:59
constexpr int kMostFractionDigits = 9;
constexpr int64_t kSecondsPerDay = 86400;

bool IsMonthLetter(char c) { return c == 'M' || c == 'm'; }

int64_t PowerOfTen(int exponent) {
  int64_t value = 1;
  for (int i = 0; i < exponent; ++i) value *= 10;
  return value;
}

// Letters of the month-name forms MMM, MmM (upper case) and MMm, Mmm (capitalised).
bool IsMonthName(const char* f) {
  return f[0] == 'M' && IsMonthLetter(f[1]) && IsMonthLetter(f[2]);
}

// Whole-second letters at f ("s" or "ss") and the fraction digits that follow as ".s...".
int WholeSecondLetters(const char* f) { return f[1] == 's' ? 2 : 1; }

int FractionLetters(const char* f) {
  if (f[0] != '.' || f[1] != 's') return 0;
  int count = 0;
  while (f[1 + count] == 's') ++count;
  return count;
}

// The most fraction digits any seconds field of the template asks for.
int FractionDigitsOf(const char* format) {
  int most = 0;
  for (const char* f = format; *f != '\0';) {
    if (*f != 's') {
      f += IsMonthName(f) ? 3 : 1;
      continue;
    }
    f += WholeSecondLetters(f);
    int digits = FractionLetters(f);
    if (digits > most) most = digits;
    f += digits > 0 ? digits + 1 : 0;
  }
  return most < kMostFractionDigits ? most : kMostFractionDigits;
}

// A time split into its fields, the fraction in units of 10^-digits seconds.
struct SplitTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  int64_t fraction = 0;
  int digits = 0;

  int FractionDigit(int position) const  // 1 = tenths
  {
    if (position > digits) return 0;
    return static_cast<int>(fraction / PowerOfTen(digits - position) % 10);
  }
};

// The whole steps of 10^-digits seconds in t, and the digits that fit into them (fewer for a time
// too large for the steps). A time that lies within two units of its last place below a step is
// that step, so that the rounding of a double never shows as a second (or tenth) less.
int64_t Steps(double t, int* digits) {
  if (!std::isfinite(t)) t = 0.0;
  t = std::fmax(kFirstWritable, std::fmin(kLastWritable, t));
  while (*digits > 0 && std::fabs(t) * static_cast<double>(PowerOfTen(*digits)) > 9e18) --*digits;
  double scale = static_cast<double>(PowerOfTen(*digits));
  double tolerance = 2.0 * (std::nextafter(std::fabs(t), INFINITY) - std::fabs(t)) * scale;
  double scaled = t * scale;
  double steps = std::floor(scaled);
  if (scaled - steps > 1.0 - tolerance) steps += 1.0;
  return static_cast<int64_t>(steps);
}

// Splits a time into its fields in whole steps of 10^-digits seconds.
SplitTime Split(double t, int digits) {
  int64_t units = Steps(t, &digits);
  int64_t perSecond = PowerOfTen(digits);
  int64_t seconds = FloorDiv(units, perSecond);
  int64_t days = FloorDiv(seconds, kSecondsPerDay);
  int secondOfDay = static_cast<int>(seconds - days * kSecondsPerDay);

  SplitTime split;
  UTL_DayNumberToDate(days, &split.year, &split.month, &split.day);
  split.hour = secondOfDay / 3600;
  split.minute = secondOfDay / 60 % 60;
  split.second = secondOfDay % 60;
  split.fraction = units - seconds * perSecond;
  split.digits = digits;
  return split;
}

// Writes a value of at least `width` digits (zero-padded); gives the position behind it.
char* WriteNumber(char* out, int value, int width) {
  char digits[12];
  int count = 0;
  unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *out++ = '-';
  for (int i = count; i < width; ++i) *out++ = '0';
  while (count > 0) *out++ = digits[--count];
  return out;
}

char* WriteMonthName(char* out, int month, bool upperCase) {
  int index = month < 1 ? 0 : (month - 1) % 12;
  const char* name = upperCase ? kMonthsUpper[index] : kMonthsMixed[index];
  for (int i = 0; i < 3; ++i) *out++ = name[i];
  return out;
}

int YearLetters(const char* f, bool acceptLowerCase) {
  int count = 0;
  while (count < 4 && (f[count] == 'Y' || (acceptLowerCase && f[count] == 'y'))) ++count;
  return count;
}

int Modulus(int letters) { return letters == 3 ? 1000 : letters == 2 ? 100 : 10; }

}  // namespace

int64_t UTL_DateAndTimeStep(const char* format, double unixSeconds) {
  int digits = FractionDigitsOf(format ? format : "");
  return Steps(unixSeconds, &digits);
}

void UTL_FormatDateAndTime(const char* format, double unixSeconds, char* destination) {
  if (!destination) return;
  char* out = destination;
  if (!format) format = "";
  SplitTime time = Split(unixSeconds, FractionDigitsOf(format));
  for (const char* f = format; *f != '\0';) {
    if (*f == 'Y') {
      int letters = YearLetters(f, false);
      out = letters == 4 ? WriteNumber(out, time.year, 4)
                         : WriteNumber(out, time.year % Modulus(letters), letters);
      f += letters;
    } else if (IsMonthName(f)) {
      out = WriteMonthName(out, time.month, f[2] == 'M');
      f += 3;
    } else if (*f == 'M') {
      bool twoDigits = IsMonthLetter(f[1]);
      out = WriteNumber(out, time.month, twoDigits ? 2 : 1);
      f += twoDigits ? 2 : 1;
    } else if (*f == 'D' || *f == 'h' || *f == 'm') {
      int value = *f == 'D' ? time.day : *f == 'h' ? time.hour : time.minute;
      bool twoDigits = f[1] == *f;
      out = WriteNumber(out, value, twoDigits ? 2 : 1);
      f += twoDigits ? 2 : 1;
    } else if (*f == 's') {
      int letters = WholeSecondLetters(f);
      out = WriteNumber(out, time.second, letters);
      f += letters;
      int digits = FractionLetters(f);
      if (digits > 0) {
        *out++ = '.';
        for (int position = 1; position <= digits; ++position) {
          *out++ = static_cast<char>('0' + time.FractionDigit(position));
        }
        f += digits + 1;
      }
    } else {
      *out++ = *f++;
    }
  }
  *out = '\0';
}

int UTL_ParseDateAndTime(const char* format, double* unixSeconds, const char** cursor) {
  if (!format || !unixSeconds || !cursor || !*cursor) return 1;
  double start = std::isfinite(*unixSeconds) ? *unixSeconds : 0.0;
  // A time before 1970 stands for a time of day alone.
  if (start < 0.0) start -= std::floor(start / 86400.0) * 86400.0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  double second = 0.0;
  UTL_UnixSecondsToCalendar(start, &year, &month, &day, &hour, &minute, &second);

  const char* f = format;
  const char* p = *cursor;
  while (*f != '\0' && *p != '\0') {
    if (*f == 'Y' || *f == 'y') {
      int letters = YearLetters(f, true);
      int value = UTL_ParseInteger(&p, letters);
      year = letters == 4 ? value : year - year % Modulus(letters) + value;
      f += letters;
    } else if (IsMonthName(f)) {
      for (int i = 0; i < 12; ++i) {
        if (ToLowerAscii(p[0]) == ToLowerAscii(kMonthsUpper[i][0]) && p[0] != '\0' &&
            ToLowerAscii(p[1]) == ToLowerAscii(kMonthsUpper[i][1]) && p[1] != '\0' &&
            ToLowerAscii(p[2]) == ToLowerAscii(kMonthsUpper[i][2])) {
          month = i + 1;
          break;
        }
      }
      for (int i = 0; i < 3 && IsAsciiLetter(*p); ++i) ++p;
      f += 3;
    } else if (*f == 'M' || *f == 'D' || *f == 'h' || *f == 'm') {
      int* field = *f == 'M' ? &month : *f == 'D' ? &day : *f == 'h' ? &hour : &minute;
      bool twoLetters = f[1] == *f || (*f == 'M' && f[1] == 'm');
      if (twoLetters) {
        *field = UTL_ParseInteger(&p, 2);
      } else {
        *field = *field - *field % 10 + UTL_ParseInteger(&p, 1);
      }
      f += twoLetters ? 2 : 1;
    } else if (*f == 's') {
      f += WholeSecondLetters(f);
      second = UTL_ParseInteger(&p, 2);
      int fractionLetters = FractionLetters(f);
      if (fractionLetters > 0 && *p == '.') {
        ++p;
        for (double weight = 0.1; IsAsciiDigit(*p); ++p, weight *= 0.1)
          second += (*p - '0') * weight;
        f += fractionLetters + 1;
      }
    } else {
      if (static_cast<unsigned char>(*p) >= ' ') ++p;
      ++f;
    }
  }
  *cursor = p;
  *unixSeconds = UTL_CalendarToUnixSeconds(year, month, day, hour, minute, second);
  return 1;
}

namespace {

// The free-form reader's fields: day, month, year and hour, minute, second.
struct LooseFields {
  int date[3];  // as read: day, month, year; or year, month, day in the year-first form
  int time[3];
  int dateCount = 0;
  int timeCount = 0;
  bool yearFirst = false;
};

int ReadDigits(const char*& p) {
  int64_t value = 0;
  for (; IsAsciiDigit(*p); ++p) {
    value = value * 10 + (*p - '0');
    if (value > 100000000) value = 100000000;  // far beyond any field; keeps the sums in range
  }
  return static_cast<int>(value);
}

// Files one number by the character behind it; false when the number is not taken.
bool TakeNumber(LooseFields& fields, int value, char behind, char dateSeparator,
                char timeSeparator) {
  if (behind == timeSeparator ||
      (fields.timeCount > 0 && behind != dateSeparator && behind != '-')) {
    if (fields.timeCount < 3) fields.time[fields.timeCount++] = value;
    return true;
  }
  bool asDate = false;
  if (!fields.yearFirst) {
    asDate = behind == dateSeparator || (behind == ' ' && fields.dateCount >= 1) ||
             (fields.dateCount >= 2 && behind != timeSeparator);
  }
  if (!asDate && behind == '-') {
    fields.yearFirst = true;
    asDate = true;
  }
  // The day of the year-first form ends with what follows a date, not with another "-".
  if (!asDate && fields.yearFirst && fields.dateCount == 2 && behind != timeSeparator)
    asDate = true;
  if (!asDate) return false;
  if (fields.dateCount < 3) fields.date[fields.dateCount++] = value;
  return true;
}

}  // namespace

const char* UTL_ParseDateTimeFields(const char* text, double referenceSeconds, double* unixSeconds,
                                    char dateSeparator, char timeSeparator) {
  if (!text) return text;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  double second = 0.0;
  UTL_UnixSecondsToCalendar(referenceSeconds, &year, &month, &day, &hour, &minute, &second);
  LooseFields fields;
  const char* p = text;
  while (IsAsciiDigit(*p)) {
    int value = ReadDigits(p);
    if (!TakeNumber(fields, value, *p, dateSeparator, timeSeparator)) break;
    if (*p != '\0') ++p;
  }
  int* dateOrder[3] = {&day, &month, &year};
  if (fields.yearFirst) {
    dateOrder[0] = &year;
    dateOrder[2] = &day;
  }
  for (int i = 0; i < fields.dateCount; ++i) *dateOrder[i] = fields.date[i];
  int wholeSecond = static_cast<int>(std::floor(second));
  int* timeOrder[3] = {&hour, &minute, &wholeSecond};
  for (int i = 0; i < fields.timeCount; ++i) *timeOrder[i] = fields.time[i];

  if (unixSeconds) {
    if (year < 1900) year += 1900;
    // Months beyond December count on into the next years.
    year += static_cast<int>(FloorDiv(month - 1, 12));
    month = static_cast<int>(FloorMod(month - 1, 12)) + 1;
    double result = UTL_CalendarToUnixSeconds(year, month, day, hour, minute, wholeSecond);
    if (result < 0.0) result += 86400.0;
    *unixSeconds = result;
  }
  return p;
}

int UTL_FormatHHMMSS(int secondsOfDay, char* destination, char separator) {
  int64_t s = secondsOfDay;
  int hours = static_cast<int>(FloorMod(FloorDiv(s, 3600), 24));
  int minutes = static_cast<int>(FloorMod(FloorDiv(s, 60), 60));
  int seconds = static_cast<int>(FloorMod(s, 60));
  char* out = WriteNumber(destination, hours, 2);
  *out++ = separator;
  out = WriteNumber(out, minutes, 2);
  *out++ = separator;
  out = WriteNumber(out, seconds, 2);
  *out = '\0';
  return static_cast<int>(out - destination);
}
