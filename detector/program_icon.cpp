#include "program_icon.h"

#include <cmath>

#include "color_array.h"

namespace qvt {

// Eight by eight cells of eight pixels whose counts peak towards the morning hours, as meteor
// rates do.
QImage ProgramIcon() {
  QImage icon(64, 64, QImage::Format_RGB32);
  const auto& colours = ColorArray();
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const double hour = y / 8 - 5.0;
      const double day = x / 8 - 3.5;
      const double level = std::exp(-(hour * hour) / 6 - (day * day) / 20);
      const bool line = x % 8 == 0 || y % 8 == 0;
      icon.setPixel(
          x, y,
          line ? qRgb(128, 128, 128) : colours[static_cast<size_t>(std::lround(255 * level))]);
    }
  }
  return icon;
}

}  // namespace qvt
