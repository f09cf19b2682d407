/*
 * Interpolates a table of 256 colours between fixed anchors at the first ColorArray call and hands
 * every caller that same read-only table.
 */
#include "color_array.h"

#include <cmath>

namespace qvt {
namespace {

struct TAnchor {
  int Index, R, G, B;
};

// The scale is fixed at these indices; between them each channel runs linearly.
constexpr TAnchor Anchors[] = {
    {0, 4, 4, 9},         {16, 3, 3, 44},     {32, 3, 3, 77},      {48, 0, 3, 98},
    {64, 25, 3, 106},     {80, 57, 3, 108},   {96, 85, 3, 106},    {112, 113, 6, 101},
    {128, 140, 39, 82},   {144, 166, 76, 55}, {160, 197, 110, 27}, {176, 224, 145, 11},
    {192, 254, 168, 4},   {208, 253, 201, 4}, {224, 252, 224, 4},  {240, 252, 246, 123},
    {255, 253, 254, 254},
};

// The double keeps the fraction, and halves round to even by default: 9 to 44 at step 8 of 16 is
// 26.5, giving 26.
int Between(int From, int To, int Step, int Steps) {
  return static_cast<int>(std::nearbyint(From + (To - From) * static_cast<double>(Step) / Steps));
}

std::array<QRgb, 256> MakeColorArray() {
  std::array<QRgb, 256> colors{};
  // Anchor indices must rise from 0 to 255, or entries stay zero or fall outside the table.
  for (size_t a = 0; a + 1 < std::size(Anchors); ++a) {
    const TAnchor& lo = Anchors[a];
    const TAnchor& hi = Anchors[a + 1];
    const int steps = hi.Index - lo.Index;
    // The end is included so that index 255 is filled; inner anchors are written twice with the
    // same colour.
    for (int i = 0; i <= steps; ++i) {
      colors[static_cast<size_t>(lo.Index + i)] =
          qRgb(Between(lo.R, hi.R, i, steps), Between(lo.G, hi.G, i, steps),
               Between(lo.B, hi.B, i, steps));
    }
  }
  return colors;
}

}  // namespace

const std::array<QRgb, 256>& ColorArray() {
  static const std::array<QRgb, 256> colors = MakeColorArray();
  return colors;
}

}  // namespace qvt
