/*
 * Formats values and times into fixed buffers and returns them as strings.
 */
#include "analyser/main/pointer_text.h"

#include <cmath>
#include <cstdio>

#include "analyser/common/unit_format.h"

std::string FormatWithUnit(int digits, int unit, double value) {
  char text[48];
  UTL_FormatValueWithUnit(text, 40, digits | UNIT_FORMAT_BLANK, unit, value);
  std::string s(text);
  s.erase(0, s.find_first_not_of(' '));
  return s;
}

std::string TimeOfDay(double unixSeconds) {
  const long long s = static_cast<long long>(std::floor(unixSeconds));
  // The remainder keeps the sign, so adding a day lifts negative times: -1 becomes 86399, written
  // 23:59:59.
  const long long day = ((s % 86400) + 86400) % 86400;
  char text[16];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", day / 3600, day / 60 % 60, day % 60);
  return text;
}
