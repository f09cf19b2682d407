// The graph of the filter window: the axes between frequencies / levels and pixels, the "nice"
// grid steps, and the painting of the response with the live spectra and the editing marks into
// an image. Apart from the window, so that tests and the benchmark can draw it.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <utility>
#include <vector>

// Frequency and level axes of the plot area (the image without the two label lines below it).
struct T_FilterGraphAxes {
  int Width = 0;                             // pixels
  int PlotHeight = 0;                        // pixels
  double Fmin = 0.0, Fmax = 1.0;             // visible frequency range, Hz
  double LevelMin = -100.0, LevelMax = 0.0;  // dB, log mode
  bool Log = true;

  double X(double f) const { return (f - Fmin) * Width / (Fmax - Fmin); }
  double Frequency(double x) const { return x * (Fmax - Fmin) / Width + Fmin; }
  // The pixel row of a value (a power for power curves), clamped to the plot.
  int Y(double v, bool power) const;
  // The value a row stands for in the curve's terms: 10^(L/20) in log mode, r in lin mode.
  double ValueAt(int y) const;
  // The relative height r (0 bottom .. 1 top) and the level of a row.
  double Height(int y) const { return PlotHeight > 0 ? double(PlotHeight - y) / PlotHeight : 0.0; }
  double Level(int y) const { return LevelMin + (LevelMax - LevelMin) * Height(y); }
};

// The first step of 1, 2.5, 5, 10, 25, 50, 100 ... (at most 1e7) of which the range holds at most
// pixels / 20.
double FilterGraph_NiceStep(double range, int pixels);

// A curve over the frequency axis: point k at First + k Spacing.
struct T_FilterGraphCurve {
  const float* Points = nullptr;
  int Count = 0;
  double First = 0.0, Spacing = 1.0;
  bool Power = false;  // 10 log10 in log mode
  QColor Colour;
};

// A notch centre of the automatic notch: its frequency, the averaged power there, and whether it
// is a comb line's.
struct T_FilterGraphPin {
  double Hz = 0.0;
  float Power = 0.0f;
  bool Comb = false;
};

// Everything one repaint draws.
struct T_FilterGraphScene {
  T_FilterGraphAxes Axes;
  bool Dark = false;
  T_FilterGraphCurve Response;
  double ShiftHz = 0.0;        // the response is also drawn shifted (grey) when not 0
  double LabelOffsetHz = 0.0;  // added to the frequency labels (radio frequency of 0 Hz)
  T_FilterGraphCurve InputSpectrum, OutputSpectrum, Limiter;  // Points null: not drawn
  // The automatic notch: averaged spectrum and thresholds (power curves), the active detection
  // ranges (Hz, red lines below the plot), the centres (orange pins, the strongest of 5 pixels).
  T_FilterGraphCurve NotchAverage, NotchThresholds;
  std::vector<std::pair<double, double>> NotchRanges;
  std::vector<T_FilterGraphPin> NotchPins;
  bool ShowShift = false;                   // the frequency-shift marks
  double InvertFrom = 0.0, InvertTo = 0.0;  // inversion band; equal: none
  bool ZoomFrame = false;
  QPoint FrameStart, FrameEnd;
  bool Preview = false;  // the polygon's preview line
  QPoint PreviewFrom, PreviewTo;
};

// The height of a label line (the text height of "MQ" in Arial 7).
int FilterGraph_LabelHeight();
// Paints the scene into the image (its size gives the width and, less two label lines, the plot
// height). Nothing is drawn for an empty level range, an image of 10 x 30 pixels or less, or a
// response of one point or less.
void FilterGraph_Paint(QImage* image, const T_FilterGraphScene& scene);
// The curve column by column: the points of one pixel column as a vertical min-max segment,
// successive columns joined (written straight into the 32-bit image); a zoomed-in curve with
// fewer points than columns as lines between its points (by the painter on the image).
void FilterGraph_PlotCurve(QImage* image, QPainter* painter, const T_FilterGraphAxes& axes,
                           const T_FilterGraphCurve& curve, double shiftHz = 0.0);
