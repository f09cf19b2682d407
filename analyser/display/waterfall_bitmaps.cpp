/*
 * Shifts, copies and rebuilds the waterfall picture without computing it again from spectra. A
 * scroll first picks source and destination, either the two back buffers or the image's bitmap for
 * both, then moves the pixels through the waterfall store or by plain row copies, and last lets an
 * active marker follow its point. The plain copies leave the uncovered strip unpainted, so new
 * lines have to be drawn after the scroll. A change of size or depth builds a fresh bitmap and
 * takes the old picture into its top left corner.
 */
#include "analyser/display/waterfall_bitmaps.h"

#include <algorithm>
#include <cstring>

#include "analyser/display/display_form.h"
#include "analyser/display/display_peers.h"
#include "analyser/display/display_settings.h"
#include "analyser/display/display_state.h"
#include "analyser/display/freq_scale_layout.h"
#include "analyser/display/palettes.h"
#include "analyser/display/waterfall_colours.h"
#include "analyser/display/waterfall_point.h"
#include "analyser/display/waterfall_store.h"
#include "analyser/plots/plot_canvas.h"
#include "analyser/spectrum/spectrum_buffer.h"
#include "analyser/spectrum/spectrum_record.h"

namespace {

constexpr int kMaxLabelsInARow = 1000;

// RGB555 occupies 16 bits per pixel in a QImage, so the depth() / 8 sums below come out as whole
// bytes for 15-bit pictures too.
QImage::Format FormatOfDepth(int bitsPerPixel) {
  switch (bitsPerPixel) {
    case 8:
      return QImage::Format_Indexed8;
    case 15:
    case 16:
      return QImage::Format_RGB555;
    case 24:
      return QImage::Format_RGB888;
    default:
      return BITMAP_FORMAT;
  }
}

// The palette entry nearest to a 0x00BBGGRR colour, for filling an 8-bit bitmap.
int NearestIndex(const QList<QRgb>& table, uint32_t colour) {
  const int r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
  int best = 0;
  // Above the greatest possible distance, 3 x 255 = 765, so the first entry is always taken. On a
  // tie the lower index stays, and an empty table gives 0.
  int bestDistance = 1 << 30;
  for (int i = 0; i < table.size(); ++i) {
    const int d = std::abs(qRed(table[i]) - r) + std::abs(qGreen(table[i]) - g) +
                  std::abs(qBlue(table[i]) - b);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

// For an indexed bitmap fill() takes a palette index, not a colour, so the colour table must be
// set before this is called.
void Fill(T_Bitmap* bitmap, uint32_t colour) {
  if (bitmap->format() == QImage::Format_Indexed8)
    bitmap->fill(NearestIndex(bitmap->colorTable(), colour));
  else
    bitmap->fill(QColor::fromRgb(PlotColourToRgb(colour)));
}

// Rows y - shift taken into rows y (bottom up, so a bitmap may scroll into itself), columns
// 0 .. right - 1.
void CopyRowsDown(const T_Bitmap& source, T_Bitmap* destination, int shift, int right) {
  // With 120 rows and a shift of 5, row 119 takes row 114 and so on up to row 5, which takes row
  // 0; rows 0 to 4 are not written.
  const int bytes = right * source.depth() / 8;
  for (int y = source.height() - 1; y >= shift; --y)
    std::memmove(destination->scanLine(y), source.constScanLine(y - shift), bytes);
}

// Columns x + shift taken into columns x, rows 0 .. bottom - 1.
void CopyColumnsLeft(const T_Bitmap& source, T_Bitmap* destination, int shift, int bottom) {
  const int pixel = source.depth() / 8;
  // At 200 columns, a shift of 7 and 3 bytes per pixel, 193 x 3 = 579 bytes move from byte 21 to
  // byte 0. The ranges overlap within a row, hence memmove.
  const int bytes = (source.width() - shift) * pixel;
  for (int y = 0; y < bottom; ++y)
    std::memmove(destination->scanLine(y), source.constScanLine(y) + shift * pixel, bytes);
}

void FollowWaterfallMarker(T_DisplayForm* form) {
  T_MarkerFrame& frame = SpecDispState.MarkerFrame;
  if (!(frame.iFlags & MARKER_FRAME_ACTIVE) || frame.iKind != MARKER_FRAME_IN_WATERFALL) return;
  // A marker that is active but not placed has no point to convert, yet its update callback still
  // runs. A placed one whose point has no pixel keeps its old position and skips the callback.
  if (frame.iFlags & MARKER_FRAME_PLACED) {
    int x = 0, y = 0;
    if (!WaterfallPointToPixel(0, frame.iChannel, 1, frame.dblStart[0], frame.dblStart[1], &x, &y))
      return;
    frame.iPixelX = x;
    frame.iPixelY = y;
  }
  if (form->UpdateSpectrumMarkerFrame) form->UpdateSpectrumMarkerFrame();
}

}  // namespace

void ScrollWaterfallBitmap(T_DisplayForm* form, int lines) {
  T_SpectrumDisplayConfig& cfg = DisplaySettings(0);
  // The clamped width is written back into the settings, even when the scroll then copies nothing.
  cfg.WaterLineWidth = std::clamp(cfg.WaterLineWidth, 1, 2);
  T_Bitmap* backBuffers = form->WaterfallBackBuffers;
  const bool buffered = !backBuffers[0].isNull() && !backBuffers[1].isNull();
  T_Bitmap* source = buffered ? &backBuffers[form->iBackBuffer & 1] : &form->Img_Waterfall.Bitmap;
  T_Bitmap* destination =
      buffered ? &backBuffers[(form->iBackBuffer & 1) ^ 1] : &form->Img_Waterfall.Bitmap;
  // Rows are copied byte for byte, so both bitmaps must agree in size and format.
  if (source->isNull() || lines <= 0 || destination->size() != source->size() ||
      destination->format() != source->format())
    return;
  const int width = source->width();
  const int height = source->height();
  int strips = 1;
  int stripSize = 0;
  GetStripLayout(&cfg, width, height, &strips, &stripSize);
  const int shift = lines * cfg.WaterLineWidth;
  const bool sideways = cfg.SpectrumOrient != 0;
  // Nothing of the picture would remain, and a larger shift would make the byte count of the
  // column copy negative. 200 lines of 2 pixels in 400 rows already stop here.
  if (shift >= (sideways ? width : height)) return;
  // The image's own bitmap scrolls whole: in its store, and its view is told how it moved.
  const bool whole = !buffered && strips == 1;
  // Read before any pixel moves, because writing to a QImage changes its cache key.
  const qint64 before = source->cacheKey();
  const bool inStore =
      whole && ScrollInWaterfallStore(&form->WaterfallStore, source, shift, sideways);
  if (!inStore && !sideways)
    CopyRowsDown(*source, destination, shift, strips > 1 ? std::min(stripSize, width) : width);
  else if (!inStore)
    CopyColumnsLeft(*source, destination, shift, strips > 1 ? std::min(stripSize, height) : height);
  if (whole)
    NoteImageScrolled(&form->Img_Waterfall.Changes, *source, before,
                      sideways ? QPoint(-shift, 0) : QPoint(0, shift));
  FollowWaterfallMarker(form);
}

void CopyWaterfallBackBuffer(T_DisplayForm* form, int which) {
  T_Bitmap* buffers = form->WaterfallBackBuffers;
  if (buffers[0].isNull() || buffers[1].isNull()) return;
  buffers[(which & 1) ^ 1] = buffers[which & 1].copy();
}

bool SetupWaterfallBitmap(T_Bitmap* bitmap, int bitsPerPixel, int height, int width, int colour,
                          int flags) {
  T_Bitmap fresh(std::max(width, 1), std::max(height, 1), FormatOfDepth(bitsPerPixel));
  if (fresh.isNull()) return false;
  // The table has to be in place before Fill, which searches it for the nearest entry.
  if (fresh.format() == QImage::Format_Indexed8)
    fresh.setColorTable(PaletteColourTable(GetPaletteTable(0, 0)));
  Fill(&fresh, static_cast<uint32_t>(colour));
  if (!(flags & WATERFALL_BITMAP_FILL) && !bitmap->isNull()) {
    // An old picture of another format is converted to the new table's colours; one already
    // indexed keeps its index values and shows them through the new table.
    const T_Bitmap old = bitmap->format() == fresh.format()
                             ? *bitmap
                             : bitmap->convertToFormat(fresh.format(), fresh.colorTable());
    const int rows = std::min(old.height(), fresh.height());
    const int bytes = std::min(old.width(), fresh.width()) * fresh.depth() / 8;
    for (int y = 0; y < rows; ++y) std::memcpy(fresh.scanLine(y), old.constScanLine(y), bytes);
  }
  *bitmap = fresh;
  // Records the depth asked for, not the one made: a request for 1 bit gives a BITMAP_FORMAT
  // bitmap but stores 1.
  SpecDispState.iWaterfallBitsPerPixel = bitsPerPixel;
  return true;
}

int GetNextStoredSpectrum(int64_t* index, T_SPECTRUM** spectrum) {
  CSpectrumBuffer* buffer = SPECDISP_Peers.SpectrumBuffer;
  if (buffer == nullptr) return 0;
  // Allows 1001 fetches, so a spectrum behind exactly 1000 labels is still found. The index moves
  // past each record fetched, labels included, but stays put where nothing is stored.
  for (int labels = 0; labels <= kMaxLabelsInARow; ++labels) {
    const int found = buffer->GetSpectrum(*index, spectrum);
    if (found == 0) return 0;
    ++*index;
    if ((*spectrum)->iDataType != SPEC_DT_TEXT_MESSAGE) return found;
  }
  return 0;
}
