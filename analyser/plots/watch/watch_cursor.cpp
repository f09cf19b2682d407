#include "analyser/plots/watch/watch_cursor.h"

#include "analyser/common/cli_number_format.h"
#include "analyser/common/date_time_format.h"
#include "analyser/common/unit_format.h"
#include "analyser/plots/watch/watch_state.h"

std::string Watch_GradientText(int n, double time1, double value1, double time2, double value2) {
  char time[64];
  UTL_FormatDateAndTime("YYYY-MM-DD hh:mm:ss", time2, time);
  std::string text = time;
  double value = value2;
  int unit = Watch.liveUnits[n];
  bool rate = false;
  if (time2 != time1) {
    value = (value2 - value1) / (time2 - time1);
    rate = true;
    if (unit == UNIT_deg) {
      value /= 360.0;
      unit = UNIT_Hz;
    }
  }
  text += rate ? std::string(": delta ") + Watch.plot.names[n] + " / delta T ="
               : std::string(": ") + Watch.plot.names[n] + "=";
  char number[32];
  if (unit == -1) {
    CLI_FormatNumber(Watch.plot.formats[n], value, number, 21);
    text += number;
  } else {
    UTL_FormatValueWithUnit(number, 20, 8 | UNIT_FORMAT_BLANK, unit, value);
    text += number;
  }
  if (rate && unit != UNIT_Hz) text += "/s";
  return text;
}

int Watch_NextChannelWithExpression(int selected) {
  for (int k = 1; k <= WATCH_CHANNELS; ++k) {
    const int n = (selected + k) % WATCH_CHANNELS;
    const std::string& e = Watch.rows[n + 1].cells[WATCH_COL_EXPR];
    if (!e.empty() && static_cast<unsigned char>(e[0]) > 32) return n;
  }
  return selected;
}
