// The minute marks of the spectrogram: when a new UTC minute has begun, a white dotted line at
// the picture's right edge with the time written upwards beside it; they travel left with the
// picture.
#pragma once

#include <QImage>
#include <cstdint>

#include "date_time.h"

namespace qvt {

// Whether a mark is due at Now: a minute other than LastMinute (the minute 0-59 of the last
// mark, -1 for none), and not the minute in which the detector started at Start. A mark that is
// due becomes LastMinute.
bool MinuteMarkDue(TDateTime Now, TDateTime Start, int32_t& LastMinute);

// The mark of Now on Image: in column width - 2 strokes of three white pixels every 8 rows from
// the bottom up, and "hh:mm:ss" in white, turned to read upwards, from (width - 15, height - 2).
void DrawMinuteMark(QImage& Image, TDateTime Now);

}  // namespace qvt
