/*
 * Divides the image's extent along the frequency axis among up to six parts: four channels, the
 * correlogram and the amplitude bar. GetFreqScaleLayout asks IsDisplayPartEnabled which parts take
 * room and GetStripLayout how long a strip is, shares out the pixels and places the parts one
 * after the other. The settings are only read; the one shared state written is the mismatch
 * report's in SpecDispState.
 */
#include "analyser/display/freq_scale_layout.h"

#include <algorithm>
#include <cstring>

#include "analyser/common/crc16.h"
#include "analyser/common/error_history.h"
#include "analyser/display/display_settings.h"
#include "analyser/display/display_state.h"
#include "analyser/display/fft_channel_setup.h"
#include "analyser/settings/sample_rates.h"
#include "analyser/settings/user_config.h"

namespace {

// Weights are relative and need not add up to 100. One below 1 counts as 10, so an enabled part
// without a percentage still gets room.
int PartWeight(const T_SpectrumDisplayConfig& cfg, int k) {
  const int weight = k < 4 ? cfg.SplitFreqPercent[k] : cfg.CorrelogramWidthPercent;
  return weight < 1 ? 10 : weight;
}

// The sizes must fill the image; a mismatch is reported a few times per settings state.
void CheckLayoutTotal(const T_FreqScaleLayout& layout, int total) {
  T_SpecDispState& state = SpecDispState;
  int sum = 0;
  for (int k = 0; k < FREQSCALE_PARTS; ++k) {
    if (layout.PartSize[k] > 0) sum += layout.PartSize[k];
    if (layout.SeparatorPos[k] != -1) sum += FREQSCALE_GAP;
  }
  if (sum == total || state.iLayoutMismatchReports >= 10) return;
  const uint16_t checksum = CRC16_Block(&UConfig, sizeof(UConfig));
  // The checksum covers the whole configuration, so the same mismatch is reported again only after
  // some setting has changed. The flag is needed because no checksum is stored before the first
  // report.
  if (state.fLayoutMismatchReported && checksum == state.wLayoutMismatchChecksum) return;
  state.fLayoutMismatchReported = true;
  state.wLayoutMismatchChecksum = checksum;
  ++state.iLayoutMismatchReports;
  ErrorHistory_AddMessage(
      10, 0, -1, "Problem in GetFreqScaleLayout: %d pixels 'total', expected %d !", sum, total);
}

}  // namespace

bool IsAmplitudeBarShown(const T_SpectrumDisplayConfig* cfg) {
  return cfg->AmplitudeBar && cfg->AmplitudeBarSize > 1 &&
         cfg->SpectrumStyleNPos != STYLE_GRAPH_ONLY && cfg->SpectrumStyleNPos != STYLE_3D;
}

bool IsCorrelogramShown(const T_SpectrumDisplayConfig* cfg) {
  return cfg->CorrelogramVisible && cfg->CorrelogramWidthPercent > 0 &&
         cfg->SpectrumStyleNPos != STYLE_3D;
}

// A split scale is enough by itself, whatever the FFT mode; otherwise a connected second channel
// counts only in modes 0 and 2, without spectrum math and stereo colours.
bool HasSecondChannelPart(int a) {
  const T_SpectrumDisplayConfig& cfg = DisplaySettings(a);
  if (cfg.SpectrumStyleNPos == STYLE_3D) return false;
  if (cfg.SplitFreqScale) return true;
  const int mode = GetDisplayFftMode(a, 0);
  return FftSettings(a).ConnectSpectrumCh2To >= 1 && (mode == 0 || mode == 2) &&
         cfg.SpectrumMathOptions == 0 && (cfg.DrawingOptions & DRAW_STEREO_COLOUR) == 0;
}

bool IsDisplayPartEnabled(int a, int k) {
  const T_FftConfig& fft = FftSettings(a);
  switch (k) {
    case 0:
      return true;
    case 1:
      return HasSecondChannelPart(a) || fft.ConnectSpectrumCh2To >= 1;
    case 2:
      return fft.ConnectSpectrumCh3To > 0;
    case 3:
      return fft.ConnectSpectrumCh4To > 0;
    case 4:
      return IsCorrelogramShown(&DisplaySettings(a));
    case 5:
      return IsAmplitudeBarShown(&DisplaySettings(a));
    default:
      return false;
  }
}

// Returns the highest part number for a loop with <=, not the number of parts: without split scale
// and correlogram, one active channel gives 0 and three give 2. The clamp keeps 0 for no active
// channel.
int GetFreqScaleCount(int a) {
  const T_SpectrumDisplayConfig& cfg = DisplaySettings(a);
  if (cfg.SpectrumStyleNPos == STYLE_3D) return 1;
  int count = std::clamp(CFG_CountActiveChannels(DisplayAnalyser(a)) - 1, 0, 3);
  if (HasSecondChannelPart(a)) count = std::max(count, 1);
  if (IsCorrelogramShown(&cfg)) ++count;
  return count;
}

void GetStripLayout(const T_SpectrumDisplayConfig* cfg, int width, int height, int* strips,
                    int* stripSize) {
  int size = cfg->WaterStripPixels + 2;
  if (IsAmplitudeBarShown(cfg)) size += cfg->AmplitudeBarSize;
  const int extent = cfg->SpectrumOrient ? height : width;
  if (IsCorrelogramShown(cfg)) size += extent * cfg->CorrelogramWidthPercent / 100;
  // At least two whole strips must fit, else the image is one strip. A rest of 4 pixels or more
  // gets a further, cut-off strip: with size 102, an extent of 411 gives 507 / 102 = 4 strips and
  // 412 gives 510 / 102 = 5.
  if ((cfg->DrawingOptions & DRAW_MULTI_STRIP) && cfg->SpectrumStyleNPos != STYLE_GRAPH_ONLY &&
      size > 4 && extent >= 2 * size) {
    *strips = std::max((size + extent - 4) / size, 1);
    *stripSize = size;
  } else {
    *strips = 1;
    *stripSize = extent;
  }
}

void ClearFreqScaleLayout(T_FreqScaleLayout* layout) { std::memset(layout, 0, sizeof(*layout)); }

// An index out of range leaves the current part as it was. CurEnd is the first pixel after the
// part.
void SelectLayoutPart(T_FreqScaleLayout* layout, int k) {
  if (k < 0 || k >= FREQSCALE_PARTS) return;
  layout->CurStart = layout->PartStart[k];
  layout->CurSize = layout->PartSize[k];
  layout->CurEnd = layout->CurStart + layout->CurSize;
}

void GetFreqScaleLayout(int a, int width, int height, int strip, T_FreqScaleLayout* layout) {
  const T_SpectrumDisplayConfig& cfg = DisplaySettings(a);
  bool enabled[FREQSCALE_PARTS];
  int n = 0;
  for (int k = 0; k < FREQSCALE_PARTS; ++k) n += (enabled[k] = IsDisplayPartEnabled(a, k));
  const int separators = n < 2 ? 0 : n - 1;

  ClearFreqScaleLayout(layout);
  layout->VerticalFreqAxis = cfg.SpectrumOrient;
  layout->Right = width - 1;
  layout->Bottom = height - 1;
  layout->ScaleVisible = !(cfg.SpectrumStyleNPos == STYLE_3D && (cfg.TDDisplayOptions & 0x10) != 0);

  int strips = 1;
  int total = cfg.SpectrumOrient ? height : width;
  // Strip -1 lays out the image undivided, even if the settings ask for several strips.
  if (strip != -1) GetStripLayout(&cfg, width, height, &strips, &total);
  layout->StripCount = strips;
  const int offset = strips == 1 ? 0 : std::min(strip, strips - 1) * total;
  // With several strips each one also ends in a gap, which the last part's separator takes up
  // below.
  int available = total - FREQSCALE_GAP * separators - (strips > 1 ? FREQSCALE_GAP : 0);

  if (enabled[FREQSCALE_BAR_PART]) {
    // The bar has a fixed size in pixels and is taken off before the weights apply; the limit of
    // one half leaves room for the other parts.
    const int bar = std::min(cfg.AmplitudeBarSize, available / 2);
    layout->PartSize[FREQSCALE_BAR_PART] = bar;
    available -= bar;
  }
  int weightSum = 0;
  for (int k = 0; k < FREQSCALE_BAR_PART; ++k)
    if (enabled[k]) weightSum += PartWeight(cfg, k);
  if (weightSum > 0) {
    const double factor = static_cast<double>(available) / weightSum;
    for (int k = 0; k < FREQSCALE_BAR_PART; ++k) {
      if (!enabled[k]) continue;
      // Truncation can leave pixels over: 101 available for two weights of 50 give 50 each and a
      // rest of 1.
      layout->PartSize[k] = static_cast<int>(PartWeight(cfg, k) * factor);
      available -= layout->PartSize[k];
    }
  }
  // The rest goes to the lowest-numbered part that has a size, here 51 and 50, so that the sizes
  // add up to the total exactly.
  if (available > 0) {
    for (int k = 0; k < FREQSCALE_PARTS; ++k) {
      if (layout->PartSize[k] > 0) {
        layout->PartSize[k] += available;
        break;
      }
    }
  }

  static constexpr int kHorizontalOrder[] = {0, 1, 2, 3, 4, 5};
  // On a vertical axis the bar and the correlogram come before the channels, at the lower
  // coordinates.
  static constexpr int kVerticalOrder[] = {5, 4, 0, 1, 2, 3};
  const int* order = cfg.SpectrumOrient ? kVerticalOrder : kHorizontalOrder;
  int position = offset;
  int lastPlaced = -1;
  for (int i = 0; i < FREQSCALE_PARTS; ++i) {
    const int k = order[i];
    if (layout->PartSize[k] <= 0) {
      layout->SeparatorPos[k] = -1;
      continue;
    }
    layout->PartStart[k] = position;
    layout->SeparatorPos[k] = position + layout->PartSize[k] + 2;
    position += layout->PartSize[k] + FREQSCALE_GAP;
    lastPlaced = k;
  }
  // A single strip has nothing after its last part, and no gap was reserved there, so its
  // separator is removed; CheckLayoutTotal would otherwise count one gap too many.
  if (strips == 1 && lastPlaced >= 0) layout->SeparatorPos[lastPlaced] = -1;
  CheckLayoutTotal(*layout, total);
}
