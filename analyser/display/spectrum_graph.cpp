/*
 * Repaints the whole spectrum graph into a bitmap, one display part after the other.
 * DrawSpectrumGraph checks its input and hands over to a CGraphPainter that lives for that one
 * redraw. Paint settles what all parts share and chooses the spectra of each, and PaintPart stacks
 * the layers from the background shading up to the cursors, calling a filter plugin's draw hook in
 * between. Plotting a curve rewrites the form's frequency axis of that part, so the order of the
 * layers also decides which spectrum the scale and the marks refer to.
 */
#include "analyser/display/spectrum_graph.h"

#include <QPainter>
#include <algorithm>
#include <cstring>
#include <utility>

#include "analyser/display/amplitude_extremes.h"
#include "analyser/display/channel_scope_mapping.h"
#include "analyser/display/display_form.h"
#include "analyser/display/display_settings.h"
#include "analyser/display/display_state.h"
#include "analyser/display/drawing_helpers.h"
#include "analyser/display/fft_timing.h"
#include "analyser/display/freq_axis.h"
#include "analyser/display/freq_marks.h"
#include "analyser/display/freq_scale_layout.h"
#include "analyser/display/freq_scale_painter.h"
#include "analyser/display/graph_amplitude_grid.h"
#include "analyser/display/graph_amplitude_range.h"
#include "analyser/display/spectrum_curve.h"
#include "analyser/display/spectrum_point.h"
#include "analyser/dsp/fftfilter/fft_filter_plugin.h"
#include "analyser/dsp/fftfilter/filter_control.h"
#include "analyser/plots/plot_canvas.h"
#include "analyser/scripting/cli_long_term_average.h"
#include "analyser/scripting/cli_spectrum_arithmetic.h"
#include "analyser/scripting/cli_state.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_record.h"

namespace {

// DrawingOptions is passed on to PlotSpectrumCurve, so its bits 0x1, 0x2 and 0x4 must keep the
// meaning of CURVE_FULL_EXTENT, CURVE_FILLED and CURVE_COARSE.
constexpr int kFullExtent = 0x1;
constexpr int kFilled = 0x2;
constexpr int kPeakHold = 0x8;
constexpr int kShading = 0x10;
constexpr int kLongTermAverage = 0x20;
constexpr int kHideMainCurve = 0x80;
constexpr int kChannelName = 0x200;
constexpr int kListMarksInGraph = 0x20;  // FreqScaleOptions
constexpr int kKeepAverage = 0x1;        // LongTermAvrgOptions
constexpr int kMinCurvePart = 6;         // parts narrower than this get no curves
constexpr uint32_t kCursorColours[2] = {0x0000FF, 0x00FF00};  // red, lime

// What one part of the graph draws.
struct T_PartJob {
  int part;
  const T_SPECTRUM* spectrum;
  const T_SPECTRUM* second;
  int index;  // of the peak-hold and long-term-average spectra
};

class CGraphPainter {
 public:
  CGraphPainter(T_DisplayForm* form, T_Bitmap* bitmap)
      : form_(form), bitmap_(bitmap), cfg_(UConfig.Display[0]) {}

  void Paint(const T_SPECTRUM* spectrum0, const T_SPECTRUM* second0,
             const T_SPECTRUM* spectrumOthers, const T_SPECTRUM* secondOthers) {
    T_FftTimingInfo timing;
    GetFftTimingInfo(&UConfig.Fft[0], &cfg_, &timing);
    UpdateGraphAmplitudeBounds(&cfg_);
    shading_ = (cfg_.DrawingOptions & kShading) && cfg_.SpectrumStyleNPos != STYLE_GRAPH_ONLY;
    hideCurves_ = cfg_.SpectrumStyleNPos == STYLE_3D;
    FillDrawInfo();
    bitmap_->fill(QColor::fromRgb(PlotColourToRgb(static_cast<uint32_t>(cfg_.SpectrumBgColor))));
    HitList_Clear(&SpecDispState.HitLists[HITLIST_GRAPH_FREQ_LIST]);
    HitList_Clear(&SpecDispState.HitLists[HITLIST_GRAPH_DECODERS]);
    GetFreqScaleLayout(0, bitmap_->width(), bitmap_->height(), -1, &layout_);
    const int last = GetFreqScaleCount(0);
    for (int k = 0; k <= last; ++k) {
      if (!IsDisplayPartEnabled(0, k)) continue;
      // Parts other than 0 fall back to the spectra of part 0 when they are given none. The index
      // falls back too: with one active input, part 1 uses entry 0 of the peak-hold and average
      // spectra.
      T_PartJob job{k, k == 0 ? spectrum0 : (spectrumOthers ? spectrumOthers : spectrum0),
                    k == 0 ? second0 : (secondOthers ? secondOthers : second0),
                    k < timing.ActiveInputs ? k : 0};
      if (k == CFG_CORRELOGRAM_PART) {
        job.spectrum = SpecDispState.pCorrelogram;
        job.second = nullptr;
        // The correlogram's values widen its own extremes.
        std::swap(SpecDispState.GraphAmplitudeExtremes, SpecDispState.CorrelogramExtremes);
        PaintPart(job, k == last);
        // Swapped back after an early return inside PaintPart as well, so the curves of a
        // following part widen the graph's own extremes again.
        std::swap(SpecDispState.GraphAmplitudeExtremes, SpecDispState.CorrelogramExtremes);
      } else {
        PaintPart(job, k == last);
      }
    }
    form_->fGraphOutdated = false;
  }

 private:
  void FillDrawInfo() {
    // Zeroed first, so a field set nowhere reaches the plugin as 0. FillPartInfo adds the values
    // of each part, Hook the pixel pointer.
    std::memset(&info_, 0, sizeof info_);
    info_.StructSize = sizeof info_;
    info_.Width = bitmap_->width();
    info_.Height = bitmap_->height();
    info_.Sideways = cfg_.SpectrumOrient != 0;
    for (int i = 0; i < 8; ++i) info_.PenColors[i] = cfg_.SpectrumPenColor[i];
    info_.BgColor = cfg_.SpectrumBgColor;
    info_.GridColor = cfg_.SpectrumGridColor;
  }

  // Part 0 calls plugin 0, the other parts share plugin 1. Phase 0 comes before the curves, 1
  // after the grids, 2 after the frequency marks, 3 after the second and peak-hold curves, and 4
  // after the main curve and the long-term average.
  void Hook(int part, int phase) {
    // The pixels are handed over afresh: drawing may have moved them.
    info_.Pixels = reinterpret_cast<uint32_t*>(bitmap_->bits());
    info_.BytesPerLine = static_cast<int32_t>(bitmap_->bytesPerLine());
    CallFftFilterDrawHook(form_, part == 0 ? 0 : 1, &info_, phase);
  }

  // Both ends are pixel offsets from the low-frequency end of the part and both are filled, hence
  // the + 1 for FillRect's exclusive edge. Sideways, frequency grows upward: in a part of 400
  // pixels starting at 0, offsets 10 to 20 become rows 379 to 389.
  void FillAcross(int from, int to, uint32_t colour) {
    CPlotCanvas canvas(bitmap_);
    canvas.brushColour = colour;
    const int start = layout_.CurStart;
    const int end = layout_.CurStart + layout_.CurSize - 1;
    if (info_.Sideways) {
      const int a = end - from, b = end - to;
      canvas.FillRect(0, std::min(a, b), bitmap_->width(), std::max(a, b) + 1);
    } else {
      canvas.FillRect(start + std::min(from, to), 0, start + std::max(from, to) + 1,
                      bitmap_->height());
    }
  }

  void Shade(int part, const T_FreqAxis& local) {
    const T_SpectrumChannelDisplay& channel = cfg_.Channels[part];
    const int x1 = FreqToPixelWrapped(&local, channel.FreqMin, 1);
    const int x2 = FreqToPixelWrapped(&local, channel.FreqMax, 1);
    // A range that comes within 5 pixels of both ends counts as filling the part and is not
    // marked: of 400 pixels, 3 to 398 stays plain, but 3 to 390 is shaded.
    if (x1 > 5 || x2 < layout_.CurSize - 5)
      FillAcross(x1, x2, ShiftColourBrightness(static_cast<uint32_t>(cfg_.SpectrumBgColor), 50));
  }

  void Passband(const T_FreqAxis& local, double scale, double offset) {
    double lo = 0, hi = 0, zero = 0;
    if (!FilterCtrl_GetPassband(0, &lo, &hi, &zero)) return;
    const int p1 =
        std::clamp(FreqToPixelWrapped(&local, lo * scale + offset, 1), 0, layout_.CurSize);
    const int p2 =
        std::clamp(FreqToPixelWrapped(&local, hi * scale + offset, 1), 0, layout_.CurSize);
    // A passband wholly outside the part has both ends clamped to the same edge, so p1 equals p2
    // and nothing is filled.
    if (p1 < p2)
      FillAcross(p1, p2, ShiftColourBrightness(static_cast<uint32_t>(cfg_.SpectrumBgColor), 80));
  }

  void FillPartInfo(int part, double amplMin, double amplMax, int unit) {
    const int start = layout_.CurStart;
    const int end = layout_.CurStart + layout_.CurSize - 1;
    info_.Part = part;
    // These edges are inclusive, unlike the right and bottom edges given to FillRect.
    info_.Left = info_.Sideways ? 0 : start;
    info_.Top = info_.Sideways ? start : 0;
    info_.Right = info_.Sideways ? bitmap_->width() - 1 : end;
    info_.Bottom = info_.Sideways ? end : bitmap_->height() - 1;
    info_.AmplitudeUnit = unit;
    // A part beyond the channel settings reports the range 0 to 1 instead of reading past the
    // array.
    const bool known = part < CFG_DISPLAY_PARTS;
    info_.FreqMin = known ? cfg_.Channels[part].FreqMin : 0;
    info_.FreqMax = known ? cfg_.Channels[part].FreqMax : 1.0;
    info_.AmplMin = amplMin;
    info_.AmplMax = amplMax;
  }

  // Rebuilds the form's axis of the part for the spectrum and plots it.
  void Curve(int part, const T_SPECTRUM* spectrum, uint32_t colour, int options, bool track,
             const T_SpectrumDisplayConfig& cfg) {
    if (!SpectrumHeaderIsSound(spectrum)) return;
    // The axis belongs to the form and goes on describing this spectrum until the next curve of
    // the part replaces it.
    T_FreqAxis* axis = &form_->FreqAxes[part];
    InitFreqAxis(0, part, -1, layout_.CurSize, spectrum->dblOffset_Hz, spectrum->dblBinWidth_Hz,
                 axis);
    PlotSpectrumCurve(bitmap_, static_cast<int>(colour), &cfg, axis, part, -1, options,
                      track ? 1 : 0, spectrum, spectrum->dblScaleOffset,
                      spectrum->iNrOfBins * std::max(spectrum->iCompsPerBin, 1));
  }
  uint32_t Pen(int i) const { return static_cast<uint32_t>(cfg_.SpectrumPenColor[i]); }
  // Overlays are drawn as lines even when the main curve is filled, since another filled area
  // would cover what lies beneath.
  int Lines() const { return cfg_.DrawingOptions & ~kFilled; }

  void Reference(int part) {
    const T_SPECTRUM* reference = SpecDispState.pRefSpectrum;
    if (!UConfig.SpectrumRefVisible || !SpectrumHeaderIsSound(reference) ||
        !(reference->dblBinWidth_Hz > 0))
      return;
    // A copy, so the thin pen leaves the user's settings alone. The reference is plotted without
    // tracking and therefore does not widen the observed extremes.
    T_SpectrumDisplayConfig thin = cfg_;
    thin.SpectrumPenWidth = 1;
    Curve(part, reference, static_cast<uint32_t>(UConfig.SpectrumRefColor), Lines(), false, thin);
  }

  void LongTermAverage(const T_PartJob& job) {
    if (job.part > 1) return;
    const int row = job.index;
    const bool drawn = (cfg_.DrawingOptions & kLongTermAverage) && !hideCurves_;
    // The keep option has the average built even while it is not shown.
    if (!drawn && !(cfg_.LongTermAvrgOptions & kKeepAverage)) return;
    if (!CLI_LtaRows[row].built) CLI_GetLongTermAverageSpectrum(row);
    if (!drawn) return;
    const T_SPECTRUM* average = CLI_LongTermAverageSpectrum(row);
    if (UConfig.SpectrumRefSubtract && SpecDispState.pRefSpectrum && SpectrumIsValid(average)) {
      // The result is formed in the form's work spectrum, so the stored average stays unchanged.
      // The work spectrum is created when there is no valid one, and if the copy or the arithmetic
      // fails, the plain average is drawn.
      if (!SpectrumIsValid(form_->pWorkSpectrum)) form_->pWorkSpectrum = NewDefaultSpectrum();
      if (CopySpectrum(average, &form_->pWorkSpectrum) &&
          CLI_SpectrumArithmetic(average, SpecDispState.pRefSpectrum, form_->pWorkSpectrum))
        average = form_->pWorkSpectrum;
    }
    Curve(job.part, average, Pen(4), Lines(), true, cfg_);
  }

  void Cursors(int part) {
    CPlotCanvas canvas(bitmap_);
    for (int i = 0; i < 2; ++i) {
      const T_ReadoutCursor& cursor = SpecDispState.Cursors[i];
      int x = 0, y = 0;
      SpectrumPointToPixel(bitmap_->width(), bitmap_->height(), part, -1, cursor.dblFrequency, 2,
                           cursor.dblAmplitude, &x, &y);
      canvas.pen = T_PlotPen{kCursorColours[i], 1, PLOT_PEN_SOLID};
      if (UConfig.PeakDetCursor) {
        QPainter painter(bitmap_);
        painter.setPen(QColor::fromRgb(PlotColourToRgb(kCursorColours[i])));
        painter.drawEllipse(QRect(QPoint(x - 3, y - 3), QPoint(x + 4, y + 4)));
      } else {
        DrawCrossMarker(&canvas, x, y, 4);
      }
    }
  }

  void PaintPart(const T_PartJob& job, bool lastPart) {
    const int k = job.part;
    SelectLayoutPart(&layout_, k);
    double scale = 1, offset = 0;
    int points = 0;  // of the radio's sweep, not needed here
    GetChannelScopeMapping(0, k, &scale, &offset, &points);
    double amplMin = 0, amplMax = 0;
    int unit = 0;
    GetGraphAmplitudeRange(&cfg_, k, &amplMin, &amplMax, &unit);
    T_FreqAxis local;
    InitFreqAxis(0, k, -1, layout_.CurSize, 0, 0, &local);
    if (shading_) Shade(k, local);
    Passband(local, scale, offset);
    FillPartInfo(k, amplMin, amplMax, unit);
    Hook(k, 0);
    const bool valid = SpectrumIsValid(job.spectrum);
    // A filled area goes in before the grids and marks, which it would otherwise hide; the line
    // form of the same curve follows after them.
    if (valid && (cfg_.DrawingOptions & kFilled))
      Curve(k, job.spectrum, Pen(0), cfg_.DrawingOptions, true, cfg_);
    // A part under 6 pixels, or one drawn while there is no reference spectrum, ends here. It has
    // had its shading, passband, any filled area and hook phase 0, but gets no later phase.
    if (layout_.CurSize < kMinCurvePart || SpecDispState.pRefSpectrum == nullptr) return;
    Reference(k);
    if (valid) {
      const T_SPECTRUM* s = job.spectrum;
      // Reference may have set the axis to its own offset and bin width. The frequency scale, list
      // marks and decoder marks below need those of the main spectrum, so this must stay between
      // the two.
      InitFreqAxis(0, k, -1, layout_.CurSize, s->dblOffset_Hz, s->dblBinWidth_Hz,
                   &form_->FreqAxes[k]);
    }
    if (cfg_.FrequencyGrid && !hideCurves_)
      DrawFreqScale(0, &cfg_, &form_->FreqAxes[k], k, -1, bitmap_, 1, shading_ ? 1 : 0, 0, 0,
                    cfg_.SpectrumBgColor, cfg_.SpectrumGridColor, -1, -1);
    if (cfg_.AmplitudeGrid && !hideCurves_) {
      DrawAmplitudeGrid(bitmap_, &cfg_, layout_, k, lastPart, amplMin, amplMax, unit);
      if (cfg_.DrawingOptions & kChannelName) DrawChannelName(bitmap_, &cfg_, layout_, k);
    }
    Hook(k, 1);
    if (cfg_.FreqScaleOptions & kListMarksInGraph)
      DrawFreqListMarks(0, &cfg_, &form_->FreqAxes[k], k, -1, bitmap_, 1);
    DrawDecoderMarks(0, &cfg_, &form_->FreqAxes[k], k, -1, bitmap_, 1);
    Hook(k, 2);
    if (job.second && !hideCurves_) Curve(k, job.second, Pen(1), Lines(), true, cfg_);
    if ((cfg_.DrawingOptions & kPeakHold) && !hideCurves_) {
      const int channel = std::min(job.index, SPECDISP_PEAK_CHANNELS - 1);
      Curve(k, SpecDispState.PeakHold[channel].pNewer, Pen(2), Lines(), true, cfg_);
    }
    Hook(k, 3);
    // The filled form is already in place, so only the line form is drawn here, over the second
    // and peak-hold curves.
    if (valid && !(cfg_.DrawingOptions & (kFilled | kHideMainCurve)) && !hideCurves_)
      Curve(k, job.spectrum, Pen(0), cfg_.DrawingOptions, true, cfg_);
    LongTermAverage(job);
    Hook(k, 4);
    if (UConfig.ReadCursorMode && !hideCurves_) Cursors(k);
  }

  T_DisplayForm* form_;
  T_Bitmap* bitmap_;
  const T_SpectrumDisplayConfig& cfg_;
  T_FreqScaleLayout layout_{};
  T_FftFilterDrawInfo info_{};
  bool shading_ = false;
  bool hideCurves_ = false;
};

}  // namespace

int CallFftFilterDrawHook(T_DisplayForm* form, int pluginIndex, T_FftFilterDrawInfo* info,
                          int phase) {
  (void)form;
  if (pluginIndex < 0 || pluginIndex > 1) return 0;
  return FFP_CallOnDrawSpectrum(FilterCtrl_Peers.Filters[pluginIndex], info, phase);
}

void DrawSpectrumGraph(T_DisplayForm* form, T_Bitmap* bitmap, const T_SPECTRUM* spectrum0,
                       const T_SPECTRUM* second0, const T_SPECTRUM* spectrumOthers,
                       const T_SPECTRUM* secondOthers) {
  // While painting is suppressed the form's outdated flag keeps its value, because Paint, which
  // clears it, is not reached.
  if (form == nullptr || bitmap == nullptr || bitmap->isNull() || form->fPaintingSuppressed) return;
  // The draw hook hands out the pixels as 32-bit words, so the format has to be settled before the
  // painter starts. The converted image replaces the caller's.
  if (bitmap->format() != BITMAP_FORMAT) *bitmap = bitmap->convertToFormat(BITMAP_FORMAT);
  CGraphPainter(form, bitmap).Paint(spectrum0, second0, spectrumOthers, secondOthers);
}
