/*
 * Cuts the surroundings of an echo out of a spectrogram and captions the enlarged copy. ZoneCut
 * turns seconds and Hz into columns and rows, and ZoomedBurstPicture copies, stretches and labels
 * that part unless it is empty. Nothing is kept between calls.
 */
#include "burst_picture.h"

#include <QPainter>
#include <algorithm>
#include <charconv>
#include <cmath>

#include "detector_fonts.h"

namespace qvt {
namespace {

// Halves go to the even neighbour in the default rounding mode: 175.5 gives 176, 58.5 gives 58.
int Round(double X) { return static_cast<int>(std::nearbyint(X)); }

double Seconds(const std::string& Text) {
  const size_t first = Text.find_first_not_of(' ');
  if (first == std::string::npos) return 0;
  double value = 0;
  const char* end = Text.data() + Text.size();
  const auto [stop, error] = std::from_chars(Text.data() + first, end, value);
  // Characters left over count as failure too, so a trailing space gives 0.
  return error == std::errc() && stop == end ? value : 0;
}

}  // namespace

TZoneCut ZoneCut(const TImageZone& Zone) {
  const int w = Zone.SpectroWidth;
  const int h = Zone.SpectroHeight;
  const double t = Zone.SpectroWidthDuration;
  const double band = Zone.FMax - Zone.FMin;
  const int half = Round(w * (Seconds(Zone.DurationStr) / 2 / t));
  TZoneCut cut{};
  // Time ends at the right edge: 120 s back, with 600 s over 587 columns, is column 470, less half
  // the echo's length.
  cut.XStart = std::max(0, Round((1 - Zone.WaitTime / t) * w) - half);
  cut.XEnd = std::min(w, w - half);
  // Row 0 is FMax: with 300 rows for 600 to 800 Hz, 700 Hz is row 150.
  const int peak = Round(h * (Zone.FMax - Zone.FPeak) / band);
  const int spanRows = Round(h * Zone.Span / band);
  cut.YStart = std::max(0, peak - spanRows / 2);
  cut.YEnd = std::min(h, peak + spanRows / 2);
  return cut;
}

QImage ZoomedBurstPicture(const QImage& Spectrogram, const TImageZone& Zone) {
  const TZoneCut cut = ZoneCut(Zone);
  if (cut.Empty()) return QImage();
  const QImage part =
      Spectrogram.copy(cut.XStart, cut.YStart, cut.XEnd - cut.XStart, cut.YEnd - cut.YStart);
  QImage zoom = part.scaled(Round(1.5 * part.width()), Round(1.5 * part.height()),
                            Qt::IgnoreAspectRatio, Qt::FastTransformation)
                    .convertToFormat(QImage::Format_RGB32);
  const QString caption =
      QString::fromStdString(Zone.StartDateTimeStr + " UTC - " + Zone.DurationStr + " [s]");
  QPainter painter(&zoom);
  const QFont font = DetectorFont("Tahoma", 7);
  painter.setFont(font);
  const QFontMetrics metrics(font);
  const int width = metrics.horizontalAdvance(caption);
  const int x = Round(zoom.width() / 2.0) - Round(width / 2.0);
  // Drawn on the canvas's own white, not transparent.
  painter.fillRect(QRect(x, 4, width, metrics.height()), Qt::white);
  painter.setPen(Qt::black);
  painter.drawText(x, 4 + metrics.ascent(), caption);
  return zoom;
}

}  // namespace qvt
