#include "minute_marks.h"

#include <QPainter>
#include <cstdio>

#include "detector_fonts.h"

namespace qvt {
namespace {

// The minute a date-time lies in, counted from the epoch of date-times.
int64_t MinuteNumber(TDateTime Time) {
  const TDateTimeParts p = DecodeDateTime(Time);
  return static_cast<int64_t>(EncodeDateTime(p.Year, p.Month, p.Day)) * 1440 + p.Hour * 60 +
         p.Minute;
}

}  // namespace

// The start's own minute gets no mark (the picture began inside it); the same minute of a later
// hour does.
bool MinuteMarkDue(TDateTime Now, TDateTime Start, int32_t& LastMinute) {
  const int32_t minute = DecodeDateTime(Now).Minute;
  if (minute == LastMinute || MinuteNumber(Now) == MinuteNumber(Start)) return false;
  LastMinute = minute;
  return true;
}

void DrawMinuteMark(QImage& Image, TDateTime Now) {
  const int x = Image.width() - 2;
  const int h = Image.height();
  const QRgb white = qRgb(255, 255, 255);
  // A dotted pen of one pixel draws three of the four pixels of each stroke.
  for (int y = h; y > 0; y -= 8) {
    for (int dy = 0; dy < 3; ++dy) {
      if (y - dy >= 0 && y - dy < h) Image.setPixel(x, y - dy, white);
    }
  }
  const TDateTimeParts p = DecodeDateTime(Now);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", p.Hour, p.Minute, p.Second);
  QPainter painter(&Image);
  const QFont font = DetectorFont("Arial", 8);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.translate(Image.width() - 15, h - 2);
  painter.rotate(-90);
  painter.drawText(0, QFontMetrics(font).ascent(), text);
}

}  // namespace qvt
