/*
 * Maps sample values to pixels with zero in the middle of the bar, and colours a pixel by
 * comparing it with the mapped ends of each channel's range.
 */
#include "analyser/display/amplitude_bar.h"

#include <cmath>

#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_record.h"

int AmplBarValueToPixel(const T_FreqScaleLayout* layout, double value) {
  const int size = layout->PartSize[FREQSCALE_BAR_PART];
  const double range = UConfig.Display[0].AmplitudeBarRange;
  // With a range of 50 %, the value 0.25 becomes 0.5, which is pixel 75 of 100.
  if (range > 0.01) value = value / range * 100;
  const int half = size / 2;
  const double pixel = half + value * half;
  if (!(pixel >= 0)) return 0;  // NaN too
  if (pixel >= size) return size - 1;
  return static_cast<int>(pixel);
}

uint32_t AmplBarPixelColour(const T_SPECTRUM* spectrum, const T_FreqScaleLayout* layout,
                            int position) {
  uint32_t colour = static_cast<uint32_t>(UConfig.Display[0].AmplBarBgColor) & 0xFFFFFF;
  if (!SpectrumHeaderIsSound(spectrum)) return colour;
  const int p = position & 0xFFFF;
  auto within = [&](float lo, float hi) {
    return p >= AmplBarValueToPixel(layout, lo) && p <= AmplBarValueToPixel(layout, hi);
  };
  // Both ends count, so a silent block still lights the middle pixel.
  if (within(spectrum->fltInputRange[0], spectrum->fltInputRange[1])) colour |= 0x00FF00;
  if (within(spectrum->fltInputRange[2], spectrum->fltInputRange[3])) colour |= 0x0000FF;
  return colour;
}
