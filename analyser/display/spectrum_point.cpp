/*
 * Converts between frequency/amplitude points and pixels of the first display's graph, in both
 * directions. Each direction takes the strip of a part from the frequency scale layout, sets up a
 * frequency axis as long as that strip and uses the same linear amplitude mapping. SpectrumOrient
 * decides which pixel coordinate carries the frequency, and SpectrumMirror its direction when the
 * graph stands sideways.
 */
#include "analyser/display/spectrum_point.h"

#include <algorithm>
#include <cmath>

#include "analyser/display/amplitude_scale.h"
#include "analyser/display/freq_axis.h"
#include "analyser/display/freq_scale_layout.h"
#include "analyser/display/graph_amplitude_range.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/cli_spectrum_frequency.h"

namespace {

struct T_AmplitudeMapping {
  float scale = 0, offset = 0;
};

T_AmplitudeMapping AmplitudeMapping(int width, int height, int part) {
  double min = 0, max = 0;
  int unit = 0;
  GetGraphAmplitudeRange(&UConfig.Display[0], part, &min, &max, &unit);
  T_AmplitudeMapping m;
  int span = 0;
  GetAmplitudeScale(width, height, static_cast<float>(min), static_cast<float>(max), &m.scale,
                    &m.offset, &span);
  return m;
}

}  // namespace

bool SpectrumPointToPixel(int width, int height, int part, int partSelector, double freq,
                          int freqMode, double amplitude, int* x, int* y) {
  const T_SpectrumDisplayConfig& cfg = UConfig.Display[0];
  T_FreqScaleLayout layout;
  GetFreqScaleLayout(0, width, height, partSelector, &layout);
  SelectLayoutPart(&layout, std::clamp(part, 0, FREQSCALE_PARTS - 1));
  T_FreqAxis axis;
  InitFreqAxis(0, part, partSelector, layout.CurSize, 0, 0, &axis);
  const int freqPixel = FreqToPixelWrapped(&axis, freq, freqMode);
  const T_AmplitudeMapping m = AmplitudeMapping(width, height, part);
  // Limiting before the cast keeps a huge amplitude from overflowing the int; adding 0.5 then
  // rounds, so 12.6 becomes pixel 13.
  const double scaled = std::clamp(amplitude * m.scale + m.offset, 0.0, 32767.0);
  const int amplitudePixel = static_cast<int>(scaled + 0.5);
  // Sideways and unmirrored, frequency grows upwards: CurEnd is exclusive, so with CurEnd 100
  // frequency pixel 0 lands on y = 99.
  if (cfg.SpectrumOrient) {
    *x = amplitudePixel;
    *y = cfg.SpectrumMirror ? layout.CurStart + freqPixel : layout.CurEnd - 1 - freqPixel;
  } else {
    *x = layout.CurStart + freqPixel;
    *y = amplitudePixel;
  }
  // Must be tested before the clamping below, which would make every point look inside.
  const bool inside = *x >= 0 && *x < width && *y >= 0 && *y < height;
  *x = std::clamp(*x, 0, std::max(width - 1, 0));
  *y = std::clamp(*y, 0, std::max(height - 1, 0));
  return inside;
}

bool PixelToSpectrumPoint(int width, int height, int x, int y, int* part, double* freq,
                          double* amplitude) {
  *part = 0;
  *freq = 0;
  *amplitude = 0;
  const T_SpectrumDisplayConfig& cfg = UConfig.Display[0];
  // The inner max keeps the clamp's bounds in order when the width is 0.
  const int cx = std::clamp(x, 0, std::max(width - 1, 0));
  const int cy = std::clamp(y, 0, std::max(height - 1, 0));
  bool result = cx == x && cy == y;
  T_FreqScaleLayout layout;
  GetFreqScaleLayout(0, width, height, -1, &layout);
  const bool vertical = cfg.SpectrumOrient != 0;
  const int along = vertical ? cy : cx;
  int k = 0;
  // The first strip holding the pixel wins; a part of size 0 is hidden and never matches.
  while (k < FREQSCALE_PARTS && !(layout.PartSize[k] > 0 && along >= layout.PartStart[k] &&
                                  along < layout.PartStart[k] + layout.PartSize[k]))
    ++k;
  if (k == FREQSCALE_PARTS) return false;
  *part = k;
  const int start = layout.PartStart[k];
  const int end = start + layout.PartSize[k] - 1;
  // Undoes the sideways flip: for a strip from 100 to 299, cy = 299 gives position 0 and cy = 100
  // gives 199.
  const int position = !vertical ? cx - start : (cfg.SpectrumMirror ? cy - start : end - cy);
  T_FreqAxis axis;
  InitFreqAxis(0, k, -1, layout.PartSize[k], 0, 0, &axis);
  *freq = PixelToFreq(&axis, position, nullptr) + CLI_GetVfoFrequency(0, k);
  const T_AmplitudeMapping m = AmplitudeMapping(width, height, k);
  // Avoids dividing by zero; part and frequency are already filled in at this point.
  if (m.scale == 0) return false;
  *amplitude = ((vertical ? cx : cy) - m.offset) / m.scale;
  return result;
}
