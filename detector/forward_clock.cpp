#include "forward_clock.h"

#include <cmath>
#include <cstdio>

namespace qvt {
namespace {

constexpr double SecondsPerDay = 86400;
constexpr double LongStepSeconds = 3600;  // a step back longer than this is reported

std::string Duration(double Seconds) {
  const auto total = static_cast<long long>(std::llround(Seconds));
  char text[48];
  std::snprintf(text, sizeof text, "%lld h %02lld min %02lld s", total / 3600, total / 60 % 60,
                total % 60);
  return text;
}

}  // namespace

TDateTime TForwardClock::operator()() {
  const TDateTime now = Source();
  // Compared with the previous reading, not with the held time, so one step is reported once.
  const double back = (LastSource - now) * SecondsPerDay;
  if (LastSource != 0 && back > LongStepSeconds && Log) {
    Log("The UTC clock went back by " + Duration(back) + ", from " + FormatDateTime(LastSource) +
        " to " + FormatDateTime(now) + ": the detector's time stands at " +
        FormatDateTime(LastGiven) +
        " until the clock passes it again; detections go on counting into the hour already open");
  }
  LastSource = now;
  if (now > LastGiven) LastGiven = now;
  return LastGiven;
}

}  // namespace qvt
