// The stamps in the names of the detector's pictures, all from UTC date-times.
#pragma once

#include <string>

#include "date_time.h"

namespace qvt {

// "YYYYMMDDhhmm": the minute of a spectrogram capture ("203103090705" + "QVT.jpg").
std::string CaptureStamp(TDateTime Time);
// "YYYYMMDD_hhmmss": pings ("20310309_070533_Ping.jpg") and the debug archive.
std::string SecondStamp(TDateTime Time);
// The same stamp from a start time written as "yyyy-mm-dd hh:mm:ss" (the burst pictures).
std::string SecondStamp(const std::string& StartText);

}  // namespace qvt
