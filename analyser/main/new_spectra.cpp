/*
 * Takes finished spectra into the display copies and the spectrum buffer, and later paints them
 * from that buffer as waterfall lines. The two halves meet in the buffer and in the global
 * analysis and display states, so a line must be stored before it can be painted. Painting
 * prepares the target bitmap, then goes from the oldest new line to the newest: it gathers the
 * channels of a line, draws them, and adds grid, label and strip break. Queued texts come after
 * the lines, and the finished back buffer is shown last. The counters kept between calls decide
 * when strips break, when labels are due and where a sweep goes on.
 */
#include "analyser/main/new_spectra.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "analyser/common/clock.h"
#include "analyser/common/tracked_heap.h"
#include "analyser/display/display_form.h"
#include "analyser/display/display_settings.h"
#include "analyser/display/display_state.h"
#include "analyser/display/fft_channel_setup.h"
#include "analyser/display/fft_timing.h"
#include "analyser/display/freq_axis.h"
#include "analyser/display/freq_scale_layout.h"
#include "analyser/display/freq_scale_painter.h"
#include "analyser/display/peak_hold.h"
#include "analyser/display/spectrogram_texts.h"
#include "analyser/display/waterfall_bitmaps.h"
#include "analyser/display/waterfall_line.h"
#include "analyser/display/waterfall_lines.h"
#include "analyser/display/waterfall_texts.h"
#include "analyser/display/waterfall_time_scale.h"
#include "analyser/main/conditional_actions.h"
#include "analyser/main/interpreter_spectra.h"
#include "analyser/main/main_objects.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_spectrum_arithmetic.h"
#include "analyser/settings/user_config.h"

double MainClock = 0;

namespace {

constexpr int kPeakHoldOption = 0x100;  // DrawingOptions: the peak-holding graph

T_AnalyserDisplayState& Waterfall() { return SpecDispState.Analysers[0]; }

// The bitmap new lines go to: the back buffer not shown, else the image's own.
T_Bitmap* TargetBitmap(T_DisplayForm* form) {
  // With buffer 0 shown, lines go to buffer 1, and the other way round, so a half-painted picture
  // is not on display. If either buffer is missing, painting goes straight into the image.
  T_Bitmap* buffers = form->WaterfallBackBuffers;
  if (!buffers[0].isNull() && !buffers[1].isNull()) return &buffers[(form->iBackBuffer & 1) ^ 1];
  return &form->Img_Waterfall.Bitmap;
}

bool BothBackBuffers(const T_DisplayForm* form) {
  return !form->WaterfallBackBuffers[0].isNull() && !form->WaterfallBackBuffers[1].isNull();
}

void ShowOtherBackBuffer(T_DisplayForm* form) {
  // Without both buffers the lines are already in the image's own bitmap and there is nothing to
  // flip.
  if (!BothBackBuffers(form) || form->fPaintingSuppressed) return;
  form->iBackBuffer ^= 1;
  // Shared, not copied: the next lines go to the other buffer, and whatever draws into the
  // shown image gets a copy of its own first (QImage copies a shared image on write).
  form->Img_Waterfall.Bitmap = form->WaterfallBackBuffers[form->iBackBuffer & 1];
}

void DrawLineFrequencyGrid(const T_SpectrumDisplayConfig& cfg, T_Bitmap* bitmap,
                           const T_SPECTRUM* first, int y, int64_t runningIndex) {
  const int width = cfg.WaterLineWidth;
  // The dash pattern follows the running index and not y, so dashes stay whole as the picture
  // scrolls. At width 1 the indices 0..3 give 0 and 4..7 give 4; at width 2 the indices 0..1 give
  // 0 and 2..3 give 4. Either way a dash is 4 pixels long. The mask keeps the product within int.
  const int g = static_cast<int>(((runningIndex & 0xFFFF) * width) & 4);
  if ((cfg.FreqGridStyle & 1) && g == 0) return;
  T_FreqScaleLayout layout;
  GetFreqScaleLayout(0, bitmap->width(), bitmap->height(), -1, &layout);
  for (int part = 0; part < FREQSCALE_PARTS; ++part) {
    if (layout.PartSize[part] <= 0 || part == FREQSCALE_BAR_PART) continue;
    T_FreqAxis axis{};
    InitFreqAxis(0, part, -1, layout.PartSize[part], first->dblOffset_Hz, first->dblBinWidth_Hz,
                 &axis);
    // The last two arguments confine the marks to the pixels of this line: y = 10 at width 2 gives
    // 20..21.
    DrawFreqScale(0, &cfg, &axis, part, -1, bitmap, 1, 0, 1,
                  (cfg.FreqGridStyle & 1) ? SCALE_PEN_DOTTED : 0, -1, cfg.WaterGridColor, y * width,
                  y * width + width - 1);
  }
}

// True when a label was drawn.
bool DrawLineTimeLabel(T_SpectrumDisplayConfig& cfg, T_Bitmap* bitmap, const T_SPECTRUM* first,
                       int y) {
  T_AnalysisState& s = Analysis;
  // The cap keeps the counter from overflowing when no label is drawn for a long time.
  s.iLinesSinceTimeLabel = std::min(s.iLinesSinceTimeLabel + 1, 0x7fff);
  const double interval = GetTimeGridInterval(0);
  if (!(cfg.WaterTimeGrid & 1) || interval <= 0 || cfg.SpectrumStyleNPos == 4) return false;
  if (s.iLinesSinceTimeLabel <= 8) return false;
  const double v = EvalSpectrumTimeExpression(0, &cfg, first);
  const bool due = std::trunc(v / interval) != std::trunc(s.dblLastTimeLabelValue / interval);
  if (due) {
    DrawWaterfallTimeScale(&cfg, bitmap, y, first, v + TIM_TimeZoneOffset_sec.load());
    s.iLinesSinceTimeLabel = 0;
  }
  s.dblLastTimeLabelValue = v;
  return due;
}

// The rows (columns when sideways) y x line width .. that the frequency grid of line y marks.
QRect LineGridRect(const T_SpectrumDisplayConfig& cfg, const T_Bitmap& bitmap, int y) {
  const int width = cfg.WaterLineWidth;
  const QRect rows = cfg.SpectrumOrient ? QRect(y * width, 0, width, bitmap.height())
                                        : QRect(0, y * width, bitmap.width(), width);
  // Clipped to the bitmap, since the last line may reach past its edge.
  return rows & bitmap.rect();
}

// One sweep per trigger: both low trigger-option bits.
bool SweepPerTrigger() { return (UConfig.Fft[0].TrigOptions & 3) == 3; }

// Line y of a non-scrolling waterfall: its cursor, reset at a strip break or outside the image
// (which ends a triggered sweep).
int NextSweepLine(T_DisplayForm* form, T_Bitmap* bitmap, const T_SPECTRUM* first) {
  T_AnalyserDisplayState& w = Waterfall();
  const bool strip = CheckWaterfallStripBreak(form, first->dblUnixTime, bitmap);
  // The sweep runs from the highest line down to 0. With a capacity of 100 the cursor goes 99, 98
  // .. 0, then -1, which starts it again at 99.
  if (strip || w.iCurrentLine < 0 || w.iCurrentLine >= w.iLineCapacity) {
    w.iCurrentLine = w.iLineCapacity - 1;
    // With no lines left, the countdown in PaintNewWaterfallLines does not run until the count is
    // set again.
    if (SweepPerTrigger()) w.iLinesLeft = 0;
  }
  // A capacity of 0 would leave the cursor at -1; the line drawn is then 0.
  const int y = std::max(w.iCurrentLine, 0);
  // Paint mode 3 draws no line, so the cursor keeps its place.
  if (Analysis.iPaintMode != 3) --w.iCurrentLine;
  return y;
}

}  // namespace

// Analyser 1, channel 2 gives slot 6. Callers must check for -1 before they use the result as an
// index.
int GetDisplaySpectrumSlot(int analyser, int channel) {
  if (analyser < 0 || analyser > 1 || channel < 0 || channel > 3) return -1;
  return analyser * 4 + channel;
}

double GetDisplayCentreFrequency(int analyser, int channel) {
  if (analyser < 0 || analyser > 1) analyser = 0;
  if (channel < 0 || channel > 5) channel = 0;
  const T_SpectrumChannelDisplay& c = UConfig.Display[analyser].Channels[channel];
  return (c.FreqMin + c.FreqMax) / 2;
}

void UpdateDisplayDbOffset(int force) {
  T_AnalysisState& s = Analysis;
  // An evaluation at 50.0 holds from 49.9 to 51.0. A clock set back further than 0.1 also leads to
  // a new evaluation, else the old value could stay for as long as the clock lags behind.
  if (!force && MainClock >= s.dblDbOffsetEvaluated - 0.1 &&
      MainClock <= s.dblDbOffsetEvaluated + 1)
    return;
  // Noted before the result is known, so an empty or failing expression also waits for its next
  // turn.
  s.dblDbOffsetEvaluated = MainClock;
  const char* expression = UConfig.Display[0].UserDbOffset;
  if (expression[0] == '\0') {
    s.dblDisplayDbOffset = 0;
    return;
  }
  const double v = CLI_EvalExpressionString(4, expression, 0.0);
  s.dblDisplayDbOffset = (std::isfinite(v) && v >= -200 && v <= 200) ? v : 0;
}

void StoreNewSpectrum(T_SPECTRUM* spectrum) {
  if (!SpectrumIsValid(spectrum)) return;
  T_AnalysisState& s = Analysis;
  const int c = spectrum->iChannel;
  const int slot = GetDisplaySpectrumSlot(0, c);
  // The record itself is what gets stored if its channel has no slot or no copy could be
  // allocated.
  T_SPECTRUM* stored = spectrum;
  if (slot >= 0) {
    if (s.DisplayCopies[slot] == nullptr) s.DisplayCopies[slot] = NewDefaultSpectrum();
    if (s.DisplayCopies[slot] != spectrum && s.DisplayCopies[slot] != nullptr)
      CopySpectrum(spectrum, &s.DisplayCopies[slot]);
    if (s.DisplayCopies[slot] != nullptr) stored = s.DisplayCopies[slot];
  }
  // Peak hold works on the incoming record, before the display offset is written into the stored
  // one.
  if ((UConfig.Display[0].DrawingOptions & kPeakHoldOption) && (c == 0 || c == 1))
    UpdatePeakHold(c, spectrum);
  // Channel 0 renews the offset and the other channels take the value it left. This must come
  // before the offset is written into the record, and that before the record goes into the buffer.
  if (c == 0) UpdateDisplayDbOffset(0);
  if (slot >= 0) stored->dblScaleOffset = s.dblDisplayDbOffset;
  UpdateInterpreterSpectrum(slot, stored);
  MainObjects.SpectrumBuffer.AddSpectrum(stored);
  if (c != 0) return;
  // A negative time means that none is set yet; a time already set is not moved by further lines.
  if (s.dblOverviewDue < 0) s.dblOverviewDue = MainClock;
  // A view scrolled back moves along by one with each new line, so it stays on the same lines. It
  // stops moving once it is within one screen of the oldest stored spectrum.
  if (s.iViewOffset > 0 &&
      s.iViewOffset < MainObjects.SpectrumBuffer.GetNumAvailable() - Waterfall().iLineCapacity)
    ++s.iViewOffset;
}

void StoreSecondAnalyserSpectrum(const T_SPECTRUM* spectrum) {
  if (!SpectrumIsValid(spectrum)) return;
  const int slot = GetDisplaySpectrumSlot(1, spectrum->iChannel);
  if (slot < 0) return;
  // A reference to the table entry, so that a record allocated or replaced below ends up in the
  // table.
  T_SPECTRUM*& copy = Analysis.DisplayCopies[slot];
  // The same line again (compared from its time on: the first bytes are not copied).
  constexpr size_t kCompared = offsetof(T_SPECTRUM, dblUnixTime);
  // The sizes are compared first, so memcmp reads the same length from both records.
  if (copy != nullptr && copy->iTotalSize == spectrum->iTotalSize &&
      std::memcmp(reinterpret_cast<const char*>(copy) + kCompared,
                  reinterpret_cast<const char*>(spectrum) + kCompared,
                  spectrum->iTotalSize - kCompared) == 0)
    return;
  if (copy == nullptr) copy = NewDefaultSpectrum();
  if (copy == nullptr || !CopySpectrum(spectrum, &copy)) return;
  UpdateInterpreterSpectrum(slot, copy);
}

void LineAverage_Accumulate(const float* values, T_LineAverage* record, int n) {
  n = std::clamp(n, 0, LINE_AVERAGE_MAX);
  if (record->iCapacity < n) {
    // The old sums are dropped, not copied, so growing in the middle of an average loses the lines
    // summed so far.
    UTL_free(record->pBuffer);
    record->pBuffer =
        static_cast<float*>(UTL_NamedMalloc("AvrgBuf", n * static_cast<int>(sizeof(float))));
    record->iCapacity = record->pBuffer ? n : 0;
    record->iCount = 0;                      // a new buffer holds no sum: the average restarts
    if (record->pBuffer == nullptr) return;  // the line is skipped
  }
  float* sum = record->pBuffer;
  // The first line overwrites the buffer, which therefore needs no clearing. Values 3 and then 4
  // leave 9 + 16 = 25 with a count of 2, and LineAverage_Finish makes sqrt(12.5), about 3.54, of
  // it.
  if (record->iCount > 0) {
    for (int i = 0; i < n; ++i) sum[i] += values[i] * values[i];
  } else {
    for (int i = 0; i < n; ++i) sum[i] = values[i] * values[i];
  }
  ++record->iCount;
}

void LineAverage_Finish(T_LineAverage* record, float* values, int n) {
  if (record->pBuffer == nullptr) return;
  // With nothing summed the caller's values stay untouched.
  if (record->iCount > 0) {
    // Limited to the buffer as well, since n may be larger here than it was when summing.
    const int m = std::min({record->iCapacity, n, LINE_AVERAGE_MAX});
    const float scale = 1.0f / static_cast<float>(record->iCount);
    for (int i = 0; i < m; ++i) {
      const float v = record->pBuffer[i];
      values[i] = v > 0 ? std::sqrt(v * scale) : 0.0f;
    }
  }
  // Only the count goes back to 0; the buffer is kept for the next average.
  record->iCount = 0;
}

void LineAverage_Free(T_LineAverage* record) {
  UTL_free(record->pBuffer);
  *record = T_LineAverage{};
}

// The output points to records owned by the analysis state. The caller must not delete them, and
// the next call overwrites them. Entries that are not filled stay null, and the returned count,
// not the pointers, tells whether the line can be used.
int GatherLineSpectra(int64_t* index, T_SPECTRUM** output, int size) {
  const int k = std::clamp(GetFftInputChannelCount(0), 0, ANALYSIS_CHANNELS);
  for (int i = 0; i < size; ++i) output[i] = nullptr;
  T_SPECTRUM** work = Analysis.LineSpectra[0];
  const int64_t entry = *index;
  int count = 0;
  for (int j = 0; j < k; ++j) {
    if (work[j] == nullptr) work[j] = NewDefaultSpectrum();
    // At the end of the stored spectra the channels read so far are returned as a shorter line.
    if (!GetNextStoredSpectrum(index, &work[j])) return count;
    // The first record read belongs to the last channel, so the index pointed at the end of a
    // group. With k = 4 and an entry index of 10, records 7, 8 and 9 are read into the second set
    // as channels 0..2, and record 10 becomes output 3.
    if (j == 0 && k > 1 && work[0]->iChannel == k - 1) {
      // The group began one spectrum earlier: read it back from there.
      if (size >= k) output[k - 1] = work[0];
      int64_t back = entry - (k - 1);
      T_SPECTRUM** second = Analysis.LineSpectra[1];
      for (int i = 0; i < k - 1; ++i) {
        if (second[i] == nullptr) second[i] = NewDefaultSpectrum();
        // Returns 0 although the last output may already be set: a group without its beginning is
        // not drawn.
        if (!GetNextStoredSpectrum(&back, &second[i])) return 0;
        if (i < size) output[i] = second[i];
      }
      return k;
    }
    // Started in the middle of a group: up to k further records are read to find the next channel
    // 0. If none turns up the line is given up, so channels of two groups are not mixed.
    if (j == 0 && work[0]->iChannel != 0 && work[0]->iChannel != 16) {
      bool found = false;
      for (int tries = 0; tries < k && !found; ++tries) {
        if (!GetNextStoredSpectrum(index, &work[0])) return 0;
        found = work[0]->iChannel == 0;
      }
      if (!found) return 0;
    }
    if (count < size) output[count++] = work[j];
  }
  return count;
}

bool ShiftWaterfallStrips(T_DisplayForm* form, T_Bitmap* bitmap) {
  const T_SpectrumDisplayConfig& cfg = DisplaySettings(0);
  int strips = 1, size = 0;
  GetStripLayout(&cfg, bitmap->width(), bitmap->height(), &strips, &size);
  const int extent = cfg.SpectrumOrient ? bitmap->height() : bitmap->width();
  // A single strip, or one as large as the picture, leaves nothing to move.
  if (strips < 2 || size <= 0 || size >= extent) return false;
  const int pixel = bitmap->depth() / 8;
  if (cfg.SpectrumOrient == 0) {
    for (int y = 0; y < bitmap->height(); ++y) {
      uchar* row = bitmap->scanLine(y);
      // Source and target overlap within the row, which memmove allows and memcpy does not.
      std::memmove(row + size * pixel, row, (bitmap->width() - size) * pixel);
    }
  } else {
    // From the bottom up, so that each row is read before it is overwritten: with a size of 100
    // and a height of 300, row 299 takes 199, and row 100 takes 0 last.
    for (int y = bitmap->height() - 1; y >= size; --y)
      std::memcpy(bitmap->scanLine(y), bitmap->constScanLine(y - size), bitmap->width() * pixel);
  }
  // The colour value holds red in its low byte, then green, then blue.
  const QColor bg(cfg.WaterBadColor & 0xFF, (cfg.WaterBadColor >> 8) & 0xFF,
                  (cfg.WaterBadColor >> 16) & 0xFF);
  // Strip 0 still shows the old picture after the move and is filled with the background for the
  // new lines.
  for (int y = 0; y < (cfg.SpectrumOrient ? size : bitmap->height()); ++y)
    for (int x = 0; x < (cfg.SpectrumOrient ? bitmap->width() : size); ++x)
      bitmap->setPixelColor(x, y, bg);
  (void)form;
  return true;
}

bool CheckWaterfallStripBreak(T_DisplayForm* form, double t, T_Bitmap* bitmap) {
  const T_SpectrumDisplayConfig& cfg = DisplaySettings(0);
  int strips = 1, size = 0;
  GetStripLayout(&cfg, bitmap->width(), bitmap->height(), &strips, &size);
  // Returns before the strip times and the request are looked at, so these stay pending while
  // there is one strip.
  if (strips < 2) return false;
  T_AnalysisState& s = Analysis;
  T_AnalyserDisplayState& w = Waterfall();
  // The interpreter's strip times and its request for a new strip.
  for (double& when : w.dblStripStartTimes) {
    if (when > 0 && when <= t) {
      when = 0;
      s.iStripBreakState = 1;
    }
  }
  if (w.iNewStripRequest) {
    w.iNewStripRequest = 0;
    s.iStripBreakState = 1;
  }
  // At least 1, else a capacity of 0 would make an empty strip count as full.
  const int perStrip = std::max(w.iLineCapacity, 1);
  bool brk = false;
  // State 0 breaks whenever a strip is full. State 1 is a break asked for and is carried out at
  // once, leading to state 2, the strip that follows. When that one is full, state 3 holds without
  // a break until a strip time or request sets 1 again.
  if (s.iStripBreakState == 1) {
    brk = true;
    s.iStripBreakState = 2;
  } else if (s.iStripBreakState == 2) {
    if (s.iLinesInStrip >= perStrip) s.iStripBreakState = 3;
  } else if (s.iStripBreakState == 0) {
    brk = s.iLinesInStrip >= perStrip;
  }
  if (!brk) return false;
  ++s.iStripCounter;
  // The strips were moved in the buffer that takes the new lines, so that buffer is the one named
  // here.
  if (ShiftWaterfallStrips(form, bitmap) && BothBackBuffers(form))
    CopyWaterfallBackBuffer(form, (form->iBackBuffer & 1) ^ 1);
  // Starting from 0 also keeps a second check for the same line from breaking again because of a
  // full strip.
  s.iLinesInStrip = 0;
  form->fScaleOutdated = true;
  ConditionalActions_RaiseEvent(COND_EVENT_NEW_STRIP);
  return true;
}

int DrawPendingWaterfallTexts(T_DisplayForm* form, T_Bitmap* bitmap, double start, double end) {
  T_AnalyserDisplayState& w = Waterfall();
  if (w.dblSecondsPerLine <= 0) return 0;
  int drawn = 0;
  const bool scrolling = DisplaySettings(0).WaterScrollEnabled != 0;
  // The loop ends at the first label later than the end, so it relies on the queue being in order
  // of time.
  for (T_SpecTextLabel* label = FindQueuedSpectrogramText(start);
       label != nullptr && label->dblUnixTime <= end; label = NextQueuedSpectrogramText(label)) {
    T_SPECTRUM* at = MainObjects.SpectrumBuffer.FindSpectrumByTime(label->dblUnixTime);
    if (at == nullptr) continue;
    int line = static_cast<int>(Analysis.llLastLineIndex - at->llRunningIndex);
    // A sweep has already moved its cursor below the newest line, hence the + 1. With the cursor
    // at 40 the newest line is 41, and a label 10 lines older belongs on 51.
    if (!scrolling) line += w.iCurrentLine + 1;
    // The spectrum may still be in the buffer while its line has left the picture.
    if (line < 0 || line >= w.iLineCapacity) continue;
    DrawSpectrogramTextLabel(0, &DisplaySettings(0), &w, bitmap, line, label);
    ++drawn;
  }
  (void)form;
  return drawn;
}

namespace {

// The 3D view's record, set up on first use.
T_WfBmp& Spectrum3D() {
  T_WfBmp& view = Analysis.Spectrum3D;
  // The magic value tells a record that is set up from one that is not, so the view keeps its
  // contents between calls.
  if (view.Magic != WFBMP_MAGIC) WfBmp_Init(&view);
  return view;
}

}  // namespace

void PaintNewWaterfallLines(T_DisplayForm* form, int n) {
  T_SpectrumDisplayConfig& cfg = DisplaySettings(0);
  if (form->fPaintingSuppressed || (cfg.WaterLineWidth != 1 && cfg.WaterLineWidth != 2)) return;
  if (n <= 0 || form->Img_Waterfall.Bitmap.isNull()) return;
  T_AnalysisState& s = Analysis;
  T_AnalyserDisplayState& w = Waterfall();
  // Taken anew on each call, since the bitmap may have changed its size; the cursor, strip and
  // text checks below all use it.
  w.iLineCapacity = GetWaterfallLineCapacity(form->Img_Waterfall.Bitmap, 0);
  T_Bitmap* bitmap = TargetBitmap(form);
  const bool scrolling = cfg.WaterScrollEnabled != 0;
  const bool style3D = cfg.SpectrumStyleNPos == 4;
  T_WfBmp& view3D = Spectrum3D();
  const QRect rect(0, 0, bitmap->width(), bitmap->height());
  if (style3D) {
    WfBmp_Resize(&cfg, &view3D, bitmap, rect, n - view3D.PendingLines);
  } else if (scrolling) {
    ScrollWaterfallBitmap(form, n);
  } else {
    CopyWaterfallBackBuffer(form, form->iBackBuffer);
  }
  // What the lines paint into the image's own bitmap, for its view; a picture changed in any
  // other way (3D, strips, labels over older lines) is shown whole.
  const qint64 keyBefore = bitmap->cacheKey();
  QRect painted;
  int strips = 1, stripSize = 0;
  GetStripLayout(&cfg, bitmap->width(), bitmap->height(), &strips, &stripSize);
  bool onlyLines = !style3D && strips < 2;
  const int k = std::max(GetFftInputChannelCount(0), 1);
  CSpectrumBuffer& buffer = MainObjects.SpectrumBuffer;
  for (int r = n - 1; r >= 0; --r) {
    // Finds the first record of a line. With 2 channels and 101 as the latest index, r = 1 starts
    // at 98 and r = 0 at 100.
    int64_t index = buffer.GetLatestIndex() - ((r + 1) * static_cast<int64_t>(k) - 1);
    const int64_t lineIndex = index;
    T_SPECTRUM* spectra[ANALYSIS_CHANNELS] = {};
    const int m = GatherLineSpectra(&index, spectra, ANALYSIS_CHANNELS);
    if (m == 0) continue;
    const T_SPECTRUM* first = spectra[0];
    const int y = scrolling ? r : NextSweepLine(form, bitmap, first);
    s.llLastPaintedIndex = lineIndex;
    s.iLastPaintedLine = y;
    // The subtraction writes into the gathered records, so what is drawn below is already the
    // difference.
    if (UConfig.SpectrumRefSubtract && SpecDispState.pRefSpectrum != nullptr) {
      for (int j = 0; j < m; ++j)
        CLI_SpectrumArithmetic(spectra[j], SpecDispState.pRefSpectrum, spectra[j]);
    }
    if (s.iPaintMode != 3) {
      if (style3D) {
        WfBmp_AddLine(&cfg, &view3D, first);
      } else {
        DrawWaterfallLine(0, &cfg, bitmap, y, spectra, m, SpecDispState.pCorrelogram);
        painted |= WaterfallLineRect(&cfg, *bitmap, y);
      }
      ++s.llLinesPainted;
      ++s.llLinesPainted2;
      // Counted before the check, so the line that fills the strip brings the break: with a
      // capacity of 100 it is the 100th line.
      ++s.iLinesInStrip;
      CheckWaterfallStripBreak(form, first->dblUnixTime, bitmap);
    }
    // A triggered capture counts its lines down; its last one waits for the next trigger.
    bool stop = false;
    if (w.iTriggerState == 2 && (UConfig.Fft[0].TrigOptions & 1) && w.iLinesLeft > 0) {
      if (--w.iLinesLeft == 0) {
        w.iTriggerState = 1;
        // With one sweep per trigger the remaining new lines are left out; the loop ends after
        // this line has its grid and label.
        stop = SweepPerTrigger();
      }
    }
    const double dt = first->dblUnixTime - s.dblLastLineTime;
    s.dblLastLineTime = first->dblUnixTime;
    s.llLastLineIndex = first->llRunningIndex;
    // Equal or backward times keep the former spacing, so it does not become 0 or negative.
    if (dt > 0) w.dblSecondsPerLine = dt;
    w.dblNewestLineTime = first->dblUnixTime;
    if (cfg.WaterFreqGrid && cfg.SpectrumStyleNPos != 4) {
      DrawLineFrequencyGrid(cfg, bitmap, first, y, first->llRunningIndex);
      painted |= LineGridRect(cfg, *bitmap, y);
    }
    // A label can reach beyond its own line, so the noted rectangle would no longer cover all that
    // changed.
    if (DrawLineTimeLabel(cfg, bitmap, first, y)) onlyLines = false;
    if (stop) break;
  }
  // The loop has only added lines to the 3D view; the picture is drawn once for all of them.
  if (style3D) WfBmp_Paint(&cfg, &view3D, bitmap, rect);
  // Comes after the loop, because it needs the time and index of the newest line and must draw on
  // top of the lines.
  if (SpecDispState.iPendingTextCount > 0 &&
      DrawPendingWaterfallTexts(form, bitmap, GetWaterfallStartTime(&w), s.dblLastLineTime) > 0)
    onlyLines = false;
  // The noted rectangle applies to the image's own bitmap. With back buffers the whole bitmap is
  // exchanged below instead.
  if (onlyLines && bitmap == &form->Img_Waterfall.Bitmap)
    NoteImagePainted(&form->Img_Waterfall.Changes, *bitmap, keyBefore, painted);
  ShowOtherBackBuffer(form);
}
