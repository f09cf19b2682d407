/*
 * Draws a waterfall in perspective: each spectrum becomes a row of vertical colour bars along a
 * slanted frequency axis, and older rows recede along the time axis. WfBmp_Init comes first.
 * WfBmp_Resize then lays out the axes, scrolls the stored picture and adds the new lines to
 * PendingLines, WfBmp_AddLine draws one spectrum for each of them, and WfBmp_Paint copies the
 * picture out and draws the axes over the copy. The stored picture itself thus stays free of axes
 * and can be scrolled again.
 */
#include "analyser/display/spectrum_3d.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "analyser/common/units.h"
#include "analyser/display/fft_channel_setup.h"
#include "analyser/display/waterfall_colours.h"
#include "analyser/plots/plot_canvas.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_record.h"

namespace {

// In pixels. The check in WfBmp_AddLine also keeps its divisions by the axis extent away from
// zero.
constexpr int kMinAxisExtent = 50;

bool Valid(const T_WfBmp* wf) { return wf != nullptr && wf->Magic == WFBMP_MAGIC; }

QRgb Rgb(uint32_t bgr) { return PlotColourToRgb(bgr); }

// A picture of unchanged size is kept with its history; another size starts again on plain
// background.
void MakePicture(T_WfBmp* wf) {
  const QSize size(std::max(wf->Width, 1), std::max(wf->Height + 1, 1));
  if (!wf->Picture.isNull() && wf->Picture.size() != size) WfBmp_FreePicture(wf);
  if (!wf->Picture.isNull()) return;
  wf->Picture = T_Bitmap(size, BITMAP_FORMAT);
  wf->Picture.fill(Rgb(static_cast<uint32_t>(wf->BackgroundColour)));
}

// The bar is one pixel wide and as high as the amplitude axis, with the strongest colour on top:
// at height 100, row 0 takes palette entry 255, row 50 entry 128 and row 99 entry 3. It is rebuilt
// when the height changes or after WfBmp_FreeBar. A height of 0 leaves no bar, and WfBmp_AddLine
// then refuses to draw.
void MakeBar(const T_SpectrumDisplayConfig* cfg, T_WfBmp* wf) {
  const int height = std::abs(wf->AmplY1 - wf->AmplY0);
  if (!wf->Bar.isNull() && height == wf->BarHeight) return;
  WfBmp_FreeBar(wf);
  wf->BarHeight = height;
  if (height <= 0) return;
  wf->Bar = T_Bitmap(1, height, BITMAP_FORMAT);
  const T_LogPalette* palette = GetPaletteTable(0, 0);
  const bool grid = cfg->TDDisplayOptions & TD_AMPLITUDE_GRID;
  for (int i = 0; i < height; ++i) {
    const int entry = std::max(255 - i * 255 / height, 0);
    const bool tick = grid && i < WFBMP_TICK_ROWS && wf->AmplTickRows[i];
    wf->Bar.setPixel(0, i, tick ? qRgb(0, 0, 0) : Rgb(palette->palPalEntry[entry]));
  }
}

// The picture moves up by n and towards the time axis by n; the uncovered strips take the
// background.
void Scroll(T_WfBmp* wf, int n) {
  T_Bitmap& p = wf->Picture;
  const int w = p.width(), h = p.height();
  const QRgb background = Rgb(static_cast<uint32_t>(wf->BackgroundColour));
  // Nothing of the old picture would remain, and the widths below would not be positive.
  if (n >= w || n >= h) {
    p.fill(background);
    return;
  }
  const int bytes = (w - n) * 4;
  // Top down, because each row is filled from the row n further down, which must still hold its
  // old content.
  for (int y = 0; y < h - n; ++y) {
    auto* row = reinterpret_cast<QRgb*>(p.scanLine(y));
    const auto* from = reinterpret_cast<const QRgb*>(p.constScanLine(y + n));
    if (wf->LeftScroll)
      std::memmove(row, from + n, bytes);
    else
      std::memmove(row + n, from, bytes);
    std::fill(wf->LeftScroll ? row + w - n : row, wf->LeftScroll ? row + w : row + n, background);
  }
  for (int y = h - n; y < h; ++y) {
    auto* row = reinterpret_cast<QRgb*>(p.scanLine(y));
    std::fill(row, row + w, background);
  }
}

// The largest value of the indices first .. k, as the data type reads them.
double Maximum(const T_SPECTRUM* s, int first, int k, int unit) {
  const int comps = std::max(s->iCompsPerBin, 1);
  double best = -1e30;
  bool any = false;
  switch (s->iDataType) {
    case SPEC_DT_FLOAT_ARRAY:
      for (int j = first; j <= k; j += comps)
        best = std::max<double>(best, SpectrumFloats(s)[j]), any = true;
      break;
    // The magnitude of each pair counts, so 3 and 4 give 5. Only the largest is converted to the
    // unit, after the loop.
    case SPEC_DT_COMPLEX_ARRAY:
      for (int j = first; j <= k; j += comps) {
        const float* f = SpectrumFloats(s) + j;
        best = std::max(best, std::sqrt(double(f[0]) * f[0] + double(f[1]) * f[1]));
        any = true;
      }
      if (any && unit != UNIT_V_NRM) best = UTL_NormalizedToUnit(best, unit);
      break;
    case SPEC_DT_RDF_SPECTRUM: {
      const auto* bins = reinterpret_cast<const T_RdfBin*>(SpectrumValueBytes(s));
      // Here j counts whole bins, as one T_RdfBin covers all components, hence the division of
      // both limits.
      for (int j = first / comps; j <= k / comps; ++j)
        best = std::max<double>(best, bins[j].fltAmplitude), any = true;
      break;
    }
    default:
      return 0;
  }
  return any ? best : 0;
}

}  // namespace

void WfBmp_Init(T_WfBmp* wf) {
  *wf = T_WfBmp{};
  // Without this mark the other functions that test Valid leave the object alone.
  wf->Magic = WFBMP_MAGIC;
}

void WfBmp_FreePicture(T_WfBmp* wf) {
  if (Valid(wf)) wf->Picture = T_Bitmap();
}

void WfBmp_FreeBar(T_WfBmp* wf) {
  if (Valid(wf)) wf->Bar = T_Bitmap();
}

void WfBmp_Clear(T_WfBmp* wf) {
  if (!Valid(wf)) return;
  const QRgb background = Rgb(static_cast<uint32_t>(wf->BackgroundColour));
  if (!wf->Picture.isNull()) wf->Picture.fill(background);
  if (!wf->Bar.isNull()) wf->Bar.fill(background);
  wf->PendingLines = 0;
}

// All coordinates are relative to the rectangle. For 640 x 420 and character height 10, scrolling
// right: L = 25, d = 605, e = 302, g = 151, so the frequency axis runs from (35, 249) to (336,
// 400) and the time axis from there to (638, 98). The time axis uses f both ways because Scroll
// moves the picture equally far up and sideways.
void WfBmp_Layout(const T_SpectrumDisplayConfig* cfg, T_WfBmp* wf, const QRect& rect) {
  const int W = rect.width();
  const int H = rect.height();
  const int c = std::max(wf->CharHeight, 8);
  const int L = c * 5 / 2;
  const int d = W - L - 10;
  const int e = d / 2, g = e / 2, f = d / 2;
  wf->Width = W;
  wf->Height = H;
  wf->LeftScroll = (cfg->TDDisplayOptions & TD_SCROLL_LEFT) ? 1 : 0;
  if (wf->LeftScroll) {
    wf->FreqX1 = d;
    wf->FreqX0 = d - e + 1;
    wf->FreqY0 = H - c - 10;
    wf->FreqY1 = wf->FreqY0 - g;
    wf->AmplX0 = wf->AmplX1 = wf->FreqX1 + 1;
    wf->AmplY0 = wf->FreqY0 - g;
    wf->TimeX0 = wf->FreqX0;
    wf->TimeY0 = wf->FreqY0;
    wf->TimeX1 = wf->FreqX0 - f;
    wf->TimeY1 = wf->FreqY0 - f;
  } else {
    wf->FreqX0 = L + 10;
    wf->FreqX1 = e + L + 9;
    wf->FreqY1 = H - c - 10;
    wf->FreqY0 = wf->FreqY1 - g;
    wf->AmplX0 = wf->AmplX1 = wf->FreqX0 - 1;
    wf->AmplY0 = wf->FreqY1 - g;
    wf->TimeX0 = wf->FreqX1;
    wf->TimeY0 = wf->FreqY1;
    wf->TimeX1 = wf->FreqX1 + f;
    wf->TimeY1 = wf->FreqY1 - f;
  }
  wf->AmplY1 = 20;
  wf->TimeSpan = wf->TimeY0 - wf->TimeY1;
  if (wf->TimeX1 >= W) {
    wf->TimeY1 = wf->TimeY0 + wf->TimeX0 - W;
    wf->TimeX1 = W;
  }
  wf->BackgroundColour = cfg->SpectrumBgColor;
}

int WfBmp_Resize(const T_SpectrumDisplayConfig* cfg, T_WfBmp* wf, const T_Bitmap* dc,
                 const QRect& rect, int lines) {
  if (!Valid(wf) || lines <= 0 || dc == nullptr) return 0;
  // The order matters: the layout needs the character height, the picture and bar need the layout,
  // and scrolling needs the picture.
  WfBmp_CreateFont(cfg, &wf->CharWidth, &wf->CharHeight);
  WfBmp_Layout(cfg, wf, rect);
  MakePicture(wf);
  MakeBar(cfg, wf);
  Scroll(wf, lines);
  if (wf->PendingLines < 0) wf->PendingLines = 0;
  // Lines add up over calls. After 3 lines the first WfBmp_AddLine draws 2 pixels behind the axis,
  // the next 1 and the last on it, so spectra must arrive oldest first.
  wf->PendingLines += lines;
  return 1;
}

int WfBmp_AddLine(const T_SpectrumDisplayConfig* cfg, T_WfBmp* wf, const T_SPECTRUM* spectrum) {
  if (!Valid(wf) || wf->Picture.isNull() || wf->Bar.isNull() || !SpectrumHeaderIsSound(spectrum) ||
      !(spectrum->dblBinWidth_Hz > 0))
    return 0;
  double min = 0, max = 0;
  int unit = 0;
  GetAmplitudeRange(0, 0, &min, &max, &unit);
  const int xExtent = std::abs(wf->FreqX1 - wf->FreqX0);
  const int yExtent = std::abs(wf->FreqY1 - wf->FreqY0);
  // A refused spectrum leaves PendingLines as it was. The range test also protects the division by
  // max - min.
  if (!(max > min) || xExtent < kMinAxisExtent || yExtent < kMinAxisExtent) return 0;
  const T_SpectrumChannelDisplay& channel = cfg->Channels[0];
  const double binWidth = spectrum->dblBinWidth_Hz;
  const double leftBin = (channel.FreqMin - spectrum->dblOffset_Hz) / binWidth;
  // A span of 3000 Hz over 300 pixels with 5 Hz bins makes 2 bins per pixel.
  const double binsPerPixel = (channel.FreqMax - channel.FreqMin) / (xExtent * binWidth);
  wf->NewestTime = spectrum->dblUnixTime;
  if (wf->PendingLines >= 1) --wf->PendingLines;
  const int comps = std::max(spectrum->iCompsPerBin, 1);
  const int physical = UConfig.Fft[0].Params[GetFftConfigChannel(0, 0)].PhysicalUnit;
  const bool mirror = cfg->SpectrumMirror != 0;
  QPainter painter(&wf->Picture);
  int previousK = -1;
  int untaken = -1;  // the first index no pixel has taken yet; the first pixel's bin at first
  double value = 0;
  for (int i = 0; i <= xExtent; ++i) {
    const double bin = i * binsPerPixel + leftBin;
    // Pixels outside the spectrum's bins stay as they are.
    if (!(bin >= 0) || bin >= spectrum->iNrOfBins) continue;
    const int k = static_cast<int>(bin) * comps;
    if (untaken < 0) untaken = k;
    // At 2 bins per pixel, from bin 0 and with one component, pixel 1 takes the maximum of bins 1
    // and 2, pixel 2 that of 3 and 4, so narrow peaks survive. When several pixels fall on one
    // bin, they reuse its value.
    if (k != previousK && k >= untaken) {
      value = Maximum(spectrum, untaken, k, physical);
      untaken = k + comps;
    }
    previousK = k;
    const double level = std::clamp((value - min) / (max - min), 0.0, 1.0);
    const int h = static_cast<int>(level * wf->BarHeight);
    // The drop of the slanted axis at pixel i, which puts the foot of the bar on the axis.
    const int s = static_cast<int>((wf->FreqY1 - wf->FreqY0) * static_cast<double>(i) /
                                   (wf->FreqX1 - wf->FreqX0));
    int x = mirror ? wf->FreqX1 - i : wf->FreqX0 + i;
    const int baseY = (mirror ? wf->FreqY1 - s : s + wf->FreqY0) - wf->PendingLines;
    x += wf->LeftScroll ? -wf->PendingLines : wf->PendingLines;
    // Only the lowest h rows of the bar are copied, so a colour belongs to a fixed level: at bar
    // height 200 and level 0.75, rows 50 to 199 are drawn. They cover the older lines behind them.
    if (h > 0) painter.drawImage(QPoint(x, baseY - h), wf->Bar, QRect(0, wf->BarHeight - h, 1, h));
  }
  return 1;
}

int WfBmp_Paint(const T_SpectrumDisplayConfig* cfg, T_WfBmp* wf, T_Bitmap* dc, const QRect& rect) {
  if (!Valid(wf) || wf->Picture.isNull() || dc == nullptr || dc->isNull()) return 0;
  if (dc->format() != BITMAP_FORMAT) *dc = dc->convertToFormat(BITMAP_FORMAT);
  {
    // The block ends this painter before the axes are drawn, since an image takes one active
    // painter at a time.
    QPainter painter(dc);
    painter.drawImage(rect.topLeft(), wf->Picture, QRect(QPoint(0, 0), rect.size()));
  }
  const uint32_t colour = static_cast<uint32_t>(cfg->SpectrumGridColor) & 0xFFFFFF;
  const QPoint o = rect.topLeft();
  double min = 0, max = 0;
  int unit = 0;
  GetAmplitudeRange(0, 0, &min, &max, &unit);
  WfBmp_DrawAxis(dc, o.x() + wf->AmplX0, o.y() + wf->AmplY0, o.x() + wf->AmplX1, o.y() + wf->AmplY1,
                 min, max, !wf->LeftScroll, UNIT_dB, "Amplitude", cfg, wf->AmplTickRows, colour);
  const T_SpectrumChannelDisplay& channel = cfg->Channels[0];
  const bool mirror = cfg->SpectrumMirror != 0;
  // Mirroring swaps the end values, while the axis keeps its place.
  WfBmp_DrawAxis(dc, o.x() + wf->FreqX0, o.y() + wf->FreqY0, o.x() + wf->FreqX1, o.y() + wf->FreqY1,
                 mirror ? channel.FreqMax : channel.FreqMin,
                 mirror ? channel.FreqMin : channel.FreqMax, 0, UNIT_Hz, "Frequency", cfg, nullptr,
                 colour);
  // One pixel row of the time axis stands for one line. Fixed labels count from 0 up to the span,
  // the others from the newest line's time back.
  const double span = wf->TimeSpan * cfg->WaterScrollInterval;
  const bool fixed = cfg->TDTimeLabel == 1;
  WfBmp_DrawAxis(dc, o.x() + wf->TimeX0, o.y() + wf->TimeY0, o.x() + wf->TimeX1, o.y() + wf->TimeY1,
                 fixed ? 0 : wf->NewestTime, fixed ? span : wf->NewestTime - span, wf->LeftScroll,
                 UNIT_s, "Time", cfg, nullptr, colour);
  return 1;
}
