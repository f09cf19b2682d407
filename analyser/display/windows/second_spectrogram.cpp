/*
 * Turns sample blocks from the second analyser's big buffer into waterfall lines and draws the
 * scales around them. A block goes from the buffer to s.input, through the FFT to s.output, into a
 * spectrum and then a thin bitmap that is drawn into the waterfall area. ScndGram holds the
 * working data between calls, while the settings live in UConfig and some functions here correct
 * them in place. ScndGram_EnsureFft has to have made the FFT object before ScndGram_PaintLine can
 * paint, and ScndGram_LayoutAxes sets the area and axes, of which the line counter uses axis A.
 */
#include "analyser/display/windows/second_spectrogram.h"

#include <QPainter>
#include <algorithm>
#include <cstring>

#include "analyser/audio/engine/big_buffer.h"
#include "analyser/common/tracked_heap.h"
#include "analyser/display/fft_channel_setup.h"
#include "analyser/display/freq_axis.h"
#include "analyser/display/waterfall_line.h"
#include "analyser/plots/plot_bitmap_ops.h"
#include "analyser/plots/plot_canvas.h"
#include "analyser/settings/sample_rates.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_from_fft.h"
#include "analyser/spectrum/spectrum_record.h"

T_ScndGramState ScndGram;

namespace {

constexpr int kMargin = 8;  // pixels left of and above the waterfall
constexpr int kMaxComplexSize = 32768;
constexpr double kMinSecondsPerLine = 0.005;
constexpr int kMinSpanBins = 10;

// A reference into the settings, so what ScndGram_EnsureFft limits is changed there too.
T_FftParams& Params() { return UConfig.Fft[SCNDGRAM_ANALYSER].Params[0]; }

T_BigBuffer* Buffer() { return ScndGram.peers.BigBuffer ? ScndGram.peers.BigBuffer() : nullptr; }

void SetUpScale(T_PlotAxis* axis, double min, double max, const char* title, const char* format) {
  axis->min = min;
  axis->max = max;
  std::snprintf(axis->title, sizeof axis->title, "%s", title);
  std::snprintf(axis->numberFormat, sizeof axis->numberFormat, "%s", format);
}

// Keeps the blocks while the length stays the same and replaces both when it changes. With n = 0
// there are no blocks and the result is false.
bool AllocateBlocks(int n) {
  T_ScndGramState& s = ScndGram;
  if (n != s.length) {
    ScndGram_FreeBlocks(false);
    if (n > 0) {
      s.input =
          static_cast<float*>(UTL_NamedMalloc("ScndGram", n * static_cast<int>(sizeof(float))));
      s.output =
          static_cast<float*>(UTL_NamedMalloc("ScndGra2", n * static_cast<int>(sizeof(float))));
      s.length = n;
    }
  }
  return s.input != nullptr && s.output != nullptr;
}

// Where the new line goes: the whole width (or height) of the area, at its top (right) edge
// while the waterfall scrolls, else `counter` lines up from its bottom (left from its right).
QRect LineDestination(const T_PlotRect& a, bool vertical, bool scrolling, int w, int counter) {
  // With area.bottom 200, w 2 and counter 10 the line starts at row 180 and covers 180 and 181.
  // Once the counter would lead above the area, the max holds the line at the top edge.
  if (!vertical) {
    const int top = scrolling ? a.top : std::max(a.bottom - counter * w, a.top);
    return QRect(QPoint(a.left, top), QPoint(a.right, top + w - 1));
  }
  const int right = scrolling ? a.right : std::max(a.right - counter * w, a.left);
  const int left = std::max(right - w, a.left);
  return QRect(QPoint(left, a.top), QPoint(right, a.bottom));
}

// Both limits moved by d and held to the range the analyser can show.
void MoveRange(double lowerShift, double upperShift, bool clamp) {
  T_SpectrumChannelDisplay& c = ScndGram_Channel0();
  c.FreqMin += lowerShift;
  c.FreqMax += upperShift;
  if (!clamp) return;
  double lo = 0;
  double hi = 0;
  GetDisplayFreqRange(SCNDGRAM_ANALYSER, 0, &lo, &hi, 1);
  c.FreqMin = std::clamp(c.FreqMin, lo, hi);
  c.FreqMax = std::clamp(c.FreqMax, lo, hi);
}

}  // namespace

T_SpectrumDisplayConfig& ScndGram_Display() { return UConfig.Display[SCNDGRAM_ANALYSER]; }
T_SpectrumChannelDisplay& ScndGram_Channel0() { return ScndGram_Display().Channels[0]; }

void ScndGram_LayoutAxes(T_Bitmap* bitmap) {
  T_ScndGramState& s = ScndGram;
  T_SpectrumDisplayConfig& d = ScndGram_Display();
  if (d.ScaleFontName[0] == '\0') std::snprintf(d.ScaleFontName, sizeof d.ScaleFontName, "Arial");
  CPlotCanvas canvas(bitmap);
  canvas.SetFont(d.ScaleFontName, d.ScaleFontSize);
  canvas.font.colour = static_cast<uint32_t>(d.WaterLabelTextColor);
  canvas.pen.colour = static_cast<uint32_t>(d.WaterLabelTextColor);
  canvas.brushColour = static_cast<uint32_t>(d.SpectrumBgColor);
  // The size of one letter sets the room for the scales, so a larger font leaves a smaller
  // waterfall.
  const int ch = canvas.TextHeight("Q");
  const int cw = canvas.TextWidth("Q");
  const int w = bitmap->width();
  const int h = bitmap->height();
  T_PlotAxis& a = s.axisA;
  T_PlotAxis& b = s.axisB;
  // The right scale takes 3 * cw + ch + 10 pixels: 48 for a letter 8 wide and 14 high.
  PlotAxis_Init(&a, PLOT_AXIS_RIGHT, w - (3 * cw + ch + 10), 0, w - 1, h - 1, d.ScaleFontName,
                d.ScaleFontSize, 0, 1);
  a.pixelStart = kMargin;
  // Leaves three text heights for the bottom scale. It has to be set before axis B, whose
  // rectangle starts just below it.
  a.pixelEnd = (h - 1) - 3 * ch;
  // Axis B takes over font and colours from A; only its kind, rectangle and pixel span differ.
  b = a;
  b.kind = PLOT_AXIS_BOTTOM;
  b.rect = {0, a.pixelEnd + 1, a.rect.left, h - 1};
  b.pixelStart = kMargin;
  b.pixelEnd = a.rect.left - 1;
  // Orientation 0 puts frequency along the bottom and time along the right edge; other values swap
  // them.
  T_PlotAxis* frequency = d.SpectrumOrient == 0 ? &b : &a;
  T_PlotAxis* time = d.SpectrumOrient == 0 ? &a : &b;
  // The time scale runs from the full span down to 0: 400 pixels at 0.1 s give 40 .. 0.
  SetUpScale(time, (time->pixelEnd - time->pixelStart) * d.WaterScrollInterval, 0.0, "Time / sec",
             "##0.#");
  const T_SpectrumChannelDisplay& c = ScndGram_Channel0();
  SetUpScale(frequency, c.FreqMin, c.FreqMax, "Frequency / Hz", "###0.#");
  s.fillerTop = {0, 0, a.rect.left, kMargin};
  s.fillerLeft = {0, 0, kMargin, h - 1};
  s.area = {kMargin, kMargin, a.rect.left - 1, a.pixelEnd};
  const auto background = static_cast<uint32_t>(d.SpectrumBgColor);
  // Only the two strips are filled here; the waterfall's own area is not cleared by these calls.
  Plot_FillRectInclusive(&canvas, &s.fillerTop, background);
  Plot_FillRectInclusive(&canvas, &s.fillerLeft, background);
  PlotAxis_Draw(&canvas, &a, 1, nullptr);
  PlotAxis_Draw(&canvas, &b, 1, nullptr);
}

bool ScndGram_EnsureFft() {
  T_ScndGramState& s = ScndGram;
  T_FftParams& p = Params();
  const bool complex = p.ComplexFFT != 0;
  const T_BigBuffer* buffer = Buffer();
  // The buffer's real or complex layout has to match the FFT input, so a mismatch has the buffers
  // made anew. The old pointer is not used after that.
  if (buffer != nullptr && complex != (buffer->ComplexMode != BIGBUF_REAL) &&
      s.peers.InitBigBuffers)
    s.peers.InitBigBuffers(2);
  // Done before the comparison below; a larger size in the settings would otherwise never match
  // the object.
  if (complex) p.NrOfSamples = std::min(p.NrOfSamples, kMaxComplexSize);
  if (s.fft && (s.fft->GetSize() != p.NrOfSamples || s.fft->IsComplexInput() != complex ||
                s.fft->IsComplexOutput() != (p.NeedPhaseInfo > 0)))
    s.fft.reset();
  if (s.fft) return false;
  s.fft = std::make_unique<Cfft>(p.NrOfSamples, complex, p.NeedPhaseInfo != 0, p.WindowFunc, 1);
  return true;
}

bool ScndGram_SettingsChanged() {
  T_ScndGramState& s = ScndGram;
  const T_FftConfig& fft = UConfig.Fft[SCNDGRAM_ANALYSER];
  const T_SpectrumDisplayConfig& display = ScndGram_Display();
  // The first call reports a change because nothing has been remembered yet.
  if (s.settingsSeen && std::memcmp(&s.seenFft, &fft, sizeof fft) == 0 &&
      std::memcmp(&s.seenDisplay, &display, sizeof display) == 0)
    return false;
  // Copied as raw bytes, padding included, because the test above compares raw bytes; a
  // member-wise copy could leave padding different and report a change that is none.
  std::memcpy(&s.seenFft, &fft, sizeof fft);
  std::memcpy(&s.seenDisplay, &display, sizeof display);
  s.settingsSeen = true;
  return true;
}

bool ScndGram_BufferHasSamples() {
  T_BigBuffer* buffer = Buffer();
  T_BigBufStatus status{};
  return buffer != nullptr && BigBuf_GetStatus(buffer, &status) && status.NewestIndex > 0;
}

// Does its checks before it touches the bitmap, so a return from any of them leaves the picture as
// it was.
int ScndGram_PaintLine(T_Bitmap* bitmap, const T_PlotRect& area) {
  T_ScndGramState& s = ScndGram;
  T_BigBuffer* buffer = Buffer();
  T_BigBufStatus status{};
  if (buffer == nullptr || !BigBuf_GetStatus(buffer, &status)) return 0;
  T_SpectrumDisplayConfig& d = ScndGram_Display();
  if (d.WaterLineWidth < 1) return 0;
  if (area.right <= area.left || area.bottom <= area.top) return 0;
  if (d.WaterScrollInterval < kMinSecondsPerLine) d.WaterScrollInterval = kMinSecondsPerLine;
  const T_FftParams& p = Params();
  // A complex sample is two floats, so 32768 complex samples need 65536 values.
  const int n = std::min(p.NrOfSamples * (p.ComplexFFT != 0 ? 2 : 1), SCNDGRAM_MAX_VALUES);
  if (!AllocateBlocks(n) || !s.fft) return 0;
  T_ChunkInfo chunk{};
  // The block is read whole or not at all. With too few samples the function returns before
  // scrolling, so no gap appears in the waterfall; readIndex persists in the state from call to
  // call.
  const int read = BigBuf_ReadSamples(buffer, BIGBUF_READ_CATCH_UP | BIGBUF_READ_ALL_OR_NOTHING, n,
                                      &s.readIndex, &chunk, s.input);
  if (read < n) return 1;
  s.fft->Transform(s.input, p.Average, 0, 1.0f, s.output, n);
  // Made on first use and kept for later lines until ScndGram_FreeBlocks(true).
  if (s.spectrum == nullptr) s.spectrum = NewDefaultSpectrum();
  const double offset = s.peers.DisplayDbOffset ? s.peers.DisplayDbOffset() : 0.0;
  if (!SpectrumFromFftOutput(&s.spectrum, GetDisplayFftMode(SCNDGRAM_ANALYSER, 0), p.WindowFunc, 0,
                             s.output, nullptr, n, status.DecimatedSampleRate, 0.0,
                             s.fft->GetSize(), offset, SCNDGRAM_ANALYSER, 0, buffer, &chunk))
    return 0;
  const bool vertical = d.SpectrumOrient != 0;
  const bool scrolling = d.WaterScrollEnabled != 0;
  const int w = d.WaterLineWidth;
  CPlotCanvas canvas(bitmap);
  const auto background = static_cast<uint32_t>(d.SpectrumBgColor);
  // The old lines have to move before the new one is drawn at the edge they leave, or it would be
  // shifted along with them.
  if (scrolling) {
    if (vertical) {
      Plot_ScrollAreaLeft(&canvas, &area, w, background);
    } else {
      Plot_ScrollAreaDown(&canvas, &area, w, background);
    }
  }
  // One line across the area: w columns by the area's height when vertical, else the area's width
  // by w rows.
  T_Bitmap line(vertical ? w : area.right - area.left + 1,
                vertical ? area.bottom - area.top + 1 : w, QImage::Format_RGB32);
  line.fill(Qt::black);
  const T_SPECTRUM* spectra[] = {s.spectrum};
  DrawWaterfallLine(SCNDGRAM_ANALYSER, &d, &line, 0, spectra, 1, nullptr);
  {
    QPainter painter(bitmap);
    painter.drawImage(LineDestination(area, vertical, scrolling, w, s.lineCounter), line);
  }
  // With axis A running from pixel 8 to 208 the counter goes from 0 to 199 and then starts again.
  if (++s.lineCounter >= s.axisA.pixelEnd - s.axisA.pixelStart) s.lineCounter = 0;
  return 1;
}

// AllocateBlocks also calls this, with false, when the block length changes, so the FFT object and
// the spectrum survive that.
void ScndGram_FreeBlocks(bool all) {
  T_ScndGramState& s = ScndGram;
  UTL_free(s.input);
  UTL_free(s.output);
  s.input = s.output = nullptr;
  // Goes with the null pointers: a length left over would make AllocateBlocks take the blocks as
  // present and not allocate them.
  s.length = 0;
  if (!all) return;
  s.fft.reset();
  DeleteSpectrum(&s.spectrum);
}

void ScndGram_ScrollLeft() {
  const T_SpectrumChannelDisplay& c = ScndGram_Channel0();
  // Both limits move by the same amount, so the span is kept: 100 .. 1100 could move by 500 but
  // has only 100 Hz below it and becomes 0 .. 1000.
  const double d = std::min((c.FreqMax - c.FreqMin) / 2, c.FreqMin);
  MoveRange(-d, -d, false);
}

void ScndGram_ScrollRight() {
  const T_SpectrumChannelDisplay& c = ScndGram_Channel0();
  double lo = 0;
  double hi = 0;
  GetDisplayFreqRange(SCNDGRAM_ANALYSER, 0, &lo, &hi, 1);
  // The room above limits the step: 4000 .. 5000 with an upper end of 5200 moves by 200, not 500.
  const double d = std::min((c.FreqMax - c.FreqMin) / 2, hi - c.FreqMax);
  MoveRange(d, d, false);
}

void ScndGram_ZoomIn() {
  T_SpectrumChannelDisplay& c = ScndGram_Channel0();
  const double span = c.FreqMax - c.FreqMin;
  // The span is halved about its centre: 1000 .. 2000 becomes 1250 .. 1750.
  c.FreqMin += span / 4;
  c.FreqMax -= span / 4;
  const double least =
      kMinSpanBins * CFG_GetFftBinWidth(CFG_GetFftInputSampleRate(SCNDGRAM_ANALYSER),
                                        &UConfig.Fft[SCNDGRAM_ANALYSER], 0);
  // With bins 5 Hz wide the least span is 50 Hz; a narrower range is widened again about the same
  // centre.
  if (c.FreqMax - c.FreqMin < least) {
    const double centre = (c.FreqMin + c.FreqMax) / 2;
    c.FreqMin = centre - least / 2;
    c.FreqMax = centre + least / 2;
  }
  // Shifts of 0 use just the clamp, since widening about the centre can push a limit past the
  // range.
  MoveRange(0, 0, true);
}

void ScndGram_ZoomOut() {
  const T_SpectrumChannelDisplay& c = ScndGram_Channel0();
  const double span = c.FreqMax - c.FreqMin;
  // Doubles the span about its centre, 1000 .. 2000 becoming 500 .. 2500, unless the clamp cuts
  // one side.
  MoveRange(-span / 2, span / 2, true);
}
