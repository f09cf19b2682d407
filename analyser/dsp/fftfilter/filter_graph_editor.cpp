/*
 * Keeps the visible frequency range inside the full one and turns mouse events over the graph into
 * changes of a filter curve. Zooming and scrolling both work out a centre and a span and share one
 * placing step. The mouse handler writes into the curve directly and tells the caller through its
 * result whether the curve changed, a repaint is due or a zoom was chosen. Between events it
 * remembers the last position and which gesture is open, so events have to arrive in order.
 */
#include "analyser/dsp/fftfilter/filter_graph_editor.h"

#include <algorithm>
#include <cmath>

#include "analyser/dsp/fftfilter/fft_filter.h"
#include "analyser/dsp/fftfilter/filter_curve.h"

void FilterGraph_Clamp(T_FilterGraphRange* r) {
  r->Fmin = std::clamp(r->Fmin, r->FullMin, r->FullMax);
  r->Fmax = std::clamp(r->Fmax, r->FullMin, r->FullMax);
  // A range wholly outside collapses onto one edge, such as 97000 .. 98000 with FullMax 96000; the
  // full range is shown instead.
  if (r->Fmax <= r->Fmin) r->Fmin = r->FullMin, r->Fmax = r->FullMax;
}

namespace {

// The range of span around its centre moved back inside the full range.
void Place(T_FilterGraphRange* r, double centre, double span) {
  span = std::min(span, r->FullMax - r->FullMin);
  r->Fmin = centre - span / 2;
  r->Fmax = centre + span / 2;
  // Shifting instead of cutting keeps the span: -10 .. 30 with FullMin 0 becomes 0 .. 40.
  if (r->Fmin < r->FullMin) r->Fmax += r->FullMin - r->Fmin, r->Fmin = r->FullMin;
  if (r->Fmax > r->FullMax) r->Fmin -= r->Fmax - r->FullMax, r->Fmax = r->FullMax;
  FilterGraph_Clamp(r);
}

}  // namespace

void FilterGraph_Zoom(T_FilterGraphRange* r, double centre, double factor) {
  // The negated comparison also catches NaN. A centre outside the full range, or exactly on
  // FullMin, is replaced by the middle of the view.
  if (!(centre > r->FullMin) || centre > r->FullMax) centre = 0.5 * (r->Fmin + r->Fmax);
  Place(r, centre, (r->Fmax - r->Fmin) * factor);
}

void FilterGraph_Scroll(T_FilterGraphRange* r, int direction) {
  const double span = r->Fmax - r->Fmin;
  // One unit of direction moves a quarter of the view; at either end Place keeps the span.
  Place(r, 0.5 * (r->Fmin + r->Fmax) + direction * span / 4, span);
}

bool FilterGraph_CanZoomIn(const T_FilterGraphRange& r, int width, double spacing) {
  // The limit is a view of width / 4 points: 200 points on 800 pixels, 4 pixels each.
  return r.Fmax - r.Fmin > width * spacing / 4;
}
bool FilterGraph_CanZoomOut(const T_FilterGraphRange& r) {
  return FilterGraph_CanScrollLeft(r) || FilterGraph_CanScrollRight(r);
}
// Being within 1 Hz of the edge counts as being there, so rounding left by zooming does not
// matter.
bool FilterGraph_CanScrollLeft(const T_FilterGraphRange& r) { return r.Fmin > r.FullMin + 1.0; }
bool FilterGraph_CanScrollRight(const T_FilterGraphRange& r) { return r.Fmax < r.FullMax - 1.0; }

int T_FilterCurveEditor::PointAt(const T_FilterCurve&, const T_FilterGraphAxes& axes, double first,
                                 double spacing, int x) {
  const double k = (axes.Frequency(x) - first) / spacing;
  // The bound is the capacity of the array, not the response length.
  return std::clamp(static_cast<int>(k), 0, FFTFILT_MAX_RESPONSE_POINTS - 1);
}

void T_FilterCurveEditor::Cancel() { dragging_ = polygon_ = frame_ = false; }

// Interpolates the height and not the value, so the segment looks straight in log mode too, and
// fills points the mouse jumped over. From point 10 at 0.2 to point 14 at 0.6 the heights are 0.2,
// 0.3, 0.4, 0.5, 0.6.
void T_FilterCurveEditor::WriteSegment(float* points, int k0, double r0, int k1, double r1,
                                       const T_FilterGraphAxes& axes) {
  auto value = [&](double r) {
    return static_cast<float>(
        axes.Log ? std::pow(10.0, 0.05 * (axes.LevelMin + (axes.LevelMax - axes.LevelMin) * r))
                 : r);
  };
  // Equal indices would divide by zero below.
  if (k0 == k1) {
    points[k1] = value(r1);
    return;
  }
  const int step = k1 > k0 ? 1 : -1;
  for (int k = k0; k != k1 + step; k += step)
    points[k] = value(r0 + (r1 - r0) * (k - k0) / (k1 - k0));
}

T_FilterCurveEditor::Result T_FilterCurveEditor::Mouse(T_FilterCurve* curve, int filterType,
                                                       const T_FilterGraphAxes& axes, int target,
                                                       int method, int event, bool left, bool right,
                                                       int x, int y) {
  Result result;
  mouse_ = QPoint(x, y);
  const int k = PointAt(*curve, axes, First, Spacing, x);
  const double fm = axes.Frequency(x);
  const double r = axes.Height(y);
  if (target == FILTER_EDIT_SHIFT) {
    if (event == FILTER_MOUSE_DOWN || (event == FILTER_MOUSE_MOVE && left)) {
      curve->FShiftHz = fm;
      result.CurveChanged = true;
    }
    return result;
  }
  if (target == FILTER_EDIT_ZOOM_FRAME) {
    if (event == FILTER_MOUSE_DOWN) frame_ = true, frameMoved_ = false, frameStart_ = mouse_;
    if (event == FILTER_MOUSE_MOVE && frame_) frameMoved_ = true, result.Repaint = true;
    if (event == FILTER_MOUSE_UP && frame_) {
      frame_ = false;
      // A click without a move does not zoom.
      if (frameMoved_) {
        result.ZoomTo = true;
        result.Fmin = std::min(axes.Frequency(frameStart_.x()), fm);
        result.Fmax = std::max(axes.Frequency(frameStart_.x()), fm);
        result.LevelMin = std::min(axes.Level(frameStart_.y()), axes.Level(y));
        result.LevelMax = std::max(axes.Level(frameStart_.y()), axes.Level(y));
      }
      result.Repaint = true;
    }
    return result;
  }
  if (target != FILTER_EDIT_RESPONSE && target != FILTER_EDIT_LIMITER) return result;
  if (method == FILTER_EDIT_SMOOTH) return result;
  float* points = target == FILTER_EDIT_LIMITER ? curve->LimiterThreshold : curve->Response;
  // For a type other than custom the mouse sets the cutoff frequency instead of drawing response
  // points.
  const bool moveCutoff = target == FILTER_EDIT_RESPONSE && filterType != FILTER_TYPE_CUSTOM;
  auto write = [&](int k0, double r0) {
    if (moveCutoff)
      curve->FcHz = fm;
    else
      WriteSegment(points, k0, r0, k, r, axes);
    result.CurveChanged = true;
  };
  if (method == FILTER_EDIT_POINTS) {
    if (event == FILTER_MOUSE_DOWN && left)
      dragging_ = true, write(k, r);
    else if (event == FILTER_MOUSE_MOVE && dragging_)
      write(lastIndex_, lastHeight_);
    else if (event == FILTER_MOUSE_UP)
      dragging_ = false;
  } else {  // polygon
    if (right && polygon_) polygon_ = false;
    if (event == FILTER_MOUSE_DOWN) {
      // The first click only sets a corner; a later one draws the segment from the corner before.
      if (polygon_) write(lastIndex_, lastHeight_);
      polygon_ = true;
    } else if (event == FILTER_MOUSE_MOVE && polygon_) {
      // Returns before the position is stored, or the next segment would start at the moving mouse
      // instead of the last corner.
      result.Repaint = true;
      return result;
    }
  }
  lastIndex_ = k, lastHeight_ = r, lastX_ = x, lastY_ = y;
  return result;
}
