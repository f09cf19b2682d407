/*
 * Splits a date-time into the period fields and turns those fields back into zero-padded text or a
 * date.
 */
#include "period_fields.h"

#include <cstdio>

namespace qvt {
namespace {

// The width is a minimum: 3 in width 2 gives "03", while a longer number keeps all its digits.
std::string Digits(int Value, int Width) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*d", Width, Value);
  return text;
}

}  // namespace

// Leaves the counters and rollover flags alone; the rollovers reset those themselves.
void TPeriodFields::SetPeriod(TDateTime Value) {
  const TDateTimeParts parts = DecodeDateTime(Value);
  CurrentYear = static_cast<uint16_t>(parts.Year);
  CurrentMonth = static_cast<uint16_t>(parts.Month);
  CurrentDay = static_cast<uint16_t>(parts.Day);
  CurrentHour = static_cast<uint16_t>(parts.Hour);
}

std::string TPeriodFields::CurrentYearStr() const { return Digits(CurrentYear, 4); }
std::string TPeriodFields::CurrentMonthStr() const { return Digits(CurrentMonth, 2); }
std::string TPeriodFields::CurrentDayStr() const { return Digits(CurrentDay, 2); }
std::string TPeriodFields::CurrentHourStr() const { return Digits(CurrentHour, 2); }

TDateTime TPeriodFields::CurrentDate() const {
  return EncodeDateTime(CurrentYear, CurrentMonth, CurrentDay);
}

}  // namespace qvt
