#include "detector_fonts.h"

#include <QString>
#include <cmath>

namespace qvt {

const char* SubstituteFamily(const char* Face) {
  const QString face(Face);
  if (face.compare("Arial", Qt::CaseInsensitive) == 0) return "Liberation Sans";
  if (face.compare("Courier New", Qt::CaseInsensitive) == 0) return "Liberation Mono";
  if (face.compare("Times New Roman", Qt::CaseInsensitive) == 0) return "Liberation Serif";
  return "DejaVu Sans";
}

QFont DetectorFont(const char* Face, int Points, bool Bold) {
  const char* family = SubstituteFamily(Face);
  const double scale = QString(family) == "DejaVu Sans" ? 0.9 : 1.0;
  QFont font(family);
  font.setPixelSize(static_cast<int>(std::nearbyint(Points * 96.0 / 72.0 * scale)));
  if (Bold) {
    font.setWeight(QFont::Bold);
  } else if (QString(Face).contains("Semibold", Qt::CaseInsensitive)) {
    font.setWeight(QFont::DemiBold);
  }
  return font;
}

}  // namespace qvt
