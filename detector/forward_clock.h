// The detector's time: the system's UTC clock, held where that clock steps back. A clock
// correction that sets the time back (a step of 20 s just after the full hour is common) would
// otherwise end the hour a second time, write its line again and reopen the files of a day or
// year already closed. Held, the time stands still until the clock passes the last time given
// out, so every period ends once, forwards, and the detection records stay in time order inside
// the period that counts them.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "date_time.h"

namespace qvt {

class TForwardClock {
 public:
  using TClock = std::function<TDateTime()>;
  using TLog = std::function<void(const std::string&)>;

  // Source is the system's UTC clock (or a test's); Log gets one text for each step back of more
  // than an hour.
  TForwardClock(TClock Source, TLog Log) : Source(std::move(Source)), Log(std::move(Log)) {}

  // The source's time, or the last time given out while the source is behind it.
  TDateTime operator()();

 private:
  TClock Source;
  TLog Log;
  TDateTime LastGiven = 0;   // the latest time given out; 0 before the first
  TDateTime LastSource = 0;  // what the source said at the previous call
};

}  // namespace qvt
