/*
 * Turns a pointer position into a bin: the frequency part under the pointer is looked up in the
 * scale layout, the pixel is counted from the part's low end, and the part's frequency axis
 * converts it.
 */
#include "analyser/display/spectrum_at_pixel.h"

#include "analyser/display/freq_axis.h"
#include "analyser/display/freq_scale_layout.h"
#include "analyser/spectrum/spectrum_record.h"

int GetSpectrumValueAtPixel(const T_SpectrumDisplayConfig* cfg, const T_SPECTRUM* spectrum,
                            int width, int height, int x, int y, int* partWidth, int* part,
                            int* binsPerPixel, int* bin) {
  *partWidth = 0;
  *binsPerPixel = 0;
  *bin = 0;
  T_FreqScaleLayout layout;
  GetFreqScaleLayout(0, width, height, 0, &layout);
  const bool vertical = cfg->SpectrumOrient != 0;
  const int along = vertical ? y : x;
  const int last = GetFreqScaleCount(0);
  int k = 0;
  for (; k <= last; ++k) {
    const int start = layout.PartStart[k];
    const int size = layout.PartSize[k];
    if (size > 0 && along >= start && along < start + size) break;
  }
  *part = k;
  // Outside all parts k has run to last + 1, and the caller gets that with the other outputs still
  // 0.
  if (k > last || !SpectrumHeaderIsSound(spectrum)) return 0;
  const int start = layout.PartStart[k];
  const int size = layout.PartSize[k];
  // The last pixel that belongs to the part. Start 100 and size 200 give 299, which is position 0
  // in a mirrored horizontal part.
  const int end = start + size - 1;
  const bool mirror = cfg->SpectrumMirror != 0;
  // As the painters place the pixels: a mirrored part runs backwards from its last pixel.
  const int position = vertical ? (mirror ? y - start : end - y) : (mirror ? end - x : x - start);
  *partWidth = size;
  if (position < 0) return 0;
  T_FreqAxis axis;
  InitFreqAxis(0, k, 0, size, spectrum->dblOffset_Hz, spectrum->dblBinWidth_Hz, &axis);
  *bin = PixelToBin(&axis, position);
  *binsPerPixel = PixelToBin(&axis, position + 1) - *bin;
  return *bin >= 0 && *bin < spectrum->iNrOfBins ? 1 : 0;
}
