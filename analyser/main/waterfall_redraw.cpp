#include "analyser/main/waterfall_redraw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "analyser/common/clock.h"
#include "analyser/display/display_form.h"
#include "analyser/display/display_settings.h"
#include "analyser/display/display_state.h"
#include "analyser/display/fft_channel_setup.h"
#include "analyser/display/fft_timing.h"
#include "analyser/display/freq_axis.h"
#include "analyser/display/freq_scale_layout.h"
#include "analyser/display/freq_scale_painter.h"
#include "analyser/display/spectrum_graph.h"
#include "analyser/display/waterfall_bitmaps.h"
#include "analyser/display/waterfall_line.h"
#include "analyser/display/waterfall_lines.h"
#include "analyser/display/waterfall_texts.h"
#include "analyser/display/waterfall_time_scale.h"
#include "analyser/main/analysis_state.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/new_spectra.h"
#include "analyser/main/startup_state.h"
#include "analyser/scripting/cli_spectrum_arithmetic.h"
#include "analyser/settings/user_config.h"

T_RedrawHooks RedrawHooks;

namespace {

constexpr int kClearRemainder = 0x2000;  // DrawingOptions
constexpr int kEventTextSize = 2000;

struct T_RedrawCall {
  T_DisplayForm* form;
  T_Bitmap* target;
  T_SpectrumDisplayConfig* cfg;
  T_AnalyserDisplayState* w;
  double deadline;
  int passes = 0;
  bool painted = false;
  bool ended = false;
};

void EndRedraw(T_RedrawCall* r) {
  Analysis.iRedrawFinalLine = r->w->iRedrawLine;
  r->w->iRedrawLine = -1;
  r->ended = true;
}

void ShowTime(double t) {
  if (RedrawHooks.ShowViewTime == nullptr) return;
  const int64_t s = static_cast<int64_t>(std::floor(t + TIM_TimeZoneOffset_sec.load()));
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>((s / 3600) % 24),
                static_cast<int>((s / 60) % 60), static_cast<int>(s % 60));
  RedrawHooks.ShowViewTime(text);
}

// The y of line index i; -1 when it ends the redraw.
int LinePosition(const T_RedrawCall* r, int i) {
  T_AnalysisState& s = Analysis;
  if (r->cfg->WaterScrollEnabled) {
    const int y = i + s.iRedrawScrollOffset;
    return y < r->w->iLineCapacity ? y : -1;
  }
  int y = i + s.iRedrawSweepOffset;
  if (r->w->iLineCapacity > 0) y %= r->w->iLineCapacity;
  if (y != i + s.iRedrawSweepOffset && r->w->iLinesLeft > 0 && y >= r->w->iLinesLeft) return -1;
  return y < r->w->iLineCapacity ? y : -1;
}

void EventMarker(T_RedrawCall* r, const T_SPECTRUM* first, int y) {
  T_AnalysisState& s = Analysis;
  if (s.dblEventTime < 0) {
    double t = 0, f = 0;
    int32_t flags = 0;
    char text[kEventTextSize];
    s.dblEventTime = MainObjects.SpecEventLog.FindLastEventBefore(first->dblUnixTime, &t, &f,
                                                                  &flags, text, sizeof text)
                         ? t
                         : 0;
    s.dblEventFrequency = f;
  }
  if (s.dblEventTime > 0 && s.iEventLine < 0 && first->dblUnixTime <= s.dblEventTime)
    s.iEventLine = y;
  if (s.iEventLine >= 0 && y - s.iEventLine > 4 && r->cfg->SpectrumStyleNPos != 4) {
    DrawWaterfallPointMarker(0, r->cfg, r->w, r->target, s.iEventLine, s.dblEventFrequency, 1);
    s.iEventLine = -1;
    s.dblEventTime = -1;
  }
}

void TimeGrid(T_RedrawCall* r, const T_SPECTRUM* first, int64_t index, int y) {
  T_AnalysisState& s = Analysis;
  const double interval = GetTimeGridInterval(0);
  if (!(r->cfg->WaterTimeGrid & 1) || interval <= 0 || r->cfg->WaterLineWidth <= 0 ||
      r->cfg->SpectrumStyleNPos == 4)
    return;
  const double t = EvalSpectrumTimeExpression(0, r->cfg, first);
  // The first line of a redraw is the base the intervals are told from: it opens no label.
  if (s.iGridLabelLine < 0 && s.dblPreviousLineTime >= 0 &&
      std::floor(s.dblPreviousLineTime / interval) != std::floor(t / interval)) {
    s.iGridLabelLine = y;
    s.dblGridLabelTime = t;
    s.llGridLabelIndex = index;
  }
  s.dblPreviousLineTime = t;
  if (s.iGridLabelLine < 0) return;
  const int rows = (y - s.iGridLabelLine) * r->cfg->WaterLineWidth;
  if (rows <= 16 || rows <= s.iGridLabelWidth) return;
  int64_t at = s.llGridLabelIndex;
  T_SPECTRUM** holder = &Analysis.RedrawSpectra[ANALYSIS_CHANNELS - 1];
  if (*holder == nullptr) *holder = NewDefaultSpectrum();
  if (GetNextStoredSpectrum(&at, holder))
    s.iGridLabelWidth = DrawWaterfallTimeScale(r->cfg, r->target, s.iGridLabelLine, *holder,
                                               s.dblGridLabelTime + TIM_TimeZoneOffset_sec.load());
  s.iGridLabelLine = -1;
}

void PaintOneLine(T_RedrawCall* r, int channels) {
  T_AnalysisState& s = Analysis;
  const int layout = std::max(MainObjects.SpectrumBuffer.GetLayoutCode(), 1);
  const int i = r->w->iRedrawLine;
  const int64_t start = s.iViewOffset > 0
                            ? MainObjects.SpectrumBuffer.GetLatestIndex() - s.iViewOffset * layout
                            : r->w->llRedrawNewestIndex;
  int64_t index = start - static_cast<int64_t>(layout) * i;
  const int64_t lineIndex = index;
  const int offset = r->cfg->WaterScrollEnabled ? s.iRedrawScrollOffset : 0;
  if (i + offset >= r->w->iLineCapacity) return EndRedraw(r);
  T_SPECTRUM* spectra[ANALYSIS_CHANNELS] = {};
  const int m = GatherLineSpectra(&index, spectra, std::max(channels, 1));
  if (m == 0 || spectra[0] == nullptr) return EndRedraw(r);
  const T_SPECTRUM* first = spectra[0];
  const int y = LinePosition(r, i);
  if (y < 0) return EndRedraw(r);
  EventMarker(r, first, y);
  if (UConfig.SpectrumRefSubtract && SpecDispState.pRefSpectrum) {
    for (int j = 0; j < m; ++j)
      CLI_SpectrumArithmetic(spectra[j], SpecDispState.pRefSpectrum, spectra[j]);
  }
  if (r->cfg->SpectrumStyleNPos == 4) return EndRedraw(r);
  DrawWaterfallLine(0, r->cfg, r->target, y, spectra, m, SpecDispState.pCorrelogram);
  r->painted = true;
  TimeGrid(r, first, lineIndex, y);
  if (i == 0) {
    if (s.iViewOffset > 0) ShowTime(first->dblUnixTime);
    DrawSpectrumGraph(r->form, &r->form->Img_SpectrumPlot.Bitmap, spectra[0],
                      m > 1 ? spectra[1] : nullptr, nullptr, nullptr);
  }
  ++r->w->iRedrawLine;
  ++r->passes;
}

void FinishRedraw(T_RedrawCall* r) {
  T_AnalysisState& s = Analysis;
  const int lines = s.iRedrawFinalLine;
  if ((r->cfg->DrawingOptions & kClearRemainder) && r->cfg->WaterScrollEnabled && lines >= 0 &&
      lines < r->w->iLineCapacity)
    ClearWaterfallRemainder(0, r->cfg, r->target, lines);
  if (r->cfg->WaterFreqGrid && r->cfg->SpectrumStyleNPos != 4 && Analysis.RedrawSpectra[0]) {
    T_FreqScaleLayout layout;
    GetFreqScaleLayout(0, r->target->width(), r->target->height(), -1, &layout);
    const T_SPECTRUM* first = s.Channels[0].pSpectrum;
    for (int part = 0; part <= (HasSecondChannelPart(0) ? 1 : 0) && first; ++part) {
      if (layout.PartSize[part] <= 0) continue;
      T_FreqAxis axis{};
      InitFreqAxis(0, part, -1, layout.PartSize[part], first->dblOffset_Hz, first->dblBinWidth_Hz,
                   &axis);
      DrawFreqScale(0, r->cfg, &axis, part, -1, r->target, 1, 0, 1,
                    (r->cfg->FreqGridStyle & 1) ? SCALE_PEN_DOTTED : 0, -1, r->cfg->WaterGridColor,
                    0, std::max(lines, 0) * r->cfg->WaterLineWidth);
    }
  }
  // The waterfall's texts of the rebuilt span, up to the newest painted line.
  const double start = GetWaterfallStartTime(r->w);
  if (s.dblLastLineTime > start)
    DrawPendingWaterfallTexts(r->form, r->target, start, s.dblLastLineTime);
  if (RedrawHooks.RequestMarkerFrameRepaint) RedrawHooks.RequestMarkerFrameRepaint();
}

}  // namespace

bool RedrawWaterfallFromBuffer(T_DisplayForm* form) {
  T_AnalysisState& s = Analysis;
  s.fRedrawPaintedThisTick = 0;
  if (StartupState.fTerminating || form == nullptr || form->Img_Waterfall.Bitmap.isNull())
    return false;
  T_AnalyserDisplayState& w = SpecDispState.Analysers[0];
  if (w.iRedrawLine < 0) return false;
  T_RedrawCall r;
  r.form = form;
  r.cfg = &DisplaySettings(0);
  r.w = &w;
  const bool both =
      !form->WaterfallBackBuffers[0].isNull() && !form->WaterfallBackBuffers[1].isNull();
  r.target =
      both ? &form->WaterfallBackBuffers[form->iBackBuffer & 1] : &form->Img_Waterfall.Bitmap;
  w.iLineCapacity = GetWaterfallLineCapacity(form->Img_Waterfall.Bitmap, 0);
  const int channels = GetFftInputChannelCount(0);
  r.deadline = TIM_ReadHighResTimer_sec() + 0.1;
  if (w.iRedrawLine == 0) {
    s.dblEventTime = -1;
    s.iEventLine = -1;
    s.iGridLabelLine = -1;
    s.iGridLabelWidth = 0;
    s.dblPreviousLineTime = -1;  // none yet
  }
  if (MainObjects.SpectrumBuffer.GetNumAvailable() > 0) {
    if (w.iRedrawLine >= MainObjects.SpectrumBuffer.GetNumAvailable()) EndRedraw(&r);
    while (w.iRedrawLine >= 0 && r.passes < s.iRedrawLinesPerTick &&
           TIM_ReadHighResTimer_sec() < r.deadline) {
      PaintOneLine(&r, channels);
    }
  } else {
    EndRedraw(&r);
  }
  if (r.ended) FinishRedraw(&r);
  // The end draws the grid and the texts over the lines: shown also when no line was painted.
  if ((r.painted || r.ended) && both) form->Img_Waterfall.Bitmap = r.target->copy();
  if (r.painted) {
    const bool late = TIM_ReadHighResTimer_sec() >= r.deadline;
    s.iRedrawLinesPerTick =
        late ? r.passes - r.passes / 4 : s.iRedrawLinesPerTick + s.iRedrawLinesPerTick / 4 + 2;
    s.iRedrawLinesPerTick = std::clamp(s.iRedrawLinesPerTick, 2, 200);
  }
  s.fRedrawPaintedThisTick = r.painted ? 1 : 0;
  return r.painted || r.ended;
}
