/*
 * Decides from hour and minute whether an upload is due, and holds it back once it has succeeded:
 * the latch compares the caller's count of successes with the one it has stored.
 */
#include "datatool/upload_schedule.h"

namespace varigon {

bool transfer_due(const ColorSettings& settings, int hour, int minute) {
  if (settings.connection == Connection::NoInternet) return false;
  switch (settings.transfer_step) {
    case TransferStep::TenMinutes:
      return minute % 10 == 4;
    case TransferStep::Hourly:
      return minute == 4;
    case TransferStep::SixHours:
      return hour % 6 == 0 && minute == 4;
    case TransferStep::TwelveHours:
      return hour % 12 == 0 && minute == 4;
    case TransferStep::Daily:
      return hour == settings.transfer_hour && minute == 4;
  }
  return false;
}

bool rearm_minute(int minute) { return minute % 10 == 5; }

bool UploadLatch::upload_now(const ClockReading& now, const ColorSettings& settings,
                             int successful_uploads) {
  // Re-arming has to precede the comparison. With 3 stored, a success at 10:14 makes 4 and shuts
  // the latch; a tick at 10:15 stores 4, and 10:24 uploads again.
  if (rearm_minute(now.minute)) armed_at_ = successful_uploads;
  if (armed_at_ != successful_uploads) return false;  // this slot's upload has succeeded
  return transfer_due(settings, now.hour, now.minute);
}

void UploadLatch::keep_armed(int successful_uploads_before, int successful_uploads_now) {
  if (armed_at_ == successful_uploads_before) armed_at_ = successful_uploads_now;
}

void UploadLatch::reset() { armed_at_ = 0; }

}  // namespace varigon
