/*
 * Turns the scope's front display array into a picture in two steps. TDS_PreparePlot translates
 * the configuration into channels, axes and margins, and TDS_DrawScreen paints from that prepared
 * plot, so preparation has to come first. Modes 0 and 3 draw values over time; the others draw one
 * value against another and can keep older points in a ring. Both steps read UConfig.TDScope and
 * TDS directly. Drawing repeats the preparation when the front array's pretrigger time no longer
 * matches the time axis.
 */
#include "analyser/plots/scopes/tds_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "analyser/audio/engine/chain_sample_rates.h"
#include "analyser/audio/engine/sound_blackbox.h"
#include "analyser/common/fade_bitmap.h"
#include "analyser/plots/plot_canvas.h"
#include "analyser/plots/plot_curves.h"
#include "analyser/plots/plot_frame.h"
#include "analyser/plots/plot_layout.h"
#include "analyser/plots/plot_mapping.h"
#include "analyser/plots/plots_peers.h"
#include "analyser/plots/scopes/tds_acquisition.h"
#include "analyser/settings/user_config.h"

namespace {

const T_TDScopeConfig& Cfg() { return UConfig.TDScope; }

void Title(T_PlotAxis* axis, const char* text) {
  std::snprintf(axis->title, sizeof axis->title, "%s", text);
}

void SetChannel(T_Plot* plot, int n, const T_TDScopeChannel& c, uint32_t colour, double min,
                double max) {
  T_PlotChannel& p = plot->channels[n];
  p.show = c.ShowWhat;
  p.lineStyle = c.DisplayStyle;
  p.colour = colour;
  p.rangeMin = min;
  p.rangeMax = max;
}

void ShowYAxis(T_Plot* plot, int axis, int channel, const char* title, const char* format) {
  plot->axes[axis].visible = 1;
  // Links count from 1, while the channel arrays count from 0.
  plot->axes[axis].channelLink = channel + 1;
  Title(&plot->axes[axis], title);
  std::snprintf(plot->formats[channel], PLOT_FORMAT_SIZE, "%s", format);
}

// The time axis below the plot, in seconds (or ms below 1 s) of the display buffer.
void TimeAxis(T_TdsPicture* picture) {
  T_Plot* plot = &picture->plot;
  T_PlotAxis& axis = plot->axes[PLOT_AXIS_BOTTOM];
  const double rate = TDS_DisplayRate();
  double scale = Cfg().HorzScalePercent;
  if (scale < 0.01) scale = 100.0;
  const double pretrigger = TDS.bufferDuration[TDS.front];
  // At least 1, so that the axis end stays above its start even when the plot area has no width.
  const int width = std::max(1, plot->plotRight - plot->plotLeft);
  // The trigger is time 0 and rows before it get negative times. Example: 960 pixels at 100 %, 48
  // kS/s, decimation 10 and no pretrigger or zoom give 960 / 48000 x 10 = 0.2 s, so the axis runs
  // from 0 to 200 ms.
  double start = (Cfg().DispZoomedStart / rate - pretrigger) * Cfg().Decimation;
  double end = start + width * 100.0 / (rate * scale) * Cfg().Decimation;
  axis.visible = 1;
  axis.channelLink = PLOT_LINK_PERCENT;
  // The end alone chooses the unit; start and end are scaled together.
  if (end < 1.0) {
    start *= 1000.0;
    end *= 1000.0;
    Title(&axis, "Time / ms");
  } else {
    Title(&axis, "Time / sec");
  }
  std::snprintf(axis.numberFormat, sizeof axis.numberFormat, "%s", "##0.###");
  axis.min = start;
  axis.max = end;
  // Remembered so that TDS_DrawScreen can tell when the axis no longer fits the front array.
  picture->axisPretrigger = pretrigger;
}

// Chooses plot channels, axes and titles for the mode. The X/Y titles quote the channel names, so
// TDS_PreparePlot has to fill those in first.
void LayoutForMode(T_TdsPicture* picture) {
  T_Plot* plot = &picture->plot;
  const T_TDScopeConfig& c = Cfg();
  const T_TDScopeChannel& c1 = c.Channels[0];
  const T_TDScopeChannel& c2 = c.Channels[1];
  const int used = TDS_GetChannelsUsed();
  if (c.Mode == 1) {  // X/Y: channel 1 across, channel 2 up
    plot->nChannels = 2;
    plot->legendPosition = PLOT_LEGEND_NONE;
    SetChannel(plot, 0, c1, c1.PenColor, c1.AmplMin, c1.AmplMax);
    SetChannel(plot, 1, c2, c2.PenColor, c2.AmplMin, c2.AmplMax);
    char title[96];
    std::snprintf(title, sizeof title, "Ampl \"%s\"%s", plot->names[0], c1.LogScale ? " / dB" : "");
    T_PlotAxis& across = plot->axes[PLOT_AXIS_BOTTOM];
    across.visible = 1;
    across.channelLink = 1;
    // The bottom axis shows channel 1's amplitude here, so its limits are set at once; TimeAxis is
    // not called in this mode.
    across.min = c1.AmplMin;
    across.max = c1.AmplMax;
    Title(&across, title);
    std::snprintf(across.numberFormat, sizeof across.numberFormat, "%s", "###0.#");
    std::snprintf(title, sizeof title, "Ampl \"%s\"%s", plot->names[1], c2.LogScale ? " / dB" : "");
    ShowYAxis(plot, PLOT_AXIS_LEFT, 1, title, "###0.#");
    return;
  }
  if (c.Mode == 2 || c.Mode == 3) {
    // Amplitude and phase alternate, in the order in which the display rows store them.
    plot->nChannels = 2 * used;
    // The range is centred on zero: 360 gives -180 to 180.
    const double r = c.DispPhaseRange / 2.0;
    const char* names[4] = {"Ampl 1", "Phase 1", "Ampl 2", "Phase 2"};
    for (int ch = 0; ch < used; ++ch) {
      const T_TDScopeChannel& s = c.Channels[ch];
      SetChannel(plot, 2 * ch, s, s.PenColor, s.AmplMin, s.AmplMax);
      SetChannel(plot, 2 * ch + 1, s, s.PhzColor, -r, r);
    }
    // Replaces the tap names set earlier, as the plot channels are now quantities and not taps.
    for (int n = 0; n < 4; ++n) std::snprintf(plot->names[n], PLOT_NAME_SIZE, "%s", names[n]);
    ShowYAxis(plot, PLOT_AXIS_LEFT, 0, c1.LogScale ? "Amplitude [dB]" : "Amplitude [%]", "###0.#");
    ShowYAxis(plot, PLOT_AXIS_RIGHT, 1, "Phase / degree", "##0.#");
    return;
  }
  plot->nChannels = used;
  SetChannel(plot, 0, c1, c1.PenColor, c1.AmplMin, c1.AmplMax);
  ShowYAxis(plot, PLOT_AXIS_LEFT, 0, c1.LogScale ? "Amplitude [dB]" : "Amplitude [%]", "###0.#");
  if (used == 2) {
    SetChannel(plot, 1, c2, c2.PenColor, c2.AmplMin, c2.AmplMax);
    // A second axis appears only when the channels are scaled differently; otherwise the left one
    // is valid for both.
    if (c1.AmplMin != c2.AmplMin || c1.AmplMax != c2.AmplMax || c1.LogScale != c2.LogScale) {
      ShowYAxis(plot, PLOT_AXIS_RIGHT, 1, c2.LogScale ? "Amplitude 2 / dB" : "Amplitude 2",
                "###0.#");
    }
  }
}

// A white arrow head, 5 pixels, its tip at (x, y), pointing right (dir 1) or left (-1).
void ArrowHead(CPlotCanvas* canvas, int x, int y, int dir) {
  // Column k from the tip is 2k + 1 pixels high, so the head grows from 1 to 9 pixels.
  for (int k = 0; k < 5; ++k) {
    for (int d = -k; d <= k; ++d) canvas->SetPixel(x - dir * k, y + d, 0xFFFFFF);
  }
}

// The noise blanker's level (in sample units) where channel 1 shows such a sample.
double BlankerLevelOnChannel1() {
  const T_TDScopeChannel& c = Cfg().Channels[0];
  const double percent = UConfig.Blackbox[0].EVE_NB_TrigLevel * TDS.valueScale;
  if (c.LogScale == 0 || !(c.ZeroDecibelValue > 0.0)) return percent;
  const double v = std::fabs(percent / c.ZeroDecibelValue);
  return v > 1e-10 ? 20.0 * std::log10(v) : -200.0;
}

void DrawMarkers(CPlotCanvas* canvas, const T_Plot* plot) {
  const T_TDScopeConfig& c = Cfg();
  if ((static_cast<uint32_t>(UConfig.Blackbox[0].CompType) & BLACKBOX_IQ_BLANKER) != 0) {
    ArrowHead(canvas, plot->plotLeft + 5, Plot_ValueToY(plot, 0, 0, BlankerLevelOnChannel1()), 1);
  }
  if (c.TriggerSource == 1) {
    ArrowHead(canvas, plot->plotLeft - 1, Plot_ValueToY(plot, 0, 0, c.TriggerLevel), 1);
  } else if (c.TriggerSource == 2 && plot->nChannels >= 2) {
    // With phases in the plot, channel 2's amplitude is plot channel 2, because 1 is the phase of
    // channel 1.
    const int ch = (c.Mode == 2 || c.Mode == 3) ? 2 : 1;
    ArrowHead(canvas, plot->plotRight + 1, Plot_ValueToY(plot, ch, 0, c.TriggerLevel), -1);
  }
}

void DrawCurves(T_TdsPicture* picture, CPlotCanvas* canvas) {
  T_Plot* plot = &picture->plot;
  const T_TDScopeConfig& c = Cfg();
  const CPlotSampleArray* array = &TDS.displayArrays[TDS.front];
  if (array->nRows <= 0) return;
  const int width = plot->plotRight - plot->plotLeft;
  if (c.Mode == 0 || c.Mode == 3) {
    // Pixels per row: at 50 % a row takes half a pixel, so 600 pixels have room for 1200 rows.
    const double pps = (c.HorzScalePercent < 0.01 ? 100.0 : c.HorzScalePercent) / 100.0;
    plot->pixelsPerSample = pps;
    // Limited by the plot width and by the rows left after the zoom start.
    const int rows = std::min(array->nRows - c.DispZoomedStart, static_cast<int>(width / pps));
    const int drawn = static_cast<int>(rows * pps);
    Plot_RequestFullRedraw(plot);
    Plot_DrawCurves(canvas, plot, array, rows, std::max(0, c.DispZoomedStart), 0,
                    std::max(0, width - drawn));
    return;
  }
  const int keep = c.Persistance;
  // Without persistence the ring is freed and the points are drawn without a record. With it the
  // ring has room for a full display array beyond the points to keep. It only grows here; after
  // Persistance is lowered, the erasing below removes the surplus.
  if (keep <= 0) {
    PlotPointRing_Free(&picture->points);
  } else if (picture->points.size < keep + TDS_MAX_DISPLAY_SAMPLES) {
    PlotPointRing_Alloc(&picture->points, keep + TDS_MAX_DISPLAY_SAMPLES);
  }
  T_PlotPointRing* ring = keep > 0 ? &picture->points : nullptr;
  if (ring != nullptr && PlotPointRing_Count(ring) > keep) {
    const int style = plot->channels[0].lineStyle == 2 ? 3 : plot->channels[0].lineStyle;
    // Removes the oldest points first: with 5000 in the ring and 3000 to keep, 2000 go.
    Plot_ErasePoints(canvas, plot, style, PlotPointRing_Count(ring) - keep, ring);
  }
  Plot_DrawXYCurve(canvas, plot, array, 0, 1, TDS.displaySize, std::max(0, c.DispZoomedStart), 0,
                   ring);
}

}  // namespace

// Samples per second before decimation; TimeAxis applies Decimation itself. The lower limit of 1
// keeps its divisions away from zero.
double TDS_DisplayRate() {
  const double rate =
      SOUND_GetCalibratedSampleRate(static_cast<uint8_t>(Cfg().Channels[0].ConnectTo));
  return std::max(rate, 1.0);
}

void TDS_PreparePlot(T_TdsPicture* picture, T_Bitmap* bitmap, int width, int height) {
  if (bitmap->width() != width || bitmap->height() != height) {
    *bitmap = T_Bitmap(std::max(1, width), std::max(1, height), BITMAP_FORMAT);
  }
  T_Plot* plot = &picture->plot;
  const T_TDScopeConfig& c = Cfg();
  Plot_SetDefaults(plot, "Arial", 8);
  plot->backgroundColour = static_cast<uint32_t>(c.BkgndColor);
  plot->scaleColour = static_cast<uint32_t>(c.ScaleColor);
  plot->textColour = static_cast<uint32_t>(c.LabelColor);
  plot->markerColour = static_cast<uint32_t>(c.GridColor);
  plot->showGrid = c.GridVisible;
  for (int ch = 0; ch < c.NrOfChannels && ch < 2; ++ch) {
    if (c.Channels[ch].ConnectTo > 0) {
      std::snprintf(plot->names[ch], PLOT_NAME_SIZE, "%s",
                    PLOTS_TapShortName(c.Channels[ch].ConnectTo));
    }
  }
  plot->legendPosition = PLOT_LEGEND_BOTTOM;
  plot->gridStyle = 0;
  plot->layoutDebug = c.DebugMode;
  // Every axis starts hidden, so only those that LayoutForMode links for the current mode appear.
  for (T_PlotAxis& axis : plot->axes) axis.channelLink = PLOT_LINK_HIDDEN;
  LayoutForMode(picture);
  CPlotCanvas canvas(bitmap);
  Plot_Layout(&canvas, plot);
  if (c.Mode != 1) {
    // Layout and time axis depend on each other: the axis needs the plot width, and its numbers
    // can change the margins. So the axis is made from a first layout, laid out again and then
    // recomputed.
    TimeAxis(picture);
    Plot_Layout(&canvas, plot);
    TimeAxis(picture);  // the plot width is known now
  }
}

void TDS_DrawScreen(T_TdsPicture* picture, T_Bitmap* bitmap, bool fullRedraw) {
  T_Plot* plot = &picture->plot;
  const T_TDScopeConfig& c = Cfg();
  // The two display arrays can have different pretrigger times, so a swap may make the axis wrong.
  // X/Y mode has no time axis to correct.
  if (c.Mode != 1 && TDS.bufferDuration[TDS.front] != picture->axisPretrigger) {
    TDS_PreparePlot(picture, bitmap, bitmap->width(), bitmap->height());
  }
  // Everything is painted on a separate image and handed over at the end, so the caller's bitmap
  // never holds a half-drawn picture.
  T_Bitmap image(bitmap->width(), bitmap->height(), BITMAP_FORMAT);
  CPlotCanvas canvas(&image);
  // Indexed by SlowFadeImage. Settings 1 to 3 fade the old picture by increasing amounts; 4 has
  // strength 0, so old traces stay without fading. Values outside 1 to 4 clear the background
  // instead.
  static constexpr int kFade[] = {0, 8, 32, 128, 0};
  if (fullRedraw || c.SlowFadeImage <= 0 || c.SlowFadeImage > 4) {
    Plot_ClearBackground(&canvas, plot);
  } else {
    image = bitmap->copy();
    if (kFade[c.SlowFadeImage] > 0) {
      const uint32_t b = plot->backgroundColour;
      FadeBitmapToColor(&image, kFade[c.SlowFadeImage], b & 0xFF, (b >> 8) & 0xFF,
                        (b >> 16) & 0xFF);
    }
  }
  // The order sets what covers what: the curves come last and lie over the grid and the markers.
  Plot_DrawLegend(&canvas, plot);
  Plot_DrawAxes(&canvas, plot);
  if (c.GridVisible) Plot_DrawGrid(&canvas, plot, 0);
  DrawMarkers(&canvas, plot);
  DrawCurves(picture, &canvas);
  *bitmap = image;
}
