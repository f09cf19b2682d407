// The data tool's state that every part of it works on: settings, the month table, the month
// selectors and the last clock reading.
#pragma once

#include "datatool/clock.h"
#include "datatool/color_ini.h"
#include "datatool/month_table.h"
#include "datatool/observer.h"
#include "datatool/process_ini.h"

namespace varigon {

struct ToolState {
  ColorSettings color;        // COLOR.INI, with the tool folder and the source folder
  ProcessSettings process;    // PROCESS.INI
  ObserverSettings observer;  // OBSERVER.INI
  MonthTable table;           // the month's hourly counts
  ClockReading clock;         // the last clock reading (UTC)
  int live_month = 0;         // month the live modes compare the clock with, 1..12
  int last_day = 0;           // day and hour last processed by the image live modes
  int last_hour = 0;
  int chosen_month = 0;      // the month selectors: 1..12, 0 while they show "Month"
  int chosen_year = 0;       // four digits, 0 while they show "Year"
  int chart_maximum = -1;    // top of the chart's colour ramp; -1 until a table was shown
  bool live = false;         // a live mode ran or the clock's month was opened: the upload
                             // picture is drawn
  bool month_ready = false;  // a month is loaded for the upload (" No data ! " hidden)
};

}  // namespace varigon
