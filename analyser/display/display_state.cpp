/*
 * Owns the displays' shared state and sets it up, releases its buffers, fills the built-in
 * palettes and stores status texts. SpecDisp_Init zeroes the whole record, pointers included,
 * without freeing anything, so buffers from earlier use have to go through SpecDisp_Exit first. It
 * also wipes palettes and the per-analyser states, so InitDefaultPalette and
 * InitAnalyserDisplayState have to run after it.
 */
#include "analyser/display/display_state.h"

#include <cstring>

#include "analyser/common/safe_string.h"
#include "analyser/common/tracked_heap.h"
#include "analyser/display/display_peers.h"
#include "analyser/display/peak_hold.h"
#include "analyser/scripting/cli_long_term_average.h"
#include "analyser/spectrum/spectrum_record.h"

T_SpecDispState SpecDispState;
CCorrelator SpecDispCorrelator;
T_DisplayPeers SPECDISP_Peers;

namespace {

struct T_PaletteAnchor {
  int index;
  int red, green, blue;
};

// The built-in palette's anchor entries; between them the components run linearly.
constexpr T_PaletteAnchor kDefaultAnchors[] = {
    {0, 0, 0, 3},         {64, 0, 0, 253},      {65, 2, 0, 255},    {96, 180, 0, 108},
    {127, 255, 16, 0},    {160, 254, 135, 0},   {191, 255, 248, 0}, {194, 255, 255, 2},
    {224, 254, 255, 129}, {255, 255, 255, 255},
};

int Interpolate(int a, int b, int step, int steps) {
  // Rounded to the nearest integer; steps is positive.
  const int num = a * (steps - step) + b * step;
  // Adding half the divisor before the truncating division does the rounding. From 3 to 253, step
  // 1 of 64 gives num = 442, and 948 / 128 yields 7. This holds for components that are not
  // negative.
  return (2 * num + steps) / (2 * steps);
}

}  // namespace

void InitAnalyserDisplayState(T_AnalyserDisplayState* state) {
  std::memset(state, 0, sizeof(*state));
  state->iStartValue = 16;
  // Zero is a valid line index, so the line fields need -1 after the memset.
  state->iCurrentLine = -1;
  state->iInterpreterLine = -1;
  state->iRedrawLine = -1;
}

void SpecDisp_Init() {
  std::memset(&SpecDispState, 0, sizeof(SpecDispState));
  // An offset of 0 dB would pass for a real one, hence the marker value.
  for (double& offset : SpecDispState.VisualAgcOffsets) offset = SPECDISP_AGC_NOT_SET;
  for (int& counter : SpecDispState.PeakHoldCounters) counter = -1;
  for (T_HitList& list : SpecDispState.HitLists) HitList_Clear(&list);
  SpecDispState.iHotFilterMark = -1;
  ResetAmplitudeExtremes();
  SpecDispState.iFreqScaleSize = 33;
  CLI_InitLongTermAverage(0, 0);
  CLI_InitLongTermAverage(1, 0);
}

void SpecDisp_Exit() {
  for (T_WaterfallAverage& average : SpecDispState.WaterfallAverages) {
    UTL_free(average.pValues);
    average.pValues = nullptr;
    average.iSize = 0;
  }
  for (T_SpectrumAverageRow& row : SpecDispState.AverageRows) {
    UTL_free(row.pValues);
    row = T_SpectrumAverageRow{};
  }
  DeleteSpectrum(&SpecDispState.pCorrelogram);
  DeleteSpectrum(&SpecDispState.pRefSpectrum);
  for (T_PeakHoldChannel& channel : SpecDispState.PeakHold) {
    DeleteSpectrum(&channel.pOlder);
    DeleteSpectrum(&channel.pNewer);
  }
  ResetPeakHold();
}

void InitDefaultPalette(int n) {
  if (n < 0 || n >= SPECDISP_ANALYSERS * SPECDISP_PARTS) return;
  T_LogPalette* palette = &SpecDispState.Palettes[n / SPECDISP_PARTS][n % SPECDISP_PARTS];
  Palette_Init(palette);
  for (size_t a = 0; a + 1 < std::size(kDefaultAnchors); ++a) {
    const T_PaletteAnchor& lo = kDefaultAnchors[a];
    const T_PaletteAnchor& hi = kDefaultAnchors[a + 1];
    const int steps = hi.index - lo.index;
    // Both ends are included, so neighbouring segments write their shared anchor twice, with the
    // same colour. Anchor indices must rise strictly, or steps would not be positive.
    for (int i = lo.index; i <= hi.index; ++i) {
      const int step = i - lo.index;
      const uint32_t red = Interpolate(lo.red, hi.red, step, steps);
      const uint32_t green = Interpolate(lo.green, hi.green, step, steps);
      const uint32_t blue = Interpolate(lo.blue, hi.blue, step, steps);
      // Red sits in the lowest byte: entry 127 (255, 16, 0) is stored as 0x0010FF.
      palette->palPalEntry[i] = red | (green << 8) | (blue << 16);
    }
  }
}

const char* ShowStatusText(int code, const char* text) {
  if (SPECDISP_Peers.IsMainWindowClosing && SPECDISP_Peers.IsMainWindowClosing()) return text;
  // The mask works because the slot count is a power of two. Code 0x13 writes slot 3 and also
  // makes it the one shown.
  const int slot = code & (SPECDISP_STATUS_SLOTS - 1);
  char* destination = SpecDispState.StatusTexts[slot];
  if (text == nullptr) {
    destination[0] = '\0';
  } else {
    // The size counts the terminator: 80 characters plus one, within the slot's 96 bytes.
    SafeStrCopy(destination, text, SPECDISP_STATUS_TEXT_MAX + 1);
  }
  if ((code & 0x10) != 0 && slot != 0) SpecDispState.iStatusSlotShown = slot;
  return text;
}
