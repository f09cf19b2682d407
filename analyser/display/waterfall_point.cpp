/*
 * Turns a time and a frequency into fractions of the waterfall's time span and the channel's
 * frequency range, then into a pixel. Arguments and ranges are checked first, so the divisions
 * have a nonzero divisor. The result depends on the analyser's line state and the stored
 * main-window layout, which must describe the same picture.
 */
#include "analyser/display/waterfall_point.h"

#include <algorithm>
#include <cmath>

#include "analyser/display/display_state.h"
#include "analyser/display/fft_timing.h"
#include "analyser/settings/user_config.h"

int WaterfallPointToPixel(int a, int b, int clamp, double t, double f, int* x, int* y) {
  if (a < 0 || a >= CFG_ANALYSERS || b < 0 || b >= CFG_DISPLAY_PARTS) return 0;
  const T_SpectrumDisplayConfig& cfg = UConfig.Display[a];
  const T_SpectrumChannelDisplay& channel = cfg.Channels[b];
  // Written as a negated comparison so that a NaN limit is refused too.
  if (cfg.WaterLineWidth <= 0 || !(channel.FreqMin < channel.FreqMax)) return 0;
  const T_AnalyserDisplayState& state = SpecDispState.Analysers[a];
  double secondsPerLine = state.dblSecondsPerLine;
  if (!(secondsPerLine > 0)) secondsPerLine = GetWaterfallSecondsPerLine(0);
  const int capacity = state.iLineCapacity;
  const double span = capacity * secondsPerLine;
  // Without lines (or time per line) no time has a place in the waterfall.
  if (!(span > 0)) return 0;
  const double newest = state.dblNewestLineTime;
  const double oldest = newest - span;
  // 0 is the oldest edge and 1 the newest: with 100 lines of 0.5 s and newest 1000, time 975 gives
  // 0.5.
  double tf = (t - oldest) / (newest - oldest);
  double ff = (f - channel.FreqMin) / (channel.FreqMax - channel.FreqMin);
  if (clamp & 1) {
    tf = std::clamp(tf, 0.0, 1.0);
    ff = std::clamp(ff, 0.0, 1.0);
  }
  const T_FreqScaleLayout& layout = SpecDispState.WaterfallLayout;
  const double freqExtent = layout.CurEnd - layout.CurStart;
  if (layout.VerticalFreqAxis) {
    const double timeExtent = std::abs(layout.Right - layout.Left);
    *x = static_cast<int>(layout.Left + tf * timeExtent);
    *y = static_cast<int>(layout.CurStart + freqExtent * (1 - ff));
    return 1;
  }
  *x = static_cast<int>(layout.CurStart + ff * freqExtent);
  const double timeExtent = std::abs(layout.Bottom - layout.Top);
  if (cfg.WaterScrollEnabled) {
    *y = static_cast<int>(timeExtent * (1 - tf));
    return 1;
  }
  // The waterfall is written round like a ring: count back from the current line.
  double line = state.iCurrentLine + capacity * (newest - t) / span;
  line = std::fmod(line, capacity);
  if (line < 0) line += capacity;
  *y = static_cast<int>(line) * cfg.WaterLineWidth + layout.Top;
  return 1;
}
