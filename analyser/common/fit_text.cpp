/*
 * Estimates from the average character width how many characters fit, then corrects the number one
 * by one with real measurements. The search ends within half an average character of the width, or
 * when it turns around.
 */
#include "analyser/common/fit_text.h"

#include <QFontMetrics>
#include <cstring>

#include "analyser/common/window_text.h"

namespace {

// Measuring the whole text counts as the first, which leaves nine for the loop.
constexpr int kMeasurements = 10;

int RoundHalfUp(double value) { return static_cast<int>(value + 0.5); }

}  // namespace

int FitTextToWidth(QPainter* canvas, const char* text, int width) {
  if (!canvas || !text) return 0;
  int length = static_cast<int>(std::strlen(text));
  if (length <= 1) return 0;
  QFontMetrics metrics = canvas->fontMetrics();
  QString whole = AnalyserTextToQString(text);
  int total = metrics.horizontalAdvance(whole);
  if (total <= 0) return 0;
  double average = static_cast<double>(total) / length;
  int tolerance = RoundHalfUp(average / 2);
  int n = RoundHalfUp(width / average);
  if (n >= length) return length;
  if (n <= 0) return 0;
  int direction = 0;  // +1 after a try that was too narrow, -1 after one that was too wide
  for (int measured = 1; measured < kMeasurements; ++measured) {
    int w = metrics.horizontalAdvance(whole.left(n));
    if (w >= width - tolerance && w <= width + tolerance) return n;
    if (w < width) {
      if (direction < 0) return n;  // one more character was too many
      direction = 1;
      if (++n >= length) return length;
    } else {
      // The try before, one character shorter, was too narrow and this one is too wide, so the
      // shorter one is taken.
      if (direction > 0) return n - 1;
      direction = -1;
      if (--n <= 0) return 0;
    }
  }
  return n > 1 ? n - 1 : 0;
}
