/*
 * Paints one block of samples as a trace, in the order background, grid, curve, so that the curve
 * lies on top. MonitorScope_Draw derives the time scale and the mean, asks
 * MonitorScope_FirstSample where to start and joins the samples with lines. It works on its own
 * image and hands that over at the end; no state is kept between calls.
 */
#include "analyser/plots/scopes/monitor_scope_drawing.h"

#include <algorithm>
#include <cmath>

#include "analyser/common/unit_format.h"
#include "analyser/plots/plot_canvas.h"
#include "analyser/plots/plot_steps.h"

namespace {

// Time lines stand at multiples of step: 400 pixels at 48 kHz span 8.33 ms, so a step of 1 ms puts
// a line at every 48th pixel.
void DrawGrid(CPlotCanvas* canvas, int width, int height, double span, double step,
              uint32_t colour) {
  canvas->pen = T_PlotPen{colour, 1, PLOT_PEN_SOLID};
  for (int k = 0; step > 0.0 && k * step <= span; ++k) {
    const int x = static_cast<int>(width * (k * step) / span);
    canvas->MoveTo(x, 0);
    canvas->LineTo(x, height);
  }
  for (int k = 0; k <= 10; ++k) {
    // Uses height - 1 so that the last of the eleven lines stays inside: in an image 200 high it
    // lies at 199.
    const int y = k * (height - 1) / 10;
    canvas->MoveTo(0, y);
    canvas->LineTo(width, y);
  }
}

}  // namespace

int MonitorScope_FirstSample(const float* samples, int count, int width, double mean,
                             bool trigger) {
  if (!trigger) return 0;
  // The search stops where the remaining samples still fill the width: 1024 samples on 400 pixels
  // give 625. Without a crossing the trace starts there.
  const int end = std::max(0, count - (width - 1));
  for (int i = 0; i < end; ++i) {
    const double previous = i > 0 ? samples[i - 1] : 0.0;
    if (previous < mean && samples[i] >= mean) return i;
  }
  return end;
}

void MonitorScope_Draw(T_Bitmap* bitmap, const T_MonitorTrace& trace, const float* samples,
                       double rate, double fullScale, int count, std::string* info) {
  const int width = bitmap->width(), height = bitmap->height();
  T_Bitmap image(width, height, BITMAP_FORMAT);
  CPlotCanvas canvas(&image);
  const double amplitude = trace.yMagnify / fullScale;
  const double p = std::clamp(trace.xMagnify, 0.01, 10.0);
  // Seconds across the image, from pixels per sample and sample rate; the lower bound on the rate
  // avoids a division by zero.
  const double span = width / (p * std::max(rate, 0.001));
  const double step = Plot_NiceGridStep(span);
  info->clear();
  if (trace.grid) {
    char text[32];
    UTL_FormatValueWithUnit(text, 20, 4 | UNIT_FORMAT_BLANK | UNIT_FORMAT_STRIP_ZEROS, UNIT_s,
                            step);
    *info = std::string(text) + "/div";
  }
  canvas.brushColour = trace.background;
  canvas.FillRect(0, 0, width, height);
  if (trace.grid && width >= 101 && height >= 101) {
    DrawGrid(&canvas, width, height, span, step, trace.gridColour);
  }
  // Stays 0 without AC coupling, so the trigger then looks for a rising zero crossing.
  double mean = 0.0;
  if (trace.acCoupling && count > 0) {
    for (int i = 0; i < count; ++i) mean += samples[i];
    mean /= count;
  }
  const int mid = height / 2;
  const int limit = std::min(width - 1, count);
  bool clipped = false;
  canvas.pen = T_PlotPen{trace.curve, 1, PLOT_PEN_SOLID};
  double x = 0.0;
  // The index may start late because of the trigger while x starts at 0, so i < count is needed to
  // stop a wide image from reading past the samples.
  for (int i = MonitorScope_FirstSample(samples, count, width, mean, trace.trigger);
       x < limit && i < count; ++i, x += p) {
    const double v = samples[i] - mean;
    // With a height of 200, a sample of half full scale at magnification 1 lands at 100 - 50 = 50.
    // The limits below keep the curve off the outermost rows.
    int y = static_cast<int>(mid - mid * v * amplitude);
    if (y >= height - 1) y = height - 2;
    y = std::max(y, 1);
    // Tested on the value before magnification. Once passed, the rest of the trace keeps the
    // clipped colour.
    if (!clipped && std::fabs(v) > 0.707 * fullScale) {
      clipped = true;
      canvas.pen.colour = trace.clipped;
    }
    if (x == 0.0) {
      canvas.MoveTo(0, y);
      canvas.SetPixel(0, y, canvas.pen.colour);
    } else {
      canvas.LineTo(static_cast<int>(x), y);
    }
  }
  *bitmap = image;
}
