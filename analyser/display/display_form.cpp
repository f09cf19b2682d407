#include "analyser/display/display_form.h"

#include <cstdlib>

namespace {

constexpr int kMarkerSize = 11;

}  // namespace

T_DisplayForm::T_DisplayForm() {
  Img_FreqMarker0 = MakeFreqMarkerTemplate();
  for (int& colour : FreqMarkerColours) colour = -1;
}

T_Bitmap MakeFreqMarkerTemplate() {
  T_Bitmap picture(kMarkerSize, kMarkerSize, BITMAP_FORMAT);
  picture.fill(0xFF000000);
  // Nine pixels wide at the top, one at the tip: the corners stay black, and the top-left one is
  // what the capture and the window leave out.
  const int centre = kMarkerSize / 2;
  for (int y = 0; y < kMarkerSize - 1; ++y) {
    const int half = (kMarkerSize - 2 - y) / 2;
    for (int x = centre - half; x <= centre + half; ++x) picture.setPixel(x, y, 0xFFFFFFFF);
  }
  return picture;
}
