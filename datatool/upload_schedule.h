// When the live modes send the month's files to the bulletin's server.
#pragma once

#include "datatool/clock.h"
#include "datatool/color_ini.h"

namespace varigon {

// True when the time step chosen in `settings` has an upload at `hour`:`minute` (UTC): minute 4
// of every tenth minute, of every hour, of hours 0/6/12/18, of hours 0/12, or of the chosen hour
// of the daily upload. Never while no internet connection is chosen.
bool transfer_due(const ColorSettings& settings, int hour, int minute);

// True at the minutes 5, 15, ..., 55, where the upload latch is armed again.
bool rearm_minute(int minute);

// The upload latch: one successful upload per scheduled minute. A failed attempt is made again
// at the next tick, each time anew, while the scheduled minute lasts.
class UploadLatch {
 public:
  // Called at every tick with the clock and the number of successful uploads so far; true when
  // an upload is due now.
  bool upload_now(const ClockReading& now, const ColorSettings& settings, int successful_uploads);

  // The number of successful uploads remembered at the last re-arm.
  int armed_at() const { return armed_at_; }

  // An upload outside the schedule succeeded: the latch stays as it was before it, so the next
  // scheduled minute still uploads.
  void keep_armed(int successful_uploads_before, int successful_uploads_now);

  // Back to the state of the program start.
  void reset();

 private:
  int armed_at_ = 0;
};

}  // namespace varigon
