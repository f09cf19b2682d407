/*
 * Converts positions between integer units and text in both directions. Formatting splits each
 * coordinate into rounded parts and appends latitude, then longitude; the locator is built
 * separately, from the unsplit integers. Parsing tries up to two coordinates with hemisphere
 * letters and, if they do not give both axes, a locator from the same start. Each reader works on
 * its own copy of the cursor and stores it back on success, so a failed attempt leaves the
 * caller's cursor where it was and another reading can be tried from there.
 */
#include "analyser/receivers/gps/lat_lon_text.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "analyser/common/string_append.h"

namespace {

// An arc-minute is 6000 units and an arc-second 100, the divisors used below.
constexpr double kUnitsPerDegree = 360000.0;
constexpr char kDegreeSign = static_cast<char>(0xB0);
constexpr char kDegreeSign437 = static_cast<char>(0xF8);

// ---- Formatting --------------------------------------------------------------------------

struct T_Dms {
  int degrees, minutes, seconds, tenths;
  double magnitude;  // degrees
  char hemisphere;
};

// Rounds once, before splitting, so that a carry runs through all the fields and no field shows
// 60. 17322228 plus 5 is 17322233, which splits into 48 degrees, 7 minutes, 2 seconds and 3
// tenths. The magnitude is left unrounded for the decimal formats, whose rounding is done when
// they are printed.
T_Dms Split(int units, char positive, char negative) {
  const long magnitude = std::labs(static_cast<long>(units));
  const long rounded = magnitude + 5;  // to a tenth of an arc-second
  T_Dms d;
  d.degrees = static_cast<int>(rounded / 360000);  // 180 stays 180 (the date line)
  d.minutes = static_cast<int>((rounded / 6000) % 60);
  d.seconds = static_cast<int>((rounded / 100) % 60);
  d.tenths = static_cast<int>((rounded / 10) % 10);
  d.magnitude = magnitude / kUnitsPerDegree;
  // Taken from the unrounded value: zero counts as north or east, while -1 prints as all zeros
  // with S or W.
  d.hemisphere = units < 0 ? negative : positive;
  return d;
}

// The sum is in thousandths of a second, 600 to a hundredth of a minute: 2.3 seconds give 2300 /
// 600 = 3, printed as ".03". The division truncates, so 59.9 seconds give 99 and cannot spill into
// the minutes.
int MinuteHundredths(const T_Dms& d) { return (d.seconds * 1000 + d.tenths * 100) / 600; }

int MinuteTenths(const T_Dms& d) { return (d.seconds * 1000 + d.tenths * 100) / 6000; }

void AppendCoordinate(char** p, char* end, int format, const T_Dms& d, bool latitude) {
  const int width = latitude ? 2 : 3;
  switch (format) {
    case LATLON_DMS:
      StrAppendFormat(p, end, "%0*d%c%02d'%02d\"%c ", width, d.degrees, kDegreeSign, d.minutes,
                      d.seconds, d.hemisphere);
      break;
    case LATLON_DM_HUNDREDTHS:
      StrAppendFormat(p, end, "%0*d%c%02d.%02d%c ", width, d.degrees, kDegreeSign, d.minutes,
                      MinuteHundredths(d), d.hemisphere);
      break;
    case LATLON_DM_TENTHS:
      StrAppendFormat(p, end, "%0*d%c%02d.%01d%c ", width, d.degrees, kDegreeSign, d.minutes,
                      MinuteTenths(d), d.hemisphere);
      break;
    case LATLON_DEG3:
      // The width covers the whole number: two or three degree digits plus the point and three
      // decimals, as in "48.117" and "011.517".
      StrAppendFormat(p, end, "%0*.3f%c ", width + 4, d.magnitude, d.hemisphere);
      break;
    case LATLON_DEG5:
      StrAppendFormat(p, end, "%0*.5f%c ", width + 6, d.magnitude, d.hemisphere);
      break;
    default:
      // Serves format 0 and the values without a case of their own; here the blank after the
      // longitude is left out.
      StrAppendFormat(p, end, "%0*d%c%02d'%02d.%01d\"%c%s", width, d.degrees, kDegreeSign,
                      d.minutes, d.seconds, d.tenths, d.hemisphere, latitude ? " " : "");
      break;
  }
}

// The locator in exact integer steps: longitudes in position units, latitudes in half units
// (the finest latitude step, 1/5760 degree, is 62.5 units). Both start 1/36000 degree up.
void AppendMaidenhead(char** p, char* end, int latitude, int longitude) {
  struct T_Step {
    int64_t lon, lat;  // units, half units
    char base;
  };
  // One row per character pair, coarse to fine: 20 by 10 degrees, 2 by 1 degrees, 5 by 2.5
  // minutes, 30 by 15 seconds, 1.25 by 0.625 seconds. A latitude step spans half the angle of its
  // longitude step, so counting latitude in half units makes both numbers equal.
  constexpr T_Step kSteps[] = {{7200000, 7200000, 'A'},
                               {720000, 720000, '0'},
                               {30000, 30000, 'A'},
                               {3000, 3000, '0'},
                               {125, 125, 'a'}};
  // Moves the origin to the south-west corner, so in-range positions divide without a sign.
  // Position 0, 0 becomes 64800010 and 64800020, which gives "JJ00AA00aa".
  int64_t lon = int64_t{longitude} + 180 * 360000 + 10;
  int64_t lat = 2 * (int64_t{latitude} + 90 * 360000 + 10);
  for (const T_Step& step : kSteps) {
    StrAppendChar(p, end, static_cast<char>(step.base + lon / step.lon));
    StrAppendChar(p, end, static_cast<char>(step.base + lat / step.lat));
    lon %= step.lon;
    lat %= step.lat;
  }
}

// ---- Reading -----------------------------------------------------------------------------

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsDegreeSign(char c) { return c == kDegreeSign || c == kDegreeSign437; }

// "+" or "-", digits, a "." or "," and digits; false (cursor unchanged) without a digit.
bool ReadNumber(const char** cursor, double* value) {
  const char* p = *cursor;
  double sign = 1.0;
  if (*p == '+' || *p == '-') sign = *p++ == '-' ? -1.0 : 1.0;
  if (!IsDigit(*p) && !((*p == '.' || *p == ',') && IsDigit(p[1]))) return false;
  double v = 0.0;
  while (IsDigit(*p)) v = v * 10.0 + (*p++ - '0');
  // The separator is consumed only with a digit behind it; otherwise it stays at the cursor for
  // the caller.
  if ((*p == '.' || *p == ',') && IsDigit(p[1])) {
    ++p;
    for (double w = 0.1; IsDigit(*p); w *= 0.1) v += (*p++ - '0') * w;
  }
  *value = sign * v;
  *cursor = p;
  return true;
}

// Degrees with optional minutes (after a degree sign) and seconds (after an apostrophe).
bool ReadDegrees(const char** cursor, double* degrees) {
  const char* p = *cursor;
  double value = 0.0;
  if (!ReadNumber(&p, &value)) return false;
  if (IsDegreeSign(*p)) {
    ++p;
    double minutes = 0.0;
    if (ReadNumber(&p, &minutes)) {
      // Minutes and seconds grow away from zero: -33 degrees 30 minutes is -33.5, not -32.5. As
      // copysign also sees the sign of -0.0, "-0" degrees with 30 minutes gives -0.5.
      value += std::copysign(minutes / 60.0, value);
      if (*p == '\'') {
        ++p;
        double seconds = 0.0;
        if (ReadNumber(&p, &seconds)) value += std::copysign(seconds / 3600.0, value);
        if (*p == '"') ++p;
      }
    }
  }
  *degrees = value;
  *cursor = p;
  return true;
}

enum class Axis { None, Latitude, Longitude };

struct T_Hemisphere {
  Axis axis = Axis::None;
  double sign = 1.0;
};

T_Hemisphere HemisphereOf(char c) {
  switch (c) {
    case 'N':
    case 'n':
      return {Axis::Latitude, 1.0};
    case 'S':
    case 's':
      return {Axis::Latitude, -1.0};
    case 'E':
    case 'e':
    case 'O':
    case 'o':
      return {Axis::Longitude, 1.0};
    case 'W':
    case 'w':
      return {Axis::Longitude, -1.0};
    default:
      return {};
  }
}

struct T_Found {
  bool latitude = false, longitude = false;
  double lat = 0.0, lon = 0.0;
  // A second value for the same axis replaces the first, so two latitudes still count as one
  // coordinate found.
  void take(Axis axis, double value) {
    if (axis == Axis::Latitude) {
      latitude = true;
      lat = value;
    } else if (axis == Axis::Longitude) {
      longitude = true;
      lon = value;
    }
  }
};

// One coordinate at the cursor (blanks skipped first); false when none stands there.
bool ReadCoordinate(const char** cursor, T_Found* found) {
  const char* p = *cursor;
  while (*p == ' ' || *p == '\t') ++p;
  const T_Hemisphere leading = HemisphereOf(*p);
  // A leading letter needs a digit right behind it. This leaves a locator such as "EN31", which
  // also starts with a hemisphere letter, to ReadMaidenhead. The test of p[2] comes after the
  // digit test, so it does not look past the end of the text.
  if (leading.axis != Axis::None && IsDigit(p[1]) &&
      (leading.axis == Axis::Latitude || p[2] != '\0')) {
    ++p;
    double degrees = 0.0;
    if (!ReadDegrees(&p, &degrees)) return false;
    found->take(leading.axis, leading.sign * degrees);
  } else {
    const char* start = p;
    double value = 0.0;
    if (!ReadNumber(&p, &value)) return false;
    // ReadNumber stops at a degree sign, so the text is read again from its start with minutes and
    // seconds. In this branch a number after the letter is left for the next coordinate.
    if (*p == '.' || IsDegreeSign(*p)) {
      p = start;
      ReadDegrees(&p, &value);
      const T_Hemisphere h = HemisphereOf(*p);
      if (h.axis == Axis::None) return false;
      ++p;
      found->take(h.axis, h.sign * value);
    } else {
      // Without a degree sign, a number behind the letter is taken as minutes: "52N30.5" is 52 +
      // 30.5 / 60 = 52.5083. That is why "48.1173N 11.5167E" yields one coordinate and not two.
      const T_Hemisphere h = HemisphereOf(*p);
      if (h.axis == Axis::None) return false;
      ++p;
      while (*p == ' ') ++p;
      double minutes = 0.0;
      if (ReadNumber(&p, &minutes)) value += minutes / 60.0;
      found->take(h.axis, h.sign * value);
    }
  }
  if (*p == '/') ++p;
  *cursor = p;
  return true;
}

int LetterIndex(char c, char first, char last) {
  if (c >= first && c <= last) return c - first;
  const char lowerFirst = static_cast<char>(first - 'A' + 'a');
  const char lowerLast = static_cast<char>(last - 'A' + 'a');
  if (c >= lowerFirst && c <= lowerLast) return c - lowerFirst;
  return -1;
}

// A Maidenhead locator of 2, 4, 6 or 8 characters at the cursor.
bool ReadMaidenhead(const char** cursor, double* lat, double* lon) {
  const char* p = *cursor;
  const int fieldLon = LetterIndex(p[0], 'A', 'R'), fieldLat = LetterIndex(p[1], 'A', 'R');
  // Both field letters must have the same case; "Jn" is refused.
  if (fieldLon < 0 || fieldLat < 0 || (p[0] >= 'a') != (p[1] >= 'a')) return false;
  *lon = fieldLon * 20.0 - 180.0;
  *lat = fieldLat * 10.0 - 90.0;
  p += 2;
  // The sums give the south-west corner of the square; half its size is added at the end to reach
  // the middle. "JO31" has its corner at 51 north, 6 east and reads as 51.5 and 7. Each finer pair
  // replaces these halves, and an incomplete pair stays unread at the cursor.
  double lonCentre = 10.0, latCentre = 5.0;
  if (IsDigit(p[0]) && IsDigit(p[1])) {
    *lon += 2.0 * (p[0] - '0');
    *lat += p[1] - '0';
    lonCentre = 1.0;
    latCentre = 0.5;
    p += 2;
    const int subLon = LetterIndex(p[0], 'A', 'X'), subLat = LetterIndex(p[1], 'A', 'X');
    if (subLon >= 0 && subLat >= 0) {
      *lon += subLon * 2.0 / 24.0;
      *lat += subLat * 1.0 / 24.0;
      lonCentre = 1.0 / 24.0;
      latCentre = 1.0 / 48.0;
      p += 2;
      if (IsDigit(p[0]) && IsDigit(p[1])) {
        *lon += (p[0] - '0') * 2.0 / 240.0;
        *lat += (p[1] - '0') * 1.0 / 240.0;
        // With eight characters the corner itself is the result.
        lonCentre = latCentre = 0.0;
        p += 2;
      }
    }
  }
  *lon += lonCentre;
  *lat += latCentre;
  *cursor = p;
  return true;
}

int ToUnits(double degrees) { return static_cast<int>(std::trunc(degrees * kUnitsPerDegree)); }

}  // namespace

void FormatLatLon(char* text, int size, int format, int latitude, int longitude) {
  if (size <= 0) return;
  char* p = text;
  char* end = text + size;
  *p = '\0';
  // Higher bits may carry other flags: 0x16 selects format 6.
  format &= 0x0F;
  if (format == LATLON_MAIDENHEAD) {
    AppendMaidenhead(&p, end, latitude, longitude);
    return;
  }
  AppendCoordinate(&p, end, format, Split(latitude, 'N', 'S'), true);
  AppendCoordinate(&p, end, format, Split(longitude, 'E', 'W'), false);
}

int ParseLatLon(const char* text, int* position, int* latitude, int* longitude) {
  const char* start = text + *position;
  const char* p = start;
  T_Found found;
  for (int pass = 0; pass < 2 && !(found.latitude && found.longitude); ++pass) {
    if (!ReadCoordinate(&p, &found)) break;
  }
  if (!(found.latitude && found.longitude)) {
    const char* q = start;
    while (*q == ' ' || *q == '\t') ++q;
    double lat = 0.0, lon = 0.0;
    // A locator starts with two letters, where ReadCoordinate finds nothing, so this cannot
    // overwrite a coordinate already found.
    if (ReadMaidenhead(&q, &lat, &lon)) {
      found.take(Axis::Latitude, lat);
      found.take(Axis::Longitude, lon);
      p = q;
    }
  }
  // The output of an axis that was not found keeps the caller's value, and with nothing found the
  // position does not move either.
  if (found.latitude) *latitude = ToUnits(found.lat);
  if (found.longitude) *longitude = ToUnits(found.lon);
  *position = static_cast<int>(p - text);
  return (found.latitude ? 1 : 0) + (found.longitude ? 1 : 0);
}
