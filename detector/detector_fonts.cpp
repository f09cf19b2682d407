/*
 * Builds a QFont from the installed substitute of a Windows face, sized in pixels rather than
 * points.
 */
#include "detector_fonts.h"

#include <QString>
#include <cmath>
#include <string_view>

#include "platform/fonts/font_substitute.h"

namespace qvt {

QFont DetectorFont(const char* Face, int Points, bool Bold) {
  const char* family = platform::fonts::substitute_family(Face);
  const double scale =
      std::string_view(family) == platform::fonts::kFallbackFamily ? FallbackFontScale : 1.0;
  QFont font(family);
  // 12 points give 16 pixels, or 14 (14.4 rounded) when the fallback family is scaled by 0.9.
  font.setPixelSize(static_cast<int>(std::nearbyint(Points * 96.0 / 72.0 * scale)));
  if (Bold) {
    font.setWeight(QFont::Bold);
  } else if (QString(Face).contains("Semibold", Qt::CaseInsensitive)) {
    font.setWeight(QFont::DemiBold);
  }
  return font;
}

}  // namespace qvt
