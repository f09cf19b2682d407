/*
 * A press freezes the starting point, the hit area and the current settings in T_TdsMouse, and
 * later steps compute from that snapshot rather than from the previous step, so rounding does not
 * add up over a drag. Axis drags write straight to UConfig.TDScope, while a drag inside the plot
 * touches only the band. TDS_MouseDown must come first, since moves are ignored until it sets the
 * down flag. The release leaves the band in place for TDS_ZoomIntoBand.
 */
#include "analyser/plots/scopes/tds_mouse.h"

#include <algorithm>

#include "analyser/plots/plot_descriptor.h"
#include "analyser/settings/user_config.h"

namespace {

T_TDScopeConfig& Cfg() { return UConfig.TDScope; }

enum : int { kInside = 0, kTimeAxis = 1, kLeftAxis = 2, kRightAxis = 3 };
enum : int { kPartBoth = 1, kPartMax = 2, kPartMin = 3 };

// A scale below 0.01, zero included, counts as 100 %, which keeps the division in DragTimeAxis
// finite.
double Scale() {
  const double scale = Cfg().HorzScalePercent;
  return scale < 0.01 ? 100.0 : scale;
}

// At 50 %, dragging 100 pixels left adds 100 * 100 / 50 = 200 samples to start0. At either limit
// the start stays put and the result is false.
bool DragTimeAxis(const T_TdsMouse* m, const T_Plot* plot, int x) {
  const int before = Cfg().DispZoomedStart;
  const int start = m->start0 + static_cast<int>((m->x0 - x) * 100.0 / Scale());
  Cfg().DispZoomedStart = std::clamp(start, 0, TDS_MaxStart(plot->plotRight - plot->plotLeft));
  return Cfg().DispZoomedStart != before;
}

// Screen y grows downwards, so dragging down raises the limits: 75 of 300 pixels over a span of
// 200 adds 50.
bool DragYAxis(const T_TdsMouse* m, const T_Plot* plot, int y) {
  const int ch = m->hit.area == kLeftAxis ? 0 : 1;
  const int height = std::max(1, plot->plotBottom[0] - plot->plotTop[0]);
  const double shift = static_cast<double>(y - m->y0) / height * (m->max0[ch] - m->min0[ch]);
  T_TDScopeChannel& c = Cfg().Channels[ch];
  const double min = c.AmplMin, max = c.AmplMax;
  if (m->hit.part == kPartMax || m->hit.part == kPartBoth) c.AmplMax = m->max0[ch] + shift;
  if (m->hit.part == kPartMin || m->hit.part == kPartBoth) c.AmplMin = m->min0[ch] + shift;
  return c.AmplMin != min || c.AmplMax != max;
}

void SpanBand(T_TdsBand* band, int x0, int y0, int x, int y) {
  band->left = std::min(x0, x);
  band->right = std::max(x0, x);
  band->top = std::min(y0, y);
  band->bottom = std::max(y0, y);
}

}  // namespace

void TDS_MouseDown(T_TdsMouse* m, const T_Plot* plot, int x, int y) {
  m->down = true;
  m->x0 = x;
  m->y0 = y;
  m->hit = TDS_HitTest(plot, x, y);
  for (int ch = 0; ch < 2; ++ch) {
    m->min0[ch] = Cfg().Channels[ch].AmplMin;
    m->max0[ch] = Cfg().Channels[ch].AmplMax;
  }
  m->start0 = Cfg().DispZoomedStart;
  if (m->hit.area == kInside) m->band.visible = false;
}

T_TdsMouseResult TDS_MouseMove(T_TdsMouse* m, const T_Plot* plot, int x, int y) {
  T_TdsMouseResult r;
  if (!m->down) return r;
  switch (m->hit.area) {
    case kTimeAxis:
      r.redraw = DragTimeAxis(m, plot, x);
      break;
    case kLeftAxis:
    case kRightAxis:
      r.channelPage = m->hit.area == kLeftAxis ? 0 : 1;
      r.redraw = DragYAxis(m, plot, y);
      break;
    case kInside:
      // Once the band is visible, returning to the press point still updates it, down to zero
      // size.
      if (!m->band.visible && x == m->x0 && y == m->y0) break;  // no drag yet
      SpanBand(&m->band, m->x0, m->y0, x, y);
      m->band.visible = true;
      break;
    default:
      break;
  }
  return r;
}

T_TdsMouseResult TDS_MouseUp(T_TdsMouse* m, const T_Plot* plot, int x, int y) {
  // The last move has to run before down is cleared, or it would be ignored.
  T_TdsMouseResult r = TDS_MouseMove(m, plot, x, y);
  m->down = false;
  if (m->hit.area != kInside || !m->band.visible) return r;
  T_TdsBand& b = m->band;
  b.left = std::clamp(b.left, plot->plotLeft, plot->plotRight);
  b.right = std::clamp(b.right, plot->plotLeft, plot->plotRight);
  b.top = std::clamp(b.top, plot->plotTop[0], plot->plotBottom[0]);
  b.bottom = std::clamp(b.bottom, plot->plotTop[0], plot->plotBottom[0]);
  r.openZoomMenu = true;
  return r;
}

void TDS_ZoomIntoBand(T_TdsMouse* m, const T_Plot* plot) {
  const int width = plot->plotRight - plot->plotLeft;
  if (m->band.visible) {
    // The band is in image pixels, so its left edge is made relative to the plot.
    TDS_ZoomIn(width, m->band.left - plot->plotLeft, m->band.right - m->band.left);
  } else {
    TDS_ZoomIn(width, 0, 0);
  }
  m->band.visible = false;
}
