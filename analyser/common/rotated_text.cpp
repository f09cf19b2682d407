#include "analyser/common/rotated_text.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <string>

#include "analyser/common/safe_string.h"
#include "analyser/common/window_text.h"
#include "platform/fonts/font_substitute.h"

namespace {

constexpr double kRadiansPerDegree = 0.01745328888888889;
constexpr int kMaxRun = 255;      // characters drawn in one piece
constexpr int kTabStopUnits = 8;  // widths of "M" between two tab stops
constexpr int kMinTabUnit = 4;    // pixels

// Rounding as the painters do it: add 0.5 and truncate.
int RoundHalfUp(double value) { return static_cast<int>(value + 0.5); }

}  // namespace

QFont FontFromDescription(const T_FontDescription& description) {
  char face[FONT_NAME_SIZE];
  SafeStrCopy(face, description.faceName, FONT_NAME_SIZE);
  QFont font(platform::fonts::substitute_family(face));
  if (description.height < 0) {
    font.setPixelSize(-description.height);
  } else if (description.height > 0) {
    // A cell height: the character height is what remains of it without the internal leading.
    font.setPixelSize(description.height);
    QFontMetrics metrics(font);
    int cell = metrics.ascent() + metrics.descent();
    if (cell > 0) font.setPixelSize(std::max(1, description.height * description.height / cell));
  }
  font.setBold(description.style & FONT_STYLE_BOLD);
  font.setItalic(description.style & FONT_STYLE_ITALIC);
  font.setUnderline(description.style & FONT_STYLE_UNDERLINE);
  return font;
}

void DrawRotatedText(QPainter* canvas, const char* text, const T_FontDescription* font, int x,
                     int y, double angleDegrees) {
  if (!canvas || !text) return;
  canvas->save();
  if (font) canvas->setFont(FontFromDescription(*font));
  QFontMetrics metrics = canvas->fontMetrics();
  double angle = angleDegrees * kRadiansPerDegree;
  double cosine = std::cos(angle), sine = std::sin(angle);
  int tabUnit = std::max(kMinTabUnit, metrics.horizontalAdvance(QStringLiteral("M")));
  int lineHeight = metrics.height();
  int lineX = x, lineY = y;
  int along = 0;  // distance of the current point from the line's start, pixels
  for (const char* p = text; *p != '\0';) {
    auto c = static_cast<unsigned char>(*p);
    if (c >= ' ') {
      std::string run;
      while (static_cast<unsigned char>(*p) >= ' ' && run.size() < kMaxRun) run += *p++;
      QString piece = AnalyserTextToQString(run.c_str());
      canvas->save();
      canvas->translate(lineX + RoundHalfUp(along * cosine), lineY - RoundHalfUp(along * sine));
      canvas->rotate(-angleDegrees);
      canvas->drawText(QPointF(0, metrics.ascent()), piece);
      canvas->restore();
      // Only what follows on the same line needs the run's width (measuring costs a shaping).
      if (*p != '\0' && *p != '\n') along += metrics.horizontalAdvance(piece);
      continue;
    }
    ++p;
    if (c == '\t') {
      int stop = kTabStopUnits * tabUnit;
      along = (along / stop + 1) * stop;
    } else if (c == '\n') {
      lineX += RoundHalfUp(lineHeight * sine);
      lineY += RoundHalfUp(lineHeight * cosine);
      along = 0;
      if (*p == '\r') ++p;
    }
  }
  canvas->restore();
}
