#include "spectrogram_column.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "color_array.h"

namespace qvt {
namespace {

int Round(double X) { return static_cast<int>(std::nearbyint(X)); }

}  // namespace

void ShiftImageLeft(QImage& Image) {
  const int w = Image.width();
  if (w < 2) return;
  const size_t bytes = static_cast<size_t>(w - 1) * (Image.depth() / 8);
  const size_t pixel = static_cast<size_t>(Image.depth() / 8);
  for (int y = 0; y < Image.height(); ++y) {
    uchar* row = Image.scanLine(y);
    std::memmove(row, row + pixel, bytes);
  }
}

int ColourIndex(double Level, int AmplitudeMin, int AmplitudeMax) {
  // A range of no width maps the levels below it to the lowest colour and the rest to the top.
  if (AmplitudeMax == AmplitudeMin) return Level < AmplitudeMin ? 0 : 255;
  // The width in 64 bits: a range such as INT_MIN..INT_MAX from the settings file is wider
  // than an int holds.
  const auto width = static_cast<double>(int64_t{AmplitudeMax} - AmplitudeMin);
  const double c = std::nearbyint((Level - AmplitudeMin) / width * 255);
  return static_cast<int>(std::clamp(c, 0.0, 255.0));
}

double DrawSpectrumColumn(QImage& Image, std::span<const double> V, int AmplitudeMin,
                          int AmplitudeMax, const std::function<void()>& AfterRow) {
  const int L = static_cast<int>(V.size());
  const int H = Image.height();
  const int x = Image.width() - 1;
  const int R = std::min(H, L);
  if (R <= 0) throw std::out_of_range("no band to paint");
  const double pixelHeight = static_cast<double>(H) / R;
  const auto& colours = ColorArray();
  for (int i = 0; i < R; ++i) {
    const int a = std::abs(Round(static_cast<double>(i) * L / R));
    const int b = Round(static_cast<double>(i + 1) * L / R) - 1;
    double level = V[static_cast<size_t>(a)];
    if (L > R) level = *std::max_element(V.begin() + a, V.begin() + b + 1);
    const QRgb colour =
        colours[static_cast<size_t>(ColourIndex(level, AmplitudeMin, AmplitudeMax))];
    // From the row's bottom pixel up to, not including, the next row's bottom pixel.
    const int from = (H - 1) - Round(i * pixelHeight);
    const int to = (H - 1) - Round((i + 1) * pixelHeight);
    for (int y = from; y > to; --y) {
      if (y >= 0 && y < H) Image.setPixel(x, y, colour);
    }
    if (AfterRow) AfterRow();
  }
  return pixelHeight;
}

}  // namespace qvt
