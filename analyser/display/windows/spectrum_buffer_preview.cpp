/*
 * Draws a small overview of the spectrum buffer, with the newest spectra at the right, and places
 * an indicator over the part the waterfall shows. anchor is the buffer index at the right edge,
 * and scrollOffset counts spectra back from the head. Redraw only decides which columns are out of
 * date and shifts the picture; RenderColumns later draws those columns within a time budget.
 * Changes of scroll, zoom or line count first bring anchor and indicator into line and then
 * request a redraw.
 */
#include "analyser/display/windows/spectrum_buffer_preview.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "analyser/display/display_peers.h"
#include "analyser/display/fft_channel_setup.h"
#include "analyser/display/waterfall_colours.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_buffer.h"
#include "analyser/spectrum/spectrum_from_fft.h"
#include "analyser/spectrum/spectrum_record.h"

CSpectrumBufferPreview SpectrumBufferPreview;

namespace {

// Analyser 0's waterfall settings as a plain vertical waterfall of one-pixel lines.
T_SpectrumDisplayConfig OverviewSettings() {
  // Works on a copy, so the analyser's own display settings stay as they are.
  T_SpectrumDisplayConfig c = UConfig.Display[0];
  c.SpectrumOrient = 1;
  c.SplitFreqScale = 0;
  c.SpectrumMirror = 0;
  c.SpectrumStyleNPos = 0;
  c.SpecialDisplayMode = 0;
  c.AmplitudeGrid = 0;
  c.FrequencyGrid = 0;
  c.WaterLineWidth = 1;
  c.WaterScrollEnabled = 0;
  c.AutoScrollSpeed = 0;
  c.SmoothScroll = 0;
  c.WaterfallAveraging = 1;
  c.SpectrumActive = 1;
  return c;
}

}  // namespace

// Keeps the pointers without owning them, so the three objects must outlive their use here.
// Nothing is drawn yet.
bool CSpectrumBufferPreview::Attach(CSpectrumBuffer* b, T_PreviewIndicator* i, T_PreviewImage* m,
                                    int waterfallLines) {
  buffer = b;
  indicator = i;
  image = m;
  lineCount = waterfallLines;
  return IsAttached();
}

bool CSpectrumBufferPreview::IsAttached() const {
  return buffer != nullptr && indicator != nullptr && image != nullptr && zoom > 0;
}

int64_t CSpectrumBufferPreview::Capacity() const {
  // At least 1, because other methods divide by it.
  return buffer != nullptr ? std::max<int64_t>(1, buffer->GetCapacity()) : 1;
}

int64_t CSpectrumBufferPreview::Head() const {
  return buffer != nullptr ? buffer->GetHeadIndex() : 0;
}

double CSpectrumBufferPreview::SpectraPerColumn() const {
  const int w = image != nullptr ? image->width : 0;
  if (w < 1) return 0;
  // With a capacity of 10000, 500 columns and zoom 2, one column stands for 10 spectra.
  return static_cast<double>(Capacity()) / (static_cast<double>(w) * zoom);
}

void CSpectrumBufferPreview::SetImage(T_PreviewImage* m) {
  if (m != nullptr) image = m;
  if (!IsAttached()) return;
  UpdateIndicator();
  Redraw(2);
}

void CSpectrumBufferPreview::SetScrollOffset(int lines) {
  const bool changed = lines != scrollOffset;
  scrollOffset = lines;
  if (IsAttached()) UpdateIndicator();
  if (changed) Redraw(2);
}

void CSpectrumBufferPreview::SetZoom(int z) {
  z = std::clamp(z, 1, PREVIEW_MAX_ZOOM);
  if (z == zoom) return;
  zoom = z;
  // The anchor has to suit the new zoom before the indicator is computed from it.
  CenterView();
  UpdateIndicator();
  Redraw(2);
}

void CSpectrumBufferPreview::SetWaterfallLineCount(int n) {
  if (n == lineCount) return;
  lineCount = n;
  UpdateAnchor();
  UpdateIndicator();
  Redraw(2);
}

void CSpectrumBufferPreview::UpdateAnchor() {
  if (buffer == nullptr) return;
  const int64_t n = buffer->GetNumAvailable();
  const int64_t head = Head();
  // A negative anchor means none has been chosen yet, so the view starts at the head.
  if (anchor < 0) anchor = head;
  int64_t d = head - anchor;
  if (d < 0) {
    anchor = head;
    d = 0;
  }
  // e is the number of spectra the view spans, and d the wanted distance of its right edge from
  // the head. With 1000 spectra, zoom 4, 100 lines and scroll offset 300, e is 250 and d must lie
  // between 300 + 100 - 250 = 150 and 300, so that the waterfall's part stays in view. The limit
  // to scrollOffset comes last and wins.
  const int64_t e = n / zoom;
  d = std::min(d, n - e);
  const int64_t g = std::max<int64_t>(0, scrollOffset + lineCount - e);
  d = std::max(d, g);
  d = std::min<int64_t>(d, scrollOffset);
  const int64_t moved = head - d;
  if (moved == anchor) return;
  if (moved < anchor) {
    anchor = moved;
    Redraw(2);
  } else {
    Redraw(0);
  }
}

void CSpectrumBufferPreview::UpdateIndicator() {
  if (!IsAttached()) return;
  UpdateAnchor();
  const int64_t head = Head();
  int64_t b = head - anchor;
  if (b < 0) {
    anchor = head;
    b = 0;
  }
  const int64_t w = image->width;
  const int64_t cap = Capacity();
  // 100 lines at zoom 2 on 500 pixels with capacity 10000 give 10 pixels. The next line keeps at
  // least 4, so the indicator can still be seen in a large buffer.
  int64_t width = static_cast<int64_t>(lineCount) * zoom * w / cap;
  width = std::max<int64_t>(std::min(width, w), 4);
  // Measured from the right edge: with the numbers above, scroll offset 1000 and the anchor at the
  // head, left is 500 - 10 - 100 = 390. The next line keeps a 2 pixel margin at the right.
  int64_t left = w - width - w * (zoom * (scrollOffset - b)) / cap;
  left = std::max<int64_t>(std::min(left, w - width - 2), 0);
  indicator->left = static_cast<int>(left) + image->left;
  indicator->width = static_cast<int>(width);
  const uint32_t pen = scrollOffset != 0 ? PREVIEW_PEN_SCROLLED : PREVIEW_PEN_LIVE;
  if (indicator->pen != pen) indicator->pen = pen;
}

// The image must not be null here; Redraw checks that before calling.
void CSpectrumBufferPreview::RedrawAll(bool takeHead) {
  firstPending = 0;
  lastPending = image->width - 1;
  fraction = 0;
  if (takeHead) anchor = Head();
}

// Bit 1 moves the anchor to the head and bit 2 marks every column for drawing. With neither, the
// columns still pending are counted again. Returns 0 when there is no image or buffer to work
// with.
int CSpectrumBufferPreview::Redraw(int flags) {
  if (image == nullptr || image->width < 1 || buffer == nullptr || buffer->GetCapacity() <= 0) {
    firstPending = -1;
    return 0;
  }
  if (flags & 2) {
    RedrawAll((flags & 1) != 0);
    return 1;
  }
  const double s = SpectraPerColumn();
  const int64_t head = Head();
  int64_t c = 0;
  if (flags & 1) {
    c = head - anchor;
    anchor = head;
  } else if (firstPending >= 0 && lastPending >= 0) {
    c = static_cast<int64_t>((lastPending - firstPending) * s);
  }
  c = std::min(c, Capacity());
  // A head behind the anchor cannot be shown by shifting, so the whole picture is marked.
  if (c < 0) {
    anchor = head;
    RedrawAll(false);
    return 1;
  }
  const double columns = c / s + fraction;
  // At 10 spectra per column, 26 new ones make 2.6 columns, which round to 3 and leave a fraction
  // of -0.4. The next 14 then make 1.4 - 0.4 = 1 column, so 40 spectra fill exactly 4.
  const int d = static_cast<int>(columns + 0.49);
  if (d > 0) {
    T_Bitmap& p = image->picture;
    // A picture of another size than the image is made anew by the next rendering, so every
    // column waits for it; shifting it by the columns of the new width would run past its rows.
    if (!p.isNull() && (p.width() != image->width || p.height() != image->height)) {
      RedrawAll(false);
      return 1;
    }
    fraction = columns - d;
    firstPending = 0;
    lastPending = d - 1;
    if (d < p.width()) {
      // Moves the picture d pixels to the left, which frees the right edge for the pending
      // columns. Copying forwards is correct for the overlap, as the target lies before the
      // source.
      for (int row = 0; row < p.height(); ++row) {
        auto* line = reinterpret_cast<QRgb*>(p.scanLine(row));
        std::copy(line + d, line + p.width(), line);
      }
    }
  }
  return 1;
}

// Returns 1 even when columns remain; they stay pending from firstPending on, and the next call
// continues there.
int CSpectrumBufferPreview::RenderColumns(int budgetMs) {
  if (!IsAttached()) return 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(budgetMs);
  if (anchor < 0) anchor = Head();
  const int w = image->width;
  const int h = image->height;
  T_Bitmap& picture = image->picture;
  if (picture.width() != w || picture.height() != h) {
    picture = w > 0 && h > 0 ? T_Bitmap(w, h, BITMAP_FORMAT) : T_Bitmap();
    if (!picture.isNull()) picture.fill(Qt::white);
    if (w <= 0) firstPending = -1;
  }
  if (buffer->GetNumAvailable() <= 0) {
    if (!picture.isNull()) picture.fill(Qt::white);
    firstPending = -1;
    return 0;
  }
  const T_SpectrumDisplayConfig cfg = OverviewSettings();
  T_SPECTRUM* work =
      NewSpectrum(FftModeToSpectrumType(GetDisplayFftMode(0, 0)), 0,
                  std::max(1, static_cast<int>(UConfig.Fft[0].Params[0].NrOfSamples)));
  std::vector<T_WaterfallPixel> pixels(static_cast<size_t>(std::max(h, 0)) + 1);
  // The image may have become narrower since the columns were marked.
  lastPending = std::min(lastPending, w - 1);
  if (h < 1 || firstPending < 0 || lastPending < firstPending || work == nullptr) {
    firstPending = -1;
  } else {
    const double s = SpectraPerColumn();
    while (firstPending <= lastPending) {
      const int column = firstPending;
      // Column 0 is the right edge, and each column to the left goes s spectra back: at 10 per
      // column, column 3 shows anchor - 30.
      const int64_t index = anchor - static_cast<int64_t>(column * s);
      if (index >= 0) buffer->GetSpectrum(index, &work);
      WaterfallColoursFromSpectrum(0, work, nullptr, &cfg, 0.0, 0, pixels.data(), h);
      for (int j = 0; j < h; ++j) {
        const T_WaterfallPixel& px = pixels[j];
        picture.setPixel(w - column - 1, h - 1 - j, qRgb(px.red, px.green, px.blue));
      }
      ++firstPending;
      // Checked after drawing, so each call completes at least one column even with a budget of 0.
      if (std::chrono::steady_clock::now() > deadline) break;
    }
  }
  DeleteSpectrum(&work);
  return 1;
}

int CSpectrumBufferPreview::ScrollToPixel(int x) {
  if (!IsAttached() || image->width < 1) return 0;
  const int64_t cap = Capacity();
  const double w = image->width;
  // The reverse of the indicator's position: x = 400 of 500 at zoom 2 and capacity 10000 lies
  // 10000 * 0.2 / 2 = 1000 spectra behind the anchor, and the anchor's own distance from the head
  // is added.
  int64_t h = static_cast<int64_t>(cap * ((w - x) / w) / zoom) + (Head() - anchor);
  h = std::max<int64_t>(std::min<int64_t>(h, cap - lineCount), 0);
  SetScrollOffset(static_cast<int>(h));
  return 1;
}

int CSpectrumBufferPreview::PanByPixels(int dx) {
  if (!IsAttached() || image->width < 1) return 0;
  const int64_t g = static_cast<int64_t>(static_cast<double>(Capacity()) * dx /
                                         (static_cast<double>(image->width) * zoom));
  // A positive dx moves the view towards newer spectra, but not beyond the head. UpdateAnchor may
  // then pull it back to keep the waterfall's part visible.
  const int64_t moved = std::clamp<int64_t>(anchor + g, 0, Head());
  if (moved != anchor) {
    anchor = moved;
    UpdateAnchor();
    UpdateIndicator();
    Redraw(2);
  }
  return 1;
}

void CSpectrumBufferPreview::CenterView() {
  if (buffer == nullptr) return;
  // Puts the middle of the waterfall's part in the middle of the view: with 100 lines, scroll
  // offset 2000, capacity 10000 and zoom 4, a is 50 + 2000 - 1250 = 800, so the view spans 800 to
  // 3300 around 2050. A negative result would lie beyond the head, and UpdateAnchor brings it
  // back.
  const int64_t a = static_cast<int64_t>(lineCount) / 2 + scrollOffset - (Capacity() / zoom) / 2;
  if (Head() - anchor != a) {
    anchor = Head() - a;
    UpdateAnchor();
  }
}
