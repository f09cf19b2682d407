/*
 * Draws one line's worth of the traces per call and joins it to the line before.
 * SpecDispState.WatchTraces carries the strip's place and each channel's last position from call
 * to call. Lines are joined only while the strip stays put and the line's place moves by at most
 * one pixel; otherwise single dots start the traces afresh.
 */
#include "analyser/display/watch_traces.h"

#include <algorithm>
#include <cstdlib>

#include "analyser/display/display_peers.h"
#include "analyser/display/display_state.h"
#include "analyser/plots/plot_canvas.h"

namespace {

constexpr int kSelectableChannels = 32;  // bits of AmplBarShowChannelsFromWatchWindow

// Fills the square of `size` pixels at (x, y), stretched along the strip to `along2`.
void Dot(CPlotCanvas* canvas, bool vertical, int along, int across, int along2, int size) {
  // The traces may run either way, so the ends are sorted; from 20 to 35 with size 2 this fills 20
  // to 37.
  const int from = std::min(along, along2);
  const int to = std::max(along, along2) + size;
  if (vertical)
    canvas->FillRect(across, from, across + size, to);
  else
    canvas->FillRect(from, across, to, across + size);
}

}  // namespace

void DrawWatchTraces(const T_SpectrumDisplayConfig* cfg, T_Bitmap* bitmap, int x, int y, int extent,
                     double unixTime) {
  if (bitmap == nullptr || bitmap->isNull()) return;
  const bool vertical = cfg->SpectrumOrient != 0;
  const int start = vertical ? y : x;   // along the strip
  const int across = vertical ? x : y;  // the line's place
  T_WatchTraceState& previous = SpecDispState.WatchTraces;
  bool connected = start == previous.iStart && extent == previous.iExtent &&
                   std::abs(across - previous.iLine) <= 1;
  previous.iStart = start;
  previous.iLine = across;
  previous.iExtent = extent;
  const uint32_t mask = static_cast<uint32_t>(cfg->AmplBarShowChannelsFromWatchWindow);
  double values[WATCH_CHANNELS] = {};
  if (mask == 0 || !SPECDISP_Peers.WatchPlotGetChannelInfo ||
      !SPECDISP_Peers.WatchPlotGetRecordAtTime ||
      !SPECDISP_Peers.WatchPlotGetRecordAtTime(unixTime, values))
    return;
  const int size = std::clamp(cfg->WaterLineWidth, 1, 2);
  CPlotCanvas canvas(bitmap);
  // The limit matches the 32 bits of the mask, which also keeps the shift below defined.
  for (int k = 0; k < kSelectableChannels; ++k) {
    uint32_t colour = 0;
    double min = 0;
    double max = 0;
    // Written as !(max > min) so that an empty range and limits that are not numbers are both
    // skipped, before the division by max - min.
    if (!(mask >> k & 1) || !SPECDISP_Peers.WatchPlotGetChannelInfo(k, &colour, &min, &max) ||
        !(max > min))
      continue;
    const double ratio = (values[k] - min) / (max - min);
    const double v = ratio > 0 ? std::min(ratio, 1.0) : 0.0;  // a value that is no number: 0
    // With extent 100 and v = 0.25, a strip at x = 10 gives 35; sideways from y = 10 it gives 85,
    // as larger values lie higher up.
    const int along =
        vertical ? y + static_cast<int>(extent * (1 - v)) : x + static_cast<int>(extent * v);
    // A reference, so the assignment at the end of the loop leaves the position for the next line.
    int& last = previous.LastPositions[k];
    // Once one channel starts afresh, the rest of this line does too.
    connected = connected && last >= start;
    canvas.brushColour = colour;
    Dot(&canvas, vertical, along, across, connected ? last : along, size);
    last = along;
  }
}
