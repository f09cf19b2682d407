// The calibration window's scope: what the sample-rate calibrator sees, drawn off screen from
// the calibrator's scope accessors (the spectrum around the reference with its peaks, or the
// pulse detector's channel), with the view, the marked area and the zoom steps of its popup menu.
// GUI thread.
#pragma once

#include <QImage>
#include <QSize>
#include <string>

struct T_FREQ_CALIBRATOR;
struct T_PeriodicAverager;

// Settings bits of the scope ("SR_CALIBRATOR" Options).
inline constexpr int SCOPE_OPT_SLOW_FADE = 1;
inline constexpr int SCOPE_OPT_SUBTRACTED_PULSE = 2;
inline constexpr int SCOPE_OPT_INTERPOLATED = 4;

// Colours of the curves (RGB).
inline constexpr unsigned SCOPE_PREVIOUS_BINS = 0xC08000;
inline constexpr unsigned SCOPE_CURRENT_BINS = 0xFFF080;
inline constexpr unsigned SCOPE_RECONSTRUCTED_PULSE = 0x7FFF7F;
inline constexpr unsigned SCOPE_INTERPOLATED_SEGMENTS = 0xFF7F00;
inline constexpr unsigned SCOPE_MIN_LEVEL_LINE = 0x00FF00;

// What a drawing needs besides the calibrator.
struct T_ScopeSettings {
  int Options = 0;          // SCOPE_OPT_... bits
  int Algorithm = 0;        // the chosen algorithm
  double MinRefAmpl = -80;  // dB, the green line and the peaks' colours
  bool SubtractPulse = false;
  T_PeriodicAverager* Averager = nullptr;  // the reconstructed pulse, or null
};

class CCalibScope {
 public:
  // Draws into Bitmap at the size when there is something to draw; true when it drew.
  bool Draw(T_FREQ_CALIBRATOR* cal, const T_ScopeSettings& settings, QSize size);

  // Pixel <-> value by the view.
  int XToPixel(double x) const;
  int YToPixel(double y) const;
  double PixelToX(int px) const;
  double PixelToY(int py) const;

  // Mouse: down stores the point; a drag shows the rectangle; up fixes it (true: it was shown).
  void MouseDown(int px, int py);
  void MouseDrag(int px, int py);
  void MouseMove(int px, int py);
  bool MouseUp(int px, int py);
  // The popup's "Marked: ..." caption.
  std::string MarkedAreaCaption() const;

  // The popup's steps on the view; each hides the rectangle and asks for a cleared redraw.
  void ZoomIntoSelection();
  void ZoomOut();
  void ResetZoom();
  void Scroll(int direction);  // -1 left, +1 right

  double ViewYMax = 0.0, ViewYMin = -145.0, ViewXMin = 0.0, ViewXMax = 0.0;
  QImage Bitmap;
  bool ClearImage = true;
  bool ResetView = true;
  bool RedrawRequest = false;
  int PlotWidth = 0, PlotHeight = 0;
  bool MarkShown = false;   // the rectangle is visible
  bool HaveMarked = false;  // a marked area exists
  int MarkX1 = 0, MarkY1 = 0, MarkX2 = 0, MarkY2 = 0;
  int DownX = 0, DownY = 0;
  double MarkedX1 = 0, MarkedY1 = 0, MarkedX2 = 0, MarkedY2 = 0;
  double PointerX = 0, PointerY = 0;
  // The full ranges and units of the last drawing.
  double FullXMin = 0, FullXMax = 0, FullYMin = 0, FullYMax = 0;
  int XUnit = 0, YUnit = -1;

 private:
  QSize lastSize_;
};

// A value in engineering notation with the unit's text (kind as T_UnitKind; negative: none).
std::string Scope_Eng(double value, int unitKind);
