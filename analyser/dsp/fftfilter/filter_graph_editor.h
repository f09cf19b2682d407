// What the mouse and the zoom buttons of the filter window do to the visible range and to a
// curve, apart from the window.
#pragma once

#include "analyser/dsp/fftfilter/filter_graph.h"
#include "analyser/settings/neighbour_types.h"

// The visible frequency range within the curve's full range.
struct T_FilterGraphRange {
  double FullMin = 0.0, FullMax = 1.0;
  double Fmin = 0.0, Fmax = 1.0;
};
// Zooms by factor (0.5 in, 2 out) around centre (the centre of the visible range when centre is
// not above FullMin or lies above FullMax), then moves the range back inside the full range
// keeping its span, and clamps it.
void FilterGraph_Zoom(T_FilterGraphRange* r, double centre, double factor);
// Moves the range by a quarter of its span (direction -1 left, +1 right), not beyond the full
// range.
void FilterGraph_Scroll(T_FilterGraphRange* r, int direction);
void FilterGraph_Clamp(T_FilterGraphRange* r);
// The buttons' enabling: zoom in while fewer than 4 pixels fall on one point spacing, zoom out
// while an end lies more than 1 Hz inside the full range, scroll while that end does.
bool FilterGraph_CanZoomIn(const T_FilterGraphRange& r, int width, double spacing);
bool FilterGraph_CanZoomOut(const T_FilterGraphRange& r);
bool FilterGraph_CanScrollLeft(const T_FilterGraphRange& r);
bool FilterGraph_CanScrollRight(const T_FilterGraphRange& r);

// Mouse edits of a curve.
enum T_FilterEditTarget : int {
  FILTER_EDIT_RESPONSE,
  FILTER_EDIT_LIMITER,
  FILTER_EDIT_SHIFT,
  FILTER_EDIT_ZOOM_FRAME,
  FILTER_EDIT_MOVE_RANGE
};
enum T_FilterEditMethod : int { FILTER_EDIT_POINTS, FILTER_EDIT_POLYGON, FILTER_EDIT_SMOOTH };
enum T_FilterMouseEvent : int { FILTER_MOUSE_DOWN = 1, FILTER_MOUSE_UP = 2, FILTER_MOUSE_MOVE = 3 };

class T_FilterCurveEditor {
 public:
  // The result of one mouse event.
  struct Result {
    bool CurveChanged = false;  // a point, the cut-off or the shift was written
    bool Repaint = false;       // the frame or the preview moved
    bool ZoomTo = false;        // the frame was released: zoom to Fmin .. Fmax, levels
    double Fmin = 0, Fmax = 0, LevelMin = 0, LevelMax = 0;
  };
  // event: FILTER_MOUSE_...; left/right: the buttons held (or pressed); x, y in graph pixels.
  Result Mouse(T_FilterCurve* curve, int filterType, const T_FilterGraphAxes& axes, int target,
               int method, int event, bool left, bool right, int x, int y);
  void Cancel();
  // The point index and frequency under x.
  static int PointAt(const T_FilterCurve& curve, const T_FilterGraphAxes& axes, double first,
                     double spacing, int x);

  bool Dragging() const { return dragging_; }
  bool PolygonOpen() const { return polygon_; }
  bool FrameOpen() const { return frame_; }
  QPoint LastPoint() const { return QPoint(lastX_, lastY_); }
  QPoint FrameStart() const { return frameStart_; }
  QPoint Mouse() const { return mouse_; }
  double First = 0.0;    // frequency of point 0
  double Spacing = 1.0;  // Hz between points

 private:
  void WriteSegment(float* points, int k0, double r0, int k1, double r1,
                    const T_FilterGraphAxes& axes);
  bool dragging_ = false, polygon_ = false, frame_ = false, frameMoved_ = false;
  int lastIndex_ = 0, lastX_ = 0, lastY_ = 0;
  double lastHeight_ = 0.0;
  QPoint frameStart_, mouse_;
};
