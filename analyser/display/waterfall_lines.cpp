/*
 * Sizes an analyser's waterfall in lines and moves its current-line index and trigger state. The
 * capacity calls only compute a number; the other functions work from iLineCapacity as it stands
 * in the state, so it must be set before they run.
 */
#include "analyser/display/waterfall_lines.h"

#include <algorithm>

#include "analyser/display/display_settings.h"
#include "analyser/settings/user_config.h"

namespace {

T_AnalyserDisplayState& State(int a) {
  return SpecDispState.Analysers[std::clamp(a, 0, SPECDISP_ANALYSERS - 1)];
}

}  // namespace

int GetWaterfallLineCapacity(const T_Bitmap& bitmap, int a) {
  return GetWaterfallLineCapacity(bitmap.width(), bitmap.height(), a);
}

int GetWaterfallLineCapacity(int width, int height, int a) {
  const T_SpectrumDisplayConfig& display = DisplaySettings(a);
  if (display.WaterLineWidth < 1) return 0;
  const int extent = display.SpectrumOrient ? width : height;
  // The division drops a partial line: 101 pixels at 2 per line give 50.
  return extent / display.WaterLineWidth;
}

void ClampWaterfallLineIndex(int a) {
  T_AnalyserDisplayState& state = State(a);
  if ((FftSettings(a).TrigOptions & 0x3) == 0x3) return;
  if (state.iCurrentLine < 0 || state.iCurrentLine >= state.iLineCapacity)
    state.iCurrentLine = state.iLineCapacity - 1;
}

void StartTriggeredCapture(int a) {
  T_AnalyserDisplayState& state = State(a);
  if (state.iTriggerState == 2) return;
  state.iTriggerState = 2;
  state.iLinesLeft = state.iLineCapacity;
  state.iCurrentLine = state.iLineCapacity - 1;
}

double GetWaterfallStartTime(const T_AnalyserDisplayState* state) {
  // With the newest line at 1000, 100 lines and 0.5 s per line the result is 950.
  return state->dblNewestLineTime - state->iLineCapacity * state->dblSecondsPerLine;
}
