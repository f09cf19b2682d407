/*
 * Sizes the frequency-scale image and turns a point on it back into a frequency, with the display
 * settings of analyser 0 throughout. The size is measured in the font the painter selects, so the
 * labels and the room for them agree. The way back looks for the part under the point in the scale
 * layout and asks an axis set up for that part alone.
 */
#include "analyser/display/freq_scale_size.h"

#include <algorithm>
#include <string>

#include "analyser/common/number_pattern.h"
#include "analyser/display/display_settings.h"
#include "analyser/display/freq_axis.h"
#include "analyser/display/freq_scale_layout.h"
#include "analyser/display/freq_scale_painter.h"
#include "analyser/plots/plot_canvas.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/cli_spectrum_frequency.h"

namespace {

constexpr int FILTER_EDGES_ON_SCALE = 0x8000;  // FftFilterOptions

}  // namespace

int CalcFreqScaleWidth() {
  const T_SpectrumDisplayConfig& cfg = DisplaySettings(0);
  if (cfg.FreqScaleFixedSize != 0) return std::max(cfg.FreqScaleFixedSize, 8);
  // Text can only be measured through a canvas, which needs a bitmap; one pixel is enough because
  // nothing is drawn.
  T_Bitmap scratch(1, 1, BITMAP_FORMAT);
  CPlotCanvas canvas(&scratch);
  SelectScaleFont(&canvas);
  const double widest = CLI_GetVfoFrequency(0, 0) + cfg.Channels[0].FreqMax;
  const std::string text = FormatPattern(widest, 1, 0, 0) + " Hz ";
  if (cfg.FreqScaleOptions & 1) {
    int size = 2 * canvas.TextHeight(text.c_str());
    if (UConfig.FftFilter[0].FftFilterOptions & FILTER_EDGES_ON_SCALE) size = size * 3 / 2;
    return size;
  }
  return std::max(canvas.TextWidth(text.c_str()), 35);
}

double FreqScalePixelToFrequency(int width, int height, int x, int y, int* part, int* border) {
  *part = 0;
  *border = 0;
  const T_SpectrumDisplayConfig& cfg = DisplaySettings(0);
  const bool vertical = cfg.SpectrumOrient != 0;
  const int d = vertical ? y : x;
  T_FreqScaleLayout layout;
  GetFreqScaleLayout(0, width, height, -1, &layout);
  for (int k = 0; k < FREQSCALE_PARTS; ++k) {
    const int start = layout.PartStart[k];
    const int size = layout.PartSize[k];
    const int end = start + size - 1;
    if (size > 0 && start <= d && d <= end) {
      // A part of one pixel gives 0 and leaves *part at 0, whichever part was hit.
      if (size <= 1) return 0;
      *part = k;
      // Unmirrored vertical scales count from the bottom: in a part over rows 0 .. 199, row 199 is
      // pixel 0.
      int pixel = vertical ? (cfg.SpectrumMirror ? d - start : end - d)
                           : (cfg.SpectrumMirror ? end - d : d - start);
      pixel = std::min(pixel, 4095);
      T_FreqAxis axis;
      InitFreqAxis(0, k, -1, size, 0, 0, &axis);
      return PixelToFreq(&axis, pixel, nullptr);
    }
    // A part with end at 199 owns the border at 200 .. 203; empty and one-pixel parts have none.
    if (end > start && end < d && d <= end + FREQSCALE_GAP) {
      *part = k;
      *border = 1;
      return 0;
    }
  }
  return 0;
}

double FreqScalePixelToAbsFrequency(int width, int height, int x, int y, int* part, int* border) {
  // Has to run first, because it sets the *part that selects the radio frequency. On a border f is
  // 0, so the radio frequency alone comes back.
  const double f = FreqScalePixelToFrequency(width, height, x, y, part, border);
  return f + CLI_GetVfoFrequency(0, *part);
}
